// Drawing platform geometry: what krsDrawGeometry records per primitive kind (primitives, selection
// markers, traits), the attribute rules (drafting standard, host entity, part states, highlight), wide
// polylines, arrows and repeated shapes.
#include "entities/KrsDrawGeometry.h"
#include "entities/KrsSelectionMarkers.h"

#include "kernel/KrsColors.h"
#include "kernel/KrsGateSwitches.h"

#include "Kr3dImages.h"
#include "KRSGeometry/krsRepeatedShape.h"
#include "KrGeomExtendedProp.h"
#include "database/db_fixture.h"
#include "krsGeomRecords.h"
#include "recording_draw.h"
#include "support/plain_db_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using krs::test::DrawnPrimitive;
using krs::test::RecordingDraw;

// Expected markers are written as offsets from this first one, so the tests hold whatever its
// value is.
constexpr intptr_t kFirst = KRS_FIRST_MARKER;

// Sets the kind and fills in no geometry, which serves kinds that draw nothing and callers that
// fill the data afterwards.
KrsEntityGeometry withKind(int32_t kind) {
    KrsEntityGeometry geometry;
    geometry.setGeometryType(kind);
    return geometry;
}

// One recorder serves all draws of a test and adds up what it receives. A test that draws again
// must clear `recorder.drawn` first, or the earlier primitives are counted with the new ones.
class GeometryDrawingTest : public krs::test::DbTest {
protected:
    // The switch is global. Resetting it here and not at the end of the test that sets it keeps
    // later tests unaffected even when an ASSERT leaves that test early.
    void TearDown() override {
        gbKrsShowInvisibleLines = false;
        DbTest::TearDown();
    }
    // Returns a copy of everything recorded so far, not just of this call, so the result stays
    // valid after the recorder is cleared.
    std::vector<DrawnPrimitive> draw(const krsGeomEntArray& list, uint32_t flags = KRS_DRAW_NUMBERED,
                                     const KrGeomPartStateArray* parts = nullptr,
                                     AcDbEntity* host = nullptr) {
        krsDrawGeometry(recorder.world(), list, flags, 1, parts, nullptr, host, db.get(), nullptr, 1.0);
        return recorder.drawn;
    }
    RecordingDraw recorder;
};

TEST_F(GeometryDrawingTest, EachKindRecordsItsPrimitivesAndMarkers) {
    KrsEntityGeometry xline;
    xline.setXLine(KrGeLine3d(KrGePoint3d(0, 0, 0), KrGeVector3d(1, 1, 0)));
    KrsEntityGeometry ray;
    ray.setRay(KrGeRay3d(KrGePoint3d(1, 0, 0), KrGeVector3d(0, 1, 0)));
    KrsEntityGeometry vertex;
    vertex.setPoint(KrGePoint3d(3, 3, 0));
    // setPoint stores the position and makes the primitive a point; overwriting the kind turns it
    // into a vertex at the same position.
    vertex._entType = kKrsVertex;
    // A polyline takes one marker for each segment: four open points give three segments, and
    // three closed points give three as well, the last one leading back to the start. The wide one
    // has two segments and so two shells. A vertex is drawn with marker 0 although numbering is
    // on.
    struct Row {
        const char* name;
        KrsEntityGeometry primitive;
        std::vector<std::string> kinds;
        std::vector<intptr_t> markers;
    } rows[] = {
        {"line",
         KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(4, 0, 0))),
         {"polyline"},
         {kFirst}},
        {"circle",
         KrsEntityGeometry(KrGeCircArc3d(KrGePoint3d(0, 0, 0), KrGeVector3d::kZAxis, 2)),
         {"circle"},
         {kFirst}},
        {"arc",
         KrsEntityGeometry(
             KrGeCircArc3d(KrGePoint3d(0, 0, 0), KrGeVector3d::kZAxis, KrGeVector3d::kXAxis, 2, 0, 1.5)),
         {"arc"},
         {kFirst}},
        {"thin polyline",
         KrsEntityGeometry(krs::test::polylineOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})),
         {"polyline", "polyline", "polyline"},
         {kFirst, kFirst + 1, kFirst + 2}},
        {"closed polyline",
         KrsEntityGeometry(krs::test::polylineOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true)),
         {"polyline", "polyline", "polyline"},
         {kFirst, kFirst + 1, kFirst + 2}},
        {"wide polyline",
         KrsEntityGeometry(krs::test::polylineOf({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, false, 0.5)),
         {"shell", "shell"},
         {kFirst, kFirst + 1}},
        {"construction line", xline, {"xline"}, {kFirst}},
        {"ray", ray, {"ray"}, {kFirst}},
        {"vertex", vertex, {"polyline"}, {0}},
        {"surface", withKind(kKrsPlaneSegment), {}, {}},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        recorder.drawn.clear();
        krsGeomEntArray list;
        list.Add(row.primitive);
        const std::vector<DrawnPrimitive> drawn = draw(list);
        ASSERT_EQ(drawn.size(), row.kinds.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].kind, row.kinds[i]);
            EXPECT_EQ(drawn[i].marker, row.markers[i]);
        }
        // Without this reset, whatever is drawn after the list would be selected as part of its
        // last primitive.
        EXPECT_EQ(recorder.subEntityTraits().selectionMarker(), 0); // back to no sub-entity
    }
}

// The list has three entries but uses four markers: the line takes offset 0, the polyline's two
// segments 1 and 2, and the circle 3. An entry's marker therefore depends on the segments of all
// entries before it.
TEST_F(GeometryDrawingTest, MarkersRunOnAcrossTheListAndOnlyWhenNumbered) {
    krsGeomEntArray list;
    list.Add(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(1, 0, 0))));
    list.Add(KrsEntityGeometry(krs::test::polylineOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})));
    list.Add(KrsEntityGeometry(KrGeCircArc3d(KrGePoint3d(0, 0, 0), KrGeVector3d::kZAxis, 1)));
    std::vector<DrawnPrimitive> drawn = draw(list);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].marker, kFirst);
    EXPECT_EQ(drawn[1].marker, kFirst + 1);
    EXPECT_EQ(drawn[2].marker, kFirst + 2);
    EXPECT_EQ(drawn[3].marker, kFirst + 3);

    recorder.drawn.clear();
    // Flags 0 leaves out KRS_DRAW_NUMBERED, so the same list is drawn with no sub-entity marker at
    // all.
    drawn = draw(list, 0);
    for (const DrawnPrimitive& p : drawn)
        EXPECT_EQ(p.marker, 0);
}

TEST_F(GeometryDrawingTest, ColoursFollowTheStandardTheHostAndThePrimitive) {
    // This line is in the database just to lend its colour and weight as the host; the primitive
    // drawn is the separate one made below.
    const AcDbObjectId id = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    {
        // The write access ends with this block, because the host refuses to open an object for
        // reading while it is still open for writing.
        krs::test::Opened<AcDbEntity> host(id, AcDb::kForWrite);
        AcCmColor blue;
        blue.setColorIndex(5);
        host->setColor(blue);
        host->setLineWeight(AcDb::kLnWt050);
    }
    krs::test::Opened<AcDbEntity> opened(id, AcDb::kForRead);

    KrsEntityGeometry line(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(1, 0, 0)));
    // The first two rows reach the host's colour index 5 by different colour values and linetype
    // codes, and weight -4 gives the host's 0.50 mm in both. In the third, the primitive's own
    // values win: 35 is in hundredths of a millimetre and becomes kLnWt035.
    struct Row {
        const char* name;
        uint32_t color;
        int32_t lineType;
        int32_t weight;
        AcCmEntityColor expectedColor;
        AcDb::LineWeight expectedWeight;
    } rows[] = {
        {"standard colour without linetype code: the host's", 0xFF000000, 0, -4,
         KrColorToAcCmEntityColor(KrColorFromACI(5)), AcDb::kLnWt050},
        {"the host's colour and weight", 0xFC000000, 2, -4, KrColorToAcCmEntityColor(KrColorFromACI(5)),
         AcDb::kLnWt050},
        {"own colour and weight", 0x0000FF, 2, 35, KrColorToAcCmEntityColor(0x0000FF), AcDb::kLnWt035},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        recorder.drawn.clear();
        line.m_color = row.color;
        line.m_lineType = row.lineType;
        line.m_lineWeight = row.weight;
        krsGeomEntArray list;
        list.Add(line);
        const std::vector<DrawnPrimitive> drawn = draw(list, KRS_DRAW_NUMBERED, nullptr, opened.object);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].color, row.expectedColor);
        EXPECT_EQ(drawn[0].lineWeight, row.expectedWeight);
    }
}

TEST_F(GeometryDrawingTest, HiddenPartsAreLeftOutOrDrawnInTheirColour) {
    KrsEntityGeometry line(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(1, 0, 0)));
    line.m_color = 0x0000FF;
    // The part number ties the primitive to the state with the same `part`; here both are 7, so
    // the state's visibility decides about the line.
    line.setIProperty(kKrGeomPropPartNumber, 7);
    krsGeomEntArray list;
    list.Add(line);
    KrGeomPartStateArray parts;
    KrGeomPartState hidden;
    hidden.part = 7;
    hidden.visible = 0;
    parts.Add(hidden);

    EXPECT_TRUE(draw(list, KRS_DRAW_NUMBERED, &parts).empty());
    // The same hidden part is now drawn, in the colour for invisible lines in place of the line's
    // own 0x0000FF. No clearing is needed, as the draw before recorded nothing.
    gbKrsShowInvisibleLines = true;
    const std::vector<DrawnPrimitive> drawn = draw(list, KRS_DRAW_NUMBERED, &parts);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].color, KrColorToAcCmEntityColor(gKrsInvisibleLinesColor));

    // A visible part with its own colour and weight.
    recorder.drawn.clear();
    // The switch is still on, so this also shows that a visible part does not get the colour for
    // invisible lines.
    parts[0].visible = 1;
    // With both flag bits set, the state's colour and weight take the place of the primitive's
    // own.
    parts[0].flags = 0x1 | 0x2;
    parts[0].color = 0x00FF00;
    parts[0].lineWeight = 70;
    const std::vector<DrawnPrimitive> coloured = draw(list, KRS_DRAW_NUMBERED, &parts);
    ASSERT_EQ(coloured.size(), 1u);
    EXPECT_EQ(coloured[0].color, KrColorToAcCmEntityColor(0x00FF00));
    EXPECT_EQ(coloured[0].lineWeight, AcDb::kLnWt070);
}

TEST_F(GeometryDrawingTest, HighlightTakesTheHighlightColourOrItsComplement) {
    KrsEntityGeometry line(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(1, 0, 0)));
    line.m_color = 0x0000FF;
    krsGeomEntArray list;
    list.Add(line);
    // Highlighting overrides the weight as well as the colour: the line set no weight and is drawn
    // with 1.00 mm.
    std::vector<DrawnPrimitive> drawn = draw(list, KRS_DRAW_NUMBERED | KRS_DRAW_HIGHLIGHT);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].color, KrColorToAcCmEntityColor(gKrsCursorColor));
    EXPECT_EQ(drawn[0].lineWeight, AcDb::kLnWt100);

    recorder.drawn.clear();
    // A primitive that already has the highlight colour would look no different when highlighted,
    // so the inverse colour is used for it.
    list[0].m_color = gKrsCursorColor;
    drawn = draw(list, KRS_DRAW_NUMBERED | KRS_DRAW_HIGHLIGHT);
    EXPECT_EQ(drawn[0].color, KrColorToAcCmEntityColor(gKrsCursorColorInverse));

    // The second list of a highlighted object, and a primitive that is never highlighted.
    recorder.drawn.clear();
    list[0].m_color = 0x0000FF;
    // The highlight flag is set here too; the second-list flag outweighs it and the primitive
    // keeps its own colour.
    drawn = draw(list, KRS_DRAW_NUMBERED | KRS_DRAW_HIGHLIGHT | KRS_DRAW_SECOND_LIST);
    EXPECT_EQ(drawn[0].color, KrColorToAcCmEntityColor(0x0000FF));
    recorder.drawn.clear();
    // The exemption sits on the primitive itself. The second-list flag is absent in this draw, so
    // the kept colour comes from this property alone.
    list[0].setIProperty(kKrGeomPropDrawFlags, 0x1);
    drawn = draw(list, KRS_DRAW_NUMBERED | KRS_DRAW_HIGHLIGHT);
    EXPECT_EQ(drawn[0].color, KrColorToAcCmEntityColor(0x0000FF));
}

// A wide polyline with a curve it cannot widen is dropped as a whole: the first one also has a
// straight segment, and not even that is drawn.
TEST_F(GeometryDrawingTest, WidePolylinesDrawNothingWithSplinesOrWithoutLength) {
    krsPline3d curved = krs::test::polylineOf({{0, 0, 0}}, false, 1.0);
    KrsArray<KrGePoint3d> controls;
    controls.Add(KrGePoint3d(0, 0, 0));
    controls.Add(KrGePoint3d(1, 1, 0));
    controls.Add(KrGePoint3d(2, 0, 0));
    curved.addSegment(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(1, 0, 0)));
    curved.addSegment(
        KrGeEllipArc3d(KrGePoint3d(2, 0, 0), KrGeVector3d::kXAxis, KrGeVector3d::kYAxis, 1, 0.5, 3.14159, 6));
    // The width is set again after the segments are added, so that it covers them too and the
    // polyline counts as wide.
    curved.setConstantWidth(1.0);
    krsGeomEntArray list;
    list.Add(KrsEntityGeometry(curved));
    // Three equal points make two segments of zero length. They have no direction, so there is no
    // side on which to lay off the width.
    list.Add(KrsEntityGeometry(krs::test::polylineOf({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, false, 1.0)));
    EXPECT_TRUE(draw(list).empty());
}

TEST_F(GeometryDrawingTest, WideCornersAreMitredBeyondThirtyDegrees) {
    krsGeomEntArray list;
    // Width 2 puts the edges 1 to each side of the path. The path turns left by 90 degrees at
    // (4,0), so the outer edges y = -1 and x = 5 meet at (5,-1). A square end would have its
    // corners at (4,-1) and (4,1) instead.
    list.Add(KrsEntityGeometry(krs::test::polylineOf({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, false, 2.0)));
    const std::vector<DrawnPrimitive> drawn = draw(list);
    ASSERT_EQ(drawn.size(), 2u);
    // The first quadrilateral ends on the mitre through (4,0): its outer corner is (5,-1).
    bool mitred = false;
    for (const AcGePoint3d& p : drawn[0].points)
        mitred = mitred || p.isEqualTo(AcGePoint3d(5, -1, 0));
    EXPECT_TRUE(mitred);
    // The quadrilateral is recorded as filled, while the traits are back to no fill after the
    // draw, so that outlines drawn later are not filled by mistake.
    EXPECT_EQ(drawn[0].fill, kAcGiFillAlways);
    EXPECT_EQ(recorder.subEntityTraits().fillType(), kAcGiFillNever);
}

TEST_F(GeometryDrawingTest, ArrowKindsDrawTheirFigures) {
    // Kinds 8, 13 and 23 appear twice: with `secondSize` 0 they are drawn as thin polylines, with
    // 0.5 as shells of that width. Kinds 0 and 42 draw nothing.
    struct Row {
        int32_t kind;
        double secondSize;
        std::vector<std::string> kinds;
    } rows[] = {
        {0, 0, {}},
        {1, 0, {"shell"}},
        {2, 0, {"circle"}},
        {4, 0, {"shell"}},
        {6, 0, {"shell"}},
        {8, 0, {"polyline", "polyline"}},
        {8, 0.5, {"shell", "shell"}},
        {9, 0, {"shell"}},
        {10, 0, {"polyline"}},
        {11, 0, {"polyline"}},
        {13, 0, {"polyline"}},
        {13, 0.5, {"shell"}},
        {17, 0, {"polyline", "polyline"}},
        {19, 0, {"circle"}},
        {23, 0, {"polyline"}},
        {23, 0.5, {"shell"}},
        {42, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        recorder.drawn.clear();
        krsArrow arrow;
        arrow.tip = KrGePoint3d(1, 1, 0);
        arrow.arrowType = row.kind;
        arrow.size = 2;
        arrow.lineWidth = row.secondSize;
        KrsEntityGeometry geometry;
        // The kind is set first so that getArrow() has an arrow to give; the prepared one is then
        // copied into it.
        geometry.setGeometryType(kKrsArrow);
        *geometry.getArrow() = arrow;
        krsGeomEntArray list;
        list.Add(geometry);
        const std::vector<DrawnPrimitive> drawn = draw(list);
        ASSERT_EQ(drawn.size(), row.kinds.size());
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_EQ(drawn[i].kind, row.kinds[i]);
    }
}

TEST_F(GeometryDrawingTest, PointsAreNotPlottedVerticesAre) {
    KrsEntityGeometry point;
    point.setPoint(KrGePoint3d(1, 1, 0));
    // Copying the point and changing its kind gives two primitives that differ in nothing else, so
    // the kind alone decides what is plotted.
    KrsEntityGeometry vertex(point);
    vertex._entType = kKrsVertex;
    krsGeomEntArray list;
    list.Add(point);
    list.Add(vertex);
    EXPECT_EQ(draw(list).size(), 2u);
    recorder.drawn.clear();
    // The recorder's context now reports plotting, and one of the two primitives falls away. The
    // list and the flags are the same as in the draw before.
    recorder.context_.plotting = true;
    EXPECT_EQ(draw(list).size(), 1u);
}

TEST_F(GeometryDrawingTest, RepeatedShapesDashTheirPathAndSkipSteplessPatterns) {
    KrsEntityGeometry shape;
    shape.setGeometryType(kKrsRepeatedShape);
    krsRepeatedShape* repeated = shape.getRepeatedShape();
    repeated->path = KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(10, 0, 0)));
    // One step is line plus space, 2 + 3 = 5. On the path of length 10 the dashes cover 0 to 2 and
    // 5 to 7; a third would start at 10, where the path ends.
    repeated->rLineLength = 2;
    repeated->rSpaceLength = 3;
    krsGeomEntArray list;
    list.Add(shape);
    EXPECT_EQ(draw(list).size(), 2u); // dashes at 0 and 5

    // Each length is checked by itself: -2 and 3 add up to a usable step of 1 and are still
    // skipped. A step of 0 would never advance along the path, and 5e-5 + 4e-5 = 9e-5 would ask
    // for more than 110000 dashes on a path of 10.
    struct Row {
        const char* name;
        double line, space;
    } skipped[] = {
        {"negative line", -2, 3}, {"negative space", 2, -3}, {"no step", 0, 0}, {"tiny step", 5e-5, 4e-5}};
    for (const Row& row : skipped) {
        SCOPED_TRACE(row.name);
        recorder.drawn.clear();
        list[0].getRepeatedShape()->rLineLength = row.line;
        list[0].getRepeatedShape()->rSpaceLength = row.space;
        EXPECT_TRUE(draw(list).empty());
    }
}

TEST_F(GeometryDrawingTest, TheRegenerationAbortStopsTheList) {
    krsGeomEntArray list;
    list.Add(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(1, 0, 0))));
    // The abort is raised before the draw begins, so it has to be looked at before the first
    // primitive and not just between primitives.
    recorder.abort = true;
    EXPECT_TRUE(draw(list).empty());
}

// An object with one 3D image of two triangles (and an index past its points).
class ImagedObject : public krs::test::PlainDbEntity, public IKr3dImageSource {
public:
    HRESULT get3dImages(KrsArray<CxImage>& images) override {
        CxImage image;
        for (const KrGePoint3d& p :
             {KrGePoint3d(0, 0, 0), KrGePoint3d(1, 0, 0), KrGePoint3d(1, 1, 0), KrGePoint3d(0, 1, 0)})
            image.points.Add(p);
        // The points are the corners of a unit square, numbered 0 to 3. Indexes 0, 1, 2 and 0, 2,
        // 3 split it into two triangles; the third triple names point 9, which does not exist, and
        // that triangle is left out.
        for (int32_t index : {0, 1, 2, 0, 2, 3, 0, 1, 9})
            image.indexes.Add(index);
        images.Add(image);
        return S_OK;
    }
};

TEST_F(GeometryDrawingTest, ThreeDimensionalImagesDrawTheirTriangles) {
    auto* object = new ImagedObject;
    // The object is passed as a plain IKrDbObject, so the drawing function has to find the image
    // interface on it by itself.
    krsDraw3dImages(KrsDrawTarget::of(recorder.world()), static_cast<IKrDbObject*>(object));
    ASSERT_EQ(recorder.drawn.size(), 2u);
    EXPECT_EQ(recorder.drawn[1].kind, "shell");
    EXPECT_EQ(recorder.drawn[1].points.size(), 3u);
    EXPECT_EQ(recorder.drawn[1].fill, kAcGiFillAlways);
    object->Release();

    recorder.drawn.clear();
    // A null object is a valid argument and draws nothing.
    krsDraw3dImages(KrsDrawTarget::of(recorder.world()), nullptr);
    EXPECT_TRUE(recorder.drawn.empty());
}

TEST_F(GeometryDrawingTest, MeshesPassTheirAttributeSetsThatAreComplete) {
    KrsEntityGeometry geometry = withKind(kKrsMesh);
    // A reference into `geometry`, so filling the mesh further down changes `geometry` and needs
    // no setter.
    krsMesh& mesh = *geometry.getMesh();
    mesh.rows = 2;
    mesh.columns = 3;
    // The vertices run row by row: i = 4 gives column 4 % 3 = 1 and row 4 / 3 = 1, the point
    // (1,1).
    for (int i = 0; i < 6; ++i)
        mesh.vertices.Add(KrGePoint3d(i % 3, i / 3, 0));
    krsGeomEntArray list;
    list.Add(geometry);
    // With vertices alone no attribute set is passed on. at() throws if nothing was drawn, where
    // an index would read past the end.
    EXPECT_EQ(draw(list).at(0).meshData, 0u);

    // 7 edges (the row edges first), 2 faces, 6 vertices.
    for (int i = 0; i < 7; ++i) {
        // A mesh of 2 rows and 3 columns has 2 * 2 = 4 edges along the rows and 3 between them, 7
        // in all. A set with any other number of entries would not be complete.
        mesh.edgeLinetypes.Add(0);
        mesh.edgeVisibility.Add(1);
        mesh.edgeColors.Add(KrColorFromACI(1));
    }
    for (int i = 0; i < 2; ++i) {
        // Faces lie between neighbouring rows and columns: (2 - 1) * (3 - 1) = 2, so two entries
        // complete each face set.
        mesh.faceNormals.Add(KrGeVector3d::kZAxis);
        mesh.faceVisibility.Add(1);
        mesh.faceAlpha.Add(255);
        mesh.faceColors.Add(KrColorFromACI(3));
    }
    mesh.vertexNormals.Add(KrGeVector3d::kZAxis); // one of six: not a set
    mesh.vertexColors.Add(KrColorFromACI(5));
    // The list was given its entry before the attributes were added, so the filled geometry is
    // assigned to it again.
    list[0] = geometry;
    recorder.drawn.clear();
    const DrawnPrimitive drawn = draw(list).at(0);
    EXPECT_EQ(drawn.kind, "mesh");
    // The value was 0 without attributes and is 3 with the edge and face sets complete; the two
    // vertex sets with one entry each add nothing to it.
    EXPECT_EQ(drawn.meshData, 3u);
    EXPECT_EQ(drawn.firstFaceColor.colorIndex(), 3);
}

} // namespace
