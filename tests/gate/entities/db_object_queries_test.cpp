// krsDbObject's answers to the host against the platform object's own: extents, object snaps by mode,
// curve distances and planes, extending and splitting the platform curve, the hand-over to a replacing
// entity, and its DWG record (copies through it, newer versions refused and reported).
#include "entities/krsDbObject.h"

#include "IKrObjects/IKrGeometryViews.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrsStream.h"
#include "KrTypGlobals.h"
#include "KrsGeometryInternal/KrsNamedProperty.h"
#include "db_filer.h"
#include "krplatform_control.h"
#include "line_platform_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr GUID kCurveType{0x7C0FFEE1, 0x1A2B, 0x4C3D, {0x8E, 0x9F, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65}};

// A view that keeps the events it is sent.
class RecordingView : public IKrEntity {
public:
    // The list is copied because the sender may drop its own after the call. An event without
    // properties leaves the copy of an earlier one in place.
    HRESULT onSystemEvent(uint32_t event, const KrsNamedPropertyList* properties) override {
        events.push_back(event);
        if (properties)
            this->properties = *properties;
        return S_OK;
    }
    std::vector<uint32_t> events;
    KrsNamedPropertyList properties;
};

// The line object with its own extents and snap points (end and middle points).
class CurveObject : public krs::test::LinePlatformObject<RecordingView, kCurveType> {
public:
    // The factory the manager calls for this type. The reference from construction passes to the
    // caller, and the cast settles that the IKrObject pointer is the one of the IKrDbObject base.
    static HRESULT create(IKrObject** object) {
        *object = static_cast<IKrDbObject*>(new CurveObject);
        return S_OK;
    }
    // The block runs from (1, 2, 5) to (7, 10, 8). Its heights differ from 0 on purpose, so that a
    // test can see the extents being flattened.
    HRESULT getBoundingBox(_krsBoundBlock& box) const override {
        box.m_base = KrGePoint3d(1, 2, 5);
        box.m_axisX = KrGeVector3d(6, 0, 0);
        box.m_axisY = KrGeVector3d(0, 8, 0);
        box.m_axisZ = KrGeVector3d(0, 0, 3);
        return S_OK;
    }
    // The platform's mode is compared with the host's numbers, so this answers correctly just as
    // long as the two numberings agree. Other modes get S_FALSE, a success code that adds no
    // point.
    HRESULT getOsnapPoints(KrOsnapMode mode, const KrGePoint3d&, const KrGePoint3d&,
                           KrsArray<KrGePoint3d>& points) const override {
        if (static_cast<int>(mode) == AcDb::kOsModeEnd) {
            points.Add(KrGePoint3d(1, 2, 0));
            points.Add(KrGePoint3d(7, 10, 0));
            return S_OK;
        }
        if (static_cast<int>(mode) == AcDb::kOsModeMid) {
            points.Add(KrGePoint3d(4, 6, 0));
            return S_OK;
        }
        return S_FALSE;
    }
};

class DbObjectQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        krplatform::reset();
        krsDbObject::rxInit(); // copies are made through the class
        // Splitting and cloning need new objects of this type, so the class must be known to the
        // manager before a test makes copies.
        gpKrObjManager->RegisterClass(kCurveType, &CurveObject::create, L"Curve", -1, 0, 0);
        object = new CurveObject;
        entity.attach(object);
        object->Release();
    }
    void TearDown() override {
        entity.attach(nullptr);
        krplatform::reset();
    }
    // Compares the whole entry, arguments included, whereas journalCount() below looks at its
    // beginning.
    static bool journalHas(const std::string& entry) {
        const std::vector<std::string> journal = krplatform::journal();
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }
    static size_t journalCount(const std::string& prefix) {
        const std::vector<std::string> journal = krplatform::journal();
        return std::count_if(journal.begin(), journal.end(),
                             [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; });
    }
    krsDbObject entity;
    CurveObject* object = nullptr;
};

TEST_F(DbObjectQueriesTest, ExtentsAreThePlatformBoundingBlockAtZeroHeight) {
    AcDbExtents extents;
    ASSERT_EQ(entity.subGetGeomExtents(extents), Acad::eOk);
    // From the base (1, 2, 5) the axes of 6, 8 and 3 lead to (7, 10, 8). Both heights, 5 and 8,
    // become 0 in the extents.
    EXPECT_EQ(extents.minPoint(), AcGePoint3d(1, 2, 0));
    EXPECT_EQ(extents.maxPoint(), AcGePoint3d(7, 10, 0));
    krsDbObject empty;
    // Without a platform object there is no box, and this is an error here; the snap and point
    // queries answer the same situation with success and no points.
    EXPECT_EQ(empty.subGetGeomExtents(extents), Acad::eInvalidExtents);
}

TEST_F(DbObjectQueriesTest, SnapPointsPerModeAreThePlatformObjectsOwn) {
    const struct {
        const char* name;
        AcDb::OsnapMode mode;
        std::vector<AcGePoint3d> points;
    } rows[] = {{"end", AcDb::kOsModeEnd, {AcGePoint3d(1, 2, 0), AcGePoint3d(7, 10, 0)}},
                {"mid", AcDb::kOsModeMid, {AcGePoint3d(4, 6, 0)}},
                {"centre: none", AcDb::kOsModeCen, {}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AcGePoint3dArray points{AcGePoint3d(-1, -1, -1)}; // what the host had found already stays
        AcDbIntArray ids;
        ASSERT_EQ(entity.subGetOsnapPoints(row.mode, 0, AcGePoint3d(4, 6, 0), AcGePoint3d(), AcGeMatrix3d(),
                                           points, ids),
                  Acad::eOk);
        // The point that was there before must come first, because the entity appends to the
        // host's array and does not replace it.
        std::vector<AcGePoint3d> expected{AcGePoint3d(-1, -1, -1)};
        expected.insert(expected.end(), row.points.begin(), row.points.end());
        EXPECT_EQ(points, expected);
    }
    krsDbObject empty;
    AcGePoint3dArray points;
    AcDbIntArray ids;
    EXPECT_EQ(empty.subGetOsnapPoints(AcDb::kOsModeEnd, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(),
                                      points, ids),
              Acad::eOk);
    EXPECT_TRUE(points.empty());
}

TEST_F(DbObjectQueriesTest, DistancesAndPlanesFollowTheCurve) {
    // A reference into the object's own geometry, which the rows further down overwrite. It may be
    // used for the distance checks here but not after them.
    const KrGeCurve3d& line = *object->item().curve();
    double dist = 0, param = 0;
    ASSERT_EQ(entity.getDistAtParam(0.5, dist), Acad::eOk);
    EXPECT_NEAR(dist, line.length(0, 0.5), 1e-9);
    // The line from (1, 2) to (7, 10) is 10 long with parameters from 0 to 1, so 0.5 lies at
    // distance 5, and distance 2.5 is at parameter 0.25.
    EXPECT_NEAR(dist, 5.0, 1e-9);
    ASSERT_EQ(entity.getParamAtDist(2.5, param), Acad::eOk);
    EXPECT_NEAR(param, 0.25, 1e-6);

    const struct {
        const char* name;
        KrsEntityGeometry curve;
        AcDb::Planarity planarity;
        AcGeVector3d normal;
    } rows[] = {
        {"a line: a plane through it",
         KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(1, 2, 0), KrGePoint3d(7, 10, 0))), AcDb::kLinear,
         AcGeVector3d()},
        {"an arc: its own plane",
         KrsEntityGeometry(
             KrGeCircArc3d(KrGePoint3d(0, 0, 3), KrGeVector3d(0, 0, 1), KrGeVector3d(1, 0, 0), 2, 0, 2)),
         AcDb::kPlanar, AcGeVector3d(0, 0, 1)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        object->item() = row.curve;
        AcGePlane plane;
        // Starts with a value that neither row expects, so a call that left it unset would be
        // noticed.
        AcDb::Planarity planarity = AcDb::kNonPlanar;
        ASSERT_EQ(entity.getPlane(plane, planarity), Acad::eOk);
        EXPECT_EQ(planarity, row.planarity);
        const AcGeVector3d normal = plane.normal();
        if (row.planarity == AcDb::kPlanar) {
            // A plane's normal may point either way, so the absolute value is compared. The arc's
            // centre has z = 3, which the point on the plane must share.
            EXPECT_NEAR(std::fabs(normal.dotProduct(row.normal)), 1.0, 1e-9);
            EXPECT_NEAR(plane.pointOnPlane().z, 3.0, 1e-9);
        } else {
            // Many planes contain a given line, so no particular normal is asked for, just one
            // perpendicular to the line's direction (6, 8, 0).
            EXPECT_NEAR(normal.dotProduct(AcGeVector3d(6, 8, 0)), 0.0, 1e-9); // the line lies in it
        }
    }
}

TEST_F(DbObjectQueriesTest, TheClosestPointAlongADirectionIsTheCurvesAsSeenAlongIt) {
    AcGePoint3d point;
    // Seen along z, the point (4, 6, 9) falls on the middle of the line. The result lies on the
    // curve at height 0 and not at the height of the given point.
    ASSERT_EQ(entity.getClosestPointTo(AcGePoint3d(4, 6, 9), AcGeVector3d(0, 0, 1), point), Acad::eOk);
    EXPECT_NEAR(point.distanceTo(AcGePoint3d(4, 6, 0)), 0.0, 1e-6);
    // Set to something different from the input first; otherwise the check after the failure could
    // not tell a written result from an untouched one.
    point = AcGePoint3d(9, 9, 9);
    // A zero vector gives no direction to look along, so the call has to fail.
    EXPECT_NE(entity.getClosestPointTo(AcGePoint3d(0, 10, 0), AcGeVector3d(), point), Acad::eOk);
    EXPECT_EQ(point, AcGePoint3d(0, 10, 0)); // a failure leaves the given point
}

TEST_F(DbObjectQueriesTest, ExtendingMovesAnEndOnlyOutwardsAndTheObjectUpdates) {
    EXPECT_EQ(entity.extend(0.5), Acad::eInvalidInput); // inside the interval
    EXPECT_EQ(object->updates, 0);
    ASSERT_EQ(entity.extend(1.5), Acad::eOk);
    AcGePoint3d point;
    entity.getEndPoint(point);
    // Parameter 1.5 is one and a half times (6, 8) from the start (1, 2), which makes (10, 14).
    // The refused call before it must not have counted as an update.
    EXPECT_EQ(point, AcGePoint3d(10, 14, 0));
    EXPECT_EQ(object->updates, 1);

    // The point (-2, -2) is on the line's continuation at parameter -0.5, since (1, 2) minus half
    // of (6, 8) gives it.
    ASSERT_EQ(entity.extend(true, AcGePoint3d(-2, -2, 0)), Acad::eOk);
    entity.getStartPoint(point);
    EXPECT_EQ(point, AcGePoint3d(-2, -2, 0));
    // At x = 5 the line has y of about 7.33, so (5, 5) is beside it. The next point is the middle
    // of the original line, where an end would move inwards.
    EXPECT_EQ(entity.extend(true, AcGePoint3d(5, 5, 0)), Acad::eInvalidInput);  // off the line
    EXPECT_EQ(entity.extend(false, AcGePoint3d(4, 6, 0)), Acad::eInvalidInput); // inside

    object->item() = KrsEntityGeometry(KrGeCircArc3d(KrGePoint3d(), KrGeVector3d(0, 0, 1), 2)); // closed
    // A full circle has no end that could move, so the answer is that extending does not apply,
    // although the point given is on the curve.
    EXPECT_EQ(entity.extend(true, AcGePoint3d(2, 0, 0)), Acad::eNotApplicable);
}

TEST_F(DbObjectQueriesTest, SplittingMakesOneCopyPerPieceOrNone) {
    AcDbVoidPtrArray pieces;
    // No split points is a valid request that succeeds without pieces, not even a copy of the
    // whole curve.
    EXPECT_EQ(entity.getSplitCurves(AcGePoint3dArray{}, pieces), Acad::eOk);
    EXPECT_TRUE(pieces.empty());

    ASSERT_EQ(entity.getSplitCurves(AcGeDoubleArray{0.25, 0.5}, pieces), Acad::eOk);
    ASSERT_EQ(pieces.size(), 3u);
    // Piece i runs from entry i to entry i + 1. The inner points are those of the parameters: 0.25
    // gives (1 + 1.5, 2 + 2) = (2.5, 4), and 0.5 gives (4, 6).
    const AcGePoint3d ends[] = {AcGePoint3d(1, 2, 0), AcGePoint3d(2.5, 4, 0), AcGePoint3d(4, 6, 0),
                                AcGePoint3d(7, 10, 0)};
    std::vector<krsWorkID> ids;
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        auto* piece = static_cast<krsDbObject*>(pieces[i]);
        AcGePoint3d start, end;
        ASSERT_EQ(piece->getStartPoint(start), Acad::eOk);
        piece->getEndPoint(end);
        EXPECT_NEAR(start.distanceTo(ends[i]), 0, 1e-9);
        EXPECT_NEAR(end.distanceTo(ends[i + 1]), 0, 1e-9);
        ids.push_back(piece->platformObject()->getWorkID());
        // A piece is an object of its own, so it must not share the work id of the object it was
        // copied from.
        EXPECT_NE(ids.back(), object->getWorkID());
        // The array holds plain pointers, and the pieces belong to the caller once the call has
        // returned.
        delete piece;
    }
    EXPECT_NE(ids[0], ids[1]);

    AcDbVoidPtrArray none;
    EXPECT_EQ(entity.getSplitCurves(AcGePoint3dArray{AcGePoint3d(1, 2, 0)}, none), Acad::eNotApplicable);
    EXPECT_TRUE(none.empty()); // a split at the start makes no piece at all
}

// An elliptic arc, a cubic spline and a polyline (a line and a bulge arc) as the platform curve.
std::vector<std::pair<const char*, KrsEntityGeometry>> otherCurves() {
    KrGeNurbCurve3d spline;
    spline.setFitData(
        3, {KrGePoint3d(0, 0, 0), KrGePoint3d(2, 3, 0), KrGePoint3d(5, 1, 0), KrGePoint3d(8, 4, 0)});
    KrsArray<KrGePoint3d> vertices;
    vertices.Add(KrGePoint3d(0, 0, 0));
    vertices.Add(KrGePoint3d(4, 0, 0));
    vertices.Add(KrGePoint3d(4, 4, 0));
    KrsArray<double> bulges;
    // There is one bulge per segment, so two for three vertices: 0 makes the first segment
    // straight, and 0.5 makes the second an arc.
    bulges.Add(0.0);
    bulges.Add(0.5);
    krsPline3d polyline;
    polyline.set(vertices, bulges, KrGeVector3d::kZAxis);
    // The order matters: the extension test picks the arc, the spline and the polyline by the
    // indices 0, 1 and 2.
    return {
        {"an elliptic arc", KrsEntityGeometry(KrGeEllipArc3d(KrGePoint3d(0, 0, 0), KrGeVector3d::kXAxis,
                                                             KrGeVector3d::kYAxis, 4, 2, 0.5, 2.0))},
        {"a spline", KrsEntityGeometry(spline)},
        {"a polyline", KrsEntityGeometry(polyline)},
    };
}

TEST_F(DbObjectQueriesTest, OtherCurvesSplitIntoPiecesThatMeetAndExtendWhereTheyCan) {
    for (const auto& [name, curve] : otherCurves()) {
        SCOPED_TRACE(name);
        object->item() = curve;
        double start = 0, end = 0;
        entity.getStartParam(start);
        entity.getEndParam(end);
        AcGePoint3d first, last, third;
        entity.getStartPoint(first);
        entity.getEndPoint(last);
        // A third of the parameter range is inside each curve and away from its middle, so swapped
        // or mirrored pieces would not pass the end checks below.
        entity.getPointAtParam(start + (end - start) / 3, third);

        AcDbVoidPtrArray pieces;
        ASSERT_EQ(entity.getSplitCurves(AcGePoint3dArray{third}, pieces), Acad::eOk);
        ASSERT_EQ(pieces.size(), 2u);
        // The pieces get owners right after the count is checked, so a later failed expectation or
        // an early return does not leak them.
        std::unique_ptr<krsDbObject> a(static_cast<krsDbObject*>(pieces[0])),
            b(static_cast<krsDbObject*>(pieces[1]));
        AcGePoint3d aStart, aEnd, bStart, bEnd;
        a->getStartPoint(aStart);
        a->getEndPoint(aEnd);
        b->getStartPoint(bStart);
        b->getEndPoint(bEnd);
        EXPECT_NEAR(aStart.distanceTo(first), 0, 1e-6);
        EXPECT_NEAR(aEnd.distanceTo(third), 0, 1e-6);
        EXPECT_NEAR(bStart.distanceTo(third), 0, 1e-6);
        EXPECT_NEAR(bEnd.distanceTo(last), 0, 1e-6);
        double whole = 0, lengthA = 0, lengthB = 0, aEndParam = 0, bEndParam = 0;
        entity.getDistAtParam(end, whole);
        a->getEndParam(aEndParam);
        b->getEndParam(bEndParam);
        a->getDistAtParam(aEndParam, lengthA);
        b->getDistAtParam(bEndParam, lengthB);
        // Meeting ends alone would not show a piece that follows a different path between them.
        // The two lengths adding up to the whole covers that.
        EXPECT_NEAR(lengthA + lengthB, whole, 1e-4);
    }
}

TEST_F(DbObjectQueriesTest, ArcsAndPolylinesExtendToPointsOnTheirCircleOrLine) {
    const auto curves = otherCurves();
    // The elliptic arc to the end of its major axis.
    object->item() = curves[0].second;
    // The arc covers the parameters 0.5 to 2.0. With a radius of 4 along x, the point (4, 0, 0) is
    // at parameter 0, before the start, so the start moves there.
    ASSERT_EQ(entity.extend(true, AcGePoint3d(4, 0, 0)), Acad::eOk);
    double start = 0;
    entity.getStartParam(start);
    EXPECT_NEAR(start, 0.0, 1e-9);
    EXPECT_EQ(entity.extend(true, AcGePoint3d(5, 0, 0)), Acad::eInvalidInput); // off the ellipse

    // The polyline's first (straight) segment backwards; its bulge arc onwards round its circle.
    object->item() = curves[2].second;
    ASSERT_EQ(entity.extend(true, AcGePoint3d(-2, 0, 0)), Acad::eOk);
    AcGePoint3d point;
    entity.getStartPoint(point);
    EXPECT_NEAR(point.distanceTo(AcGePoint3d(-2, 0, 0)), 0, 1e-9);
    AcGePoint3d end;
    entity.getEndPoint(end);
    // Moving the start must leave the other end where it was.
    EXPECT_NEAR(end.distanceTo(AcGePoint3d(4, 4, 0)), 0, 1e-9);
    // The arc from (4,0) to (4,4) with bulge 0.5 lies on a circle about (4 - 0.75·2, 2) = (2.5, 2),
    // radius 2.5: its leftmost point (0, 2) lies beyond its end.
    ASSERT_EQ(entity.extend(false, AcGePoint3d(0, 2, 0)), Acad::eOk);
    entity.getEndPoint(end);
    EXPECT_NEAR(end.distanceTo(AcGePoint3d(0, 2, 0)), 0, 1e-9);

    // A spline's parameters stop at its ends; extending it by a parameter is refused.
    object->item() = curves[1].second;
    double splineEnd = 0;
    entity.getEndParam(splineEnd);
    // The refusal is eNotApplicable and not eInvalidInput: the spline cannot be extended this way
    // at all, whereas the other curves reject particular values.
    EXPECT_EQ(entity.extend(splineEnd + 1), Acad::eNotApplicable);
}

TEST_F(DbObjectQueriesTest, TheReplacingEntityTakesTheIdentityAndTheOldObjectLeaves) {
    // The hand-over runs twice on the same entity, first in the normal state and then during an
    // undo. What earlier steps recorded is therefore cleared or counted anew in each round.
    for (const uint32_t state : {0u, KRS_OBJMAN_UNDO_RUNNING}) {
        SCOPED_TRACE(state);
        krplatform::setObjectManagerState(state);
        krsDbObject replacing;
        auto* taking = new CurveObject;
        replacing.attach(taking);
        taking->Release();
        // A fixed value that the new object cannot have by itself, so equality afterwards means it
        // was taken over and inequality that it was not.
        object->m_GUID = GUID{0x11, 0x22, 0x33, {1, 2, 3, 4, 5, 6, 7, 8}};
        object->view->events.clear();
        const krsWorkID before = object->getWorkID();
        const size_t removed = journalCount("ObjectRemoved("), states = journalCount("SetObjectState(");

        ASSERT_EQ(entity.subHandOverTo(&replacing), Acad::eOk);
        // The old object gives up its work id in both states, and one removal and one state change
        // are journalled each time.
        EXPECT_NE(object->getWorkID(), before);
        EXPECT_EQ(journalCount("ObjectRemoved("), removed + 1);
        EXPECT_EQ(journalCount("SetObjectState("), states + 1);
        if (state) {
            // During an undo the old object's view is told nothing and the GUID stays with the old
            // object.
            EXPECT_TRUE(object->view->events.empty());
            EXPECT_NE(taking->m_GUID, object->m_GUID);
            continue;
        }
        EXPECT_EQ(taking->m_GUID, object->m_GUID);
        EXPECT_NE(taking->m_lStatus & KRS_OBJECT_LINKED, 0);
        ASSERT_EQ(object->view->events, std::vector<uint32_t>{0x40000u});
        KrsNamedProperty carried;
        ASSERT_TRUE(object->view->properties.GetProperty(L"newobject", carried));
        IKrEntity* named = nullptr;
        // The property stores the pointer's bytes in the place of a number. They have to be copied
        // out bitwise, as a numeric conversion would change them.
        const double bits = carried.m_value.m_number;
        std::memcpy(&named, &bits, sizeof named);
        EXPECT_EQ(named, replacing.platformEntity());
    }
}

TEST_F(DbObjectQueriesTest, AViewWithoutPlacementHasAllItsGeometryListsMoved) {
    auto* drawn = new IKrCdEntity;
    const KrsEntityGeometry line(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(1, 0, 0)));
    // The same line goes into all three lists, so a list that the transformation left out would
    // still start at y = 0.
    drawn->m_Geometry.Add(line);
    drawn->m_GeometryA.Add(line);
    drawn->m_GeometryB.Add(line);
    object->m_pStdGeometry = drawn;
    drawn->Release();
    AcGeMatrix3d shift;
    // Column 3 of row 1 is the translation along y, which takes the start from (0, 0, 0) to (0, 5,
    // 0).
    shift.entry[1][3] = 5;
    ASSERT_EQ(entity.subTransformBy(shift), Acad::eOk);
    for (const krsGeomEntArray* list : {&drawn->m_Geometry, &drawn->m_GeometryA, &drawn->m_GeometryB}) {
        SCOPED_TRACE(list == &drawn->m_Geometry ? "geometry" : list == &drawn->m_GeometryA ? "A" : "B");
        EXPECT_EQ((*list)[0].line()->startPoint(), KrGePoint3d(0, 5, 0));
    }
}

// The version field of a record: the one before the link block's own version.
size_t recordVersionIndex(const AcDbDwgFiler& filer) {
    const auto& items = filer.items();
    // The loop stops one short of the end because it looks at the following item too, and the sum
    // keeps an empty record from underflowing. The size is returned when no such pair exists,
    // which the caller checks.
    for (size_t i = 0; i + 1 < items.size(); ++i)
        if (items[i].integer == 1 && items[i + 1].integer == KRS_LINK_BLOCK_VERSION)
            return i;
    return items.size();
}

TEST_F(DbObjectQueriesTest, TheRecordCarriesTheObjectIntoCopiesAndNewerVersionsAreRefused) {
    // Cloning passes the object through its record, so the end point (7, 10, 0) in the copy shows
    // that the platform geometry was written and read along with the entity.
    std::unique_ptr<AcDbObject> copy(static_cast<AcDbObject*>(entity.clone()));
    auto* copied = dynamic_cast<krsDbObject*>(copy.get());
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->platformObject(), nullptr);
    AcGePoint3d end;
    ASSERT_EQ(copied->getEndPoint(end), Acad::eOk);
    EXPECT_EQ(end, AcGePoint3d(7, 10, 0));

    AcDbDwgFiler filer;
    ASSERT_EQ(entity.dwgOutFields(&filer), Acad::eOk);
    const size_t at = recordVersionIndex(filer);
    ASSERT_LT(at, filer.items().size());
    // The record was written with version 1; changing this single field makes it look newer while
    // the rest stays valid, so the refusal can come from the version alone.
    filer.items()[at].integer = 4;
    // Reading has to start again at the first item, since writing left the position at the end.
    filer.rewind();
    krsDbObject reader;
    EXPECT_EQ(reader.dwgInFields(&filer), static_cast<Acad::ErrorStatus>(301));
    EXPECT_TRUE(journalHas("ReportUnsupportedVersion(krsDbObject, 4)"));
    // A refused record must leave the entity without an object and not with a half-read one.
    EXPECT_EQ(reader.platformObject(), nullptr);
}

} // namespace
