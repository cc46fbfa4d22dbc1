// Match properties of platform entities: the host part.
#include "entities/CBaseMatchProperties.h"

CBaseMatchProperties gBaseMatchProperties;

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
}
