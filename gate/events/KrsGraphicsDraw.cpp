// Drawing the graphics services' platform geometry: through the platform geometry drawer, as the
// entity mixin draws platform entities.
#include "events/KrsGraphicsDraw.h"

#include "entities/KrsDrawGeometry.h"

#include "IKrObjects/IKrStyleManager.h"
#include "IKrDefParamManager.h"
#include "KrTypGlobals.h"
#include "graphics.h"

int krsGraphicsStandard() {
    IKrStyleManager* styles = gpKrStyleManager;
    return styles ? styles->getStandard() : KRS_STANDARD;
}

void krsDrawGraphicsGeometry(AcGiWorldDraw* draw, const krsGeomEntArray& geometry, int flags,
                             AcDbDatabase* database) {
    if (!draw)
        return;
    krsDrawGeometry(draw, geometry, static_cast<uint32_t>(flags), krsGraphicsStandard(), nullptr, nullptr,
                    nullptr, database, nullptr, 1.0);
}

void krsDrawDynamicInput(AcGiCommonDraw* /*draw*/, IKrDynInput* /*object*/, AcDbDatabase* /*database*/) {}
