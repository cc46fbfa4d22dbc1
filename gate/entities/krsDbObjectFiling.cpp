// The DWG record of krsDbObject in its current form: the host entity part, the record version, the
// link block that carries the platform object whole, and a list of hard references (none written).
// The host's copies, undo records and files all go through it.
#include "entities/krsDbObject.h"

#include "IKrObjects/IKrContext.h"
#include "KrTypGlobals.h"
#include "db_filer.h"

#include <algorithm>

namespace {

constexpr int32_t kRecordVersion = 1;
constexpr int32_t kNewestReadableVersion = 3;
// The host's status of a record this version cannot read.
constexpr Acad::ErrorStatus kUnreadableRecord = static_cast<Acad::ErrorStatus>(301);
// The platform type whose entities are of the host class "LwDbFlatPart" when it exists.
constexpr GUID kFlatPartType{0x00000027, 0x0016, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};

Acad::ErrorStatus refuse(int32_t version) {
    if (IKrContext* context = gpKrContext)
        context->ReportUnsupportedVersion(L"krsDbObject", version);
    return kUnreadableRecord;
}

} // namespace

Acad::ErrorStatus krsDbObject::dwgOutFields(AcDbDwgFiler* filer) const {
    AcDbObject::assertReadEnabled();
    const Acad::ErrorStatus status = AcDbCurve::dwgOutFields(filer);
    if (status != Acad::eOk)
        return status;
    auto* self = const_cast<krsDbObject*>(this);
    filer->writeInt32(kRecordVersion);
    self->writeLinkBlock(filer, self);
    filer->writeInt32(0);
    m_pfnFilerCallback = nullptr; // written in the current form: never converted again
    return filer->filerStatus();
}

Acad::ErrorStatus krsDbObject::dwgInFields(AcDbDwgFiler* filer) {
    AcDbObject::assertWriteEnabled(true, true);
    return m_pfnFilerCallback ? readLegacyRecord(filer) : readCurrentRecord(filer, true, nullptr);
}

Acad::ErrorStatus krsDbObject::readCurrentRecord(AcDbDwgFiler* filer, bool withEntityPart,
                                                 const char* oldClassName) {
    if (withEntityPart) {
        const Acad::ErrorStatus status = AcDbCurve::dwgInFields(filer);
        if (status != Acad::eOk)
            return status;
    }
    int32_t version = 0;
    filer->readInt32(&version);
    if (filer->filerStatus() != Acad::eOk || version < 0 || version > kNewestReadableVersion)
        return refuse(version);
    if (FAILED(readLinkBlock(filer, nullptr, nullptr, oldClassName)))
        return refuse(version);
    int32_t count = 0;
    filer->readInt32(&count);
    if (filer->filerStatus() != Acad::eOk || count < 0 ||
        static_cast<size_t>(count) >
            filer->items().size() - std::min(filer->items().size(), filer->position()))
        return kUnreadableRecord;
    for (int32_t i = 0; i < count; ++i) {
        AcDbObjectId dropped;
        if (filer->readHardPointerId(&dropped) != Acad::eOk)
            return kUnreadableRecord;
    }
    if (m_pDbObject && m_pDbObject->getIID() == kFlatPartType)
        if (AcRxClass* flatPart = AcRxClass::cast(acrxClassDictionary()->at(L"LwDbFlatPart")))
            m_pClass = flatPart;
    return filer->filerStatus();
}
