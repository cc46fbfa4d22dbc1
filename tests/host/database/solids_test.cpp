// Regions and 3D solids: regions from curves with their area properties, solids from primitives,
// extrusion and booleans with their volumes, the brep traversed, and both filing forms (the host's
// own record, and another modeler's data kept unchanged).
#include "db_fixture.h"

#include <cmath>
#include <numbers>

namespace krs::test {
namespace {

using Regions = DbTest;
using Solids3d = DbTest;
constexpr double kPi = std::numbers::pi;

// The regions made of `curves` (deleted after), the caller's.
std::vector<std::unique_ptr<AcDbRegion>> regionsOf(std::vector<AcDbCurve*> curves,
                                                   Acad::ErrorStatus expected = Acad::eOk) {
    // `items` borrows the curves, `made` receives regions the caller must free. The status is
    // checked with EXPECT, not ASSERT, so the clean-up below runs after a mismatch too.
    AcDbVoidPtrArray items(curves.begin(), curves.end()), made;
    EXPECT_EQ(AcDbRegion::createFromCurves(items, made), expected);
    // The curves are gone before a test looks at the regions, so what it reads must come from the
    // region's own geometry. Pointers a test passed in dangle from here on.
    for (AcDbCurve* curve : curves)
        delete curve;
    std::vector<std::unique_ptr<AcDbRegion>> regions;
    for (void* item : made)
        regions.emplace_back(static_cast<AcDbRegion*>(item));
    return regions;
}

// The caller owns the result. With x0 < x1 and y0 < y1 the corners run counterclockwise; the
// closed flag adds the side from the fourth corner back to the first.
AcDbPolyline* rectangle(double x0, double y0, double x1, double y1) {
    auto* pline = new AcDbPolyline;
    pline->addVertexAt(0, AcGePoint2d(x0, y0));
    pline->addVertexAt(1, AcGePoint2d(x1, y0));
    pline->addVertexAt(2, AcGePoint2d(x1, y1));
    pline->addVertexAt(3, AcGePoint2d(x0, y1));
    pline->setClosed(true);
    return pline;
}

std::unique_ptr<AcDbRegion> squareRegion(double size) {
    auto regions = regionsOf({rectangle(0, 0, size, size)});
    return regions.empty() ? nullptr : std::move(regions.front());
}

double volumeOf(const AcDb3dSolid& solid) {
    double volume = 0, moments[3], products[3], principal[3], radii[3];
    AcGePoint3d centroid;
    AcGeVector3d axes[3];
    AcDbExtents extents;
    EXPECT_EQ(solid.getMassProp(volume, centroid, moments, products, principal, axes, radii, extents),
              Acad::eOk);
    return volume;
}

TEST_F(Regions, AreaAndPerimeterOfLoopsOfEveryKindOfCurve) {
    // The circle of radius 2 has area π·2² and perimeter 2π·2, both 4π. The lines form a 3-4-5
    // triangle: area 3·4/2 = 6, perimeter 12, and following its loop means walking the second line
    // backwards. The half disc has area π/2 and an arc of π plus a chord of 2.
    const struct {
        const char* name;
        std::vector<AcDbCurve*> curves;
        double area, perimeter;
    } cases[] = {
        {"closed polyline", {rectangle(0, 0, 4, 3)}, 12, 14},
        {"circle", {new AcDbCircle(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 2)}, 4 * kPi, 4 * kPi},
        {"lines joined end to end in any direction",
         {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0)),
          new AcDbLine(AcGePoint3d(0, 3, 0), AcGePoint3d(4, 0, 0)),
          new AcDbLine(AcGePoint3d(0, 3, 0), AcGePoint3d(0, 0, 0))},
         6,
         12},
        {"a half disc: an arc and its chord",
         {new AcDbArc(AcGePoint3d(0, 0, 0), 1, 0, kPi),
          new AcDbLine(AcGePoint3d(-1, 0, 0), AcGePoint3d(1, 0, 0))},
         kPi / 2,
         kPi + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto regions = regionsOf(c.curves);
        ASSERT_EQ(regions.size(), 1u);
        double area = 0, perimeter = 0;
        EXPECT_EQ(regions[0]->getArea(area), Acad::eOk);
        EXPECT_EQ(regions[0]->getPerimeter(perimeter), Acad::eOk);
        EXPECT_NEAR(area, c.area, 1e-9);
        EXPECT_NEAR(perimeter, c.perimeter, 1e-9);
    }
}

TEST_F(Regions, CurvesThatCloseNoLoopOrLeaveThePlaneAreRefused) {
    EXPECT_TRUE(
        regionsOf({new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))}, Acad::eInvalidInput).empty());
    // Four lines joined end to end into a loop whose corners do not lie in one plane.
    const AcGePoint3d corners[] = {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 1),
                                   AcGePoint3d(0, 1, 0)};
    std::vector<AcDbCurve*> skew;
    // The remainder closes the loop: for i = 3 the line runs from corner 3 to corner 0. Only
    // corner 2 has z = 1, so the ends meet and just the common plane is missing.
    for (int i = 0; i < 4; ++i)
        skew.push_back(new AcDbLine(corners[i], corners[(i + 1) % 4]));
    EXPECT_TRUE(regionsOf(skew, Acad::eInvalidInput).empty());
    AcDbVoidPtrArray none, made;
    EXPECT_EQ(AcDbRegion::createFromCurves(none, made), Acad::eInvalidInput);
}

TEST_F(Regions, AreaPropertiesOfARectangleInTheWorldFrame) {
    auto regions = regionsOf({rectangle(1, 2, 5, 5)}); // 4 x 3, centroid (3, 3.5)
    ASSERT_EQ(regions.size(), 1u);
    double perimeter, area, moments[2], product, principal[2], radii[2];
    AcGePoint2d centroid, low, high;
    AcGeVector2d axes[2];
    // With the centre off the origin and the sides unequal, swapped axes or moments taken about
    // the centroid would give other numbers: 9 + 147 = 156 about x and 16 + 108 = 124 about y are
    // expected here.
    ASSERT_EQ(regions[0]->getAreaProp(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                      perimeter, area, centroid, moments, product, principal, axes, radii,
                                      low, high),
              Acad::eOk);
    EXPECT_NEAR(area, 12, 1e-9);
    EXPECT_NEAR(centroid.x, 3, 1e-9);
    EXPECT_NEAR(centroid.y, 3.5, 1e-9);
    // About the x axis: ∫y² = b h³/12 + A ȳ²; about the y axis likewise; product A x̄ ȳ.
    EXPECT_NEAR(moments[0], 4 * 27.0 / 12 + 12 * 3.5 * 3.5, 1e-9);
    EXPECT_NEAR(moments[1], 3 * 64.0 / 12 + 12 * 9, 1e-9);
    EXPECT_NEAR(product, 12 * 3 * 3.5, 1e-9);
    // Principal moments are about the centroid, so the A·d² terms drop out and 9 and 16 remain.
    // min and max leave open which axis comes first.
    EXPECT_NEAR(std::min(principal[0], principal[1]), 4 * 27.0 / 12, 1e-9);
    EXPECT_NEAR(std::max(principal[0], principal[1]), 3 * 64.0 / 12, 1e-9);
    EXPECT_EQ(low, AcGePoint2d(1, 2));
    EXPECT_EQ(high, AcGePoint2d(5, 5));
    // A frame off the region's plane is refused.
    EXPECT_EQ(regions[0]->getAreaProp(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis,
                                      perimeter, area, centroid, moments, product, principal, axes, radii,
                                      low, high),
              Acad::eInvalidInput);
}

// Walks down one level at a time, each traverser set from the object the level above yielded:
// brep, face, loop, edge.
TEST_F(Regions, BrepHasOneFaceWithTheLoopsEdges) {
    auto regions = regionsOf({new AcDbArc(AcGePoint3d(0, 0, 0), 1, 0, kPi),
                              new AcDbLine(AcGePoint3d(-1, 0, 0), AcGePoint3d(1, 0, 0))});
    ASSERT_EQ(regions.size(), 1u);
    AcBrBrep brep;
    ASSERT_EQ(brep.set(*regions[0]), Acad::eOk);
    EXPECT_EQ(brep.faceCount(), 1);
    AcBrBrepFaceTraverser faces;
    ASSERT_EQ(faces.setBrep(brep), Acad::eOk);
    AcBrFace face;
    ASSERT_EQ(faces.getFace(face), Acad::eOk);
    AcBrSurface surface;
    ASSERT_EQ(face.getSurface(surface), Acad::eOk);
    EXPECT_EQ(surface.type, AcBrSurface::kPlane);
    AcBrFaceLoopTraverser loops;
    ASSERT_EQ(loops.setFace(face), Acad::eOk);
    AcBrLoop loop;
    ASSERT_EQ(loops.getLoop(loop), Acad::eOk);
    AcBrLoopEdgeTraverser edges;
    ASSERT_EQ(edges.setLoop(loop), Acad::eOk);
    std::vector<AcBrEdge::CurveType> kinds;
    for (; !edges.done(); edges.next()) {
        AcBrEdge edge;
        ASSERT_EQ(edges.getEdge(edge), Acad::eOk);
        AcBrEdge::CurveType kind;
        edge.getCurveType(kind);
        kinds.push_back(kind);
    }
    // Sorted by enum value, the kinds match whichever edge the loop starts with.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<AcBrEdge::CurveType>{AcBrEdge::kLine, AcBrEdge::kCircArc}));
    loops.next();
    EXPECT_TRUE(loops.done());
    EXPECT_EQ(loops.getLoop(loop), Acad::eOutOfRange);
}

TEST_F(Solids3d, PrimitivesHaveTheirExactVolumesAndFaces) {
    // Volumes by formula: sphere 4/3·π·2³ = 32π/3, cylinder π·2²·3 = 12π, cone a third of that,
    // torus 2π²·3·1² = 6π². The last argument of createFrustum is the top radius; at 0 the cone
    // ends in a point and has one plane face, not two.
    const struct {
        const char* name;
        std::function<Acad::ErrorStatus(AcDb3dSolid&)> make;
        double volume;
        std::vector<AcBrSurface::Type> faces;
    } cases[] = {
        {"box", [](AcDb3dSolid& s) { return s.createBox(2, 3, 4); }, 24, std::vector(6, AcBrSurface::kPlane)},
        {"sphere", [](AcDb3dSolid& s) { return s.createSphere(2); }, 32 * kPi / 3, {AcBrSurface::kSphere}},
        {"cylinder",
         [](AcDb3dSolid& s) { return s.createFrustum(3, 2, 2, 2); },
         12 * kPi,
         {AcBrSurface::kCylinder, AcBrSurface::kPlane, AcBrSurface::kPlane}},
        {"cone",
         [](AcDb3dSolid& s) { return s.createFrustum(3, 2, 2, 0); },
         4 * kPi,
         {AcBrSurface::kCone, AcBrSurface::kPlane}},
        {"torus", [](AcDb3dSolid& s) { return s.createTorus(3, 1); }, 6 * kPi * kPi, {AcBrSurface::kTorus}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcDb3dSolid solid;
        ASSERT_EQ(c.make(solid), Acad::eOk);
        EXPECT_NEAR(volumeOf(solid), c.volume, 1e-9);
        AcBrBrep brep;
        ASSERT_EQ(brep.set(solid), Acad::eOk);
        std::vector<AcBrSurface::Type> faces;
        AcBrBrepFaceTraverser traverser;
        for (traverser.setBrep(brep); !traverser.done(); traverser.next()) {
            AcBrFace face;
            AcBrSurface::Type type;
            traverser.getFace(face);
            face.getSurfaceType(type);
            faces.push_back(type);
        }
        // Compared unsorted, so traversal order counts: the curved face comes before the plane
        // ones.
        EXPECT_EQ(faces, c.faces);
    }
    // A zero side, a radius that is not a number, and a torus whose tube of 2 is thicker than its
    // ring radius of 1. NaN makes every ordered comparison false, so a check like `radius <= 0`
    // would let it pass. After all three calls the solid must still be empty.
    AcDb3dSolid refused;
    EXPECT_EQ(refused.createBox(1, 0, 1), Acad::eInvalidInput);
    EXPECT_EQ(refused.createSphere(std::nan("")), Acad::eInvalidInput);
    EXPECT_EQ(refused.createTorus(1, 2), Acad::eInvalidInput);
    EXPECT_TRUE(refused.isNull());
}

TEST_F(Solids3d, BoxBrepHasSixFacesTwelveEdgesEightVertices) {
    AcDb3dSolid box;
    ASSERT_EQ(box.createBox(10, 10, 10), Acad::eOk);
    AcBrBrep brep;
    ASSERT_EQ(brep.set(box), Acad::eOk);
    EXPECT_EQ(brep.faceCount(), 6);
    EXPECT_EQ(brep.edgeCount(), 12);
    EXPECT_EQ(brep.vertexCount(), 8);
    AcBrBrepEdgeTraverser edges;
    for (edges.setBrep(brep); !edges.done(); edges.next()) {
        AcBrEdge edge;
        edges.getEdge(edge);
        double length = 0;
        AcBrEdge::CurveType kind;
        edge.getLength(length);
        edge.getCurveType(kind);
        EXPECT_NEAR(length, 10, 1e-9);
        EXPECT_EQ(kind, AcBrEdge::kLine);
    }
    double area = 0;
    EXPECT_EQ(box.getArea(area), Acad::eOk);
    EXPECT_NEAR(area, 600, 1e-9);
}

TEST_F(Solids3d, ExtrudedSquareAndCircle) {
    auto square = squareRegion(10);
    ASSERT_TRUE(square);
    AcDb3dSolid prism;
    // The region is only lent: `square` stays with the test and is used again below.
    ASSERT_EQ(prism.extrude(square.get(), 10), Acad::eOk);
    EXPECT_NEAR(volumeOf(prism), 1000, 1e-9);
    AcBrBrep brep;
    ASSERT_EQ(brep.set(prism), Acad::eOk);
    EXPECT_EQ(brep.faceCount(), 6);

    auto disc = regionsOf({new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1)});
    AcDb3dSolid cylinder;
    // A negative height is accepted and the volume stays positive: π·1²·2 = 2π.
    ASSERT_EQ(cylinder.extrude(disc[0].get(), -2), Acad::eOk);
    EXPECT_NEAR(volumeOf(cylinder), 2 * kPi, 1e-9);
    ASSERT_EQ(brep.set(cylinder), Acad::eOk);
    // Two caps and the two half cylinders of the circle's halves; the caps' edges are closed circles
    // shared with the sides.
    EXPECT_EQ(brep.faceCount(), 4);
    AcBrBrepFaceTraverser faces;
    for (faces.setBrep(brep); !faces.done(); faces.next()) {
        AcBrFace face;
        AcBrSurface s;
        faces.getFace(face);
        face.getSurface(s);
        if (s.type != AcBrSurface::kCylinder)
            continue;
        EXPECT_DOUBLE_EQ(s.radius, 1);
        EXPECT_DOUBLE_EQ(std::fabs(s.upperHeight - s.lowerHeight), 2);
    }

    AcDb3dSolid refused;
    EXPECT_EQ(refused.extrude(nullptr, 1), Acad::eInvalidInput);
    EXPECT_EQ(refused.extrude(square.get(), 0), Acad::eInvalidInput);
    EXPECT_EQ(refused.extrude(square.get(), 1, 0.1), Acad::eNotImplementedYet);
    EXPECT_TRUE(refused.isNull());
}

TEST_F(Solids3d, BooleansOfBoxesAreExact) {
    // The bar covers half the cube's width and its whole height, so they share 5·10·10 = 500.
    // Uniting counts that once, 2500 in all; subtracting leaves the cube's other half, a plain box
    // of 500 like the intersection.
    const struct {
        const char* name;
        AcDb::BoolOperType operation;
        double volume;
        int faces;
    } cases[] = {
        // A 10 cube and a 10 x 10 x 20 box through it, shifted by 5 in x.
        // Unite: the halves of the bar's end face and the coplanar sides stay faces of their own.
        {"unite", AcDb::kBoolUnite, 1000 + 2000 - 500, 11},
        {"intersect", AcDb::kBoolIntersect, 500, 6},
        {"subtract", AcDb::kBoolSubtract, 500, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made afresh for each case, because booleanOper changes both: the cube becomes the result
        // and the bar is emptied.
        AcDb3dSolid cube, bar;
        cube.createBox(10, 10, 10);
        bar.createBox(10, 10, 20);
        bar.transformBy(AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0)));
        ASSERT_EQ(cube.booleanOper(c.operation, &bar), Acad::eOk);
        EXPECT_NEAR(volumeOf(cube), c.volume, 1e-9);
        EXPECT_TRUE(bar.isNull());
        AcBrBrep brep;
        ASSERT_EQ(brep.set(cube), Acad::eOk);
        EXPECT_EQ(brep.faceCount(), c.faces);
    }
    AcDb3dSolid cube;
    cube.createBox(1, 1, 1);
    // A solid cannot be its own operand, since the operand is emptied by the call.
    EXPECT_EQ(cube.booleanOper(AcDb::kBoolUnite, &cube), Acad::eInvalidInput);
    EXPECT_EQ(cube.booleanOper(AcDb::BoolOperType(4), nullptr), Acad::eInvalidInput);
}

TEST_F(Solids3d, AHoleThroughABoxHasAnInnerLoop) {
    AcDb3dSolid box, hole;
    box.createBox(10, 10, 10);
    // Longer than the box, so it comes out at both ends; only the part inside is removed, 4·4·10 =
    // 160. The six faces stay and the hole adds four walls, ten in all.
    hole.createBox(4, 4, 20);
    ASSERT_EQ(box.booleanOper(AcDb::kBoolSubtract, &hole), Acad::eOk);
    EXPECT_NEAR(volumeOf(box), 1000 - 160, 1e-9);
    AcBrBrep brep;
    ASSERT_EQ(brep.set(box), Acad::eOk);
    EXPECT_EQ(brep.faceCount(), 10);
    int inner = 0;
    AcBrBrepFaceTraverser faces;
    for (faces.setBrep(brep); !faces.done(); faces.next()) {
        AcBrFace face;
        faces.getFace(face);
        AcBrFaceLoopTraverser loops;
        for (loops.setFace(face); !loops.done(); loops.next()) {
            AcBrLoop loop;
            bool outer = true;
            loops.getLoop(loop);
            loop.isOuter(outer);
            inner += !outer;
        }
    }
    EXPECT_EQ(inner, 2); // the hole's ends in the top and bottom faces
}

TEST_F(Solids3d, TransformKeepsTheVolumeOrRefusesShearing) {
    AcDb3dSolid box;
    box.createBox(1, 2, 3);
    // Scaling by 2 in all directions multiplies 1·2·3 = 6 by 2³ to 48; the rotation changes
    // nothing.
    EXPECT_EQ(box.transformBy(AcGeMatrix3d::scaling(2) * AcGeMatrix3d::rotation(0.3, AcGeVector3d::kZAxis)),
              Acad::eOk);
    EXPECT_NEAR(volumeOf(box), 48, 1e-9);
    // A default matrix is the identity, so this one doubles x only. The volume after it is still
    // 48, not 96: a refused transform leaves the solid as it was.
    AcGeMatrix3d stretch;
    stretch.entry[0][0] = 2;
    EXPECT_EQ(box.transformBy(stretch), Acad::eCannotScaleNonUniformly);
    EXPECT_NEAR(volumeOf(box), 48, 1e-9);
}

TEST_F(Solids3d, RegionsAndSolidsReadBackInBothForms) {
    AcDbObjectId regionId = append(squareRegion(3).release());
    auto* solid = new AcDb3dSolid;
    solid->createBox(10, 10, 10);
    AcDb3dSolid hole;
    hole.createFrustum(20, 2, 2, 2);
    solid->booleanOper(AcDb::kBoolSubtract, &hole);
    const double volume = volumeOf(*solid);
    const AcDbObjectId solidId = append(solid);
    for (bool dxf : {true, false}) {
        SCOPED_TRACE(dxf ? "DXF" : "DWG");
        auto copy = readBack(dxf);
        Opened<AcDbRegion> region(idIn(copy.get(), regionId), AcDb::kForRead);
        ASSERT_TRUE(region);
        double area = 0;
        EXPECT_EQ(region->getArea(area), Acad::eOk);
        EXPECT_DOUBLE_EQ(area, 9);
        Opened<AcDb3dSolid> read(idIn(copy.get(), solidId), AcDb::kForRead);
        ASSERT_TRUE(read);
        // EXPECT_DOUBLE_EQ allows four units in the last place, so both forms must file the
        // geometry with practically full precision.
        EXPECT_DOUBLE_EQ(volumeOf(*read.object), volume);
    }
}

// Another modeler's data: kept group by group, not modelled, not moved.
TEST_F(Solids3d, ForeignModelerDataIsKeptUnchanged) {
    // A drawing with an empty solid, its record's line replaced by lines of another modeler.
    const AcDbObjectId original = append(new AcDb3dSolid);
    std::string text;
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    // The inner find goes to the modeler's subclass marker, the outer one to the first group 1
    // after it. If the marker is absent the search starts at npos and finds nothing, so the one
    // ASSERT covers both.
    const size_t group = text.find("\n  1\n", text.find("AcDbModelerGeometry\n"));
    ASSERT_NE(group, std::string::npos);
    // The pattern found is five characters long, so the value starts at group + 5 and `end` is the
    // newline that closes it.
    const size_t end = text.find('\n', group + 5);
    // Three groups, with codes 1, 3 and 1. The blanks at the ends of the last two values are part
    // of the data, so trimming lines while reading or writing would lose them.
    const std::string foreign = "  1\nmnm ^ olo l qk lo\n  3\nkeep me  \n  1\n^ trailing^ ";
    // Both newlines stay: + 1 skips the first, and the one at `end` lies outside the replaced
    // range, so `foreign` needs none at its own end.
    text.replace(group + 1, end - group - 1, foreign);
    AcDbDatabase read(false, true);
    ASSERT_EQ(read.readDxfText(text), Acad::eOk);
    const AcDbObjectId id = idIn(&read, original);
    {
        // The inner block lets go of the solid, open for write, before the drawing is written
        // below.
        Opened<AcDb3dSolid> solid(id, AcDb::kForWrite);
        ASSERT_TRUE(solid);
        // Null means that no shape is modelled, not that nothing is held: the three groups are
        // there. With no shape to work on, moving and traversing are refused.
        EXPECT_TRUE(solid->isNull());
        EXPECT_EQ(solid->modelerData().foreign.size(), 3u);
        EXPECT_EQ(solid->transformBy(AcGeMatrix3d::translation(AcGeVector3d(1, 0, 0))), Acad::eNotApplicable);
        AcBrBrep brep;
        EXPECT_EQ(brep.set(*solid.object), Acad::eNotApplicable);
    }
    std::string written;
    ASSERT_EQ(read.writeDxfText(written), Acad::eOk);
    EXPECT_NE(written.find(foreign), std::string::npos);
    std::string bytes;
    ASSERT_EQ(read.writeDwgBytes(bytes), Acad::eOk);
    AcDbDatabase again(false, true);
    ASSERT_EQ(again.readDwgBytes(bytes), Acad::eOk);
    std::string rewritten;
    ASSERT_EQ(again.writeDxfText(rewritten), Acad::eOk);
    EXPECT_NE(rewritten.find(foreign), std::string::npos);
}

} // namespace
} // namespace krs::test
