// The DWG record of the pseudo entities after their host fields: the record version and the mixin's
// link block; and the old record (version 1), where the platform object's geometry stands in the old
// object stream's form instead of the link block and a plain-entity wrapper is made to carry it.
#include "entities/KrsPseudoEntity.h"

#include "documents/CIdsManager.h"
#include "documents/CKrDbEntity.h"
#include "documents/KrsOldStreams.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrGeometryViews.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "db_filer.h"

#include <cwchar>

namespace {

constexpr int32_t kLegacyRecordVersion = 1;
// The plain entity wrapper's type, which carries an old record's geometry.
constexpr GUID kGeometryType{0x00000014, 0x0001, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
constexpr GUID kHatchType{0x00000002, 0xFEFE, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};

struct LegacyType {
    const wchar_t* className;
    GUID type;
};
constexpr LegacyType kLegacyTypes[] = {
    {L"krsPseudoLine", {0x1B450530, 0x75C5, 0x4C54, {0xBB, 0x69, 0xC2, 0x44, 0x74, 0x6D, 0xDA, 0x70}}},
    {L"krsPseudoCircle", {0x98C0470A, 0x2CCB, 0x49CE, {0x8D, 0x14, 0x89, 0xA7, 0xB2, 0x75, 0x77, 0xB7}}},
    {L"krsPseudoArc", {0x7EF301D4, 0xFF0E, 0x445F, {0xB4, 0xC4, 0x41, 0xFD, 0x26, 0xAB, 0xBA, 0x72}}},
    {L"krsPseudoPolyline", {0x3B5F4969, 0xF4B5, 0x4DDD, {0xA4, 0x5B, 0x58, 0x3D, 0x7C, 0xC6, 0xAB, 0x6D}}},
    {L"krsPseudoEllipse", kGeometryType},
    {L"krsPseudoHatch", kHatchType},
};

void transformOldList(krsGeomEntArray& list, const KrGeMatrix3d& matrix) {
    for (int i = 0; i < list.GetSize(); ++i)
        list[i].transformBy(matrix);
}

// The platform object the old record's geometry goes to: a plain entity wrapper bound to the entity,
// registered with the object manager and attached to the mixin. Null when none can be made.
CKrDbEntity* makeCarrier(CKRSEntity2& mixin, AcDbEntity* entity) {
    IKrObjManager* objects = gpKrObjManager;
    IKrObject* created = nullptr;
    if (!objects || FAILED(objects->CreateObject(&created, kGeometryType, nullptr)) || !created)
        return nullptr;
    auto* wrapper = dynamic_cast<CKrDbEntity*>(created);
    if (!wrapper) {
        created->Release();
        return nullptr;
    }
    mixin.attach(wrapper);
    wrapper->Release(); // the mixin's reference keeps it
    const AcDbObjectId id = entity->objectId();
    wrapper->bind(id, krsWorkID());
    if (gpIdsManager) {
        krsWorkID workId = wrapper->getWorkID();
        gpIdsManager->ensureBinding(workId, id, entity->ownerId(), 1);
        wrapper->bind(id, workId);
    }
    objects->AddObject(wrapper);
    if (krsWorkID* parent = wrapper->getParentID())
        *parent = id.isNull() || !gpIdsManager ? krsWorkID()
                                               : gpIdsManager->getKrsIdByAcadId(entity->ownerId(), true);
    return wrapper;
}

} // namespace

const GUID* krsPseudoLegacyType(const wchar_t* className) {
    for (const LegacyType& row : kLegacyTypes)
        if (className && std::wcscmp(row.className, className) == 0)
            return &row.type;
    return nullptr;
}

void krsWritePseudoRecord(AcDbDwgFiler* filer, CKRSEntity2& mixin, AcDbObject* entity) {
    filer->writeInt32(KRS_PSEUDO_RECORD_VERSION);
    mixin.writeLinkBlock(filer, entity);
}

Acad::ErrorStatus krsReadPseudoRecord(AcDbDwgFiler* filer, CKRSEntity2& mixin, AcDbEntity* entity,
                                      const wchar_t* className) {
    int32_t version = 0;
    filer->readInt32(&version);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    if (version > KRS_PSEUDO_RECORD_VERSION) {
        if (IKrContext* context = gpKrContext)
            context->ReportUnsupportedVersion(className, version);
        return KRS_E_PSEUDO_RECORD;
    }
    HRESULT read = S_OK;
    if (version == kLegacyRecordVersion) {
        const GUID* type = krsPseudoLegacyType(className);
        read = krsReadPseudoLegacyRecord(filer, mixin, entity, type ? *type : kGeometryType);
    } else {
        read = mixin.readLinkBlock(filer);
    }
    if (read != S_OK)
        return KRS_E_PSEUDO_RECORD;
    return filer->filerStatus();
}

HRESULT krsReadPseudoLegacyRecord(AcDbDwgFiler* filer, CKRSEntity2& mixin, AcDbEntity* entity,
                                  const GUID& type) {
    KrsOldObjectRecord record;
    if (krsReadOldObjectStream(filer, record) != S_OK)
        return E_FAIL;
    if (mixin.platformObject())
        return S_OK; // the record is consumed; the object the entity has stays
    CKrDbEntity* wrapper = makeCarrier(mixin, entity);
    if (!wrapper)
        return E_FAIL;
    const bool transformed = !IsEqualGUID(type, kHatchType);
    if (IKrEntity* sink = mixin.platformEntity()) {
        krsGeomEntArray first = record.lists[0];
        if (transformed)
            transformOldList(first, record.matrix);
        sink->m_Geometry.Append(first);
    }
    IKrCdEntity* covering = nullptr;
    if (FAILED(wrapper->QueryInterface(IID_IKrCdEntity, reinterpret_cast<void**>(&covering))) || !covering)
        return E_FAIL; // the object stays attached and registered
    covering->m_GeometryA = record.lists[1];
    if (transformed)
        transformOldList(covering->m_GeometryA, record.matrix);
    covering->Release();
    // The bounding block is made again from the new geometry when it is next asked for.
    wrapper->m_lStatus |= KRS_DB_EXTENTS_DIRTY;
    return S_OK;
}
