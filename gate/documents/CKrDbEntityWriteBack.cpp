// The update cycle's write-back of the shapes a standard-geometry view holds besides curves and
// points: a hatch rebuilt from its platform hatch, a lightweight polyline from its platform
// polyline, a text or multiline text from its platform text.
#include "documents/CKrDbEntity.h"

#include "geometry/CEntCvt.h"
#include "geometry/KrsCreateEntityFromGeometry.h"
#include "geometry/KrsEntityClasses.h"
#include "KrGeomExtendedProp.h"

namespace {

bool isExactlyOfClass(const AcDbEntity* entity, AcRxClass* cls) {
    return entity && entity->isA() == cls;
}

} // namespace

bool krsWriteBackShape(AcDbEntity* entity, KrsEntityGeometry& primitive) {
    const int32_t kind = primitive.geometryType();
    if (kind == kKrsHatch && primitive.hatch() && isExactlyOfClass(entity, AcDbHatch::desc())) {
        CEntCvt::ConvertHatch(static_cast<AcDbHatch*>(entity), *primitive.hatch());
        primitive.setIProperty(kKrGeomPropPartNumber, 1);
        return true;
    }
    if (kind == kKrsPolyline && primitive.polyline() && isExactlyOfClass(entity, AcDbPolyline::desc())) {
        krsConvertPline3dToPolyline(static_cast<AcDbPolyline*>(entity), *primitive.polyline());
        return true;
    }
    if (kind == kKrsText && primitive.text() && isExactlyOfClass(entity, AcDbMText::desc())) {
        krsTextToAcDbMText(static_cast<AcDbMText*>(entity), *primitive.text());
        return true;
    }
    if (kind == kKrsText && primitive.text() && isExactlyOfClass(entity, AcDbText::desc())) {
        krsTextToAcDbText(static_cast<AcDbText*>(entity), *primitive.text());
        return true;
    }
    return false;
}
