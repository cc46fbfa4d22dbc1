// The gate's surface bodies: a new body, extrusion of closed and open outlines, faces read back as
// surface segments, booleans, transformation and the clone that keeps a copy of the solid.
#include "geometry/KrAcadSurfaceBodyImpl.h"
#include "geometry/KrsSurfaceBodyFactory.h"

#include "geometry_fixture.h"
#include "krsGeomRecords.h"
#include "krsPline3d.h"

#include <cmath>
#include <map>

namespace krs::test {
namespace {

// A body made by the factory, released at the end of its scope.
struct Body {
    // Holds one reference to the body, or null when the factory or the interface query fails. The
    // destructor releases it, so code that passes this pointer on must not release it as well.
    IKrSurfaceBody* body = nullptr;
    Body() {
        IKrObject* object = nullptr;
        EXPECT_EQ(krsCreateSurfaceBody(&object), S_OK);
        if (object) {
            // The query yields a reference of its own, which is why the factory's reference can be
            // released on the next line while the body lives on.
            object->QueryInterface(IID_IKrSurfaceBody, reinterpret_cast<void**>(&body));
            object->Release();
        }
    }
    // Takes over the caller's reference without adding one, as needed for the pointer that clone
    // hands out.
    explicit Body(IKrSurfaceBody* taken) : body(taken) {}
    // Copying is forbidden because two holders of one pointer would release the same reference
    // twice.
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;
    ~Body() {
        if (body)
            body->Release();
    }
    IKrSurfaceBody* operator->() const { return body; }
};

// The corners run counter-clockwise in the plane z = 0 and the first one is not repeated, so only
// the flag decides whether the fourth side exists. With closed false the outline has three sides.
krsPline3d square(double size, bool closed) {
    krsPline3d outline;
    outline.addVertex(KrGePoint3d(0, 0, 0));
    outline.addVertex(KrGePoint3d(size, 0, 0));
    outline.addVertex(KrGePoint3d(size, size, 0));
    outline.addVertex(KrGePoint3d(0, size, 0));
    outline.setClosed(closed);
    return outline;
}

// Counts the faces by geometry type. A type that does not occur gets no entry, so comparing the
// whole map with an expected one also rules out faces of other kinds.
std::map<int32_t, int> kindsOf(const KrsArray<KrsEntityGeometry>& faces) {
    std::map<int32_t, int> kinds;
    for (int i = 0; i < faces.GetSize(); ++i)
        ++kinds[faces[i].geometryType()];
    return kinds;
}

using SurfaceBody = GeometryTest;

TEST_F(SurfaceBody, NewBodyIsEmptyAndAnswersItsIds) {
    Body body;
    ASSERT_TRUE(body.body);
    EXPECT_EQ(body->faceCount(), 0);
    EXPECT_TRUE(IsEqualGUID(body->getIID(), IID_KrAcadSurfaceBodyImpl));
    EXPECT_TRUE(body->isKindOf(IID_IKrSurfaceBody));
    EXPECT_EQ(body->getBodyType(), 2);
    EXPECT_EQ(body->self(nullptr), body.body);
    IKrSurfaceBody* asked = nullptr;
    EXPECT_EQ(body->QueryInterface(IID_IKrSurfaceBody, reinterpret_cast<void**>(&asked)), S_OK);
    EXPECT_EQ(asked, body.body);
    asked->Release();
}

TEST_F(SurfaceBody, ExtrudedSquareHasSixPlaneFaces) {
    Body body;
    // An open outline is refused and leaves the body without faces; the same body then accepts the
    // closed one.
    EXPECT_EQ(body->extrude(square(10, false), nullptr, 10, 0, 1), E_INVALIDARG);
    EXPECT_EQ(body->faceCount(), 0);
    EXPECT_EQ(body->extrude(square(10, true), nullptr, 10, 0, 1), S_OK);
    EXPECT_EQ(body->faceCount(), 6);
    KrsArray<KrsEntityGeometry> faces;
    EXPECT_EQ(body->getFaces(faces), S_OK);
    // Four sides and two caps make the six faces, and the exact map shows that each was read back
    // as a plane segment.
    EXPECT_EQ(kindsOf(faces), (std::map<int32_t, int>{{kKrsPlaneSegment, 6}}));
}

TEST_F(SurfaceBody, OutlineClosedByItsLastVertexIsClosed) {
    krsPline3d outline = square(10, false);
    // The fifth vertex lies on the first while the closed flag stays false, so the outline counts
    // as closed by its points alone.
    outline.addVertex(KrGePoint3d(0, 0, 0));
    Body body;
    EXPECT_EQ(body->extrude(outline, nullptr, 5, 0, 2), S_OK);
    EXPECT_EQ(body->faceCount(), 6);
}

TEST_F(SurfaceBody, CylinderFaceHasItsHeightAndBase) {
    Body body;
    krsPline3d disc; // two half circles: bulge 1 each
    // A bulge is the tangent of a quarter of the arc's angle: for a half circle, tan(180/4
    // degrees) = 1. The two arcs between (10, 0) and (-10, 0) thus form a circle of radius 10
    // about the origin.
    disc.addVertex(KrGePoint3d(10, 0, 0), 1.0);
    disc.addVertex(KrGePoint3d(-10, 0, 0), 1.0);
    disc.setClosed(true);
    ASSERT_EQ(body->extrude(disc, nullptr, 30, 0, 1), S_OK);
    KrsArray<KrsEntityGeometry> faces;
    ASSERT_EQ(body->getFaces(faces), S_OK);
    const auto kinds = kindsOf(faces);
    // Since the map is keyed by type, count only tells that cylinder faces exist. The wall may
    // come as one face or as several, and the loop checks each of them.
    ASSERT_EQ(kinds.count(kKrsCylinderSegment), 1u);
    for (int i = 0; i < faces.GetSize(); ++i) {
        if (faces[i].geometryType() != kKrsCylinderSegment)
            continue;
        const krsCylinder* cylinder = faces[i].cylinderSegment();
        EXPECT_NEAR(cylinder->radius(), 10, 1e-9);
        EXPECT_NEAR(cylinder->height(), 30, 1e-9);
        EXPECT_NEAR(cylinder->origin().x, 0, 1e-9);
        EXPECT_NEAR(cylinder->origin().y, 0, 1e-9);
        // The axis may point up or down, so only its size along z is compared.
        EXPECT_NEAR(std::fabs(cylinder->axis().z), 1, 1e-9);
    }
}

TEST_F(SurfaceBody, BooleansTransformAndBoxes) {
    Body first, second;
    EXPECT_EQ(first->createBox(10, 10, 10), 0);
    EXPECT_EQ(second->createBox(10, 10, 10), 0);
    EXPECT_EQ(first->booleanOperation(second.body, 4), E_INVALIDARG);
    EXPECT_EQ(first->booleanOperation(nullptr, 1), E_INVALIDARG);
    KrGeMatrix3d shift;
    shift.setToTranslation(KrGeVector3d(5, 0, 0));
    // Moved by 5, the second box of width 10 still shares a slab 5 wide with the first, so the
    // boolean works on solids that truly overlap.
    EXPECT_EQ(second->transformBy(shift), 0);
    EXPECT_EQ(first->booleanOperation(second.body, 1), S_OK);
    // Only a lower bound, so the test does not depend on how the result's coplanar faces are
    // divided.
    EXPECT_GE(first->faceCount(), 6);
    EXPECT_EQ(first->createBox(-1, 1, 1), static_cast<int32_t>(Acad::eInvalidInput));
}

TEST_F(SurfaceBody, CloneHoldsACopyOfTheSolid) {
    Body body;
    ASSERT_EQ(body->extrude(square(4, true), nullptr, 2, 0, 1), S_OK);
    IKrSurfaceBody* copied = nullptr;
    ASSERT_EQ(body->clone(&copied), S_OK);
    Body copy(copied);
    EXPECT_NE(copy.body, body.body);
    EXPECT_EQ(copy->faceCount(), 6);
    // The copy is a solid of its own.
    KrGeMatrix3d shift;
    shift.setToTranslation(KrGeVector3d(100, 0, 0));
    copy->transformBy(shift);
    // The 4 x 4 copy was moved by 100 along x and no longer touches the original, so operation 2
    // leaves nothing. Had the move shifted the original too, the solids would still coincide.
    EXPECT_EQ(body->booleanOperation(copy.body, 2), S_OK);
    EXPECT_EQ(body->faceCount(), 0);
    EXPECT_EQ(body->clone(nullptr), E_POINTER);
}

TEST_F(SurfaceBody, OperationsTheBodyDoesNotOffer) {
    Body body;
    KrsArray<KrsEntityGeometry> list;
    // The dummy entry makes it visible that the call empties the list even though it answers
    // E_NOTIMPL.
    list.Add(KrsEntityGeometry());
    EXPECT_EQ(body->getEdges(list), E_NOTIMPL);
    EXPECT_EQ(list.GetSize(), 0);
    list.Add(KrsEntityGeometry());
    EXPECT_EQ(body->getSilhouette(KrGeVector3d::kZAxis, list), E_NOTIMPL);
    EXPECT_EQ(list.GetSize(), 0);
    KrsArray<KrGePoint3d> points;
    points.Add(KrGePoint3d());
    EXPECT_EQ(body->getVertices(points), E_NOTIMPL);
    EXPECT_EQ(points.GetSize(), 0);
    KrsEntityGeometry geometry;
    geometry.setPoint(KrGePoint3d(1, 2, 3));
    EXPECT_EQ(body->getGeometry(geometry), E_NOTIMPL);
    krsWorkID id;
    krsWorkIDArray parts;
    EXPECT_EQ(body->getSource(id, parts), E_NOTIMPL);
    for (HRESULT answer :
         {body->unavailable7(), body->unavailable8(), body->unavailable9(), body->unavailable11(),
          body->unavailable14(), body->unavailable18(), body->unavailable19()})
        EXPECT_EQ(answer, E_NOTIMPL);
}

} // namespace
} // namespace krs::test
