// Match properties of platform entities: the host part, then the platform part.
#include "entities/CBaseMatchProperties.h"

#include "documents/CIdsManager.h"

#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrObjects.h"
#include "KrTypGlobals.h"

CBaseMatchProperties gBaseMatchProperties;

namespace {

// The properties of one platform entity another one takes (the platform's mask).
constexpr uint32_t kPlatformMatchMask = 0xFE7F;

// The platform object bound to a host entity, with one reference for the caller; null when none.
IKrDbObject* platformObjectOf(const AcDbEntity* entity) {
    IKrObjManager* objects = gpKrObjManager;
    if (!objects || !gpIdsManager || entity->objectId().isNull())
        return nullptr;
    const krsWorkID id = gpIdsManager->getKrsIdByAcadId(entity->objectId(), true);
    IKrObject* found = nullptr;
    if (FAILED(objects->GetObject(&found, id)) || !found)
        return nullptr;
    auto* object = dynamic_cast<IKrDbObject*>(found);
    if (!object)
        found->Release();
    return object;
}

} // namespace

void CBaseMatchProperties::copyProperties(AcDbEntity* source, AcDbEntity* target, unsigned int flags) const {
    if (!source || !target)
        return;
    if (flags & kColorFlag)
        target->setColor(source->color(), true);
    if (flags & kLweightFlag)
        target->setLineWeight(source->lineWeight(), true);
    if (flags & kLayerFlag)
        target->setLayer(source->layerId(), true);
    if (flags & kLtypeFlag)
        target->setLinetype(source->linetypeId(), true);
    if (flags & kLtscaleFlag)
        target->setLinetypeScale(source->linetypeScale(), true);
    target->setVisibility(source->visibility(), true);

    IKrDbObject* from = platformObjectOf(source);
    IKrDbObject* to = from ? platformObjectOf(target) : nullptr;
    if (from && to && from->m_pStdGeometry && to->m_pStdGeometry) {
        to->m_pStdGeometry->copyPropertiesFrom(from->m_pStdGeometry, kPlatformMatchMask);
        to->update();
    }
    if (to)
        to->Release();
    if (from)
        from->Release();
}
