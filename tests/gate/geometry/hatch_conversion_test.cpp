// Hatches between the host and the platform (fills, gradients, loops of polylines and of edges,
// associativity), and lightweight and old-style polylines as platform polylines.
#include "KRSGeometry/krsHatch.h"
#include "kernel/KrsColors.h"
#include "geometry/CEntCvt.h"
#include "geometry/KrsGetEntityGeometry.h"
#include "geometry_fixture.h"

#include <functional>
#include <memory>

namespace {

using krs::test::GeometryTest;
using krs::test::Opened;

using HatchConversion = GeometryTest;

// A 2 by 2 square that is flagged closed in either case. With repeatFirst it has five vertices,
// the last equal to the first, and otherwise four. The user data carries the host's loop type,
// which the conversion passes on to the host hatch.
krsPline3d square(bool repeatFirst) {
    krsPline3d loop;
    for (const KrGePoint3d& p :
         {KrGePoint3d(0, 0, 0), KrGePoint3d(2, 0, 0), KrGePoint3d(2, 2, 0), KrGePoint3d(0, 2, 0)})
        loop.addVertex(p);
    if (repeatFirst)
        loop.addVertex(KrGePoint3d(0, 0, 0));
    loop.setClosed(true);
    loop.setUserData(AcDbHatch::kExternal);
    return loop;
}

TEST_F(HatchConversion, UserPatternOfNoSpacingIsASolidFill) {
    const struct {
        const char* what;
        double space;
        const wchar_t* pattern;
        AcDbHatch::HatchPatternType type;
    } rows[] = {
        {"spacing 0", 0.0, L"SOLID", AcDbHatch::kPreDefined},
        {"spacing 2", 2.0, L"_USER", AcDbHatch::kUserDefined},
    };
    // Both rows ask for a user-defined pattern and differ only in the spacing. With 0 the host
    // gets the predefined SOLID pattern; with 2 the spacing, angle and double flag go over
    // unchanged.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        krsHatch platform;
        platform.patternType() = krsHatch::kUserDefined;
        platform.patternSpace() = row.space;
        platform.patternAngle() = 0.3;
        platform.patternDouble() = true;
        platform.loops().Add(square(false));
        AcDbHatch host;
        ASSERT_EQ(CEntCvt::ConvertHatch(&host, platform), S_OK);
        EXPECT_STREQ(host.patternName(), row.pattern);
        EXPECT_EQ(host.patternType(), row.type);
        if (row.type == AcDbHatch::kUserDefined) {
            EXPECT_EQ(host.patternSpace(), 2.0);
            EXPECT_EQ(host.patternAngle(), 0.3);
            EXPECT_TRUE(host.patternDouble());
        }
    }
}

// Converts each gradient to the host and then back into a fresh platform hatch, so a setting lost
// in either direction shows up.
TEST_F(HatchConversion, OneAndTwoColourGradients) {
    for (bool oneColour : {true, false}) {
        SCOPED_TRACE(oneColour ? "one colour" : "two colours");
        krsHatch platform;
        platform.fillKind() = krsHatch::kGradientFill;
        platform.gradientType() = 0;
        platform.gradientName() = L"SPHERICAL";
        platform.gradientAngle() = 0.5;
        platform.oneColorGradient() = oneColour;
        // The platform's colours keep red in the lowest byte and blue in the third, so 0x000000FF
        // is red and 0x00FF0000 is blue.
        platform.gradientColor(0) = 0x000000FF; // red
        platform.gradientValue(0) = 0.0f;
        platform.gradientColor(1) = 0x00FF0000; // blue
        platform.gradientValue(1) = 1.0f;
        platform.shadeTint() = 0.75;
        platform.gradientShift() = 0.25;
        platform.loops().Add(square(true));
        AcDbHatch host;
        ASSERT_EQ(CEntCvt::ConvertHatch(&host, platform), S_OK);
        EXPECT_TRUE(host.isGradient());
        EXPECT_STREQ(host.gradientName(), L"SPHERICAL");
        EXPECT_EQ(host.gradientAngle(), 0.5);
        EXPECT_EQ(host.getGradientOneColorMode(), oneColour);
        std::vector<AcCmColor> colors;
        std::vector<float> values;
        host.getGradientColors(colors, values);
        // In one-colour mode the host keeps only the first colour, although the platform hatch was
        // given two. The second is lost on the way, which is why it comes back as 0 below.
        ASSERT_EQ(colors.size(), oneColour ? 1u : 2u);
        EXPECT_EQ(KrColorFromAcCmColor(colors[0]), 0x000000FFu);
        // The platform's doubles are compared with floats here. Exact equality works because 0.75
        // and 0.25 have exact binary forms in both types; a value such as 0.1 would need a
        // tolerance.
        EXPECT_EQ(host.getShadeTintValue(), 0.75f);
        EXPECT_EQ(host.gradientShift(), 0.25f);

        krsHatch back;
        ASSERT_EQ(CEntCvt::ConvertHatchToPlatform(back, &host), S_OK);
        EXPECT_EQ(back.fillKind(), krsHatch::kGradientFill);
        EXPECT_EQ(back.gradientName().Compare(L"SPHERICAL"), 0);
        EXPECT_EQ(back.oneColorGradient(), oneColour);
        EXPECT_EQ(back.gradientColor(0), 0x000000FFu);
        EXPECT_EQ(back.gradientColor(1), oneColour ? 0u : 0x00FF0000u);
        EXPECT_EQ(back.shadeTint(), 0.75);
    }
}

// A loop whose last point is not its first is closed by repeating the first; one that repeats it
// is taken as it is.
TEST_F(HatchConversion, OpenPlatformLoopIsClosedByItsFirstPoint) {
    // The open square gains a point, from 4 to 5, while the one that already repeats its first
    // point stays at 5 and must not grow to 6.
    for (bool repeated : {false, true}) {
        SCOPED_TRACE(repeated ? "first point repeated" : "open");
        krsHatch platform;
        platform.patternName() = L"ANSI31";
        platform.loops().Add(square(repeated));
        AcDbHatch host;
        ASSERT_EQ(CEntCvt::ConvertHatch(&host, platform), S_OK);
        int type = 0;
        AcGePoint2dArray vertices;
        AcGeDoubleArray bulges;
        ASSERT_EQ(host.getLoopAt(0, type, vertices, bulges), Acad::eOk);
        ASSERT_EQ(vertices.size(), 5u);
        EXPECT_EQ(vertices.back(), AcGePoint2d(0, 0));
        // A loop of straight segments only is passed on without bulges, not with a list of zeros.
        EXPECT_TRUE(bulges.empty());
        // Only the two bits under test are compared, so other loop flags set by the conversion
        // would not matter. The polyline bit is added by the conversion; the external bit comes
        // from the loop's user data.
        EXPECT_EQ(type & (AcDbHatch::kExternal | AcDbHatch::kPolyline),
                  AcDbHatch::kExternal | AcDbHatch::kPolyline);
    }
}

// The host hatch claims to be associative, but its loop was appended without any source objects,
// so the platform hatch must not take the claim over.
TEST_F(HatchConversion, AssociativityNeedsOneAssociationPerLoop) {
    AcDbHatch associative;
    associative.setAssociative(true);
    associative.appendLoop(AcDbHatch::kExternal, {AcGePoint2d(0, 0), AcGePoint2d(1, 0), AcGePoint2d(0, 1)},
                           {});
    krsHatch platform;
    ASSERT_EQ(CEntCvt::ConvertHatchToPlatform(platform, &associative), S_OK);
    EXPECT_FALSE(platform.associative());

    krsHatch marked;
    marked.associative() = true;
    marked.loops().Add(square(false));
    marked.loops().Add(square(false));
    // Two loops with one association: the flag is dropped even though the platform hatch sets it.
    // Once the second association is added, the counts agree and the flag goes over.
    marked.associations().Add(krsWorkID());
    AcDbHatch host;
    ASSERT_EQ(CEntCvt::ConvertHatch(&host, marked), S_OK);
    EXPECT_FALSE(host.associative());
    marked.associations().Add(krsWorkID());
    // The same host hatch is filled a second time, so the conversion has to clear the old loops
    // first; appending would leave 4 of them.
    ASSERT_EQ(CEntCvt::ConvertHatch(&host, marked), S_OK);
    EXPECT_TRUE(host.associative());
    EXPECT_EQ(host.numLoops(), 2); // the earlier loops were replaced
}

// A circle edge, and a spline edge through fit points, go to the platform as edge loops and back.
TEST_F(HatchConversion, EdgeLoopsComeBackAsEdges) {
    AcDbHatch host;
    host.setPattern(AcDbHatch::kPreDefined, L"ANSI31");
    host.setOriginPoint(AcGePoint2d(1, 2));
    // A full circle is a loop of its own, with one edge that starts and ends at the same point.
    // The spline below ends at (4, 0) and needs the straight edge back to (0, 0) to close its
    // loop.
    AcGeCircArc2d circle(AcGePoint2d(5, 5), 1.5, 0, 6.283185307179586);
    ASSERT_EQ(host.appendLoop(AcDbHatch::kExternal, AcGeVoidPointerArray{&circle},
                              AcGeIntArray{AcDbHatch::kCirArc}),
              Acad::eOk);
    AcGeNurbCurve2d spline;
    ASSERT_TRUE(
        spline.setFitData(3, {AcGePoint2d(0, 0), AcGePoint2d(1, 2), AcGePoint2d(3, 1), AcGePoint2d(4, 0)}));
    AcGeLineSeg2d closing(AcGePoint2d(4, 0), AcGePoint2d(0, 0));
    ASSERT_EQ(host.appendLoop(AcDbHatch::kDefault, AcGeVoidPointerArray{&spline, &closing},
                              AcGeIntArray{AcDbHatch::kSpline, AcDbHatch::kLine}),
              Acad::eOk);

    krsHatch platform;
    ASSERT_EQ(CEntCvt::ConvertHatchToPlatform(platform, &host), S_OK);
    EXPECT_EQ(platform.origin(), KrGePoint3d(1, 2, 0));
    ASSERT_EQ(platform.loops().GetSize(), 2);
    const krsPline3d& round = platform.loops()[0];
    // The extra flag marks a loop that came from edges. It lets the way back build edges again
    // instead of a polyline loop.
    EXPECT_EQ(round.userData(), AcDbHatch::kExternal | krsHatch::kEdgeLoop);
    EXPECT_TRUE(round.isClosedPline());
    // The platform keeps one vertex for each edge, the point where that edge starts. The circle
    // therefore gives one vertex and the spline with its closing line gives two.
    ASSERT_EQ(round.numVerts(), 1);
    EXPECT_EQ(round.segmentType(0), KrGe::kCircArc3d);
    const krsPline3d& fitted = platform.loops()[1];
    ASSERT_EQ(fitted.numVerts(), 2);
    EXPECT_EQ(fitted.segmentType(0), KrGe::kNurbCurve3d);
    EXPECT_EQ(fitted.segmentType(1), KrGe::kLineSeg3d);
    const auto* curve = static_cast<const KrGeNurbCurve3d*>(fitted.segmentCurve(0));
    ASSERT_TRUE(curve->hasFitData());
    EXPECT_EQ(curve->numFitPoints(), 4);
    // The plane point (1, 2) is lifted to z = 0 and otherwise unchanged. The hatch origin, also
    // (1, 2), is carried separately and not added to the loops.
    EXPECT_EQ(curve->fitPointAt(1), KrGePoint3d(1, 2, 0));

    AcDbHatch back;
    ASSERT_EQ(CEntCvt::ConvertHatch(&back, platform), S_OK);
    EXPECT_EQ(back.originPoint(), AcGePoint2d(1, 2));
    ASSERT_EQ(back.numLoops(), 2);
    int type = 0;
    AcGeVoidPointerArray edges;
    AcGeIntArray types;
    ASSERT_EQ(back.getLoopAt(0, type, edges, types), Acad::eOk);
    // The edges come back as untyped pointers, and the cast below relies on the type list. This
    // has to be an ASSERT, so that a wrong type stops the test before the cast.
    ASSERT_EQ(types, AcGeIntArray{AcDbHatch::kCirArc});
    const auto* backCircle = static_cast<const AcGeCircArc2d*>(edges[0]);
    EXPECT_EQ(backCircle->center(), AcGePoint2d(5, 5));
    EXPECT_NEAR(backCircle->radius(), 1.5, 1e-12);
    // The sweep is compared instead of the two angles, so a full circle that begins at another
    // angle passes as well.
    EXPECT_NEAR(backCircle->endAng() - backCircle->startAng(), 6.283185307179586, 1e-12);
    ASSERT_EQ(back.getLoopAt(1, type, edges, types), Acad::eOk);
    ASSERT_EQ(types, (AcGeIntArray{AcDbHatch::kSpline, AcDbHatch::kLine}));
    const auto* backSpline = static_cast<const AcGeNurbCurve2d*>(edges[0]);
    ASSERT_TRUE(backSpline->hasFitData());
    AcGePoint2dArray fitPoints;
    AcGeTol tolerance;
    bool tangents = false;
    AcGeVector2d start, end;
    ASSERT_EQ(Acad::eOk, backSpline->getFitData(fitPoints, tolerance, tangents, start, end));
    EXPECT_EQ(fitPoints,
              (AcGePoint2dArray{AcGePoint2d(0, 0), AcGePoint2d(1, 2), AcGePoint2d(3, 1), AcGePoint2d(4, 0)}));
}

// Spline edges keep their closure and degree in both directions: through fit points (with end
// tangents, of a degree other than 3) and from definition data.
TEST_F(HatchConversion, SplineEdgesKeepClosureDegreeAndTangentsBothWays) {
    // One row for each way of defining the spline; the other fields hold what must be true of it
    // on the host, on the platform and back on the host.
    struct Row {
        const char* what;
        std::function<void(AcGeNurbCurve2d&)> make;
        bool closed;
        int degree;
        bool tangents;
    };
    const AcGePoint2dArray open = {AcGePoint2d(0, 0), AcGePoint2d(1, 2), AcGePoint2d(3, 1),
                                   AcGePoint2d(4, 0)};
    // The last point repeats the first, which is what closes the splines built from this list.
    const AcGePoint2dArray ring = {AcGePoint2d(0, 0), AcGePoint2d(4, 0), AcGePoint2d(4, 4), AcGePoint2d(0, 4),
                                   AcGePoint2d(0, 0)};
    const Row rows[] = {
        {"fit points and tangents, degree 2",
         [&](AcGeNurbCurve2d& c) {
             c.setFitData(2, open);
             c.setFitTangents(AcGeVector2d(1, 1), AcGeVector2d(1, -1));
         },
         false, 2, true},
        {"closed through fit points", [&](AcGeNurbCurve2d& c) { c.setFitData(3, ring); }, true, 3, false},
        {"closed by its definition",
         [&](AcGeNurbCurve2d& c) {
             // A spline of degree 1 with 5 control points needs 5 + 1 + 1 = 7 knots. The end knots
             // appear twice, so the curve reaches its first and last control points, which
             // coincide at (0, 0). The empty list means no weights.
             c.set(1, AcGeKnotVector({0, 0, 1, 2, 3, 4, 4}), ring, AcGeDoubleArray());
         },
         true, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AcGeNurbCurve2d spline;
        row.make(spline);
        // Checks the input before anything is converted, so that a row that is set up wrongly is
        // not mistaken for a conversion error.
        ASSERT_EQ(spline.isClosed(), row.closed);
        ASSERT_EQ(spline.degree(), row.degree);
        AcGePoint2d first, last;
        ASSERT_TRUE(spline.hasStartPoint(first) && spline.hasEndPoint(last));
        AcGeLineSeg2d closing(last, first);
        AcGeVoidPointerArray edges{&spline};
        AcGeIntArray types{AcDbHatch::kSpline};
        // An open spline gets a line from its end back to its start, from (4, 0) to (0, 0) in the
        // first row, since a hatch loop has to be closed. A closed spline is a whole loop by
        // itself.
        if (!row.closed) {
            edges.push_back(&closing);
            types.push_back(AcDbHatch::kLine);
        }
        AcDbHatch host;
        host.setPattern(AcDbHatch::kPreDefined, L"ANSI31");
        ASSERT_EQ(host.appendLoop(AcDbHatch::kDefault, edges, types), Acad::eOk);

        krsHatch platform;
        ASSERT_EQ(CEntCvt::ConvertHatchToPlatform(platform, &host), S_OK);
        ASSERT_EQ(platform.loops().GetSize(), 1);
        const auto* curve = static_cast<const KrGeNurbCurve3d*>(platform.loops()[0].segmentCurve(0));
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->isClosed(), row.closed);
        EXPECT_EQ(curve->degree(), row.degree);
        KrGeVector3d start, end;
        // The return value tells whether the curve has end tangents, so it is compared with the
        // row even where there are none to read.
        EXPECT_EQ(curve->getFitTangents(start, end), row.tangents);

        AcDbHatch back;
        ASSERT_EQ(CEntCvt::ConvertHatch(&back, platform), S_OK);
        int type = 0;
        AcGeVoidPointerArray backEdges;
        AcGeIntArray backTypes;
        ASSERT_EQ(back.getLoopAt(0, type, backEdges, backTypes), Acad::eOk);
        ASSERT_EQ(backTypes[0], AcDbHatch::kSpline);
        const auto* backSpline = static_cast<const AcGeNurbCurve2d*>(backEdges[0]);
        EXPECT_EQ(backSpline->isClosed(), row.closed);
        EXPECT_EQ(backSpline->degree(), row.degree);
        AcGePoint2dArray fitPoints;
        AcGeTol tolerance;
        bool tangents = false;
        AcGeVector2d backStart, backEnd;
        // Fit data is read only where the spline has it. A spline without it is judged by closure
        // and degree alone.
        if (backSpline->hasFitData()) {
            ASSERT_EQ(Acad::eOk, backSpline->getFitData(fitPoints, tolerance, tangents, backStart, backEnd));
            EXPECT_EQ(tangents, row.tangents);
            if (row.tangents) {
                EXPECT_EQ(backStart, AcGeVector2d(1, 1));
                EXPECT_EQ(backEnd, AcGeVector2d(1, -1));
            }
        }
    }
}

TEST_F(HatchConversion, NullHatchesAreRefused) {
    krsHatch platform;
    EXPECT_EQ(CEntCvt::ConvertHatchToPlatform(platform, nullptr), E_INVALIDARG);
    EXPECT_EQ(CEntCvt::ConvertHatch(nullptr, platform), E_INVALIDARG);
    // The text is matched literally, with its spelling and the space at its end. It contains the
    // checked expression, so renaming the parameter pH, or pPolyline below, changes the report and
    // breaks the match.
    EXPECT_TRUE(reported(L"RETERRIF marco, expr: !pH "));
    krsPline3d polyline;
    EXPECT_EQ(CEntCvt::ConvertPolyline(polyline, nullptr), E_INVALIDARG);
    EXPECT_TRUE(reported(L"RETERRIF marco, expr: !pPolyline "));
}

using PolylineConversion = GeometryTest;

TEST_F(PolylineConversion, LightweightPolylineWithItsBulgesClosureAndWidth) {
    AcDbPolyline host;
    // The 0.5 is the bulge of the segment that starts at this vertex, so it is expected at index 0
    // on the platform. The other vertices are added without one.
    host.addVertexAt(0, AcGePoint2d(0, 0), 0.5);
    host.addVertexAt(1, AcGePoint2d(2, 0));
    host.addVertexAt(2, AcGePoint2d(2, 2));
    host.setClosed(true);
    host.setElevation(3);
    host.setConstantWidth(0.4);
    krsPline3d platform;
    ASSERT_EQ(CEntCvt::ConvertPolyline(platform, &host), S_OK);
    ASSERT_EQ(platform.numVerts(), 3);
    // The host stores plane points and one elevation for the whole polyline; the platform has 3D
    // vertices, so the elevation 3 becomes the z of the point (2, 0).
    EXPECT_EQ(platform.vertexAt(1), KrGePoint3d(2, 0, 3));
    EXPECT_EQ(platform.bulgeAt(0), 0.5);
    EXPECT_EQ(platform.vertexData(0), 0);
    EXPECT_TRUE(platform.isClosedPline());
    double width = 0;
    EXPECT_TRUE(platform.getConstantWidth(width));
    EXPECT_EQ(width, 0.4);
    // A closed polyline of one vertex is not closed on the platform.
    AcDbPolyline single;
    single.addVertexAt(0, AcGePoint2d(1, 1));
    single.setClosed(true);
    // The platform polyline is reused and still closed from the conversion above, so the result
    // also shows that the flag is reset and not just left alone.
    ASSERT_EQ(CEntCvt::ConvertPolyline(platform, &single), S_OK);
    EXPECT_FALSE(platform.isClosedPline());
}

TEST_F(PolylineConversion, OldPolylineThatTheHostCannotConvertFails) {
    // No vertices, and a polyline that is not in a drawing: nothing for the host to convert.
    AcDb2dPolyline empty;
    krsPline3d platform;
    EXPECT_EQ(CEntCvt::Convert2dPolyline(platform, &empty), E_FAIL);
    KrsEntityGeometry geometry;
    // The general entry point has to pass on the failure of the polyline conversion instead of
    // returning success with empty geometry.
    EXPECT_EQ(krsGetEntityGeometry(geometry, &empty), E_FAIL);
}

} // namespace
