// The typed accessors: each answers its content for its own kind(s) and null with its fixed report
// for every other kind; the curve accessor answers only for the seven curve kinds, silently.
#include "variant_fixture.h"

#include <functional>
#include <set>

namespace {

using variant_test::ReportingTest;
using Accessor = std::function<const void*(const KrsEntityGeometry&)>;

// Crosses a table of accessors with a list of geometry kinds and checks the answer of each pair. A
// fresh variant is switched to the kind, the reports are cleared and the accessor is called: a
// kind in the row's accepted set must give content and no report, another kind must give null and
// one report that starts with the row's expression. The remaining tests check whether content is
// stored inside the variant or on the heap, and that the curve accessors hand out a curve or null,
// without a report in either case.
struct AccessorRow {
    const char* name;
    // Returns const void* so that accessors with different result types fit one signature; the
    // test only needs to know whether the pointer is null.
    Accessor get;
    std::set<int32_t> accepted;
    // Compared with the report character by character, so the spacing matters: some rows have
    // spaces around != and others have none.
    const char* expression;
};

// Every kind with content, no kind, and a code without content.
const int32_t kKinds[] = {0,
                          kKrsPoint,
                          kKrsVertex,
                          0x8,
                          kKrsDimArrow,
                          kKrsRepeatedShape,
                          kKrsObjGeomRef,
                          kKrsMesh,
                          kKrsLine,
                          kKrsCircArc,
                          kKrsEllipticArc,
                          kKrsSpline,
                          kKrsPolyline,
                          kKrsXLine,
                          kKrsRay,
                          kKrsPlaneSegment,
                          kKrsCylinderSegment,
                          kKrsConeSegment,
                          kKrsTorusSegment,
                          kKrsSphereSegment,
                          kKrsTriangleSegment,
                          kKrsNurbSurface,
                          kKrsText,
                          kKrsHatch,
                          kKrsArrow};

// Pairs such as line and getLine have a row each, because both names must follow the same rule and
// report the same expression. kKrsDimArrow and kKrsNurbSurface are accepted by no row, so the loop
// below checks only their refusal.
std::vector<AccessorRow> AccessorRows() {
    return {
        {"point",
         [](const KrsEntityGeometry& g) { return g.point(); },
         {kKrsPoint, kKrsVertex},
         "(_entType!=kKrsPoint && _entType!=kKrsVertex)"},
        {"getPoint",
         [](const KrsEntityGeometry& g) { return g.getPoint(); },
         {kKrsPoint, kKrsVertex},
         "(_entType!=kKrsPoint && _entType!=kKrsVertex)"},
        {"line", [](const KrsEntityGeometry& g) { return g.line(); }, {kKrsLine}, "(_entType!=kKrsLine)"},
        {"getLine",
         [](const KrsEntityGeometry& g) { return g.getLine(); },
         {kKrsLine},
         "(_entType!=kKrsLine)"},
        {"circArc",
         [](const KrsEntityGeometry& g) { return g.circArc(); },
         {kKrsCircArc},
         "(_entType!=kKrsCircArc)"},
        {"ellipArc",
         [](const KrsEntityGeometry& g) { return g.ellipArc(); },
         {kKrsEllipticArc},
         "(_entType!=kKrsEllipticArc)"},
        {"spline",
         [](const KrsEntityGeometry& g) { return g.spline(); },
         {kKrsSpline},
         "(_entType!=kKrsSpline)"},
        {"polyline",
         [](const KrsEntityGeometry& g) { return g.polyline(); },
         {kKrsPolyline},
         "(_entType!=kKrsPolyline)"},
        {"getXLine",
         [](const KrsEntityGeometry& g) { return g.getXLine(); },
         {kKrsXLine},
         "(_entType != kKrsXLine)"},
        {"getRay", [](const KrsEntityGeometry& g) { return g.getRay(); }, {kKrsRay}, "(_entType != kKrsRay)"},
        {"planeSegment",
         [](const KrsEntityGeometry& g) { return g.planeSegment(); },
         {kKrsPlaneSegment},
         "(_entType!=kKrsPlaneSegment)"},
        {"cylinderSegment",
         [](const KrsEntityGeometry& g) { return g.cylinderSegment(); },
         {kKrsCylinderSegment},
         "(_entType!=kKrsCylinderSegment)"},
        {"coneSegment",
         [](const KrsEntityGeometry& g) { return g.coneSegment(); },
         {kKrsConeSegment},
         "(_entType!=kKrsConeSegment)"},
        {"torusSegment",
         [](const KrsEntityGeometry& g) { return g.torusSegment(); },
         {kKrsTorusSegment},
         "(_entType!=kKrsTorusSegment)"},
        {"sphereSegment",
         [](const KrsEntityGeometry& g) { return g.sphereSegment(); },
         {kKrsSphereSegment},
         "(_entType!=kKrsSphereSegment)"},
        {"getTriangleSegment",
         [](const KrsEntityGeometry& g) { return g.getTriangleSegment(); },
         {kKrsTriangleSegment},
         "(_entType!=kKrsTriangleSegment)"},
        {"text", [](const KrsEntityGeometry& g) { return g.text(); }, {kKrsText}, "(_entType!=kKrsText)"},
        {"getText",
         [](const KrsEntityGeometry& g) { return g.getText(); },
         {kKrsText},
         "(_entType!=kKrsText)"},
        {"hatch", [](const KrsEntityGeometry& g) { return g.hatch(); }, {kKrsHatch}, "(_entType!=kKrsHatch)"},
        {"getHatch",
         [](const KrsEntityGeometry& g) { return g.getHatch(); },
         {kKrsHatch},
         "(_entType!=kKrsHatch)"},
        {"getArrow",
         [](const KrsEntityGeometry& g) { return g.getArrow(); },
         {kKrsArrow},
         "(_entType!=kKrsArrow)"},
        {"getRepeatedShape",
         [](const KrsEntityGeometry& g) { return g.getRepeatedShape(); },
         {kKrsRepeatedShape},
         "(_entType!=kKrsRepeatedShape)"},
        {"getObjGeomRef",
         [](const KrsEntityGeometry& g) { return g.getObjGeomRef(); },
         {kKrsObjGeomRef},
         "(_entType != kKrsObjGeomRef)"},
        {"getMesh",
         [](const KrsEntityGeometry& g) { return g.getMesh(); },
         {kKrsMesh},
         "(_entType != kKrsMesh)"},
    };
}

class VariantAccessors : public ReportingTest {};

// Runs the full product of rows and kinds, with a new variant per pair so that no content carries
// over. The two scoped traces name the accessor and the kind when a pair fails.
TEST_F(VariantAccessors, EachAccessorAnswersItsKindsAndReportsEveryOther) {
    for (const AccessorRow& row : AccessorRows()) {
        SCOPED_TRACE(row.name);
        for (int32_t kind : kKinds) {
            SCOPED_TRACE(kind);
            KrsEntityGeometry g;
            g.setGeometryType(kind);
            // Has to come after setGeometryType, so that only reports made by the accessor are
            // counted.
            ClearReports();
            const void* content = row.get(g);
            const auto reports = Reports();
            if (row.accepted.count(kind)) {
                EXPECT_NE(content, nullptr);
                EXPECT_TRUE(reports.empty());
            } else {
                EXPECT_EQ(content, nullptr);
                // An ASSERT leaves the whole test, so a wrong count ends the run over the
                // remaining pairs instead of indexing an empty list.
                ASSERT_EQ(reports.size(), 1u);
                // rfind with position 0 can match only at the start, so this is a prefix test; the
                // report may carry more text after it.
                EXPECT_EQ(reports[0].text.rfind(ReportStart(row.expression), 0), 0u)
                    << std::string(reports[0].text.begin(), reports[0].text.end());
                EXPECT_EQ(reports[0].file, "KRSGeometry");
            }
        }
    }
}

// Compares addresses only. A line lives inside the variant, so its address falls within the
// object's own bytes; a text is reached through a pointer the variant holds, so its address falls
// outside them.
TEST_F(VariantAccessors, InPlaceContentLiesInTheVariantAndHeapContentBehindItsPointer) {
    KrsEntityGeometry line;
    line.setGeometryType(kKrsLine);
    const auto* begin = reinterpret_cast<const char*>(&line);
    const auto* content = reinterpret_cast<const char*>(line.line());
    EXPECT_GE(content, begin);
    EXPECT_LT(content, begin + sizeof line);

    KrsEntityGeometry text;
    text.setGeometryType(kKrsText);
    const auto* held = reinterpret_cast<const char*>(text.text());
    // Either side is possible, because the heap may lie below or above the stack; &text + 1 is the
    // first address past the variant.
    EXPECT_TRUE(held < reinterpret_cast<const char*>(&text) ||
                held >= reinterpret_cast<const char*>(&text + 1));
}

TEST_F(VariantAccessors, CurveAnswersOnlyTheSevenCurveKindsWithoutReport) {
    // This set is separate from the accessor table, so a new curve kind has to be added here and
    // to kKinds as well.
    const std::set<int32_t> curves = {kKrsLine,     kKrsCircArc, kKrsEllipticArc, kKrsSpline,
                                      kKrsPolyline, kKrsXLine,   kKrsRay};
    for (int32_t kind : kKinds) {
        SCOPED_TRACE(kind);
        KrsEntityGeometry g;
        g.setGeometryType(kind);
        ClearReports();
        KrGeCurve3d* c = g.curve();
        EXPECT_EQ(g.getCurve(), c);
        EXPECT_TRUE(Reports().empty());
        if (curves.count(kind)) {
            ASSERT_NE(c, nullptr);
            // A pointer to some other sort of content would not be null either, so the object is
            // asked for its class.
            EXPECT_TRUE(c->isKindOf(KrGe::kCurve3d));
        } else {
            EXPECT_EQ(c, nullptr);
        }
    }
}

// The isKindOf check in the test above would accept a wrong curve class, such as an arc for a
// line; the exact type number rules that out.
TEST_F(VariantAccessors, CurveOfEachKindIsTheContentOfItsClass) {
    const struct {
        int32_t kind;
        int type;
    } rows[] = {{kKrsLine, 23},       {kKrsCircArc, 11}, {kKrsEllipticArc, 17}, {kKrsSpline, 42},
                {kKrsPolyline, 1001}, {kKrsXLine, 19},   {kKrsRay, 27}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        KrsEntityGeometry g;
        g.setGeometryType(row.kind);
        EXPECT_EQ(static_cast<int>(g.curve()->type()), row.type);
    }
}

} // namespace
