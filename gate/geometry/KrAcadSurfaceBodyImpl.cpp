// The gate's solid body over a host 3D solid.
#include "geometry/KrAcadSurfaceBodyImpl.h"

#include "geometry/KrsGeConversions.h"

#include "db_all.h"
#include "krsGeomRecords.h"
#include "krsPline3d.h"

#include <cmath>
#include <memory>

namespace {

KrGePoint3d krPoint(const AcGePoint3d& p) {
    return asKrGePoint3d(p);
}
KrGeVector3d krVector(const AcGeVector3d& v) {
    return asKrGeVector3d(v);
}

// One face's surface as a platform segment; false for a surface kind the platform has none of.
bool surfaceSegment(const AcBrSurface& surface, KrsEntityGeometry& geometry) {
    // The axis must have unit length, since the cases below move points along it by a height and
    // project onto it.
    const KrGeVector3d axis = krVector(surface.axis).normal();
    const double h1 = surface.lowerHeight, h2 = surface.upperHeight;
    switch (surface.type) {
    case AcBrSurface::kPlane: {
        AcGePoint3d origin;
        AcGeVector3d u, v;
        surface.plane().getCoordSystem(origin, u, v);
        geometry.createContent(kKrsPlaneSegment);
        geometry.planeSegment()->set(krPoint(origin), krVector(u), krVector(v));
        return true;
    }
    case AcBrSurface::kSphere:
        geometry.createContent(kKrsSphereSegment);
        // Only the surface's own data goes over, here as in the other cases: a sphere face cut by
        // edges still gives the whole sphere.
        geometry.sphereSegment()->setData(krPoint(surface.origin), surface.radius);
        return true;
    case AcBrSurface::kCylinder:
        geometry.createContent(kKrsCylinderSegment);
        // The base centre lies at the lower height along the axis: origin (0, 0, 0), axis Z and
        // heights -2 and 3 give base (0, 0, -2) and height 5.
        geometry.cylinderSegment()->setData(krPoint(surface.origin) + axis * h1, krVector(surface.axis),
                                            surface.radius, std::fabs(h2 - h1));
        return true;
    case AcBrSurface::kTorus: {
        // The reference axis brought into the plane normal to the symmetry axis.
        KrGeVector3d reference = krVector(surface.refAxis);
        // Taking away the part along the axis leaves the in-plane direction: axis (0, 0, 1) and
        // reference (1, 0, 1) give (1, 0, 0). The start and end angles count from it.
        reference = (reference - axis * reference.dotProduct(axis)).normal();
        const KrGeCircArc3d circle(krPoint(surface.origin), axis, reference, surface.radius,
                                   surface.startAngle, surface.endAngle);
        geometry.createContent(kKrsTorusSegment);
        geometry.torusSegment()->setData(circle, surface.secondRadius);
        return true;
    }
    case AcBrSurface::kCone:
        geometry.createContent(kKrsConeSegment);
        geometry.coneSegment()->setData(krPoint(surface.origin) + axis * h1, krVector(surface.axis),
                                        surface.radius, std::fabs(h2 - h1));
        return true;
    }
    return false;
}

} // namespace

// m_pSolid is set from construction to destruction, so the methods use it without a null check;
// only clone puts another solid in its place.
KrAcadSurfaceBodyImpl::KrAcadSurfaceBodyImpl() : m_pSolid(new AcDb3dSolid) {
    KRS_REGISTER_CLASS_ID(KrAcadSurfaceBodyImpl, IID_KrAcadSurfaceBodyImpl);
}

KrAcadSurfaceBodyImpl::~KrAcadSurfaceBodyImpl() {
    delete m_pSolid;
}

HRESULT KrAcadSurfaceBodyImpl::clone(IKrSurfaceBody** copy) {
    if (!copy)
        return E_POINTER;
    auto* body = new KrAcadSurfaceBodyImpl;
    // The copy holds a copy of this body's solid (a body that only answered itself would lose it).
    if (auto* solidCopy = static_cast<AcDb3dSolid*>(m_pSolid->clone())) {
        // The constructor has already given the new body an empty solid, which would leak if its
        // pointer were just overwritten.
        delete body->m_pSolid;
        body->m_pSolid = solidCopy;
    }
    *copy = body->self(this);
    return S_OK;
}

// The host's status goes back as a plain number, 0 (Acad::eOk) for success, not as an HRESULT;
// transformBy does the same.
int32_t KrAcadSurfaceBodyImpl::createBox(double xSize, double ySize, double zSize) {
    return m_pSolid->createBox(xSize, ySize, zSize);
}

HRESULT KrAcadSurfaceBodyImpl::booleanOperation(IKrSurfaceBody* other, int32_t kind) {
    auto* body =
        other ? static_cast<KrAcadSurfaceBodyImpl*>(other->getInterface(IID_KrAcadSurfaceBodyImpl)) : nullptr;
    if (!body || kind < 1 || kind > 3)
        return E_INVALIDARG;
    // The host counts its operations from 0: kind 1 unites, 2 intersects and 3 subtracts the other
    // solid from this one.
    const auto operation = static_cast<AcDb::BoolOperType>(kind - 1);
    // The other body's solid itself goes in, not a copy, so whatever the host does to its operand
    // shows in that body afterwards.
    return m_pSolid->booleanOper(operation, body->m_pSolid) == Acad::eOk ? S_OK : E_FAIL;
}

HRESULT KrAcadSurfaceBodyImpl::getEdges(KrsArray<KrsEntityGeometry>& edges) {
    edges.RemoveAll();
    return E_NOTIMPL;
}

HRESULT KrAcadSurfaceBodyImpl::getFaces(KrsArray<KrsEntityGeometry>& faces) {
    faces.RemoveAll();
    AcBrBrep brep;
    AcBrBrepFaceTraverser traverser;
    if (brep.set(*m_pSolid) != Acad::eOk || traverser.setBrep(brep) != Acad::eOk)
        return E_FAIL;
    // A failure partway leaves the faces added so far in the array, so its contents are complete
    // only with S_OK.
    for (; !traverser.done(); traverser.next()) {
        AcBrFace face;
        AcBrSurface::Type type = AcBrSurface::kPlane;
        AcBrSurface surface;
        if (traverser.getFace(face) != Acad::eOk || face.getSurfaceType(type) != Acad::eOk ||
            face.getSurface(surface) != Acad::eOk)
            return E_FAIL;
        KrsEntityGeometry geometry;
        // A skipped face leaves no gap, so the array can be shorter than faceCount: six planes and
        // one spline surface give 6 entries against a count of 7.
        if (surfaceSegment(surface, geometry))
            faces.Add(geometry);
    }
    return S_OK;
}

HRESULT KrAcadSurfaceBodyImpl::getSilhouette(const KrGeVector3d&, KrsArray<KrsEntityGeometry>& curves) {
    curves.RemoveAll();
    return E_NOTIMPL;
}

int32_t KrAcadSurfaceBodyImpl::transformBy(const KrGeMatrix3d& matrix) {
    return m_pSolid->transformBy(toAcGeMatrix3d(matrix));
}

int32_t KrAcadSurfaceBodyImpl::faceCount() {
    AcBrBrep brep;
    AcBrBrepFaceTraverser traverser;
    if (brep.set(*m_pSolid) != Acad::eOk || traverser.setBrep(brep) != Acad::eOk)
        return 0;
    int32_t count = 0;
    // Each successful step adds one. A failed step gives 0 as well, so 0 does not prove that the
    // solid is empty.
    for (; !traverser.done(); ++count)
        if (traverser.next() != Acad::eOk)
            return 0;
    return count;
}

HRESULT KrAcadSurfaceBodyImpl::getVertices(KrsArray<KrGePoint3d>& points) {
    points.RemoveAll();
    return E_NOTIMPL;
}

HRESULT KrAcadSurfaceBodyImpl::extrude(const krsPline3d& outline, void*, double height, double taper,
                                       int32_t direction) {
    if (!outline.isClosed())
        return E_INVALIDARG;
    AcDbPolyline polyline;
    int count = outline.numVerts();
    // A last vertex on the first closes the outline already: the closed polyline needs it once.
    if (count > 1 && outline.vertexAt(0).isEqualTo(outline.vertexAt(count - 1), gDefPolTol))
        --count;
    // The outline's z is dropped. A bulge belongs to the segment that starts at its vertex, so
    // leaving out a repeated last vertex loses only a segment of no length: of five such vertices,
    // 0 to 3 go in.
    for (int i = 0; i < count; ++i) {
        const KrGePoint3d point = outline.vertexAt(i);
        if (polyline.addVertexAt(static_cast<unsigned>(i), AcGePoint2d(point.x, point.y), outline.bulgeAt(i),
                                 -1, -1) != Acad::eOk)
            return E_FAIL;
    }
    polyline.setClosed(true);
    AcDbVoidPtrArray curves;
    curves.push_back(&polyline);
    AcDbVoidPtrArray regions;
    const bool made = AcDbRegion::createFromCurves(curves, regions) == Acad::eOk;
    std::unique_ptr<AcDbRegion> region;
    // The regions are the caller's to free. The loop runs before the result is tested, so it also
    // frees those of a failed call; with two regions both are deleted and region stays null.
    for (int i = 0; i < static_cast<int>(regions.size()); ++i) {
        auto* each = static_cast<AcDbRegion*>(regions[i]);
        if (i == 0 && static_cast<int>(regions.size()) == 1)
            region.reset(each);
        else
            delete each;
    }
    if (!made || !region)
        return E_FAIL;
    // From the XY plane into the plane's own system, Z = X x Y (against it for direction 2).
    const AcGeVector3d x = AcGeVector3d::kXAxis, y = AcGeVector3d::kYAxis;
    // With z at (0, 0, 1) the matrix below is the identity; direction 2 makes it (0, 0, -1), which
    // reverses Z and keeps X and Y.
    AcGeVector3d z = x.crossProduct(y);
    if (direction == 2)
        z = -z;
    AcGeMatrix3d toPlane;
    toPlane.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                               AcGeVector3d::kZAxis, AcGePoint3d::kOrigin, x, y, z);
    region->transformBy(toPlane);
    // The body's solid is first touched here, so the earlier returns leave it as it was.
    return m_pSolid->extrude(region.get(), height, taper) == Acad::eOk ? S_OK : E_FAIL;
}

HRESULT KrAcadSurfaceBodyImpl::getGeometry(KrsEntityGeometry& geometry) {
    geometry.setNull();
    return E_NOTIMPL;
}

HRESULT KrAcadSurfaceBodyImpl::getSource(krsWorkID& id, krsWorkIDArray& parts) {
    id = krsNullWorkID;
    parts.RemoveAll();
    return E_NOTIMPL;
}
