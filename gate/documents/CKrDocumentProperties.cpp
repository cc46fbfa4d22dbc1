// The document's custom summary information, its property source (kind 0x2000 the summary
// information, 0x4000 the document streams as typed values) and its albums.
#include "CKrDocument.h"

#include "KRSTypes/KrsFailure.h"
#include "KRSVariant.h"
#include "KrsDocumentId.h"
#include "db_database.h"
#include "db_summary.h"
#include "documents.h"
#include "krsStream.h"

#include <memory>
#include <string>

namespace {

// Reads and writes a document's named values and passes album requests to a separately loaded
// module. The kind given to getProperties, getProperty and setProperty picks the store: summary
// information goes to the three summary methods, streams go through readStream, writeStream and
// getStreamNames. Stream values keep their type, whereas summary values are turned into text and
// come back as strings. A main document uses the streams of the database, a sub-document asks for
// those of its block.
constexpr int32_t kSummaryInfoKind = 0x2000;
constexpr int32_t kDocumentStreamKind = 0x4000;

// Owns the object that acdbGetSummaryInfo allocates. The methods bind pDBSI to info by reference,
// so the call fills the holder directly and each early return hidden in a RETERRIF still deletes
// it. A copy of the holder would delete the object twice.
struct SummaryHolder {
    AcDbDatabaseSummaryInfo* info = nullptr;
    ~SummaryHolder() { delete info; }
};

// Does the same for a reference-counted stream: krsCreateStream writes into the member, and the
// destructor releases it on each way out.
struct StreamHolder {
    IKrsStream* stream = nullptr;
    ~StreamHolder() {
        if (stream)
            stream->Release();
    }
};

// The text of a value as the summary information keeps it.
KrsStringW textOf(const KRSVariant& value) {
    KrsStringW text;
    switch (value.type()) {
    case kKrsVtString:
        text = value.getString();
        break;
    case kKrsVtInt:
        text.Format(L"%d", value.getInt());
        break;
    case kKrsVtUInt:
        text.Format(L"%u", value.getUInt());
        break;
    case kKrsVtDouble:
        text.Format(L"%.15g", value.getDouble());
        break;
    case kKrsVtBool:
        text = value.getBool() ? L"1" : L"0";
        break;
    default:
        break;
    }
    return text;
}

// The albums module: taken when it is loaded already, or loaded by its full name in the controls
// library's folder. The current directory is not touched and no search path is used.
HMODULE albumsModule() {
    if (HMODULE loaded = GetModuleHandleW(L"TriGate.dll"))
        return loaded;
    // The folder can be found only while the controls library is loaded; before that the result is
    // null, and a later call may succeed.
    HMODULE controls = GetModuleHandleW(L"RotnCtl.dll");
    if (!controls)
        return nullptr;
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(controls, buffer, MAX_PATH);
    // GetModuleFileNameW returns the buffer size when it had to cut the path, so a length of
    // MAX_PATH means an incomplete name.
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    std::wstring folder(buffer, length);
    const size_t slash = folder.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return nullptr;
    // Keeps the separator: in "C:\App\x.dll" the last slash is at 6, and resizing to 7 leaves
    // "C:\App\".
    folder.resize(slash + 1);
    return LoadLibraryW((folder + L"TriGate.dll").c_str());
}

using AlbumCall = HRESULT (*)(IKrDocument*, void*);

// The cast is unchecked, so both exports must have exactly the AlbumCall signature. The argument
// is an IKrAlbums** for reading and an IKrAlbums* for setting. E_NOINTERFACE stands for a missing
// module as well as a missing export.
HRESULT callAlbums(const char* exportName, IKrDocument* document, void* argument) {
    HMODULE module = albumsModule();
    if (!module)
        return E_NOINTERFACE;
    auto call = reinterpret_cast<AlbumCall>(GetProcAddress(module, exportName));
    if (!call)
        return E_NOINTERFACE;
    return call(document, argument);
}

} // namespace

// ---- summary information ----------------------------------------------------------------------------

HRESULT CKrDocument::getSummaryInfoNames(KrsArray<KrsStringW>& names) {
    names.RemoveAll();
    if (!m_pDbBase)
        return E_UNEXPECTED;
    // Held until the method returns. Any status but eOk ends the call, including the eNoDocument
    // that the stream methods accept.
    AcAxDocLock docLock(m_pDbBase);
    RETERRIF(Acad::eOk != docLock.lockStatus(), E_ACCESSDENIED);
    Acad::ErrorStatus es;
    SummaryHolder holder;
    AcDbDatabaseSummaryInfo*& pDBSI = holder.info;
    RETERRIF(Acad::eOk != (es = acdbGetSummaryInfo(m_pDbBase, pDBSI)), E_FAIL);
    for (int i = 0; i < pDBSI->numCustomInfo(); ++i) {
        std::wstring stKey, stValue;
        CONTINUEERRIF(Acad::eOk != (es = pDBSI->getCustomSummaryInfo(i, stKey, stValue)), E_FAIL);
        // Leaves out keys with an empty value, which matches getSummaryInfoValue: it fails for
        // them.
        if (!stKey.empty() && !stValue.empty())
            names.Add(KrsStringW(stKey.c_str()));
    }
    return S_OK;
}

HRESULT CKrDocument::getSummaryInfoValue(const wchar_t* key, KRSVariant& value) {
    value.clear();
    if (!m_pDbBase)
        return E_UNEXPECTED;
    if (!key)
        return E_INVALIDARG;
    AcAxDocLock docLock(m_pDbBase);
    RETERRIF(Acad::eOk != docLock.lockStatus(), E_ACCESSDENIED);
    Acad::ErrorStatus es;
    SummaryHolder holder;
    AcDbDatabaseSummaryInfo*& pDBSI = holder.info;
    RETERRIF(Acad::eOk != (es = acdbGetSummaryInfo(m_pDbBase, pDBSI)), E_FAIL);
    std::wstring text;
    es = pDBSI->getCustomSummaryInfo(key, text);
    // An unknown key gives the same code as a null key, while a key with an empty value gives
    // E_FAIL below.
    if (es == Acad::eKeyNotFound)
        return E_INVALIDARG;
    const wchar_t* stValue = text.empty() ? nullptr : text.c_str();
    RETERRIF(es != Acad::eOk || !stValue, E_FAIL);
    value.setString(stValue);
    return S_OK;
}

HRESULT CKrDocument::setSummaryInfoValue(const wchar_t* key, const KRSVariant& value) {
    if (!m_pDbBase)
        return E_UNEXPECTED;
    if (!key)
        return E_INVALIDARG;
    AcAxDocLock docLock(m_pDbBase);
    RETERRIF(Acad::eOk != docLock.lockStatus(), E_ACCESSDENIED);
    Acad::ErrorStatus es;
    SummaryHolder holder;
    AcDbDatabaseSummaryInfo*& pDBSI = holder.info;
    RETERRIF(Acad::eOk != (es = acdbGetSummaryInfo(m_pDbBase, pDBSI)), E_FAIL);
    const KrsStringW text = textOf(value);
    es = pDBSI->setCustomSummaryInfo(key, text);
    // Adding only after eKeyNotFound keeps an existing key from being entered a second time.
    if (es == Acad::eKeyNotFound)
        es = pDBSI->addCustomSummaryInfo(key, text);
    RETERRIF(es != Acad::eOk, E_FAIL);
    // The changes so far were made to the fetched object; this call stores them in the drawing.
    RETERRIF(Acad::eOk != (es = acdbPutSummaryInfo(pDBSI, m_pDbBase)), E_FAIL);
    return S_OK;
}

// ---- property source ------------------------------------------------------------------------------

HRESULT CKrDocument::getProperties(KrsArray<KrsStringW>& names, krsPropertyType kind) {
    if (kind == kSummaryInfoKind)
        return getSummaryInfoNames(names);
    if (kind == kDocumentStreamKind)
        return getStreamNames(names, !isSub());
    names.RemoveAll();
    return E_FAIL;
}

HRESULT CKrDocument::getProperty(const wchar_t* name, krsPropertyType kind, KRSVariant& value) {
    if (kind == kSummaryInfoKind)
        return getSummaryInfoValue(name, value);
    value.clear();
    if (kind != kDocumentStreamKind)
        return E_FAIL;
    StreamHolder holder;
    if (FAILED(krsCreateStream(&holder.stream, KRS_STREAM_FORMAT_PROPERTIES)) || !holder.stream)
        return E_FAIL;
    // Compared with S_OK and not tested with FAILED, because readStream reports an absent
    // block-level name as S_FALSE, a success code.
    if (readStream(name, holder.stream, !isSub()) != S_OK)
        return E_FAIL;
    int32_t major = 0, minor = 0, patch = 0;
    // The header has to be read before the value that follows it. setProperty writes major version
    // 1; data marked 2 or higher is refused.
    if (FAILED(holder.stream->readHeader(&major, &minor, &patch)) || major >= 2)
        return E_FAIL;
    return SUCCEEDED(holder.stream->readVariant(&value)) ? S_OK : E_FAIL;
}

HRESULT CKrDocument::setProperty(const wchar_t* name, krsPropertyType kind, const KRSVariant& value) {
    if (kind == kSummaryInfoKind)
        return setSummaryInfoValue(name, value);
    if (kind != kDocumentStreamKind)
        return E_FAIL;
    // An empty value is a request to delete: the null stream makes writeStream remove the name at
    // block level.
    if (value.isEmpty()) {
        writeStream(name, nullptr, !isSub());
        return S_OK;
    }
    StreamHolder holder;
    if (FAILED(krsCreateStream(&holder.stream, KRS_STREAM_FORMAT_PROPERTIES)) || !holder.stream)
        return E_FAIL;
    // The version written here must stay below the limit in getProperty, or new values could not
    // be read back.
    if (FAILED(holder.stream->beginWrite(1, 0, 0)) || FAILED(holder.stream->writeVariant(value)) ||
        FAILED(holder.stream->endWrite()))
        return E_FAIL;
    writeStream(name, holder.stream, !isSub());
    return S_OK;
}

HRESULT CKrDocument::getPropertyInfo(const wchar_t*, KrPropertyInfo&, krsPropertyType) {
    return E_NOTIMPL;
}

// ---- albums -----------------------------------------------------------------------------------------

HRESULT CKrDocument::getAlbums(IKrAlbums** albums) {
    // The result is cleared before the module is looked up, so the caller finds null when there is
    // no module.
    if (!albums)
        return E_POINTER;
    *albums = nullptr;
    return callAlbums("GetDocumentAlbum", this, albums);
}

HRESULT CKrDocument::setAlbums(IKrAlbums* albums) {
    return callAlbums("SetDocumentAlbum", this, albums);
}
