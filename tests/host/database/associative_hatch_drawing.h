// An associative hatch for the tests and the sample writer: a circle and a closed square polyline in
// model space, and a hatch whose two loops are made from them (appendLoop with ids).
#pragma once

#include "db_fixture.h"

namespace krs::test {

struct AssociativeHatch {
    AcDbObjectId hatch, circle, square;
};

inline AssociativeHatch buildAssociativeHatch(AcDbDatabase* db) {
    AssociativeHatch made;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk)
        return made;
    auto* circle = new AcDbCircle(AcGePoint3d(50, 50, 0), AcGeVector3d::kZAxis, 2);
    space->appendAcDbEntity(made.circle, circle);
    circle->close();
    auto* square = new AcDbPolyline;
    const AcGePoint2d corners[] = {{44, 44}, {56, 44}, {56, 56}, {44, 56}};
    for (unsigned int i = 0; i < 4; ++i)
        square->addVertexAt(i, corners[i]);
    square->setClosed(true);
    space->appendAcDbEntity(made.square, square);
    square->close();
    auto* hatch = new AcDbHatch;
    hatch->setDatabaseDefaults(db);
    hatch->setPattern(AcDbHatch::kPreDefined, L"ANSI31");
    space->appendAcDbEntity(made.hatch, hatch);
    hatch->appendLoop(AcDbHatch::kExternal, AcDbObjectIdArray{made.square});
    hatch->appendLoop(AcDbHatch::kDefault, AcDbObjectIdArray{made.circle});
    hatch->close();
    space->close();
    return made;
}

} // namespace krs::test
