// The sample drawing with an entity of each class the gate's geometry conversion added to the host:
// a gradient hatch, a ray, an infinite line, a solid, a face and a wipeout. The independent reader's
// check reads it (kept apart from the drawing with every filed class, whose handles scenarios name).
#pragma once

#include "drawing_builder.h"

namespace krs::test {

inline void buildGeometryClassesDrawing(AcDbDatabase* db) {
    buildSampleDrawing(db);
    const AcDbObjectId model = db->modelSpaceId();
    // A two-colour gradient from a moved origin.
    auto* gradient = new AcDbHatch;
    gradient->setHatchObjectType(AcDbHatch::kGradientObject);
    gradient->setGradient(AcDbHatch::kPreDefinedGradient, L"CYLINDER");
    gradient->setGradientAngle(0.25);
    {
        AcCmColor from, to;
        from.setColorIndex(5);
        to.setRGB(250, 200, 10);
        gradient->setGradientColors({from, to}, {0.0f, 1.0f});
    }
    gradient->setShadeTintValue(0.5f);
    gradient->setGradientShift(0.25f);
    gradient->setOriginPoint(AcGePoint2d(1, 2));
    gradient->appendLoop(AcDbHatch::kExternal, {AcGePoint2d(5, 5), AcGePoint2d(7, 5), AcGePoint2d(7, 6)}, {});
    appendTo(model, gradient);
    // Construction lines, a filled quadrilateral, a face with an invisible edge and a wipeout.
    auto* ray = new AcDbRay;
    ray->setBasePoint(AcGePoint3d(1, 1, 0));
    ray->setUnitDir(AcGeVector3d(0, 2, 0));
    appendTo(model, ray);
    auto* xline = new AcDbXline;
    xline->setBasePoint(AcGePoint3d(-1, 2, 3));
    xline->setUnitDir(AcGeVector3d(1, 1, 0));
    appendTo(model, xline);
    auto* filled =
        new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0));
    filled->setThickness(0.5);
    appendTo(model, filled);
    auto* face = new AcDbFace(AcGePoint3d(0, 0, 1), AcGePoint3d(2, 0, 1), AcGePoint3d(2, 2, 2), true, false);
    appendTo(model, face);
    auto* wipeout = new AcDbWipeout;
    {
        AcGePoint2dArray corners{AcGePoint2d(2, 2), AcGePoint2d(6, 2), AcGePoint2d(6, 4)};
        AcGePoint2d low;
        double scale = 1;
        AcDbWipeout::fitPointsToImage(corners, low, scale, true);
        wipeout->setClipBoundary(corners);
        wipeout->setOrientation(AcGePoint3d(low.x, low.y, 0), AcGeVector3d(scale, 0, 0),
                                AcGeVector3d(0, scale, 0));
    }
    appendTo(model, wipeout);
}

} // namespace krs::test
