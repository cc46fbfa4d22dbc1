// A drawing with a region (a 4 x 3 rectangle), a 10 cube with a 4 x 4 square hole through it, a
// sphere of radius 2 and a shape: the independent reader's check reads it.
#pragma once

#include "drawing_builder.h"

namespace krs::test {

inline void buildSolidsDrawing(AcDbDatabase* db) {
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite);
    auto* outline = new AcDbPolyline;
    const AcGePoint2d corners[] = {AcGePoint2d(0, 0), AcGePoint2d(4, 0), AcGePoint2d(4, 3),
                                   AcGePoint2d(0, 3)};
    for (unsigned i = 0; i < 4; ++i)
        outline->addVertexAt(i, corners[i]);
    outline->setClosed(true);
    AcDbVoidPtrArray regions;
    AcDbRegion::createFromCurves(AcDbVoidPtrArray{outline}, regions);
    delete outline;
    auto* box = new AcDb3dSolid;
    box->createBox(10, 10, 10);
    AcDb3dSolid hole;
    hole.createBox(4, 4, 20);
    box->booleanOper(AcDb::kBoolSubtract, &hole);
    auto* sphere = new AcDb3dSolid;
    sphere->createSphere(2);
    sphere->transformBy(AcGeMatrix3d::translation(AcGeVector3d(20, 0, 0)));
    auto* shape = new AcDbShape(AcGePoint3d(30, 0, 0), 2.5, 0.5);
    shape->setName(L"BOX");
    for (void* entity :
         {regions.at(0), static_cast<void*>(box), static_cast<void*>(sphere), static_cast<void*>(shape)}) {
        AcDbObjectId id;
        space->appendAcDbEntity(id, static_cast<AcDbEntity*>(entity));
        static_cast<AcDbEntity*>(entity)->close();
    }
    space->close();
}

} // namespace krs::test
