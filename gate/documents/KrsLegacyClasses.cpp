// The registrations of the legacy substitute classes, and the old parameter object.
#include "documents/KrsLegacyClasses.h"

#include "documents/KrsOldStreams.h"
#include "kernel/KrsPlatformData.h"
#include "krsStream.h"
#include "KRSTypes/MComQIPtr.h"

#include <string>
#include <vector>

namespace {

AcRxObject* newRotnParams() {
    return new AcDbRotnParams;
}

// A parameter block read during an open, kept until the drawing has opened.
struct PendingParams {
    AcDbDatabase* database;
    AcDbObjectId id;
    std::string bytes;
};
std::vector<PendingParams>& pendingParams() {
    static std::vector<PendingParams> list;
    return list;
}

constexpr const wchar_t* kParamsStream = L"KRS_PARAMS_DATA";

} // namespace

KRS_DEFINE_HOST_CLASS(AcDbRotnParams, L"AcDbRotnParams", L"AcDbObject", 0, L"RotnParams", newRotnParams)
KRS_DEFINE_HOST_CLASS(AcDbHugeRadius, L"AcDbHugeRadius", L"AcDbRadialDimension", KRS_PROXY_FLAGS,
                      L"AcDbHugeRadius")
KRS_DEFINE_HOST_CLASS(AcDbMarker, L"AcDbMarker", L"AcDbMText", KRS_PROXY_FLAGS, L"AcDbMarker")
KRS_DEFINE_HOST_CLASS(KrDbContainer, L"KrDbContainer", L"AcDbObject", KRS_PROXY_FLAGS, L"KrDbContainer")
KRS_DEFINE_HOST_CLASS(KrStubAcDbArcDimension, L"AcDbArcDimension", L"AcDb3PointAngularDimension",
                      KRS_PROXY_FLAGS, L"AcDbArcDimension", nullptr, L"KrStubAcDbArcDimension")

Acad::ErrorStatus AcDbRotnParams::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    Acad::ErrorStatus status = AcDbObject::dwgInFields(filer);
    if (status != Acad::eOk)
        return status;
    int32_t version = 0;
    uint32_t size = 0;
    if (filer->readInt32(&version) != Acad::eOk)
        return filer->filerStatus();
    if (version > 1)
        return Acad::eMakeMeProxy;
    if (filer->readUInt32(&size) != Acad::eOk)
        return filer->filerStatus();
    if (size == 0)
        return Acad::eMakeMeProxy;
    std::string bytes;
    if (size > static_cast<uint32_t>(INT32_MAX) ||
        krsReadOldBytes(filer, static_cast<int32_t>(size), &bytes) != Acad::eOk)
        return filer->filerStatus() != Acad::eOk ? filer->filerStatus() : Acad::eFilerError;
    // The object's own database; the working database only when it has none.
    AcDbDatabase* database =
        this->database() ? this->database() : acdbHostApplicationServices()->workingDatabase();
    pendingParams().push_back({database, objectId(), std::move(bytes)});
    return Acad::eOk;
}

int krsConvertOpenedDrawing(AcDbDatabase* database) {
    if (!database)
        return 0;
    int converted = 0;
    auto& list = pendingParams();
    for (auto it = list.begin(); it != list.end();) {
        if (it->database != database) {
            ++it;
            continue;
        }
        // The object hands its place over to a host object, which is erased: no object of the gate's
        // class stays in the drawing, whose life may outlast the gate's module. (Opened outside the
        // gate's transactions: the object is deleted here.)
        AcAxDocLock lock(database);
        AcDbObject* object = nullptr;
        // Only an old parameter object is replaced (an entry left by a database that went away never
        // touches another object).
        if (acdbOpenObject(object, it->id, AcDb::kForWrite) == Acad::eOk && object &&
            object->isA() != AcDbRotnParams::desc()) {
            object->close();
            object = nullptr;
        }
        if (object) {
            IKrsStream* stream = nullptr;
            if (krsCreateStream(&stream, KRS_STREAM_FORMAT_DEFAULT) == S_OK && stream) {
                if (stream->writeBlock(it->bytes.data(), static_cast<uint32_t>(it->bytes.size())) == S_OK)
                    krsWriteStreamToDatabase(kParamsStream, stream, database);
                stream->Release();
            }
            auto* stand = new AcDbXrecord;
            if (object->handOverTo(stand, false, false) == Acad::eObjectToBeDeleted) {
                stand->erase();
                stand->close();
                delete object;
                ++converted;
            } else {
                delete stand;
                if (object->erase() == Acad::eOk)
                    ++converted;
                object->close();
            }
        }
        it = list.erase(it);
    }
    return converted;
}

int krsPendingRotnParams() {
    return static_cast<int>(pendingParams().size());
}

void krsForgetRotnParams(AcDbDatabase* database) {
    auto& list = pendingParams();
    std::erase_if(list, [database](const PendingParams& entry) { return entry.database == database; });
}

HRESULT krsConvertOldTable(AcDbDwgFiler* filer, void* a, void* b, void* c, void* d, void* e) {
    using Converter = HRESULT (*)(void*, void*, void*, void*, void*, void*);
    HMODULE module = GetModuleHandleA("krAcAppGate.dll");
    if (!module)
        return E_FAIL;
    auto convert = reinterpret_cast<Converter>(GetProcAddress(module, "KrConvertAcDbTable"));
    return convert ? convert(filer, a, b, c, d, e) : E_FAIL;
}
