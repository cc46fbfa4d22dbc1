// Native gate slots that copy host objects into a platform stream as a drawing file image and paste
// such a stream into the working drawing (slots 66 and 67), through a temporary file of the gate's own.
#include "native/CKrNativeGate.h"
#include "native/KrsSideDatabase.h"
#include "native/KrsTemporaryFile.h"

#include "KrTypGlobals.h"
#include "documents/CIdsManager.h"
#include "documents/KrsDocumentRegistry.h"
#include "kernel/KrsEventState.h"
#include "kernel/KrsHostWrappers.h"
#include "host_api.h"
#include "krsStream.h"

#include <memory>
#include <vector>

namespace {

// The stream's own version, and the version of the drawing payload it carries.
constexpr uint32_t kObjectStreamVersion = 0x1000;
constexpr int32_t kPayloadVersion = 1;
constexpr int kReadShareMode = 0x20;
constexpr const wchar_t* kTempPrefix = L"dwg";

AcDbDatabase* pasteWorkingDatabase() {
    const AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services ? services->workingDatabase() : nullptr;
}

using SideDatabase = KrsSideDatabase;

// The drawing of the objects: written out of the working drawing at the origin and inserted as it
// is into a new drawing of its own.
SideDatabase drawingOf(AcDbDatabase* working, const AcDbObjectIdArray& ids) {
    SideDatabase drawing(krs_newAcDbDatabase(true, true));
    AcDbDatabase* written = nullptr;
    if (!drawing || krs_wblock(working, written, ids, AcGePoint3d()) != Acad::eOk || !written)
        return nullptr;
    const SideDatabase block(written);
    if (krs_insert(drawing.get(), AcGeMatrix3d(), block.get(), true) != Acad::eOk)
        return nullptr;
    return drawing;
}

// Sets the paste collector for the scope and resets it on every way out.
class PasteCollection {
public:
    explicit PasteCollection(AcDbObjectIdArray& ids) { gPasteCollector = &ids; }
    ~PasteCollection() { gPasteCollector = nullptr; }
    PasteCollection(const PasteCollection&) = delete;
    PasteCollection& operator=(const PasteCollection&) = delete;
};

// The drawing payload of an object stream; false for a stream of another version or payload.
bool payloadOf(IKrsStream* stream, KrsArray<uint8_t>& bytes) {
    stream->rewind();
    if (stream->getVersion() != kObjectStreamVersion)
        return false;
    int32_t major = 0, minor = 0, patch = 0;
    if (FAILED(stream->readHeader(&major, &minor, &patch)) || major > kPayloadVersion)
        return false;
    const bool read = SUCCEEDED(stream->readBlock(&bytes));
    stream->endRead(3, 0);
    return read;
}

} // namespace

HRESULT CKrNativeGate::CopyObjectsToStream(IKrsStream** stream, const krsWorkIDArray& ids) {
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    AcDbObjectIdArray hostIds;
    if (gpIdsManager) {
        AcDbObjectIdArray all;
        gpIdsManager->getIdsByKrsIds(all, ids);
        for (const AcDbObjectId& id : all)
            if (!id.isNull())
                hostIds.append(id);
    }
    AcDbDatabase* working = pasteWorkingDatabase();
    if (hostIds.isEmpty() || !working)
        return E_FAIL;
    AcAxDocLock docLock(working);
    if (docLock.lockStatus() != Acad::eOk && docLock.lockStatus() != Acad::eNoDocument)
        return E_FAIL;

    SideDatabase drawing = drawingOf(working, hostIds);
    if (!drawing)
        return E_FAIL;
    KrsTemporaryFile file;
    if (!file.create(kTempPrefix))
        return E_FAIL;
    file.close(); // the host writes the drawing by the file's name
    const bool saved = krsSaveSideDatabase(drawing.get(), file.name());
    drawing.reset();
    std::vector<uint8_t> bytes;
    if (!saved || !file.readAll(bytes))
        return E_FAIL;

    IKrsStream* filled = nullptr;
    if (FAILED(krsCreateStream(&filled, KRS_STREAM_FORMAT_FULL)) || !filled)
        return E_FAIL;
    filled->setVersion(kObjectStreamVersion);
    if (FAILED(filled->beginWrite(kPayloadVersion, 0, 0)) ||
        FAILED(filled->writeBlock(bytes.data(), static_cast<uint32_t>(bytes.size()))) ||
        FAILED(filled->endWrite())) {
        filled->Release();
        return E_FAIL;
    }
    *stream = filled;
    return S_OK;
}

HRESULT CKrNativeGate::PasteObjectsFromStream(krsWorkIDArray* pasted, IKrsStream* stream) {
    // The stream's reference is ours whatever happens.
    const std::unique_ptr<IKrsStream, void (*)(IKrsStream*)> held(stream, [](IKrsStream* s) {
        if (s)
            s->Release();
    });
    if (pasted)
        pasted->RemoveAll();
    if (!pasted || !stream)
        return E_POINTER;
    KrsTemporaryFile file;
    if (!file.create(kTempPrefix))
        return E_FAIL;
    KrsArray<uint8_t> bytes;
    if (!payloadOf(stream, bytes) || !file.write(bytes.GetData(), static_cast<size_t>(bytes.GetSize())))
        return E_FAIL;
    file.close();

    SideDatabase drawing(krs_newAcDbDatabase(false, true));
    if (!drawing || krs_readDwgFile(drawing.get(), file.name(), kReadShareMode, false) != Acad::eOk)
        return E_FAIL;
    if (drawing->extmin().x > drawing->extmax().x) {
        drawing->setExtmin(AcGePoint3d(0, 0, 0));
        drawing->setExtmax(AcGePoint3d(10, 10, 0));
    }
    AcDbDatabase* working = pasteWorkingDatabase();
    if (!working)
        return E_FAIL;
    AcAxDocLock docLock(working);
    if (docLock.lockStatus() != Acad::eOk && docLock.lockStatus() != Acad::eNoDocument)
        return E_FAIL;
    AcDbObjectIdArray inserted;
    Acad::ErrorStatus status;
    {
        PasteCollection collection(inserted);
        status = krs_insert(working, AcGeMatrix3d(), drawing.get(), false);
    }
    if (status != Acad::eOk)
        return E_FAIL;
    if (gpIdsManager)
        gpIdsManager->getKrsIdsByAcadIds(*pasted, inserted, true);
    return S_OK;
}
