// The entity protocol as the native classes answer it: tables of class x question -> expected geometry
// (snap points, grips and their moves, stretch points, explode, intersections with a probe, sub-entities,
// transformed copies, planes, listing).
#include "native_entities.h"

#include <array>

namespace krs::test {
namespace {

using NativeProtocol = NativeEntityTest;
using Points = std::vector<std::array<double, 3>>;

// Sends the expected points through the same pointSet as the measured ones, so both sides are
// rounded, sorted and stripped of duplicates alike. The order inside a table row therefore doesn't
// matter, and 3.535534 in a row equals a computed 5/sqrt(2).
Points pts(std::initializer_list<std::array<double, 3>> points) {
    AcGePoint3dArray out;
    for (const auto& p : points)
        out.emplace_back(p[0], p[1], p[2]);
    return pointSet(out);
}

TEST_F(NativeProtocol, SnapPointsOfEveryClass) {
    // r2 is each coordinate of the arc's middle at 45 degrees, about 3.5355. tanY belongs to the
    // tangents from (10,0): the touching radius makes an angle with cosine 5/10, so 60 degrees,
    // which gives x = 2.5 and y = 5 sin 60, about 4.3301.
    const double r2 = 5 / std::sqrt(2.0), tanY = 5 * std::sin(kPi / 3);
    // `last` is the point the perpendicular and tangent snaps are drawn from; rows of other modes
    // leave it at its default. An empty `expected` still requires eOk: a mode that doesn't suit
    // the class is answered with no points, not with an error.
    struct Row {
        const char* kind;
        AcDb::OsnapMode mode;
        AcGePoint3d pick, last;
        Points expected;
    };
    // Some values worked out: the polyline's bulge of 1 is a half circle about (10,5) with radius
    // 5, so its middle is (15,5). The spline at parameter 0.5 is ((0 + 3 + 9 + 4) / 8, (0 + 6 + 6
    // + 0) / 8) = (2,1.5). The pick (-1,-2) lies outside the arc's sweep, and (5,0) at distance
    // 6.32 is nearer than (0,5) at 7.07. The closed polyline2d has a third middle at (2,1.5), on
    // its closing side. The viewport spans 5 +- 5 by 5 +- 3.
    const Row rows[] = {
        {"line", AcDb::kOsModeEnd, {1, 0, 0}, {}, pts({{0, 0, 0}, {10, 0, 0}})},
        {"line", AcDb::kOsModeMid, {1, 0, 0}, {}, pts({{5, 0, 0}})},
        {"line", AcDb::kOsModeNear, {3, 1, 0}, {}, pts({{3, 0, 0}})},
        {"line", AcDb::kOsModePerp, {3, 0, 0}, {4, 5, 0}, pts({{4, 0, 0}})},
        {"line", AcDb::kOsModeCen, {3, 0, 0}, {}, {}},
        {"circle", AcDb::kOsModeCen, {5, 0, 0}, {}, pts({{0, 0, 0}})},
        {"circle", AcDb::kOsModeQuad, {5, 0, 0}, {}, pts({{5, 0, 0}, {0, 5, 0}, {-5, 0, 0}, {0, -5, 0}})},
        {"circle", AcDb::kOsModeTan, {5, 0, 0}, {10, 0, 0}, pts({{2.5, tanY, 0}, {2.5, -tanY, 0}})},
        {"circle", AcDb::kOsModePerp, {5, 0, 0}, {10, 0, 0}, pts({{5, 0, 0}, {-5, 0, 0}})},
        {"circle", AcDb::kOsModeEnd, {5, 0, 0}, {}, {}},
        {"arc", AcDb::kOsModeEnd, {5, 0, 0}, {}, pts({{5, 0, 0}, {0, 5, 0}})},
        {"arc", AcDb::kOsModeMid, {5, 0, 0}, {}, pts({{r2, r2, 0}})},
        {"arc", AcDb::kOsModeQuad, {5, 0, 0}, {}, pts({{5, 0, 0}, {0, 5, 0}})},
        {"arc", AcDb::kOsModeNear, {-1, -2, 0}, {}, pts({{5, 0, 0}})},
        {"polyline", AcDb::kOsModeEnd, {0, 0, 0}, {}, pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}})},
        {"polyline", AcDb::kOsModeMid, {0, 0, 0}, {}, pts({{5, 0, 0}, {15, 5, 0}})},
        {"polyline", AcDb::kOsModeCen, {0, 0, 0}, {}, pts({{10, 5, 0}})},
        {"polyline2d", AcDb::kOsModeEnd, {0, 0, 0}, {}, pts({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}})},
        {"polyline2d", AcDb::kOsModeMid, {0, 0, 0}, {}, pts({{2, 0, 0}, {4, 1.5, 0}, {2, 1.5, 0}})},
        {"polyline3d", AcDb::kOsModeMid, {0, 0, 0}, {}, pts({{1.5, 0, 0}, {3, 2, 0}})},
        {"ellipse", AcDb::kOsModeQuad, {4, 0, 0}, {}, pts({{4, 0, 0}, {0, 2, 0}, {-4, 0, 0}, {0, -2, 0}})},
        {"ellipse", AcDb::kOsModeCen, {4, 0, 0}, {}, pts({{0, 0, 0}})},
        {"ellipse",
         AcDb::kOsModePerp,
         {0, 2, 0},
         {0, 0, 0},
         pts({{0, 2, 0}, {0, -2, 0}, {4, 0, 0}, {-4, 0, 0}})},
        {"spline", AcDb::kOsModeEnd, {0, 0, 0}, {}, pts({{0, 0, 0}, {4, 0, 0}})},
        {"spline", AcDb::kOsModeNear, {2, 5, 0}, {}, pts({{2, 1.5, 0}})},
        {"ray", AcDb::kOsModeEnd, {3, 0, 0}, {}, pts({{0, 0, 0}})},
        {"ray", AcDb::kOsModePerp, {3, 0, 0}, {5, 5, 0}, pts({{5, 0, 0}})},
        {"xline", AcDb::kOsModeMid, {0, 3, 0}, {}, pts({{0, 0, 0}})},
        {"xline", AcDb::kOsModeNear, {1, 4, 0}, {}, pts({{0, 4, 0}})},
        {"point", AcDb::kOsModeNode, {2, 3, 0}, {}, pts({{2, 3, 0}})},
        {"text", AcDb::kOsModeIns, {1, 1, 0}, {}, pts({{1, 1, 0}})},
        {"mtext", AcDb::kOsModeIns, {0, 10, 0}, {}, pts({{0, 10, 0}})},
        {"hatch", AcDb::kOsModeMid, {0, 0, 0}, {}, pts({{2, 0, 0}, {4, 2, 0}, {2, 4, 0}, {0, 2, 0}})},
        {"solid", AcDb::kOsModeEnd, {0, 0, 0}, {}, pts({{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}})},
        {"face", AcDb::kOsModeMid, {0, 0, 0}, {}, pts({{2, 0, 0}, {4, 2, 0}, {2, 4, 0}, {0, 2, 0}})},
        {"wipeout", AcDb::kOsModeEnd, {0, 0, 0}, {}, pts({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}})},
        {"reference", AcDb::kOsModeIns, {10, 10, 0}, {}, pts({{10, 10, 0}, {11, 11, 0}})},
        {"reference", AcDb::kOsModeEnd, {10, 10, 0}, {}, pts({{10, 10, 0}, {12, 10, 0}})},
        {"viewport", AcDb::kOsModeEnd, {0, 0, 0}, {}, pts({{0, 2, 0}, {10, 2, 0}, {10, 8, 0}, {0, 8, 0}})},
    };
    for (const Row& row : rows) {
        // All rows share the same assertions, so the trace is what tells which row failed. A
        // failed ASSERT leaves the whole test, and the rows after it are then not run.
        SCOPED_TRACE(std::string(row.kind) + " mode " + std::to_string(row.mode));
        Opened<AcDbEntity> entity(make(row.kind), AcDb::kForRead);
        AcGePoint3dArray points;
        AcDbIntArray ids;
        // Marker 0 asks about the whole entity: the polyline answers with the middles of both its
        // segments here, and with one of them when a marker is given.
        ASSERT_EQ(entity->getOsnapPoints(row.mode, 0, row.pick, row.last, AcGeMatrix3d(), points, ids),
                  Acad::eOk);
        EXPECT_EQ(pointSet(points), row.expected);
    }
}

// Markers count a polyline's segments from 1, so this one has marker 1 for the line and 2 for the
// half circle.
TEST_F(NativeProtocol, SnapsOfOneEdgeByItsMarker) {
    Opened<AcDbEntity> polyline(make("polyline"), AcDb::kForRead);
    AcGePoint3dArray points;
    AcDbIntArray ids;
    ASSERT_EQ(polyline->getOsnapPoints(AcDb::kOsModeMid, 2, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(),
                                       points, ids),
              Acad::eOk);
    // Without the marker the same mode would also give (5,0), the middle of the straight segment.
    EXPECT_EQ(pointSet(points), pts({{15, 5, 0}}));
    // A marker beyond the edges fails (a caller asks marker after marker until one does).
    EXPECT_EQ(polyline->getOsnapPoints(AcDb::kOsModeNear, 3, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(),
                                       points, ids),
              Acad::eInvalidInput);
}

TEST_F(NativeProtocol, GripsAndWhatMovingOneDoes) {
    // `moved` indexes the array in the order getGripPoints fills it, while `grips` and `after` are
    // sorted by pts. A class that reorders its grips would still match `grips` but move the wrong
    // one.
    struct Row {
        const char* kind;
        Points grips;
        int moved;
        AcGeVector3d offset;
        Points after; // the grips afterwards
    };
    // The index decides what a move means. A line's grips run start, middle, end: moving 2 by
    // (0,2) drags the end and takes the middle to (5,1), moving 1 shifts the whole line. A
    // circle's grip 0 moves it, grip 1 at (5,0) pulled to (7,0) sets the radius to 7. The ray's
    // grip 1 gives its direction: (1,0) moved by (-1,1) is (0,1), so the ray turns to y. A
    // reference's grip 0 takes the attribute along, grip 1 moves the attribute alone.
    const Row rows[] = {
        {"line",
         pts({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}),
         2,
         {0, 2, 0},
         pts({{0, 0, 0}, {5, 1, 0}, {10, 2, 0}})},
        {"line",
         pts({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}),
         1,
         {1, 1, 0},
         pts({{1, 1, 0}, {6, 1, 0}, {11, 1, 0}})},
        {"circle",
         pts({{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {-5, 0, 0}, {0, -5, 0}}),
         1,
         {2, 0, 0},
         pts({{0, 0, 0}, {7, 0, 0}, {0, 7, 0}, {-7, 0, 0}, {0, -7, 0}})},
        {"circle",
         pts({{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {-5, 0, 0}, {0, -5, 0}}),
         0,
         {1, 0, 0},
         pts({{1, 0, 0}, {6, 0, 0}, {1, 5, 0}, {-4, 0, 0}, {1, -5, 0}})},
        {"arc",
         pts({{5, 0, 0}, {3.535534, 3.535534, 0}, {0, 5, 0}, {0, 0, 0}}),
         3,
         {0, 0, 1},
         pts({{5, 0, 1}, {3.535534, 3.535534, 1}, {0, 5, 1}, {0, 0, 1}})},
        {"polyline",
         pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}),
         2,
         {0, 2, 0},
         pts({{0, 0, 0}, {10, 0, 0}, {10, 12, 0}})},
        {"polyline2d",
         pts({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}),
         1,
         {1, 0, 0},
         pts({{0, 0, 0}, {5, 0, 0}, {4, 3, 0}})},
        {"polyline3d",
         pts({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}),
         2,
         {0, 0, 5},
         pts({{0, 0, 0}, {3, 0, 0}, {3, 4, 5}})},
        {"ellipse",
         pts({{0, 0, 0}, {4, 0, 0}, {-4, 0, 0}, {0, 2, 0}, {0, -2, 0}}),
         3,
         {0, 1, 0},
         pts({{0, 0, 0}, {4, 0, 0}, {-4, 0, 0}, {0, 3, 0}, {0, -3, 0}})},
        {"spline",
         pts({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}),
         3,
         {1, 0, 0},
         pts({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {5, 0, 0}})},
        {"ray", pts({{0, 0, 0}, {1, 0, 0}}), 1, {-1, 1, 0}, pts({{0, 0, 0}, {0, 1, 0}})},
        {"xline",
         pts({{0, 0, 0}, {0, 1, 0}, {0, -1, 0}}),
         0,
         {2, 0, 0},
         pts({{2, 0, 0}, {2, 1, 0}, {2, -1, 0}})},
        {"point", pts({{2, 3, 0}}), 0, {1, 1, 0}, pts({{3, 4, 0}})},
        {"text", pts({{1, 1, 0}}), 0, {1, 0, 0}, pts({{2, 1, 0}})},
        {"mtext", pts({{0, 10, 0}}), 0, {0, -1, 0}, pts({{0, 9, 0}})},
        {"hatch", pts({{2, 2, 0}}), 0, {1, 0, 0}, pts({{3, 2, 0}})},
        {"solid",
         pts({{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}}),
         3,
         {1, 1, 0},
         pts({{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {5, 4, 0}})},
        {"face",
         pts({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}),
         0,
         {0, 0, 1},
         pts({{0, 0, 1}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}})},
        {"wipeout",
         pts({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}),
         2,
         {1, 1, 0},
         pts({{0, 0, 0}, {4, 0, 0}, {5, 5, 0}, {0, 4, 0}})},
        {"reference", pts({{10, 10, 0}, {11, 11, 0}}), 0, {1, 0, 0}, pts({{11, 10, 0}, {12, 11, 0}})},
        {"reference", pts({{10, 10, 0}, {11, 11, 0}}), 1, {0, 1, 0}, pts({{10, 10, 0}, {11, 12, 0}})},
        {"viewport",
         pts({{0, 2, 0}, {10, 2, 0}, {10, 8, 0}, {0, 8, 0}}),
         2,
         {2, 2, 0},
         pts({{0, 2, 0}, {12, 2, 0}, {12, 10, 0}, {0, 10, 0}})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " grip " + std::to_string(row.moved));
        const AcDbObjectId id = make(row.kind);
        // Opened for write because the grip move changes the entity; the same opening serves the
        // readings before and after it.
        Opened<AcDbEntity> entity(id, AcDb::kForWrite);
        AcGePoint3dArray grips;
        AcDbIntArray modes, ids;
        ASSERT_EQ(entity->getGripPoints(grips, modes, ids), Acad::eOk);
        EXPECT_EQ(pointSet(grips), row.grips);
        ASSERT_EQ(entity->moveGripPointsAt(AcDbIntArray{row.moved}, row.offset), Acad::eOk);
        // Emptied so that no position from before the move can get into the set compared with
        // `after`.
        grips.clear();
        entity->getGripPoints(grips, modes, ids);
        EXPECT_EQ(pointSet(grips), row.after);
        // The largest grip set in the table has five points, so 99 is out of range for each row.
        // It must be refused with an error, not ignored.
        EXPECT_EQ(entity->moveGripPointsAt(AcDbIntArray{99}, row.offset), Acad::eInvalidInput);
    }
}

TEST_F(NativeProtocol, StretchPointsAreWhatStretchMoves) {
    // A subset of the grips for several classes: the line leaves out its middle, and the circle,
    // arc and ellipse keep just the centre, so that a stretch moves them whole instead of changing
    // their size.
    struct Row {
        const char* kind;
        Points points;
    };
    // The hatch's empty set goes with eOk: it has nothing for a stretch to take hold of, which is
    // not an error.
    const Row rows[] = {
        {"line", pts({{0, 0, 0}, {10, 0, 0}})},
        {"circle", pts({{0, 0, 0}})},
        {"arc", pts({{0, 0, 0}})},
        {"polyline", pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}})},
        {"ellipse", pts({{0, 0, 0}})},
        {"text", pts({{1, 1, 0}})},
        {"reference", pts({{10, 10, 0}})},
        {"hatch", {}},
        {"ray", pts({{0, 0, 0}})},
        {"solid", pts({{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Opened<AcDbEntity> entity(make(row.kind), AcDb::kForRead);
        AcGePoint3dArray points;
        ASSERT_EQ(entity->getStretchPoints(points), Acad::eOk);
        EXPECT_EQ(pointSet(points), row.points);
    }
    // Moving a circle's one stretch point moves the circle.
    Opened<AcDbCircle> circle(make("circle"), AcDb::kForWrite);
    // The index refers to the array of getStretchPoints, where the centre is the circle's sole
    // entry, not to the grips, where 0 happens to be the centre as well.
    ASSERT_EQ(circle->moveStretchPointsAt(AcDbIntArray{0}, AcGeVector3d(3, 0, 0)), Acad::eOk);
    EXPECT_TRUE(circle->center().isEqualTo(AcGePoint3d(3, 0, 0)));
}

TEST_F(NativeProtocol, WhatEachClassExplodesInto) {
    // `parts` holds the class names in the order explode returns them; it is compared as a list,
    // so the order counts. It is empty for classes that refuse.
    struct Row {
        const char* kind;
        Acad::ErrorStatus status;
        std::vector<std::wstring> parts;
    };
    // The closed polyline2d gives three lines, its closing side included, while the open
    // polyline3d with as many vertices gives two. The paragraph break in the mtext makes two
    // texts. The reference gives the contents of its block, so the attribute definition appears
    // and the reference's own attribute does not.
    const Row rows[] = {
        {"polyline", Acad::eOk, {L"AcDbLine", L"AcDbArc"}},
        {"polyline2d", Acad::eOk, {L"AcDbLine", L"AcDbLine", L"AcDbLine"}},
        {"polyline3d", Acad::eOk, {L"AcDbLine", L"AcDbLine"}},
        {"mtext", Acad::eOk, {L"AcDbText", L"AcDbText"}},
        {"reference", Acad::eOk, {L"AcDbLine", L"AcDbAttributeDefinition"}},
        {"line", Acad::eNotApplicable, {}},
        {"circle", Acad::eNotApplicable, {}},
        {"text", Acad::eNotApplicable, {}},
        {"hatch", Acad::eNotApplicable, {}},
        {"solid", Acad::eNotApplicable, {}},
        {"viewport", Acad::eNotApplicable, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Opened<AcDbEntity> entity(make(row.kind), AcDb::kForRead);
        AcDbVoidPtrArray parts;
        // EXPECT instead of ASSERT lets the row go on after a wrong status, so the list of parts
        // is compared too. For a class that refuses, that also shows that nothing was put into the
        // array.
        EXPECT_EQ(entity->explode(parts), row.status);
        std::vector<std::wstring> names;
        for (void* part : parts) {
            auto* piece = static_cast<AcDbEntity*>(part);
            names.push_back(piece->isA()->name());
            // A piece is a loose object outside the drawing. That is why it can be deleted below;
            // an entity resident in a database belongs to that database.
            EXPECT_FALSE(piece->isDatabaseResident());
            // The pieces must take over the layer of the entity they came from.
            EXPECT_EQ(piece->layerId(), entity->layerId());
            // The array holds bare pointers and frees nothing, so the caller has to delete each
            // piece, after its name and layer have been read.
            delete piece;
        }
        EXPECT_EQ(names, row.parts);
    }
}

TEST_F(NativeProtocol, ExplodedPiecesKeepTheirGeometry) {
    Opened<AcDbEntity> polyline(make("polyline"), AcDb::kForRead);
    AcDbVoidPtrArray parts;
    ASSERT_EQ(polyline->explode(parts), Acad::eOk);
    // Checked with ASSERT because the lines below index the array without looking at its size
    // again.
    ASSERT_EQ(parts.size(), 2u);
    // cast gives null for an object of another class, so the check of both pointers below also
    // proves the order: the line first, then the arc.
    auto* line = AcDbLine::cast(static_cast<AcDbEntity*>(parts[0]));
    auto* arc = AcDbArc::cast(static_cast<AcDbEntity*>(parts[1]));
    ASSERT_TRUE(line && arc);
    EXPECT_TRUE(line->endPoint().isEqualTo(AcGePoint3d(10, 0, 0)));
    // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees. The chord
    // from (10,0) to (10,10) is then a diameter: the centre is its middle and the radius 5.
    EXPECT_TRUE(arc->center().isEqualTo(AcGePoint3d(10, 5, 0)));
    EXPECT_NEAR(arc->radius(), 5, 1e-12);
    // The start (10,0) lies straight below the centre. The angle is expected as -90 degrees and
    // not as the equivalent 270, since the comparison doesn't reduce by full turns.
    EXPECT_NEAR(arc->startAngle(), -kPi / 2, 1e-12);
    EXPECT_NEAR(arc->endAngle(), kPi / 2, 1e-12);
    for (void* part : parts)
        delete static_cast<AcDbEntity*>(part);

    Opened<AcDbEntity> mtext(make("mtext"), AcDb::kForRead);
    // The assignment yields `parts` itself, so explode receives the emptied array. Without it the
    // pointers to the line and arc deleted above would still be there and be deleted a second
    // time.
    ASSERT_EQ(mtext->explode(parts = {}), Acad::eOk);
    ASSERT_EQ(parts.size(), 2u);
    auto* second = AcDbText::cast(static_cast<AcDbEntity*>(parts[1]));
    // The break code `\P` must be gone from the pieces: it separates the texts and is part of
    // neither.
    EXPECT_STREQ(second->textStringConst(), L"Two");
    // Top left: the first baseline one height below the location, the next 5/3 of a height further.
    EXPECT_TRUE(second->position().isEqualTo(AcGePoint3d(0, 10 - 1 - 5.0 / 3, 0), AcGeTol()));
    for (void* part : parts)
        delete static_cast<AcDbEntity*>(part);
}

TEST_F(NativeProtocol, IntersectionsWithAProbeLine) {
    // The probe runs from (-20,1) to (20,1).
    const double circleX = std::sqrt(24.0);
    // `type` is meant from the side of the row's entity: kExtendThis extends that entity, not the
    // probe.
    struct Row {
        const char* kind;
        AcDb::Intersect type;
        Points expected;
    };
    // At y = 1 the circle gives x = sqrt(25 - 1), about 4.899. The half circle about (10,5) is met
    // 4 below its centre, so x = 10 + sqrt(25 - 16) = 13. The triangle's slanted side y = 3x/4
    // gives 4/3, and the ellipse x^2/16 + 1/4 = 1 gives sqrt(12). The arc has just the right-hand
    // point until it is extended to its full circle. The solid's corners are stored in zigzag
    // order, but its outline has upright sides at x = 0 and x = 4.
    const Row rows[] = {
        {"line", AcDb::kOnBothOperands, {}},
        {"circle", AcDb::kOnBothOperands, pts({{circleX, 1, 0}, {-circleX, 1, 0}})},
        {"arc", AcDb::kOnBothOperands, pts({{circleX, 1, 0}})},
        {"arc", AcDb::kExtendThis, pts({{circleX, 1, 0}, {-circleX, 1, 0}})},
        {"polyline", AcDb::kOnBothOperands, pts({{13, 1, 0}})},
        {"polyline2d", AcDb::kOnBothOperands, pts({{4, 1, 0}, {4.0 / 3, 1, 0}})},
        {"ellipse", AcDb::kOnBothOperands, pts({{std::sqrt(12.0), 1, 0}, {-std::sqrt(12.0), 1, 0}})},
        {"ray", AcDb::kOnBothOperands, {}},
        {"xline", AcDb::kOnBothOperands, pts({{0, 1, 0}})},
        {"hatch", AcDb::kOnBothOperands, pts({{0, 1, 0}, {4, 1, 0}})},
        {"solid", AcDb::kOnBothOperands, pts({{0, 1, 0}, {4, 1, 0}})},
        {"wipeout", AcDb::kOnBothOperands, pts({{0, 1, 0}, {4, 1, 0}})},
        {"text", AcDb::kOnBothOperands, {}},
    };
    const AcDbObjectId probeId = append(new AcDbLine(AcGePoint3d(-20, 1, 0), AcGePoint3d(20, 1, 0)));
    // One probe serves all rows. It stays open for read throughout, which is enough because
    // intersecting changes neither operand.
    Opened<AcDbEntity> probe(probeId, AcDb::kForRead);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " type " + std::to_string(row.type));
        Opened<AcDbEntity> entity(make(row.kind), AcDb::kForRead);
        AcGePoint3dArray points;
        ASSERT_EQ(entity->intersectWith(probe.object, row.type, points), Acad::eOk);
        EXPECT_EQ(pointSet(points), row.expected);
        // The other way round gives the same points.
        AcGePoint3dArray back;
        // When the probe is asked, the row's entity becomes the argument, so the extension has to
        // change sides with it. kOnBothOperands is the same from either side.
        const AcDb::Intersect swapped = row.type == AcDb::kExtendThis ? AcDb::kExtendArg : row.type;
        ASSERT_EQ(probe->intersectWith(entity.object, swapped, back), Acad::eOk);
        EXPECT_EQ(pointSet(back), row.expected);
    }
    AcGePoint3dArray none;
    // A null argument has its own status, distinct from the eOk with no points that means the two
    // don't meet.
    EXPECT_EQ(probe->intersectWith(nullptr, AcDb::kOnBothOperands, none), Acad::eNullEntityPointer);
}

TEST_F(NativeProtocol, IntersectionsOfOneEdgeAndSeenOnAPlane) {
    // The probe lies at z = 5, above the polyline at z = 0, so that a meeting in space and a
    // meeting in the projection give different answers.
    const AcDbObjectId probeId = append(new AcDbLine(AcGePoint3d(-20, 1, 5), AcGePoint3d(20, 1, 5)));
    Opened<AcDbEntity> probe(probeId, AcDb::kForRead);
    Opened<AcDbEntity> polyline(make("polyline"), AcDb::kForRead);
    // In space the probe above the drawing meets nothing; seen on the XY plane it meets the half circle
    // at (13,1). The points lie on the entity asked.
    AcGePoint3dArray points;
    // Not meeting is a success with an empty array, so the status alone doesn't tell whether there
    // are points.
    ASSERT_EQ(probe->intersectWith(polyline.object, AcDb::kOnBothOperands, points), Acad::eOk);
    EXPECT_TRUE(points.empty());
    ASSERT_EQ(probe->intersectWith(polyline.object, AcDb::kOnBothOperands, AcGePlane(), points), Acad::eOk);
    // x and y come from the projected crossing, while z = 5 is the probe's own height, because the
    // probe was asked.
    EXPECT_EQ(pointSet(points), pts({{13, 1, 5}}));
    // Only the polyline's first edge (marker 1): the segment along y = 0 never meets y = 1.
    points.clear();
    // The last two arguments are markers, first for the entity asked and then for the argument; 0
    // stands for the whole entity.
    ASSERT_EQ(probe->intersectWith(polyline.object, AcDb::kOnBothOperands, AcGePlane(), points, 0, 1),
              Acad::eOk);
    EXPECT_TRUE(points.empty());
    // Emptied between calls so that each comparison sees the points of one call only.
    points.clear();
    ASSERT_EQ(polyline->intersectWith(probe.object, AcDb::kOnBothOperands, AcGePlane(), points, 2, 0),
              Acad::eOk);
    // The same crossing as before, but now the polyline was asked, so the point has its height z =
    // 0 instead of 5.
    EXPECT_EQ(pointSet(points), pts({{13, 1, 0}}));
}

TEST_F(NativeProtocol, SubEntitiesAreEdgesByMarker) {
    struct Row {
        const char* kind;
        Adesk::GsMarker marker;
        const wchar_t* piece; // the class of the sub-entity's entity
    };
    // A curve made of one edge gives a copy of its own class. Entities with several edges give the
    // class of the edge: marker 2 of the polyline is its half circle, marker 4 of the hatch the
    // last side of its square.
    const Row rows[] = {
        {"line", 1, L"AcDbLine"},     {"circle", 1, L"AcDbCircle"},   {"polyline", 2, L"AcDbArc"},
        {"polyline", 1, L"AcDbLine"}, {"ellipse", 1, L"AcDbEllipse"}, {"spline", 1, L"AcDbSpline"},
        {"ray", 1, L"AcDbRay"},       {"xline", 1, L"AcDbXline"},     {"hatch", 4, L"AcDbLine"},
        {"solid", 2, L"AcDbLine"},    {"viewport", 3, L"AcDbLine"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " marker " + std::to_string(row.marker));
        const AcDbObjectId id = make(row.kind);
        Opened<AcDbEntity> entity(id, AcDb::kForRead);
        int count = 0;
        // The call allocates this array and hands it over; the test frees it with delete[] once
        // the paths have been used.
        AcDbFullSubentPath* paths = nullptr;
        ASSERT_EQ(entity->getSubentPathsAtGsMarker(AcDb::kEdgeSubentType, row.marker, AcGePoint3d(),
                                                   AcGeMatrix3d(), count, paths),
                  Acad::eOk);
        ASSERT_EQ(count, 1);
        // A path is made up of the entity's id, the kind of sub-entity and an index, and for an
        // edge that index equals the marker asked for.
        EXPECT_EQ(paths[0], AcDbFullSubentPath(id, AcDb::kEdgeSubentType, row.marker));
        AcDbGsMarkerArray markers;
        // The way back: the path has to lead to the one marker it was obtained from.
        ASSERT_EQ(entity->getGsMarkersAtSubentPath(paths[0], markers), Acad::eOk);
        EXPECT_EQ(markers, AcDbGsMarkerArray{row.marker});
        // subentPtr returns a new entity that belongs to the caller, so the unique_ptr deletes it
        // even if an assertion below ends the test.
        std::unique_ptr<AcDbEntity> piece(entity->subentPtr(paths[0]));
        ASSERT_TRUE(piece);
        EXPECT_STREQ(piece->isA()->name(), row.piece);
        delete[] paths;
        // 99 is beyond the edges of each entity in the table. A bad marker and a wrong kind of
        // sub-entity, tested next with a valid marker, have different statuses.
        EXPECT_EQ(entity->getSubentPathsAtGsMarker(AcDb::kEdgeSubentType, 99, AcGePoint3d(), AcGeMatrix3d(),
                                                   count, paths),
                  Acad::eInvalidInput);
        EXPECT_EQ(entity->getSubentPathsAtGsMarker(AcDb::kFaceSubentType, row.marker, AcGePoint3d(),
                                                   AcGeMatrix3d(), count, paths),
                  Acad::eWrongSubentityType);
        // This call has no status to return, so a kind it doesn't serve shows as a null pointer.
        // The path is built anew because the array from above is already freed.
        EXPECT_EQ(entity->subentPtr(AcDbFullSubentPath(id, AcDb::kVertexSubentType, 1)), nullptr);
    }
}

TEST_F(NativeProtocol, TransformedCopiesAndUnevenScales) {
    AcGeMatrix3d stretchX;
    stretchX.entry[0][0] = 2; // x doubled
    // A null copyClass marks a row where the copy is refused and the pointer must stay null.
    struct Row {
        const char* kind;
        AcGeMatrix3d matrix;
        Acad::ErrorStatus status;
        const wchar_t* copyClass;
    };
    // An uneven scale can change the class: a circle or arc becomes an ellipse, and a polyline2d
    // comes back as an AcDbPolyline. An even scale by 2 leaves the circle a circle. The refusals
    // differ too: the polyline and the text report that they can't be scaled unevenly, the
    // polyline3d that this isn't implemented.
    const Row rows[] = {
        {"line", AcGeMatrix3d::translation(AcGeVector3d(1, 0, 0)), Acad::eOk, L"AcDbLine"},
        {"circle", stretchX, Acad::eOk, L"AcDbEllipse"},
        {"arc", stretchX, Acad::eOk, L"AcDbEllipse"},
        {"circle", AcGeMatrix3d::scaling(2), Acad::eOk, L"AcDbCircle"},
        {"polyline", stretchX, Acad::eCannotScaleNonUniformly, nullptr},
        {"polyline2d", stretchX, Acad::eOk, L"AcDbPolyline"},
        {"polyline3d", stretchX, Acad::eNotImplementedYet, nullptr},
        {"text", stretchX, Acad::eCannotScaleNonUniformly, nullptr},
        {"ellipse", stretchX, Acad::eOk, L"AcDbEllipse"},
        {"spline", stretchX, Acad::eOk, L"AcDbSpline"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Opened<AcDbEntity> entity(make(row.kind), AcDb::kForRead);
        // Starts as null so that the check after a refusal can tell that no copy was handed out.
        AcDbEntity* copy = nullptr;
        EXPECT_EQ(entity->getTransformedCopy(row.matrix, copy), row.status);
        if (!row.copyClass) {
            EXPECT_EQ(copy, nullptr);
            continue;
        }
        ASSERT_TRUE(copy);
        EXPECT_STREQ(copy->isA()->name(), row.copyClass);
        // The copy is not appended to the drawing, so it belongs to the test.
        delete copy;
    }
    // The circle scaled unevenly is the ellipse of its image.
    Opened<AcDbEntity> circle(make("circle"), AcDb::kForRead);
    AcDbEntity* copy = nullptr;
    ASSERT_EQ(circle->getTransformedCopy(stretchX, copy), Acad::eOk);
    // cast makes no new object: `ellipse` points to the same entity as `copy`, and the one delete
    // at the end frees it.
    auto* ellipse = AcDbEllipse::cast(copy);
    ASSERT_TRUE(ellipse);
    // The radius 5 along x doubles to 10 while y keeps 5, hence the ratio 5/10 = 0.5. Both signs
    // are accepted because a major axis and its opposite describe the same closed ellipse.
    EXPECT_TRUE(ellipse->majorAxis().isEqualTo(AcGeVector3d(10, 0, 0)) ||
                ellipse->majorAxis().isEqualTo(AcGeVector3d(-10, 0, 0)));
    EXPECT_NEAR(ellipse->radiusRatio(), 0.5, 1e-12);
    EXPECT_TRUE(ellipse->isClosed());
    delete copy;
}

TEST_F(NativeProtocol, PlanesOfEveryClass) {
    struct Row {
        const char* kind;
        AcDb::Planarity planarity;
        AcGeVector3d normal;
    };
    // A line, ray or xline lies in many planes, so it reports kLinear, yet a plane is still
    // expected from it: the one whose normal is along z.
    const Row rows[] = {
        {"line", AcDb::kLinear, {0, 0, 1}},      {"circle", AcDb::kPlanar, {0, 0, 1}},
        {"polyline", AcDb::kPlanar, {0, 0, 1}},  {"polyline3d", AcDb::kPlanar, {0, 0, 1}},
        {"spline", AcDb::kPlanar, {0, 0, 1}},    {"ray", AcDb::kLinear, {0, 0, 1}},
        {"xline", AcDb::kLinear, {0, 0, 1}},     {"text", AcDb::kPlanar, {0, 0, 1}},
        {"hatch", AcDb::kPlanar, {0, 0, 1}},     {"face", AcDb::kPlanar, {0, 0, 1}},
        {"reference", AcDb::kPlanar, {0, 0, 1}}, {"viewport", AcDb::kPlanar, {0, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Opened<AcDbEntity> entity(make(row.kind), AcDb::kForRead);
        AcGePlane plane;
        // Starts with a value no row expects, so a call that returned eOk without setting it would
        // fail the comparison.
        AcDb::Planarity planarity = AcDb::kNonPlanar;
        ASSERT_EQ(entity->getPlane(plane, planarity), Acad::eOk);
        EXPECT_EQ(planarity, row.planarity);
        // Parallel also accepts the opposite direction, so the side the plane faces is left open.
        EXPECT_TRUE(plane.normal().isParallelTo(row.normal));
        // kLinear counts as planar here, so this holds for the lines of the table as well.
        EXPECT_TRUE(entity->isPlanar());
    }
    // A 3D polyline with a vertex out of the plane of the others is not planar.
    Opened<AcDb3dPolyline> polyline(make("polyline3d"), AcDb::kForWrite);
    // The first three vertices span z = 0, so this fourth one at z = 1 can't share a plane with
    // them.
    auto* vertex = new AcDb3dPolylineVertex(AcGePoint3d(0, 4, 1));
    ASSERT_EQ(polyline->appendVertex(vertex), Acad::eOk);
    // The vertex is still open after appending; it is closed before the polyline is asked for its
    // plane, as that depends on the vertices.
    vertex->close();
    AcGePlane plane;
    AcDb::Planarity planarity = AcDb::kPlanar;
    // Having no plane is an answer and not a failure: the status stays eOk and the planarity
    // carries the result.
    EXPECT_EQ(polyline->getPlane(plane, planarity), Acad::eOk);
    EXPECT_EQ(planarity, AcDb::kNonPlanar);
    EXPECT_FALSE(polyline->isPlanar());
}

TEST_F(NativeProtocol, ReferencesTransformTheirBlockAndCarryTheirAttributes) {
    const AcDbObjectId id = make("reference");
    Opened<AcDbBlockReference> reference(id, AcDb::kForWrite);
    AcGeMatrix3d transform;
    ASSERT_EQ(reference->getCompoundObjectTransform(transform), Acad::eOk);
    EXPECT_TRUE(transform.isEqualTo(reference->blockTransform()));
    // The attribute has its own position in the drawing, outside the block, so the reference must
    // move it explicitly: (10,10) goes to (10,15) and (11,11) to (11,16).
    ASSERT_EQ(reference->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 5, 0))), Acad::eOk);
    AcGePoint3dArray grips;
    AcDbIntArray modes, ids;
    reference->getGripPoints(grips, modes, ids);
    EXPECT_EQ(pointSet(grips), pts({{10, 15, 0}, {11, 16, 0}}));
    // A line contains no other entities, so it has no transform to give and must say so.
    Opened<AcDbLine> line(append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))), AcDb::kForRead);
    EXPECT_EQ(line->getCompoundObjectTransform(transform), Acad::eNotApplicable);
}

TEST_F(NativeProtocol, HighlightIsRecorded) {
    const AcDbObjectId id = make("line");
    Opened<AcDbEntity> line(id, AcDb::kForRead);
    // Without a path the whole entity is meant; the next call names just its edge 1, so the two
    // entries in the journal differ in form.
    line->highlight();
    line->unhighlight(AcDbFullSubentPath(id, AcDb::kEdgeSubentType, 1));
    // The handle is given by the drawing, so the expected text is built from it instead of being
    // written out.
    const std::string handle = KrsWinToUtf8(id.handle().asText().c_str());
    // The journal is narrowed to these two calls and their order is checked. The "2:1" at the end
    // is the edge kind followed by the index 1; the call for the whole line has no such part.
    EXPECT_JOURNAL_IN_ORDER(
        hostJournal({"highlight", "unhighlight"}),
        {"highlight(AcDbLine, " + handle + ")", "unhighlight(AcDbLine, " + handle + ", 2:1)"});
}

TEST_F(NativeProtocol, ClassIdsDifferByClass) {
    Opened<AcDbEntity> line(make("line"), AcDb::kForRead);
    Opened<AcDbEntity> circle(make("circle"), AcDb::kForRead);
    // All three start zeroed, so if getClassID returned eOk without writing, `a` and `b` would be
    // equal and the check that they differ would fail.
    CLSID a{}, b{}, again{};
    ASSERT_EQ(line->getClassID(&a), Acad::eOk);
    ASSERT_EQ(circle->getClassID(&b), Acad::eOk);
    ASSERT_EQ(line->getClassID(&again), Acad::eOk);
    EXPECT_FALSE(IsEqualGUID(a, b));
    // The id belongs to the class and is not made anew for each call, so asking twice gives the
    // same one.
    EXPECT_TRUE(IsEqualGUID(a, again));
    EXPECT_EQ(line->getClassID(nullptr), Acad::eInvalidInput);
}

} // namespace
} // namespace krs::test
