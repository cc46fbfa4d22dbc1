// Lists of platform geometry as host entities: points skipped, hidden parts, texts with masks and
// sub-geometries, filled hatches, repeated shapes (dashes and elements), and single curves.
#include "KRSGeometry/krsHatch.h"
#include "KRSGeometry/krsRepeatedShape.h"
#include "KRSGeometry/krsText.h"
#include "geometry/KrsCreateEntitiesFromGeometries.h"
#include "geometry_fixture.h"
#include "kernel/KrsGateSwitches.h"

#include <memory>
#include <vector>

namespace {

using krs::test::GeometryTest;

// The entities made, owned by the test.
struct Made {
    AcArray<void*> out;
    // The entities are in no database, so the test has to delete them. A copy of this struct would
    // delete them a second time; pass it by reference.
    ~Made() {
        for (void* entity : out)
            delete static_cast<AcDbEntity*>(entity);
    }
    // The index is not checked, so a test has to assert the size of the list first.
    AcDbEntity* at(size_t i) const { return static_cast<AcDbEntity*>(out[i]); }
    // Passes over entities that are not lines. Tests compare its size with that of the whole list
    // to show that nothing but lines was made.
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> lineEnds() const {
        std::vector<std::pair<AcGePoint3d, AcGePoint3d>> ends;
        for (void* entity : out)
            if (const AcDbLine* line = AcDbLine::cast(static_cast<AcDbEntity*>(entity)))
                ends.emplace_back(line->startPoint(), line->endPoint());
        return ends;
    }
};

class EntitiesFromGeometries : public GeometryTest {
protected:
    // Both settings are globals. They are read by the member initialisers before a test can change
    // them, and put back here so that the next test starts with the old values.
    void TearDown() override {
        gbKrsShowInvisibleLines = savedShow;
        gKrsInvisibleLinesColor = savedColor;
        GeometryTest::TearDown();
    }
    static KrsEntityGeometry line(double x0, double y0, double x1, double y1) {
        return KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(x0, y0, 0), KrGePoint3d(x1, y1, 0)));
    }
    // A repeated shape along the line from the origin to (5, 0).
    static KrsEntityGeometry shape(double lineLength, double spaceLength, double offset,
                                   const krsGeomEntArray& elements = krsGeomEntArray()) {
        KrsEntityGeometry geometry;
        // The type is set before the shape is asked for, and the fields are then filled in through
        // the pointer.
        geometry.setGeometryType(kKrsRepeatedShape);
        krsRepeatedShape* repeated = geometry.getRepeatedShape();
        repeated->path = line(0, 0, 5, 0);
        repeated->rLineLength = lineLength;
        repeated->rSpaceLength = spaceLength;
        repeated->rOffset = offset;
        repeated->elements = elements;
        return geometry;
    }
    // The entities of one primitive.
    static void convertOne(Made& made, const KrsEntityGeometry& geometry, double factor = 1.0) {
        krsGeomEntArray list;
        list.Add(geometry);
        krsCreateEntitiesFromGeometries(made.out, list, 0, nullptr, nullptr, nullptr, factor);
    }
    // Compares x and y only.
    static void expectPoint(const AcGePoint3d& p, double x, double y) {
        EXPECT_NEAR(p.x, x, 1e-9);
        EXPECT_NEAR(p.y, y, 1e-9);
    }

    bool savedShow = gbKrsShowInvisibleLines;
    uint32_t savedColor = gKrsInvisibleLinesColor;
};

TEST_F(EntitiesFromGeometries, AListOfPointsYieldsNoEntities) {
    krsGeomEntArray list;
    for (int i = 0; i < 3; ++i)
        list.Add(KrsEntityGeometry().setPoint(KrGePoint3d(i, 0, 0)));
    Made made;
    // Skipping is no failure: a list of nothing but points still gives S_OK.
    EXPECT_EQ(krsCreateEntitiesFromGeometries(made.out, list, 0, nullptr, nullptr, nullptr, 1.0), S_OK);
    EXPECT_TRUE(made.out.empty());
}

TEST_F(EntitiesFromGeometries, HiddenPartsAreLeftOutOrDrawnInTheHiddenLinesColour) {
    // Only part 7 is marked as hidden. The state of part 8 keeps its default, which has to count
    // as visible.
    KrGeomPartStateArray states;
    KrGeomPartState hidden;
    hidden.part = 7;
    hidden.visible = 0;
    KrGeomPartState shown;
    shown.part = 8;
    states.Add(shown);
    states.Add(hidden);
    krsGeomEntArray list;
    list.Add(line(0, 0, 1, 0)); // no part
    list.Add(line(0, 1, 1, 1));
    list[1].setIProperty(KRS_PROP_PART_ID, 7);
    list.Add(line(0, 2, 1, 2));
    list[2].setIProperty(KRS_PROP_PART_ID, 8);
    // Without hidden lines the primitive without a part and the one of part 8 remain, which makes
    // 2. With them all 3 come out in the order of the list, so index 1 is the hidden one.
    const struct {
        bool show;
        size_t count;
    } rows[] = {{false, 2}, {true, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.show);
        gbKrsShowInvisibleLines = row.show;
        // Red is in the lowest byte of the value, and the host's colour index for red is 1.
        gKrsInvisibleLinesColor = 0x000000FF; // red
        Made made;
        krsCreateEntitiesFromGeometries(made.out, list, 0, nullptr, nullptr, &states, 1.0);
        ASSERT_EQ(made.out.size(), row.count);
        if (row.show) {
            EXPECT_EQ(made.at(1)->colorIndex(), 1);
            EXPECT_NE(made.at(2)->colorIndex(), 1);
        }
    }
}

TEST_F(EntitiesFromGeometries, AFilledHatchGivesASolidHatchOfItsFillColourFirst) {
    KrsEntityGeometry geometry;
    geometry.setGeometryType(kKrsHatch);
    // The pointer leads into the geometry itself, so the change of the fill colour further down is
    // seen by the second conversion without setting the hatch again.
    krsHatch* hatch = geometry.getHatch();
    krsPline3d square;
    for (const KrGePoint3d& p :
         {KrGePoint3d(0, 0, 0), KrGePoint3d(2, 0, 0), KrGePoint3d(2, 2, 0), KrGePoint3d(0, 2, 0)})
        square.addVertex(p);
    square.setClosed(true);
    hatch->loops().Add(square);
    hatch->patternType() = krsHatch::kPredefined;
    hatch->patternName() = L"ANSI31";
    hatch->fillColor() = 0x0000FF00; // green
    Made made;
    convertOne(made, geometry);
    ASSERT_EQ(made.out.size(), 2u);
    // The solid hatch has to come first: entities added to a drawing later lie on top, and a fill
    // after the pattern would cover its lines.
    const AcDbHatch* solid = AcDbHatch::cast(made.at(0));
    const AcDbHatch* pattern = AcDbHatch::cast(made.at(1));
    ASSERT_TRUE(solid && pattern);
    EXPECT_STREQ(solid->patternName(), L"SOLID");
    // The fill 0x0000FF00 has its green byte set, which is colour index 3.
    EXPECT_EQ(solid->colorIndex(), 3);
    EXPECT_STREQ(pattern->patternName(), L"ANSI31");

    // Without a fill only the pattern is made.
    hatch->fillColor() = krsHatch::kNoFill;
    // A list of its own, so the count covers this conversion alone.
    Made unfilled;
    convertOne(unfilled, geometry);
    EXPECT_EQ(unfilled.out.size(), 1u);
}

TEST_F(EntitiesFromGeometries, RepeatedShapeDashesAlongThePath) {
    krsGeomEntArray list;
    list.Add(shape(1, 1, 0));
    Made made;
    krsCreateEntitiesFromGeometries(made.out, list, 0, nullptr, nullptr, nullptr, 1.0);
    const auto ends = made.lineEnds();
    ASSERT_EQ(ends.size(), 3u);
    ASSERT_EQ(made.out.size(), 3u);
    // Dash and space together make a step of 2 along a path of length 5. Dashes start at 0, 2 and
    // 4; the last ends exactly at the end of the path, and the next would start at 6, beyond it.
    const double expected[3][2] = {{0, 1}, {2, 3}, {4, 5}};
    for (size_t i = 0; i < ends.size(); ++i) {
        SCOPED_TRACE(i);
        expectPoint(ends[i].first, expected[i][0], 0);
        expectPoint(ends[i].second, expected[i][1], 0);
    }
}

TEST_F(EntitiesFromGeometries, RepeatedShapeElementsAtTheirArcLengths) {
    krsGeomEntArray tick;
    tick.Add(line(0, 0, 0, 0.5));
    krsGeomEntArray list;
    // With a dash length of 0 no dash is drawn and only the space makes the step. Elements stand
    // at 0, 2 and 4 on the path of length 5.
    list.Add(shape(0, 2, 0, tick));
    Made made;
    krsCreateEntitiesFromGeometries(made.out, list, 0, nullptr, nullptr, nullptr, 1.0);
    const auto ends = made.lineEnds();
    ASSERT_EQ(made.out.size(), 3u); // no dashes
    ASSERT_EQ(ends.size(), 3u);
    for (size_t i = 0; i < ends.size(); ++i) {
        SCOPED_TRACE(i);
        expectPoint(ends[i].first, 2.0 * i, 0);
        expectPoint(ends[i].second, 2.0 * i, 0.5); // unscaled, turned with the path (along X here)
    }
}

TEST_F(EntitiesFromGeometries, RepeatedShapeAlongAnArcPlacesElementsOnTheTangent) {
    krsGeomEntArray tick;
    // The tick lies along the x axis of the element, the axis that is turned onto the tangent of
    // the path.
    tick.Add(line(0, 0, 1, 0));
    KrsEntityGeometry geometry = shape(0, 1, 0, tick);
    // A quarter circle of radius 2 about the origin from (2, 0): its length is pi.
    geometry.getRepeatedShape()->path = KrsEntityGeometry(KrGeCircArc3d(
        KrGePoint3d(0, 0, 0), KrGeVector3d::kZAxis, KrGeVector3d::kXAxis, 2, 0, 3.14159265358979323846 / 2));
    krsGeomEntArray list;
    list.Add(geometry);
    Made made;
    krsCreateEntitiesFromGeometries(made.out, list, 0, nullptr, nullptr, nullptr, 1.0);
    const auto ends = made.lineEnds();
    // A step of 1 on a length of about 3.14 leaves room for four elements; a fifth at 4 would be
    // past the end.
    ASSERT_EQ(ends.size(), 4u); // at 0, 1, 2 and 3
    expectPoint(ends[0].first, 2, 0);
    // At the start of the arc the tangent points along +Y, so the tick runs from (2, 0) to (2, 1).
    expectPoint(ends[0].second, 2, 1);
    // Arc length 2 on radius 2 is an angle of 1 radian, hence the cosine and sine of 1.
    expectPoint(ends[2].first, 2 * std::cos(1.0), 2 * std::sin(1.0));
}

TEST_F(EntitiesFromGeometries, RepeatedShapesThatWouldNotAdvanceAreSkippedWithTheReport) {
    // A step of zero or less would never reach the end of the path. The row with -2 and 2.00001
    // has a positive sum and is still refused for its negative length. The row with 1e-4 and 0
    // passes the first check, which asks for less than the tolerance, and is caught by the sum,
    // which may not equal it either.
    const struct {
        double lineLength, spaceLength;
        const wchar_t* report;
    } rows[] = {
        {0, 0, L"shape.rLineLength < DEF_TOL && shape.rSpaceLength < DEF_TOL"},
        {5e-5, 5e-5, L"shape.rLineLength < DEF_TOL && shape.rSpaceLength < DEF_TOL"},
        {-1, 1, L"shape.rLineLength < 0"},
        {1, -0.5, L"shape.rLineLength < 0"},
        {-2, 2.00001, L"shape.rLineLength < 0"},
        {1e-4, 0, L"shape.rLineLength + shape.rSpaceLength <= DEF_TOL"},
    };
    krsGeomEntArray tick;
    tick.Add(line(0, 0, 0, 0.5));
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.lineLength << " " << row.spaceLength);
        // Several rows expect the same text, so the report of an earlier row has to be cleared or
        // it would satisfy a later one.
        krs::test::SharedMonitor().Clear();
        krsGeomEntArray list;
        list.Add(shape(row.lineLength, row.spaceLength, 0, tick));
        // Shows that a refused shape does not end the conversion: what follows it in the list is
        // still made.
        list.Add(line(0, 0, 1, 1));
        Made made;
        EXPECT_EQ(krsCreateEntitiesFromGeometries(made.out, list, 0, nullptr, nullptr, nullptr, 1.0), S_OK);
        EXPECT_EQ(made.out.size(), 1u); // the line after the shape
        EXPECT_TRUE(reported(row.report));
    }
}

TEST_F(EntitiesFromGeometries, ATextGivesItsMaskThenItsSubGeometriesInItsAttributes) {
    KrsEntityGeometry geometry;
    krsText text;
    text.text() = L"T";
    // The flag asks for the mask, which comes out as a wipeout of 4 by 2 from the corner (1, 1),
    // so its far corner is (5, 3).
    text.flags() = krsText::kFrameFlag;
    text.maskCorner() = KrGePoint3d(1, 1, 0);
    text.maskLength() = 4;
    text.maskHeight() = 2;
    text.geometry().Add(line(1, 1, 2, 2));
    text.geometry().Add(line(2, 2, 3, 1));
    geometry.setText(text);
    geometry.m_color = 0x000000FF; // red
    Made made;
    convertOne(made, geometry);
    // One wipeout and two lines. The string itself gives no host text, because the text is drawn
    // by its sub-geometries. The wipeout comes first so that it does not hide them.
    ASSERT_EQ(made.out.size(), 3u);
    const AcDbWipeout* wipeout = AcDbWipeout::cast(made.at(0));
    ASSERT_NE(wipeout, nullptr);
    AcGePoint3dArray vertices;
    wipeout->getVertices(vertices);
    double maxX = 0, maxY = 0;
    for (const AcGePoint3d& v : vertices) {
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, v.y);
    }
    EXPECT_NEAR(maxX, 5, 1e-9);
    EXPECT_NEAR(maxY, 3, 1e-9);
    for (size_t i = 1; i < 3; ++i) {
        ASSERT_NE(AcDbLine::cast(made.at(i)), nullptr);
        EXPECT_EQ(made.at(i)->colorIndex(), 1);
    }

    // With its own attributes a sub-geometry keeps its colour; no frame, no mask.
    text.flags() = krsText::kOwnAttributesFlag;
    geometry.setText(text);
    Made own;
    convertOne(own, geometry, 2.0);
    ASSERT_EQ(own.out.size(), 2u);
    EXPECT_NE(own.at(0)->colorIndex(), 1);
    // The last argument of the conversion arrives as the linetype scale of the entities.
    EXPECT_DOUBLE_EQ(own.at(0)->linetypeScale(), 2.0);
}

TEST_F(EntitiesFromGeometries, TheTransformMovesEveryEntity) {
    KrGeMatrix3d move;
    move.setToTranslation(KrGeVector3d(10, 0, 0));
    krsGeomEntArray list;
    list.Add(line(0, 0, 1, 0));
    list.Add(shape(1, 1, 0));
    Made made;
    krsCreateEntitiesFromGeometries(made.out, list, 0, nullptr, &move, nullptr, 1.0);
    const auto ends = made.lineEnds();
    // One line and the three dashes of the shape. Before the move no start lies beyond x = 4, so
    // an entity that was not moved would fail the check below.
    ASSERT_EQ(ends.size(), 4u);
    for (const auto& [start, end] : ends)
        EXPECT_GE(start.x, 10 - 1e-9);
}

TEST_F(EntitiesFromGeometries, CurvesByClass) {
    KrsEntityGeometry attributes;
    attributes.m_color = 0x000000FF;
    Made made;
    // The list is used again below, where a count of 2 also shows that the null curve added
    // nothing.
    EXPECT_EQ(krsCreateEntitiesFromCurve(made.out, nullptr, attributes, 0, nullptr, nullptr), E_FAIL);
    EXPECT_TRUE(reported(L"RETERRIF marco, expr: !pCurve "));

    // A polyline is converted segment by segment: a line and the arc of a bulge.
    krsPline3d polyline;
    polyline.addVertex(KrGePoint3d(0, 0, 0));
    // A bulge is the tangent of a quarter of the arc's angle, so 1 means a half circle. It belongs
    // to the segment that starts at this vertex: the chord from (2, 0) to (2, 2) has length 2,
    // which gives radius 1.
    polyline.addVertex(KrGePoint3d(2, 0, 0), 1.0);
    polyline.addVertex(KrGePoint3d(2, 2, 0));
    EXPECT_EQ(krsCreateEntitiesFromCurve(made.out, &polyline, attributes, 0, nullptr, nullptr), S_OK);
    ASSERT_EQ(made.out.size(), 2u);
    EXPECT_NE(AcDbLine::cast(made.at(0)), nullptr);
    const AcDbArc* arc = AcDbArc::cast(made.at(1));
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(arc->radius(), 1, 1e-9);
    EXPECT_EQ(made.at(1)->colorIndex(), 1);

    KrGeLine3d unbounded;
    EXPECT_EQ(krsCreateEntitiesFromCurve(made.out, &unbounded, attributes, 0, nullptr, nullptr), E_FAIL);
    // The unbounded line is refused, and what the list already held stays in it.
    EXPECT_EQ(made.out.size(), 2u);
}

} // namespace
