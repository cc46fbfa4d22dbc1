// Kinds, builders, the assignment from a curve, attributes and extended properties.
#include "variant_fixture.h"

namespace {

using variant_test::MakeText;
using variant_test::ReportingTest;

class GeometryVariant : public ReportingTest {};

// Natural alignment keeps the content storage 8-byte aligned.
static_assert(sizeof(KrsEntityGeometry) == (sizeof(void*) == 8 ? 208 : 192));
// Checked for 32-bit builds as well, where pointers alone would need an alignment of only 4.
static_assert(alignof(KrsEntityGeometry) == 8);

// A curve class the variant does not know.
class OtherCurve : public KrGeLineSeg3d {
public:
    // Still a line segment by class, so code that looked at the C++ type instead of this code
    // would wrongly accept it.
    KrGe::EntityId type() const override { return static_cast<KrGe::EntityId>(999); }
};

// These defaults are also the values that the matchProperties rows below expect when a flag leaves
// a word alone.
void ExpectDefaultAttributes(const KrsEntityGeometry& g) {
    EXPECT_EQ(g.m_color, 0u);
    EXPECT_EQ(g.m_lineType, 2);
    EXPECT_EQ(g.m_lineWeight, -3);
    EXPECT_EQ(g.extendedProperties().GetSize(), 0);
}

TEST_F(GeometryVariant, NewVariantIsEmptyWithDefaultAttributes) {
    KrsEntityGeometry g;
    EXPECT_EQ(g.geometryType(), 0);
    ExpectDefaultAttributes(g);
    EXPECT_EQ(g.point(), nullptr);
    // Asking an empty variant for its point returns null and also raises one assertion, which is
    // why exactly one report is expected.
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    // A search from the end limited to position 0 finds only a match at the very start, so this
    // tests the beginning of the report and ignores the line number after it.
    EXPECT_EQ(reports[0].text.rfind(ReportStart("(_entType!=kKrsPoint && _entType!=kKrsVertex)"), 0), 0u);
}

TEST_F(GeometryVariant, ConstructorsFromCurvesHoldTheCurveWithDefaultAttributes) {
    krsPline3d pline;
    pline.addVertex(KrGePoint3d(0, 0, 0));
    pline.addVertex(KrGePoint3d(4, 0, 0), 1.0);
    pline.addVertex(KrGePoint3d(4, 4, 0));
    const KrGeLineSeg3d seg(KrGePoint3d(1, 1, 1), KrGePoint3d(2, 2, 2));
    const KrGeCircArc3d arc(KrGePoint3d(0, 0, 0), KrGeVector3d::kZAxis, 3.0);
    const KrGeEllipArc3d ellipse;
    const KrGeNurbCurve3d spline;

    const struct {
        const char* name;
        KrsEntityGeometry g;
        int32_t kind;
    } rows[] = {{"pline", KrsEntityGeometry(pline), kKrsPolyline},
                {"segment", KrsEntityGeometry(seg), kKrsLine},
                {"arc", KrsEntityGeometry(arc), kKrsCircArc},
                {"ellipse", KrsEntityGeometry(ellipse), kKrsEllipticArc},
                {"spline", KrsEntityGeometry(spline), kKrsSpline}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.g.geometryType(), row.kind);
        ExpectDefaultAttributes(row.g);
    }
    // The loop has compared only the kinds; these lines check that the curve data arrived too.
    EXPECT_TRUE(rows[0].g.polyline()->isEqualTo(pline));
    EXPECT_TRUE(rows[1].g.line()->isEqualTo(seg));
    EXPECT_TRUE(rows[2].g.circArc()->isEqualTo(arc));
}

TEST_F(GeometryVariant, CodeWithoutContentIsKeptAndClearedBackToZero) {
    KrsEntityGeometry g;
    // A code without content is accepted as it stands, and curve() then answers null rather than
    // reading the storage as a curve.
    g.setGeometryType(0x8);
    EXPECT_EQ(g.geometryType(), 8);
    EXPECT_EQ(g.curve(), nullptr);
    g.clear();
    EXPECT_EQ(g.geometryType(), 0);
    // Even a code with many bits set is kept unchanged; setNull brings it back to 0 just as clear
    // does.
    g.setGeometryType(0x12345678);
    EXPECT_EQ(g.geometryType(), 0x12345678);
    g.setNull();
    EXPECT_EQ(g.geometryType(), 0);
}

TEST_F(GeometryVariant, ClearAndBuildersKeepAttributesAndExtendedProperties) {
    KrsEntityGeometry g;
    g.m_color = 0xfe000000;
    g.m_lineType = -1;
    g.m_lineWeight = 35;
    g.setSProperty(kKrGeomPropLayer, L"Walls");
    // The content now changes from point to text to nothing to hatch, and none of these steps may
    // touch what was set above.
    g.setPoint(KrGePoint3d(1, 2, 3));
    g.setText(MakeText(L"abc", L"Standard"));
    g.clear();
    g.setGeometryType(kKrsHatch);
    EXPECT_EQ(g.m_color, 0xfe000000u);
    EXPECT_EQ(g.m_lineType, -1);
    EXPECT_EQ(g.m_lineWeight, 35);
    EXPECT_STREQ(g.getSProperty(kKrGeomPropLayer), L"Walls");
}

TEST_F(GeometryVariant, PointAndVertexBothAnswerThePoint) {
    KrsEntityGeometry g;
    g = KrGePoint3d(7, 8, 9);
    EXPECT_EQ(g.geometryType(), kKrsPoint);
    EXPECT_EQ(*g.point(), KrGePoint3d(7, 8, 9));
    // Setting the kind builds new content even though both kinds hold a point, so (7, 8, 9) is
    // gone and the origin is read back.
    g.setGeometryType(kKrsVertex);
    ASSERT_NE(g.getPoint(), nullptr);
    EXPECT_EQ(*g.getPoint(), KrGePoint3d(0, 0, 0));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(GeometryVariant, CurveAssignmentGoesToTheBuilderOfItsTypeCode) {
    krsPline3d pline;
    pline.addVertex(KrGePoint3d(0, 0, 0));
    pline.addVertex(KrGePoint3d(1, 1, 0));
    const KrGeCircArc3d arc(KrGePoint3d(1, 1, 0), KrGeVector3d::kZAxis, 2.0);
    const KrGeEllipArc3d ellipse;
    const KrGeLine3d xline(KrGePoint3d(0, 0, 0), KrGeVector3d::kXAxis);
    const KrGeLineSeg3d seg(KrGePoint3d(0, 0, 0), KrGePoint3d(3, 0, 0));
    const KrGeRay3d ray(KrGePoint3d(0, 0, 0), KrGeVector3d::kZAxis);
    const KrGeNurbCurve3d spline;
    const struct {
        // Held as pointers to the base class, so the assignment below has to find the right
        // builder from the curve's type code at run time.
        const KrGeCurve3d* curve;
        int32_t kind;
    } rows[] = {{&arc, kKrsCircArc}, {&ellipse, kKrsEllipticArc}, {&xline, kKrsXLine},   {&seg, kKrsLine},
                {&ray, kKrsRay},     {&spline, kKrsSpline},       {&pline, kKrsPolyline}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        KrsEntityGeometry g;
        g = *row.curve;
        EXPECT_EQ(g.geometryType(), row.kind);
        ASSERT_NE(g.curve(), nullptr);
        // Equality through the base class shows that the data, not just the kind, was taken over.
        EXPECT_TRUE(g.curve()->isEqualTo(*row.curve));
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(GeometryVariant, RayReplacesTextAndKeepsAttributes) {
    KrsEntityGeometry g;
    g.setText(MakeText(L"label", L"Standard"));
    g.m_color = 0x00112233;
    g.m_lineType = 5;
    g.m_lineWeight = 50;
    g.setIProperty(kKrGeomPropPartNumber, 4);
    const KrGeRay3d ray(KrGePoint3d(1, 0, 0), KrGeVector3d::kYAxis);
    // The cast selects the assignment from a general curve. The text held so far has to be
    // released, while the attributes and the part number stay.
    g = static_cast<const KrGeCurve3d&>(ray);
    EXPECT_EQ(g.geometryType(), kKrsRay);
    EXPECT_TRUE(g.getRay()->isEqualTo(ray));
    EXPECT_EQ(g.m_color, 0x00112233u);
    EXPECT_EQ(g.m_lineType, 5);
    EXPECT_EQ(g.m_lineWeight, 50);
    EXPECT_EQ(g.getIProperty(kKrGeomPropPartNumber), 4);
}

TEST_F(GeometryVariant, UnknownCurveChangesNothingAndReportsInvalidArgument) {
    KrsEntityGeometry g;
    g.setText(MakeText(L"keep", L"Standard"));
    g.m_color = 7;
    // Comparing this address later shows that the same text object is still held, not an equal one
    // built anew.
    krsText* held = g.text();
    // Drops whatever the set-up may have reported, so the one report below belongs to the refused
    // assignment.
    ClearReports();
    const OtherCurve other;
    g = static_cast<const KrGeCurve3d&>(other);
    EXPECT_EQ(g.geometryType(), kKrsText);
    EXPECT_EQ(g.text(), held);
    EXPECT_EQ(g.text()->text(), L"keep");
    EXPECT_EQ(g.m_color, 7u);
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    // 0x80070057 is the Windows code E_INVALIDARG.
    EXPECT_EQ(reports[0].text.rfind(ReportStart("(((HRESULT)0x80070057L))"), 0), 0u);
}

TEST_F(GeometryVariant, MatchPropertiesCopiesTheWordsTheFlagsName) {
    KrsEntityGeometry source;
    source.m_color = 0xff000000;
    source.m_lineWeight = 70;
    source.m_lineType = -2;
    const struct {
        // Bit 1 copies the colour, 2 the line weight and 4 the line type. Other bits leave these
        // words alone: 0xFE7F includes the three and copies them, while 0xFE78 has them clear and
        // copies nothing.
        int flags;
        uint32_t color;
        int32_t lineWeight;
        int32_t lineType;
    } rows[] = {{0, 0, -3, 2},
                {1, 0xff000000, -3, 2},
                {2, 0, 70, 2},
                {4, 0, -3, -2},
                {7, 0xff000000, 70, -2},
                {8, 0, -3, 2},
                {0xFE7F, 0xff000000, 70, -2},
                {0xFE78, 0, -3, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        // A new target for each row, so that a word copied by one row cannot show up in the next.
        KrsEntityGeometry target;
        target.matchProperties(source, row.flags);
        EXPECT_EQ(target.m_color, row.color);
        EXPECT_EQ(target.m_lineWeight, row.lineWeight);
        EXPECT_EQ(target.m_lineType, row.lineType);
    }
}

TEST_F(GeometryVariant, MatchPropertiesMatchesExtendedPropertiesWithTheSameFlags) {
    KrsEntityGeometry source;
    source.setIProperty(kKrGeomPropColor, 3);
    source.setSProperty(kKrGeomPropLineTypeName, L"DASHED");
    KrsEntityGeometry target;
    target.setIProperty(kKrGeomPropColor, 9);
    target.setSProperty(kKrGeomPropLayer, L"Mine");
    // The source's colour 3 replaces the 9, and the line type name comes along with the line type
    // flag. The layer stays "Mine", since neither flag names it and the source has none.
    target.matchProperties(source, kKrMatchColor | kKrMatchLineType);
    EXPECT_EQ(target.getIProperty(kKrGeomPropColor), 3);
    EXPECT_STREQ(target.getSProperty(kKrGeomPropLineTypeName), L"DASHED");
    EXPECT_STREQ(target.getSProperty(kKrGeomPropLayer), L"Mine");
}

TEST_F(GeometryVariant, MatchPropertiesHandsTheSameFlagsToTheExtendedProperties) {
    KrsEntityGeometry source;
    source.setIProperty(kKrGeomPropColor, 3);
    source.setIProperty(kKrGeomPropLineWeight, 50);
    source.setIProperty(kKrGeomPropLineType, 1002);
    source.setSProperty(kKrGeomPropLayer, L"Walls");
    source.setRProperty(kKrGeomPropLineTypeScale, 2.5);
    // Which of colour, line weight, line type, layer and line type scale arrive.
    const struct {
        // Each of the five lowest bits brings one property: 1, 2, 4, 8 and 16 in the order of the
        // columns. 0xFE60 has those five clear, so nothing arrives in spite of its many other
        // bits.
        int flags;
        bool arrives[5];
    } rows[] = {{0, {false, false, false, false, false}}, {1, {true, false, false, false, false}},
                {2, {false, true, false, false, false}},  {4, {false, false, true, false, false}},
                {8, {false, false, false, true, false}},  {16, {false, false, false, false, true}},
                {0xFE7F, {true, true, true, true, true}}, {0xFE60, {false, false, false, false, false}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        KrsEntityGeometry target;
        target.matchProperties(source, row.flags);
        EXPECT_EQ(target.hasProperty(kKrGeomPropColor), row.arrives[0]);
        EXPECT_EQ(target.hasProperty(kKrGeomPropLineWeight), row.arrives[1]);
        EXPECT_EQ(target.hasProperty(kKrGeomPropLineType), row.arrives[2]);
        EXPECT_EQ(target.hasProperty(kKrGeomPropLayer), row.arrives[3]);
        EXPECT_EQ(target.hasProperty(kKrGeomPropLineTypeScale), row.arrives[4]);
    }
    // The rows only ask whether a property exists; this target checks that an integer, a text and
    // a real arrive with their values.
    KrsEntityGeometry all;
    all.matchProperties(source, 0xFE7F);
    EXPECT_EQ(all.getIProperty(kKrGeomPropLineType), 1002);
    EXPECT_STREQ(all.getSProperty(kKrGeomPropLayer), L"Walls");
    EXPECT_DOUBLE_EQ(all.getRProperty(kKrGeomPropLineTypeScale), 2.5);
}

TEST_F(GeometryVariant, ExtendedPropertiesAreFoundByTheirGetters) {
    KrsEntityGeometry g;
    EXPECT_FALSE(g.hasProperty(kKrGeomPropLineTypeScale));
    EXPECT_TRUE(g.setIProperty(kKrGeomPropDrawFlags, 0x41));
    EXPECT_TRUE(g.setRProperty(kKrGeomPropLineTypeScale, 2.5));
    EXPECT_TRUE(g.setSProperty(kKrGeomPropLayer, L"0"));
    EXPECT_TRUE(g.hasProperty(kKrGeomPropDrawFlags));
    EXPECT_TRUE(g.hasProperty(kKrGeomPropLineTypeScale));
    EXPECT_TRUE(g.hasProperty(kKrGeomPropLayer));
    EXPECT_EQ(g.getIProperty(kKrGeomPropDrawFlags), 0x41);
    EXPECT_DOUBLE_EQ(g.getRProperty(kKrGeomPropLineTypeScale), 2.5);
    EXPECT_STREQ(g.getSProperty(kKrGeomPropLayer), L"0");
    // A text property that was never set answers null, not an empty string, so callers have to
    // test for it.
    EXPECT_EQ(g.getSProperty(kKrGeomPropLineTypeName), nullptr);
}

TEST_F(GeometryVariant, BuildersReadASourceThatLiesInTheVariantItself) {
    KrsEntityGeometry g(KrGeLineSeg3d(KrGePoint3d(1, 2, 3), KrGePoint3d(4, 5, 6)));
    // The source is the variant's own content; clearing the storage before reading it would
    // destroy the line being copied.
    g.setLine(*g.line());
    EXPECT_TRUE(g.line()->isEqualTo(KrGeLineSeg3d(KrGePoint3d(1, 2, 3), KrGePoint3d(4, 5, 6))));

    g.setText(MakeText(L"own", L"Standard"));
    krsText* held = g.text();
    g.setText(*g.text());
    // The text object is kept at its address when it is set from itself.
    EXPECT_EQ(g.text(), held);
    EXPECT_EQ(g.text()->text(), L"own");

    // A variant takes a geometry out of its own text.
    g = g.text()->geometry()[0];
    // The source lived inside the text that this assignment gives up, so the line had to be taken
    // out before the text was released.
    EXPECT_EQ(g.geometryType(), kKrsLine);
    EXPECT_TRUE(g.line()->isEqualTo(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(1, 0, 0))));
}

TEST_F(GeometryVariant, AssigningAVariantToItselfKeepsIt) {
    KrsEntityGeometry g;
    g.setText(MakeText(L"self", L"Standard"));
    g.setSProperty(kKrGeomPropLayer, L"L1");
    krsText* held = g.text();
    KrsEntityGeometry& same = g;
    g = same;
    // Self-assignment may not release and rebuild the content: the pointer taken before must still
    // be the one held.
    EXPECT_EQ(g.text(), held);
    EXPECT_EQ(g.text()->text(), L"self");
    EXPECT_STREQ(g.getSProperty(kKrGeomPropLayer), L"L1");
}

TEST_F(GeometryVariant, VariantsMoveAsBytesInsideArrays) {
    krsGeomEntArray list;
    // Arrays may shift their elements as raw bytes, so a variant must not hold a pointer into
    // itself. Forty elements followed by an insertion and a removal put this to use.
    for (int i = 0; i < 40; ++i) {
        KrsEntityGeometry g(KrGeCircArc3d(KrGePoint3d(i, 0, 0), KrGeVector3d::kZAxis, 1.0 + i));
        list.Add(g);
    }
    list.InsertAt(0, KrsEntityGeometry(KrGeLineSeg3d()));
    list.RemoveAt(1, 3);
    // 40 circles plus the line make 41, and removing three from index 1 drops the radii 1, 2 and
    // 3. That leaves 38, with radius 4 at index 1 and radius 40 at index 37.
    ASSERT_EQ(list.GetSize(), 38);
    EXPECT_EQ(list[0].geometryType(), kKrsLine);
    EXPECT_DOUBLE_EQ(list[1].circArc()->radius(), 4.0);
    EXPECT_DOUBLE_EQ(list[37].circArc()->radius(), 40.0);
}

} // namespace

namespace {

class VariantTransforms : public variant_test::ReportingTest {};

TEST_F(VariantTransforms, EachKindMovesItsContent) {
    // Only one entry is written, so this relies on a new matrix being the identity; the result is
    // a move by 5 along X.
    KrGeMatrix3d move;
    move.entry[0][3] = 5.0;
    const int32_t kinds[] = {
        kKrsPoint,       kKrsVertex,       kKrsDimArrow,      kKrsRepeatedShape,   kKrsObjGeomRef,
        kKrsMesh,        kKrsLine,         kKrsCircArc,       kKrsEllipticArc,     kKrsSpline,
        kKrsPolyline,    kKrsXLine,        kKrsRay,           kKrsPlaneSegment,    kKrsCylinderSegment,
        kKrsConeSegment, kKrsTorusSegment, kKrsSphereSegment, kKrsTriangleSegment, kKrsNurbSurface,
        kKrsText,        kKrsHatch,        kKrsArrow};
    for (int32_t kind : kinds) {
        SCOPED_TRACE(kind);
        KrsEntityGeometry g;
        g.setGeometryType(kind);
        // Here the content is whatever setGeometryType creates, so this shows that default content
        // of each listed kind can be transformed; the resulting positions are checked for three
        // kinds below.
        EXPECT_TRUE(g.transformBy(move));
    }
    KrsEntityGeometry empty;
    // False means there was nothing to move, both for an empty variant and for a code without
    // content.
    EXPECT_FALSE(empty.transformBy(move));
    empty.setGeometryType(0x8);
    EXPECT_FALSE(empty.transformBy(move));

    KrsEntityGeometry point;
    point = KrGePoint3d(1, 1, 1);
    point.transformBy(move);
    EXPECT_EQ(*point.point(), KrGePoint3d(6, 1, 1));
    KrsEntityGeometry text;
    text.setText(variant_test::MakeText(L"t", L"s"));
    text.transformBy(move);
    EXPECT_EQ(text.text()->position(), KrGePoint3d(6, 2, 3));
    // The stroke inside the text moves with the text's position, so the two do not drift apart.
    EXPECT_EQ(text.text()->geometry()[0].line()->startPoint(), KrGePoint3d(5, 0, 0));
    KrsEntityGeometry ref;
    ref.setGeometryType(kKrsObjGeomRef);
    ref.transformBy(move);
    // A new reference ends up holding the move itself, because transforming it changes its stored
    // matrix.
    EXPECT_DOUBLE_EQ(ref.getObjGeomRef()->matrix.entry[0][3], 5.0);
    EXPECT_TRUE(Reports().empty());
}

} // namespace
