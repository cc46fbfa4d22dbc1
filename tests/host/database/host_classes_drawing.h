// A drawing with the host classes of the drafting objects: a wipeout, a multiline in the standard
// style, a box mesh, a polyface mesh of three faces (one edge not shown), a polygon mesh of 2 x 3
// vertices closed in N, and the block DOOR whose
// begin entity carries extended data and a colour. The
// independent reader's check reads it; the tests file it both ways.
#pragma once

#include "drawing_builder.h"

#include "db_mesh.h"
#include "db_mline.h"
#include "db_polyface.h"

namespace krs::test {

inline AcDbObjectId blockNamed(AcDbDatabase* db, const wchar_t* name) {
    AcDbBlockTable* blocks = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(blocks, db->blockTableId(), AcDb::kForRead) == Acad::eOk) {
        blocks->getAt(name, id);
        blocks->close();
    }
    return id;
}

inline void buildHostClassesDrawing(AcDbDatabase* db) {
    buildSampleDrawing(db);
    const AcDbObjectId model = db->modelSpaceId();
    auto* wipeout = new AcDbWipeout;
    wipeout->setOrientation(AcGePoint3d(30, 0, 0), AcGeVector3d(4, 0, 0), AcGeVector3d(0, 4, 0));
    wipeout->setClipBoundary({AcGePoint2d(0, 0), AcGePoint2d(1, 0), AcGePoint2d(1, 1), AcGePoint2d(0, 1)});
    appendTo(model, wipeout);
    AcDbObjectId mline;
    acdbDrawMline(db, {AcGePoint3d(0, 20, 0), AcGePoint3d(10, 20, 0), AcGePoint3d(10, 30, 0)}, false,
                  Mline::kZero, 2, mline);
    auto* mesh = new AcDbSubDMesh;
    mesh->setBox(AcGePoint3d(40, 0, 0), 2, 3, 4);
    appendTo(model, mesh);
    const AcDbObjectId polyfaceId = appendTo(model, new AcDbPolyFaceMesh);
    AcDbPolyFaceMesh* polyface = nullptr;
    if (acdbOpenObject(polyface, polyfaceId, AcDb::kForWrite) == Acad::eOk) {
        for (const AcGePoint3d& p : {AcGePoint3d(50, 0, 0), AcGePoint3d(52, 0, 0), AcGePoint3d(52, 2, 0),
                                     AcGePoint3d(50, 2, 0), AcGePoint3d(51, 1, 1)}) {
            auto* vertex = new AcDbPolyFaceMeshVertex(p);
            if (polyface->appendVertex(vertex) == Acad::eOk)
                vertex->close();
        }
        for (auto* face :
             {new AcDbFaceRecord(1, 2, 5), new AcDbFaceRecord(2, 3, 5), new AcDbFaceRecord(3, 4, -5)})
            if (polyface->appendFaceRecord(face) == Acad::eOk)
                face->close();
        polyface->close();
    }
    // A polygon mesh of 2 x 3 vertices, closed in N.
    const AcDbObjectId gridId = appendTo(model, new AcDbPolygonMesh(AcDb::kSimpleMesh, 2, 3, false, true));
    AcDbPolygonMesh* grid = nullptr;
    if (acdbOpenObject(grid, gridId, AcDb::kForWrite) == Acad::eOk) {
        for (int i = 0; i < 2; ++i)
            for (const AcGePoint3d& p :
                 {AcGePoint3d(60, 0, i), AcGePoint3d(62, 0, i), AcGePoint3d(61, 2, i)}) {
                auto* vertex = new AcDbPolygonMeshVertex(p);
                if (grid->appendVertex(vertex) == Acad::eOk)
                    vertex->close();
            }
        grid->close();
    }
    AcDbBlockTableRecord* door = nullptr;
    if (acdbOpenObject(door, blockNamed(db, L"DOOR"), AcDb::kForWrite) == Acad::eOk) {
        AcDbBlockBegin* begin = nullptr;
        if (door->openBlockBegin(begin, AcDb::kForWrite) == Acad::eOk) {
            resbuf* data = acutBuildList(1001, L"SAMPLE_APP", 1000, L"the door's begin", 0);
            begin->setXData(data);
            acutRelRb(data);
            begin->setColorIndex(3);
            begin->close();
        }
        door->close();
    }
}

} // namespace krs::test
