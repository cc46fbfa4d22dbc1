// "SetGost" and "testSolid".
#include "start/KrsUtilityCommands.h"

#include "geometry/KrsDrawingStandards.h"
#include "kernel/KrsCurrentSpace.h"

#include "db_all.h"

#include <memory>

// Bodies of two commands: one hands straight over to the drawing standards setup, the other builds
// a test solid step by step and stops silently at the first step that fails.
void krsSetGostCommand(void*) {
    krsSetupDrawingStandards(nullptr, true, true);
}

void krsTestSolidCommand(void*) {
    auto circle = std::make_unique<AcDbCircle>(AcGePoint3d(100, 100, 0), AcGeVector3d(0, 0, 1), 50.0);
    AcDbVoidPtrArray curves;
    curves.push_back(circle.get());
    AcDbVoidPtrArray regions;
    if (AcDbRegion::createFromCurves(curves, regions) != Acad::eOk)
        return;
    auto solid = std::make_unique<AcDb3dSolid>();
    const bool extruded = static_cast<int>(regions.size()) > 0 &&
                          solid->extrude(static_cast<AcDbRegion*>(regions[0]), 100.0, 0.0) == Acad::eOk;
    // The caller owns the regions createFromCurves made, so they are deleted whether or not the
    // extrusion worked.
    for (int i = 0; i < static_cast<int>(regions.size()); ++i)
        delete static_cast<AcDbRegion*>(regions[i]);
    if (!extruded)
        return;
    AcAxDocLock lock(acdbHostApplicationServices()->workingDatabase());
    const wchar_t* space = krsGetCurrentSpaceName();
    AcDbObjectId id;
    // Once appended, the solid belongs to the database; on failure the unique_ptr still owns and
    // deletes it.
    if (space && krsAppendEntityToSpace(solid.get(), &id, space) == Acad::eOk)
        solid.release();
}
