// Sub-entities, explode and intersections of platform entities: the selection markers the drawing
// gives and the ones the sub-entity lookup reads come from one numbering; explode hands out host
// entities on the entity's layer; intersections take the picked primitive of each side.
#include "entities/KrsAppendPlatformObject.h"
#include "entities/KrsDrawGeometry.h"
#include "entities/KrsSelectionMarkers.h"
#include "entities/krsDbObject.h"
#include "kernel/KrsEventServices.h"

#include "IKrObjects/IKrObjManager.h"
#include "KRSGeometry/krsText.h"
#include "KrTypGlobals.h"
#include "database/db_fixture.h"
#include "krplatform_control.h"
#include "line_platform_object.h"
#include "recording_draw.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// Used both as the object's type argument and as the key its factory is registered under; the two
// must agree.
constexpr GUID kShapeType{0x5A1D0C31, 0x7E2B, 0x4F60, {0x91, 0x3C, 0x2D, 0x4E, 0x5F, 0x60, 0x71, 0x82}};
// The tests write markers as offsets from this one, in list order.
constexpr intptr_t kFirstMarker = KRS_FIRST_MARKER;

class ShapeView : public IKrEntity {};
using ShapeObject = krs::test::LinePlatformObject<ShapeView, kShapeType>;

// A list with the cases where numberings could part: a construction line first, a wide closed
// polyline whose last vertex repeats its first, a thin polyline, a text (not numbered), a circle.
krsGeomEntArray mixedList() {
    krsGeomEntArray list;
    KrsEntityGeometry xline;
    // Index 0, and it takes the first marker although explode has no host entity for it.
    xline.setXLine(KrGeLine3d(KrGePoint3d(0, -5, 0), KrGeVector3d(0, 1, 0)));
    list.Add(xline);
    list.Add(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(10, 0, 0))));
    // Index 2. The fourth vertex repeats the first, so closing adds a segment of no length that
    // gets no marker: the three sides take offsets 2, 3 and 4.
    list.Add(KrsEntityGeometry(
        krs::test::polylineOf({{20, 0, 0}, {30, 0, 0}, {30, 10, 0}, {20, 0, 0}}, true, 1.0)));
    // Index 3. Open with three vertices, so it has two segments, with offsets 5 and 6.
    list.Add(KrsEntityGeometry(krs::test::polylineOf({{40, 0, 0}, {50, 0, 0}, {50, 10, 0}}, false, 0)));
    krsText text;
    // The text takes index 4 in the list but no marker. The circle after it therefore has index 5
    // and offset 7, and from here on an index can't be derived from a marker by subtraction.
    text.setText(L"note");
    KrsEntityGeometry note;
    note.setText(text);
    list.Add(note);
    list.Add(KrsEntityGeometry(KrGeCircArc3d(KrGePoint3d(60, 0, 0), KrGeVector3d::kZAxis, 2)));
    return list;
}

class SubentitiesTest : public krs::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        krplatform::reset();
        krsDbObject::rxInit();
        gpKrObjManager->RegisterClass(kShapeType, &ShapeObject::create, L"Shape", -1, 0, 0);
    }
    void TearDown() override {
        // The database goes first, so the entities in it are destroyed before the platform they
        // use is reset.
        db.reset();
        krplatform::reset();
        DbTest::TearDown();
    }
    // Puts a shape with the given geometry into the test database and returns its id. A failed
    // append is reported but does not stop the test.
    AcDbObjectId appendShape(const krsGeomEntArray& list) {
        auto* shape = new ShapeObject;
        shape->view->m_Geometry = list;
        AcDbObjectId id;
        EXPECT_EQ(krsAppendPlatformObject(shape, db.get(), &id), S_OK);
        // Drops the reference from new; the tests go on to reach the shape through its database
        // entity.
        shape->Release();
        return id;
    }
};

TEST_F(SubentitiesTest, DrawingAndLookupNumberAlike) {
    const krsGeomEntArray list = mixedList();
    krs::test::RecordingDraw recorder;
    // Draws the list itself, not the appended entity, so the markers recorded here can be compared
    // with a lookup over the same list.
    krsDrawGeometry(recorder.world(), list, KRS_DRAW_NUMBERED, 1, nullptr, nullptr, nullptr, db.get(),
                    nullptr, 1.0);
    // What each marker drew: the index of its primitive by where it lies.
    struct Row {
        intptr_t marker;
        // The position in the list, and the polyline segment, or -1 when the marker stands for the
        // whole primitive.
        int index, segment;
        const wchar_t* hostClass;
    } rows[] = {
        {kFirstMarker, 0, -1, L"AcDbXline"},   {kFirstMarker + 1, 1, -1, L"AcDbLine"},
        {kFirstMarker + 2, 2, 0, L"AcDbLine"}, {kFirstMarker + 3, 2, 1, L"AcDbLine"},
        {kFirstMarker + 4, 2, 2, L"AcDbLine"}, {kFirstMarker + 5, 3, 0, L"AcDbLine"},
        {kFirstMarker + 6, 3, 1, L"AcDbLine"}, {kFirstMarker + 7, 5, -1, L"AcDbCircle"},
    };
    // Counts primitives per marker. Marker 0 is left out, as it stands for drawing without a
    // number, such as the text.
    std::map<intptr_t, int> drawnMarkers;
    for (const krs::test::DrawnPrimitive& p : recorder.drawn)
        if (p.marker != 0)
            ++drawnMarkers[p.marker];
    // With eight different markers drawn and each of the eight rows found below, no marker outside
    // the table can have been drawn.
    EXPECT_EQ(drawnMarkers.size(), std::size(rows));

    const AcDbObjectId id = appendShape(list);
    krs::test::Opened<AcDbEntity> opened(id, AcDb::kForRead);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.marker - KRS_MARKER_BASE);
        EXPECT_EQ(drawnMarkers.count(row.marker), 1u);
        KrsMarkedPrimitive found;
        ASSERT_TRUE(krsFindMarkedPrimitive(list, nullptr, row.marker, found));
        EXPECT_EQ(found.index, row.index);
        EXPECT_EQ(found.segment, row.segment);
        // The lookup returns a new entity that the caller owns. For a polyline marker it is the
        // single segment, hence AcDbLine and not AcDbPolyline.
        std::unique_ptr<AcDbEntity> piece(
            opened->subentPtr(AcDbFullSubentPath(id, AcDb::kEdgeSubentType, row.marker)));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(std::wstring(piece->isA()->name()), row.hostClass);
    }
    KrsMarkedPrimitive none;
    // Offset 7 is the last marker in use, so 8 is the first that must find nothing.
    EXPECT_FALSE(krsFindMarkedPrimitive(list, nullptr, kFirstMarker + 8, none));
    EXPECT_EQ(opened->subentPtr(AcDbFullSubentPath(id, AcDb::kEdgeSubentType, kFirstMarker + 8)), nullptr);
    // A valid marker is not enough: asked for as a face, it gives null, as only edges are handed
    // out.
    EXPECT_EQ(opened->subentPtr(AcDbFullSubentPath(id, AcDb::kFaceSubentType, kFirstMarker)), nullptr);
}

TEST_F(SubentitiesTest, PathsAreEdgesOfTheEntityItself) {
    const AcDbObjectId id = appendShape(mixedList());
    krs::test::Opened<AcDbEntity> opened(id, AcDb::kForRead);
    int count = 0;
    AcDbFullSubentPath* paths = nullptr;
    EXPECT_EQ(opened->getSubentPathsAtGsMarker(AcDb::kFaceSubentType, kFirstMarker, AcGePoint3d(),
                                               AcGeMatrix3d(), count, paths),
              static_cast<Acad::ErrorStatus>(230));
    // Marker 0 names no primitive, so it is refused as input even with the edge type.
    EXPECT_EQ(opened->getSubentPathsAtGsMarker(AcDb::kEdgeSubentType, 0, AcGePoint3d(), AcGeMatrix3d(), count,
                                               paths),
              Acad::eInvalidInput);
    // The way there and back: the marker becomes an edge path whose sub-entity index is the marker
    // itself, and that path must give the same marker again.
    ASSERT_EQ(opened->getSubentPathsAtGsMarker(AcDb::kEdgeSubentType, kFirstMarker + 1, AcGePoint3d(),
                                               AcGeMatrix3d(), count, paths),
              Acad::eOk);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(paths[0].objectIds().front(), id);
    EXPECT_EQ(paths[0].subentId().index(), kFirstMarker + 1);
    AcDbGsMarkerArray markers;
    EXPECT_EQ(opened->getGsMarkersAtSubentPath(paths[0], markers), Acad::eOk);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0], kFirstMarker + 1);
    // A type other than edge gets the same status in this direction as the face did in the other.
    EXPECT_EQ(opened->getGsMarkersAtSubentPath(AcDbFullSubentPath(id, AcDb::kVertexSubentType, kFirstMarker),
                                               markers),
              static_cast<Acad::ErrorStatus>(230));
    // The array was allocated for the caller, who frees it with delete[].
    delete[] paths;
}

TEST_F(SubentitiesTest, ExplodeHandsOutHostEntitiesOnTheEntityLayer) {
    krs::test::addTableRecord<AcDbLayerTable, AcDbLayerTableRecord>(db.get(), L"Walls");
    const AcDbObjectId id = appendShape(mixedList());
    {
        // Opened for write in a block of its own, so the entity is closed again before it is
        // opened for read.
        krs::test::Opened<AcDbEntity> opened(id, AcDb::kForWrite);
        opened->setLayer(L"Walls");
    }
    krs::test::Opened<AcDbEntity> opened(id, AcDb::kForRead);
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(opened->explode(pieces), Acad::eOk);
    std::vector<std::wstring> classes;
    for (void* piece : pieces) {
        // Each piece belongs to the caller, so it is wrapped at once and freed at the end of its
        // turn.
        std::unique_ptr<AcDbEntity> entity(static_cast<AcDbEntity*>(piece));
        classes.push_back(entity->isA()->name());
        EXPECT_EQ(entity->layer(), L"Walls");
    }
    // The construction line has no host form; the rest keep their kinds.
    EXPECT_EQ(classes, (std::vector<std::wstring>{L"AcDbLine", L"AcDbPolyline", L"AcDbPolyline", L"AcDbText",
                                                  L"AcDbCircle"}));
}

// The host events as a hatch command runs.
class HatchCommandRuns final : public KrsEventServices {
public:
    const wchar_t* runningCommandName() override { return L"BHATCH"; }
    void refreshTransientGraphics() override {}
};

TEST_F(SubentitiesTest, DuringAHatchCommandOnlyTheStandardObjectsExplode) {
    const AcDbObjectId id = appendShape(mixedList());
    krs::test::Opened<AcDbEntity> opened(id, AcDb::kForRead);
    HatchCommandRuns hatching;
    // The setter returns the services in force before. They are put back before hatching goes out
    // of scope, and the check in between is an EXPECT, so a failure there can't skip that step.
    KrsEventServices* before = krsSetEventServices(&hatching);
    AcDbVoidPtrArray pieces;
    EXPECT_EQ(opened->explode(pieces), Acad::eOk);
    krsSetEventServices(before);
    // The call reports success with no pieces, so the caller sees an entity with nothing to give
    // and not an error.
    EXPECT_TRUE(pieces.empty());
}

TEST_F(SubentitiesTest, IntersectionsTakeThePickedPrimitives) {
    krsGeomEntArray list;
    list.Add(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(10, 0, 0))));
    list.Add(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 5, 0), KrGePoint3d(10, 5, 0))));
    const AcDbObjectId shapeId = appendShape(list);
    const AcDbObjectId otherShapeId = appendShape(list);
    // The line at x = 4 runs from y = -1 to y = 6 and so crosses both shape lines, at (4,0) and
    // (4,5). A result with both points would mean that the marker was not used.
    const AcDbObjectId lineId = append(new AcDbLine(AcGePoint3d(4, -1, 0), AcGePoint3d(4, 6, 0)));
    krs::test::Opened<AcDbEntity> shape(shapeId, AcDb::kForRead);
    krs::test::Opened<AcDbEntity> otherShape(otherShapeId, AcDb::kForRead);
    krs::test::Opened<AcDbEntity> line(lineId, AcDb::kForRead);

    struct Row {
        const char* name;
        // Zero stands for no picked primitive. It gives success with no points, although the line
        // crosses both shape lines.
        intptr_t marker;
        std::vector<AcGePoint3d> points;
    } rows[] = {
        {"the first line", kFirstMarker, {AcGePoint3d(4, 0, 0)}},
        {"the second line", kFirstMarker + 1, {AcGePoint3d(4, 5, 0)}},
        {"the whole entity", 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AcGePoint3dArray points;
        // Neither operand is extended, so only crossings within both segments count.
        EXPECT_EQ(shape->intersectWith(line.object, AcDb::kOnBothOperands, points, row.marker, 0), Acad::eOk);
        ASSERT_EQ(points.size(), row.points.size());
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_TRUE(points[i].isEqualTo(row.points[i]));
        // Asked the other way round, the host line hands the question on with the markers.
        AcGePoint3dArray back;
        // The shape is now the second operand, so its marker moves to the last argument.
        EXPECT_EQ(line->intersectWith(shape.object, AcDb::kOnBothOperands, back, 0, row.marker), Acad::eOk);
        EXPECT_EQ(back.size(), row.points.size());
    }
    AcGePoint3dArray none;
    // Two shapes of the same geometry with nothing picked on either side also give success and no
    // points.
    EXPECT_EQ(shape->intersectWith(otherShape.object, AcDb::kOnBothOperands, none, 0, 0), Acad::eOk);
    EXPECT_TRUE(none.empty());
    // A null entity is reported by status, unlike an empty result, which counts as success.
    EXPECT_EQ(shape->intersectWith(nullptr, AcDb::kOnBothOperands, none, 0, 0), Acad::eNullEntityPointer);
}

} // namespace
