// Drawing the graphics services' platform geometry: through the platform geometry drawer, as the
// entity mixin draws platform entities.
#include "events/KrsGraphicsDraw.h"

#include "entities/KrsDrawGeometry.h"

#include "IKrObjects/IKrDynInput.h"
#include "IKrObjects/IKrStyleManager.h"
#include "IKrDefParamManager.h"
#include "KrTypGlobals.h"
#include "graphics.h"

// Hands lists of platform primitives to krsDrawGeometry, looking the drafting standard up anew for
// each call. A plain geometry list goes straight through; a dynamic-input object is first asked
// for its fields and then for the geometry of each field to be shown. The world and viewport
// overloads share one template, so both follow the same field rules.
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

namespace {

template <class Draw> void drawDynamicInput(Draw* draw, IKrDynInput* object, AcDbDatabase* database) {
    // A null drawing or object ends the same way as a null field list, so the callers need no
    // checks of their own.
    const KrDynInputFieldArray* fields = draw && object ? object->getFields() : nullptr;
    if (!fields)
        return;
    for (int i = 0; i < fields->GetSize(); ++i) {
        const KrDynInputField& field = (*fields)[i];
        if (field.m_nFlags & KrDynInputField::kSkip)
            continue;
        // Declared inside the loop so that no field starts with primitives of the one before.
        krsGeomEntArray geometry;
        // A field that gives no geometry is left out alone; the remaining fields are still drawn.
        if (FAILED(object->getFieldGeometry(field.m_nNumber, geometry)))
            continue;
        const uint32_t flags = (field.m_nFlags & KrDynInputField::kHighlighted) ? 0x80 : 0;
        krsDrawGeometry(draw, geometry, flags, krsGraphicsStandard(), nullptr, nullptr, nullptr, database,
                        nullptr, 1.0);
    }
}

} // namespace

void krsDrawDynamicInput(AcGiWorldDraw* draw, IKrDynInput* object, AcDbDatabase* database) {
    drawDynamicInput(draw, object, database);
}

void krsDrawDynamicInput(AcGiViewportDraw* draw, IKrDynInput* object, AcDbDatabase* database) {
    drawDynamicInput(draw, object, database);
}
