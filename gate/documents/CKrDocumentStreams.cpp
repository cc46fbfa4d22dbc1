// The document's named streams: at database level Xrecords in the "KRS_STREAM_DICT" dictionary of the
// drawing (a main document, or when asked for), at block level the "KrsXdata5" property list of the
// sub-document's block (a byte array, or a text, per name).
#include "CKrDocument.h"

#include "KRSTypes/KrsFailure.h"
#include "KRSVariant.h"
#include "KrsDocumentId.h"
#include "kernel/KrsHostObjectOpen.h"
#include "kernel/KrsPlatformData.h"
#include "db_database.h"
#include "db_dictionary.h"
#include "db_symtab.h"
#include "documents.h"

#include <cstdint>
#include <memory>

namespace {

// Stores, reads, lists and erases named streams in one of two places. useBlockLevel makes the
// choice for writeStream, readStream and getStreamNames; clearStreams goes straight to the
// database. At block level the entries form two parallel arrays, names and values, read as a whole
// from the block, and the index found here (case-insensitive, -1 when absent) is valid for both. A
// write changes one entry and puts the whole list back.
int findName(const KrsArray<KrsStringW>& names, const wchar_t* name) {
    for (int i = 0; i < names.GetSize(); ++i)
        if (names[i].CompareNoCase(name) == 0)
            return i;
    return -1;
}

} // namespace

// Opens the block only to see whether it can be read, and a block that cannot sends the caller to
// the database level. The object is released on return, so the callers open the block again, and
// writeStream can do so for write.
bool CKrDocument::useBlockLevel(bool bDatabaseLevel) const {
    if (bDatabaseLevel || m_idTableRecord.isNull())
        return false;
    KrsOpenedObject<AcDbBlockTableRecord> block;
    return SUCCEEDED(block.open(m_idTableRecord, AcDb::kForRead));
}

HRESULT CKrDocument::writeStream(const wchar_t* name, IKrsStream* stream, bool bDatabaseLevel) {
    if (!useBlockLevel(bDatabaseLevel))
        return krsWriteStreamToDatabase(name, stream, m_pDbBase);
    if (!name)
        return E_INVALIDARG;
    AcAxDocLock docLock(m_pDbBase);
    const Acad::ErrorStatus es = docLock.lockStatus();
    // eNoDocument is accepted so that a database not open in any document can be written too.
    if (es != Acad::eOk && es != Acad::eNoDocument)
        return E_ACCESSDENIED;
    KrsOpenedObject<AcDbBlockTableRecord> block;
    if (FAILED(block.open(m_idTableRecord, AcDb::kForWrite)))
        return static_cast<HRESULT>(0x8004BA1Eu); // the block cannot be opened for write
    KrsArray<KrsStringW> names;
    KrsArray<KRSVariant> values;
    ERRRET2(krsReadPropertiesFromXData(block.get(), KRS_XDATA_APPLICATION, names, values));
    int index = findName(names, name);
    const void* bytes = nullptr;
    uint32_t size = 0;
    if (stream) {
        // Buffer 0 is asked for only when buffer 1 is null; if both are, the stream counts as
        // having no bytes and its entry is removed.
        bytes = stream->getBuffer(1);
        if (!bytes)
            bytes = stream->getBuffer(0);
        size = bytes ? stream->getSize() : 0;
    }
    if (stream && bytes) {
        // With names A and B stored, writing "b" replaces the value at index 1 and keeps the
        // spelling "B"; writing "C" appends to both arrays and uses index 2. Adding to or removing
        // from just one array would shift values to the wrong names.
        if (index < 0) {
            names.Add(KrsStringW(name));
            values.Add(KRSVariant());
            index = names.GetSize() - 1;
        }
        values[index].setByteArray(bytes, static_cast<int>(size));
    } else if (index >= 0) {
        // No stream, or a stream without bytes: the entry goes.
        names.RemoveAt(index);
        values.RemoveAt(index);
    }
    return krsWritePropertiesToXData(block.get(), KRS_XDATA_APPLICATION, names, values);
}

HRESULT CKrDocument::readStream(const wchar_t* name, IKrsStream* stream, bool bDatabaseLevel) {
    if (!stream)
        return E_POINTER;
    if (useBlockLevel(bDatabaseLevel)) {
        KrsOpenedObject<AcDbBlockTableRecord> block;
        if (FAILED(block.open(m_idTableRecord, AcDb::kForRead)))
            return E_FAIL;
        KrsArray<KrsStringW> names;
        KrsArray<KRSVariant> values;
        ERRRET2(krsReadPropertiesFromXData(block.get(), KRS_XDATA_APPLICATION, names, values));
        const int index = name ? findName(names, name) : -1;
        // A null name is treated as absent here, whereas at database level it gives E_INVALIDARG.
        // The reset keeps the caller from reading what the stream held before.
        if (index < 0) {
            stream->reset();
            return S_FALSE;
        }
        const KRSVariant& value = values[index];
        if (value.type() == kKrsVtString)
            return stream->loadText(value.getString());
        if (value.type() == kKrsVtByteArray) {
            const KrsArray<unsigned char>* bytes = value.getByteArray();
            return bytes ? stream->load(bytes->GetData(), static_cast<uint32_t>(bytes->GetSize())) : E_FAIL;
        }
        // An entry that is neither text nor bytes empties the stream as well, but counts as an
        // error and not as absent.
        stream->reset();
        return DISP_E_TYPEMISMATCH;
    }

    if (!name)
        return E_INVALIDARG;
    return krsReadStreamFromDatabase(name, stream, m_pDbBase);
}

HRESULT CKrDocument::getStreamNames(KrsArray<KrsStringW>& names, bool bDatabaseLevel) {
    names.RemoveAll();
    if (useBlockLevel(bDatabaseLevel)) {
        KrsOpenedObject<AcDbBlockTableRecord> block;
        if (FAILED(block.open(m_idTableRecord, AcDb::kForRead)))
            return E_FAIL;
        KrsArray<KRSVariant> values;
        // The values are read along with the names and dropped.
        return krsReadPropertiesFromXData(block.get(), KRS_XDATA_APPLICATION, names, values);
    }
    return listDatabaseStreams(&names, false);
}

// Works on the database level even for a sub-document, whose block-level entries stay as they are.
HRESULT CKrDocument::clearStreams() {
    return listDatabaseStreams(nullptr, true);
}

// Lists (names) or erases (erase) the database-level streams other than the document id.
HRESULT CKrDocument::listDatabaseStreams(KrsArray<KrsStringW>* names, bool erase) {
    using Acad::eOk;
    RETERRIF(!m_pDbBase, E_UNEXPECTED);
    AcAxDocLock docLock(m_pDbBase);
    Acad::ErrorStatus es = docLock.lockStatus();
    RETERRIF(es != Acad::eOk && es != Acad::eNoDocument, E_ACCESSDENIED);
    if (m_pDbBase->namedObjectsDictionaryId().isNull())
        return S_FALSE;
    AcDbDictionary* pNamedobj = nullptr;
    RETERRIF(eOk != m_pDbBase->getNamedObjectsDictionary(pNamedobj, AcDb::kForRead), E_FAIL);
    if (!pNamedobj->has(KRS_STREAM_DICT)) {
        // The dictionaries are plain pointers that nothing closes automatically, so each way out
        // after a successful open has to close them.
        pNamedobj->close();
        return S_FALSE;
    }
    AcDbDictionary* pStreams = nullptr;
    es = pNamedobj->getAt(KRS_STREAM_DICT, pStreams, erase ? AcDb::kForWrite : AcDb::kForRead);
    pNamedobj->close();
    LOGERRIF(es != Acad::eOk, E_FAIL);
    if (es != Acad::eOk)
        return E_FAIL;
    std::unique_ptr<AcDbDictionaryIterator> pDI(pStreams->newIterator());
    pStreams->close();
    RETERRIF(!pDI, E_FAIL);
    bool any = false;
    for (; !pDI->done(); pDI->next()) {
        // The document's work id lives among these streams. Skipping it hides it from the listing
        // and lets the drawing keep its identity when the streams are cleared.
        if (lstrcmpiW(pDI->name(), KRS_DOCUMENT_ID) == 0)
            continue;
        any = true;
        if (names)
            names->Add(KrsStringW(pDI->name()));
        if (erase) {
            AcDbObject* pObj = nullptr;
            CONTINUEERRIF(Acad::eOk != pDI->getObject(pObj, AcDb::kForWrite), E_FAIL);
            pObj->erase();
            pObj->close();
        }
    }
    // S_FALSE tells that there was nothing to erase besides the id. A listing that finds no names
    // still returns S_OK once the dictionary exists.
    return erase && !any ? S_FALSE : S_OK;
}
