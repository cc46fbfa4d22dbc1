// Drawing the graphics services' platform geometry: each primitive gets its host form (the geometry
// conversion's entities) and is drawn as that, as the entity mixin draws platform entities.
#include "events/KrsGraphicsDraw.h"

#include "geometry/KrsCreateEntityFromGeometry.h"

#include "IKrObjects/IKrStyleManager.h"
#include "IKrDefParamManager.h"
#include "KrTypGlobals.h"
#include "graphics.h"

int krsGraphicsStandard() {
    IKrStyleManager* styles = gpKrStyleManager;
    return styles ? styles->getStandard() : KRS_STANDARD;
}

void krsDrawGraphicsGeometry(AcGiCommonDraw* draw, const krsGeomEntArray& geometry, int /*flags*/,
                             AcDbDatabase* /*database*/) {
    AcGiGeometry* target = draw ? draw->rawGeometry() : nullptr;
    if (!target)
        return;
    const int standard = krsGraphicsStandard();
    for (int i = 0; i < geometry.GetSize() && !draw->regenAbort(); ++i) {
        AcDbEntity* entity = nullptr;
        if (FAILED(krsCreateEntityFromGeometry(entity, geometry[i], standard, nullptr, nullptr)) || !entity)
            continue;
        target->draw(entity);
        delete entity;
    }
}

void krsDrawDynamicInput(AcGiCommonDraw* /*draw*/, IKrDynInput* /*object*/, AcDbDatabase* /*database*/) {}
