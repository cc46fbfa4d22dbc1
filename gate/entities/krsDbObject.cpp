// The registration of krsDbObject and the host operations it answers from the platform object.
#include "entities/krsDbObject.h"

#include "geometry/KrsGeConversions.h"

#include "KRSGeometry/KrsEntityGeometry.h"

// Registers the host class under AcDbCurve and answers the host's close, erase, transform and
// curve queries from the platform object. The curve queries read the platform entity's cached
// geometry list, m_Geometry, through platformCurve(), and subTransformBy() moves that same list.
// Points and parameters are those of the found curve, converted between the host's and the
// platform's geometry types. A query that finds no curve returns eInvalidInput, or false from
// isClosed().
KRS_DEFINE_HOST_CLASS(krsDbObject, L"krsDbObject", L"AcDbCurve", KRS_PROXY_FLAGS, L"krsDbObject")

namespace {

constexpr double kTransformTolerance = 1e-4;

KrGePoint3d toKr(const AcGePoint3d& p) {
    return KrGePoint3d(p.x, p.y, p.z);
}

} // namespace

Acad::ErrorStatus krsDbObject::subClose() {
    const Acad::ErrorStatus status = AcDbCurve::subClose();
    if (status != Acad::eOk)
        return status;
    // Runs only once the host's own close has succeeded; a failing status goes back with onClose()
    // not called.
    onClose(this);
    return Acad::eOk;
}

// Only an erase opens the object for writing here; an unerase goes straight to the base class. The
// base must accept before onErase() runs, and its status then becomes the result.
Acad::ErrorStatus krsDbObject::subErase(bool erasing) {
    if (erasing)
        AcDbObject::assertWriteEnabled(true, true);
    const Acad::ErrorStatus status = AcDbCurve::subErase(erasing);
    if (status != Acad::eOk)
        return status;
    return onErase(erasing);
}

Acad::ErrorStatus krsDbObject::subTransformBy(const AcGeMatrix3d& matrix) {
    KrGeMatrix3d transform;
    // Copies the matrix as raw memory, so both matrix types must keep the same layout.
    krs::ge_layout::copyRaw(&transform, &matrix, 1);
    KrGeTol tolerance;
    tolerance.setEqualPoint(kTransformTolerance);
    tolerance.setEqualVector(kTransformTolerance);
    // Tested before the write assertion, so a refused matrix leaves the object untouched. A
    // rotation with scale 2, 2, 2 passes; scale 2, 1, 1 is refused.
    if (!transform.isUniScaledOrtho(tolerance))
        return KRS_E_CANNOT_SCALE_NON_UNIFORMLY;
    AcDbObject::assertWriteEnabled(true, true);
    if (!m_pDbObject)
        return Acad::eOk;
    // Set even when the cached geometry below stays as it is.
    m_pDbObject->m_lStatus |= KRS_OBJECT_HOST_CHANGED;
    if (IKrEntity* sink = platformEntity()) {
        KrGeMatrix3d own;
        // Only the sign of the result counts: any non-negative code, S_FALSE included, leaves the
        // cache alone, and the matrix received is not used.
        if (sink->getBlockTransform(own) < 0) // no placement of its own: the cached geometry moves
            for (int i = 0; i < sink->m_Geometry.GetSize(); ++i)
                sink->m_Geometry[i].transformBy(transform);
    }
    return Acad::eOk;
}

// The pointer leads into the entity's own geometry list: callers must not delete it or keep it
// past a change of that list. Entries without a curve are skipped, so a list of text, line, arc
// would give the line.
const KrGeCurve3d* krsDbObject::platformCurve() const {
    const IKrEntity* sink = platformEntity();
    if (!sink)
        return nullptr;
    for (int i = 0; i < sink->m_Geometry.GetSize(); ++i)
        if (const KrGeCurve3d* curve = sink->m_Geometry[i].curve())
            return curve;
    return nullptr;
}

bool krsDbObject::isClosed() const {
    const KrGeCurve3d* curve = platformCurve();
    return curve && curve->isClosed();
}

Acad::ErrorStatus krsDbObject::getStartParam(double& param) const {
    const KrGeCurve3d* curve = platformCurve();
    if (!curve)
        return Acad::eInvalidInput;
    // The bound is passed on unshifted: a curve over [2, 5] starts at 2, not 0.
    param = curve->interval().lowerBound();
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::getEndParam(double& param) const {
    const KrGeCurve3d* curve = platformCurve();
    if (!curve)
        return Acad::eInvalidInput;
    param = curve->interval().upperBound();
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::getStartPoint(AcGePoint3d& point) const {
    const KrGeCurve3d* curve = platformCurve();
    KrGePoint3d start;
    // hasStartPoint() both tests and fills the point; on refusal the caller's point stays
    // unchanged.
    if (!curve || !curve->hasStartPoint(start))
        return Acad::eInvalidInput;
    point = toAcGePoint3d(start);
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::getEndPoint(AcGePoint3d& point) const {
    const KrGeCurve3d* curve = platformCurve();
    KrGePoint3d end;
    if (!curve || !curve->hasEndPoint(end))
        return Acad::eInvalidInput;
    point = toAcGePoint3d(end);
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::getPointAtParam(double param, AcGePoint3d& point) const {
    const KrGeCurve3d* curve = platformCurve();
    if (!curve)
        return Acad::eInvalidInput;
    // The parameter is not checked against the curve's interval first.
    point = toAcGePoint3d(curve->evalPoint(param));
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::getParamAtPoint(const AcGePoint3d& point, double& param) const {
    const KrGeCurve3d* curve = platformCurve();
    if (!curve)
        return Acad::eInvalidInput;
    param = curve->paramOf(toKr(point));
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                                 bool extend) const {
    const KrGeCurve3d* curve = platformCurve();
    if (!curve)
        return Acad::eInvalidInput;
    // Comes after the curve test, so a missing curve is reported as eInvalidInput even when
    // extending.
    if (extend)
        return Acad::eNotImplementedYet;
    pointOnCurve = toAcGePoint3d(curve->closestPointTo(toKr(givenPoint)));
    return Acad::eOk;
}

// With a direction: the nearest point as seen along it. The platform geometry offers no projected
// nearest point, so this form answers that it cannot (the given point stays as the result) rather
// than reporting the given point as a point on the curve.
Acad::ErrorStatus krsDbObject::getClosestPointTo(const AcGePoint3d& givenPoint,
                                                 const AcGeVector3d& /*direction*/, AcGePoint3d& pointOnCurve,
                                                 bool /*extend*/) const {
    pointOnCurve = givenPoint;
    // The curve only decides which failure is returned; this form never gives eOk.
    return platformCurve() ? Acad::eNotImplementedYet : Acad::eInvalidInput;
}
