// Viewport transform and active view scale.
#include "geometry/KrsViewHelpers.h"

#include "kernel/KrsDocumentServices.h"

#include "KRSTypes/KrsFailure.h"

#include <algorithm>
#include <cmath>

namespace {

// Copies a viewport's view settings into a plain struct, closes the viewport, then builds the
// model-to-paper matrix from the copy alone. The active view's scale comes from the platform's
// view matrix instead, and the snap-marker size from the pixel density at one fixed point. None of
// the three functions returns an error: they fall back to an untouched matrix, 1.0 or 0.
struct ViewportView {
    AcGePoint2d viewCenter;
    AcGeVector3d direction;
    AcGePoint3d target;
    AcGePoint3d paperCenter;
    double viewHeight = 1, height = 1, width = 1, twist = 0, lensLength = 50;
    bool perspective = false;
};

// The view's frame: Z along the view direction, X = world Z x direction (world axes, X and Z reversed
// for a view looking up, when that is zero), Y = Z x X.
void viewAxes(const AcGeVector3d& direction, AcGeVector3d& x, AcGeVector3d& y, AcGeVector3d& z) {
    z = direction.normal();
    x = AcGeVector3d::kZAxis.crossProduct(direction);
    // A direction parallel to world Z leaves no cross product to normalise. The direction (0, 0,
    // -1) gives X = (-1, 0, 0), Y = (0, 1, 0), Z = (0, 0, -1), still right-handed.
    if (x.isZeroLength()) {
        const double sign = z.z < 0 ? -1.0 : 1.0;
        x = AcGeVector3d::kXAxis * sign;
        y = AcGeVector3d::kYAxis;
        z = AcGeVector3d::kZAxis * sign;
        return;
    }
    x.normalize();
    y = z.crossProduct(x);
}

AcGeMatrix3d viewportTransform(const ViewportView& v) {
    // Paper to view plane: scales about the paper centre, then moves that centre to the origin.
    // With viewHeight 100 and height 50, a point 10 right of the centre lands at x = 20.
    const AcGeMatrix3d a = AcGeMatrix3d::translation(AcGePoint3d::kOrigin - v.paperCenter) *
                           AcGeMatrix3d::scaling(v.viewHeight / v.height, v.paperCenter);
    AcGeVector3d x, y, z;
    viewAxes(v.direction, x, y, z);
    // View plane to world, the rightmost factor first: shift by the view centre, turn into the
    // view's axes, move to the target, then twist about the axis through the target.
    const AcGeMatrix3d b = AcGeMatrix3d::rotation(-v.twist, z, v.target) *
                           AcGeMatrix3d::translation(v.target - AcGePoint3d::kOrigin) *
                           AcGeMatrix3d().setCoordSystem(AcGePoint3d::kOrigin, x, y, z) *
                           AcGeMatrix3d::translation(AcGeVector3d(v.viewCenter.x, v.viewCenter.y, 0));
    AcGeMatrix3d p;
    if (v.perspective) {
        const double ratio = v.width / v.height;
        const double l = v.lensLength * v.viewHeight * std::sqrt(ratio * ratio + 1) / 42.0;
        const double d = v.direction.length();
        // The new w is (d - z) / l, so points at z = d - l keep their place. With l = 50 and d =
        // 100, z = 50 gives w = 1, while z = 0 gives w = 2 and halves x and y.
        p.entry[2][2] = (2 * l - d) / l;
        p.entry[2][3] = (d - l) * (d - l) / l;
        p.entry[3][2] = -1 / l;
        p.entry[3][3] = d / l;
    }
    // Applied right to left: world to view, perspective (identity for a parallel view), view to
    // paper.
    return a.inverse() * p * b.inverse();
}

} // namespace

void krsGetViewportTransform(AcDbObjectId viewportId, AcGeMatrix3d& matrix) {
    AcDbViewport* viewport = nullptr;
    if (acdbOpenObject(viewport, viewportId, AcDb::kForRead) != Acad::eOk)
        return;
    ViewportView view;
    view.viewCenter = viewport->viewCenter();
    view.direction = viewport->viewDirection();
    view.target = viewport->viewTarget();
    view.paperCenter = viewport->centerPoint();
    view.viewHeight = viewport->viewHeight();
    view.height = viewport->height();
    view.width = viewport->width();
    view.twist = viewport->twistAngle();
    view.perspective = viewport->isPerspectiveOn();
    view.lensLength = viewport->lensLength();
    viewport->close();
    // A viewport without a size (a new one) or without a view shows nothing: no transform.
    if (!(view.height > 0) || !(view.viewHeight > 0) || view.direction.isZeroLength())
        return;
    matrix = viewportTransform(view);
}

double krsGetActiveViewScale() {
    KrsDocumentServices* documents = krsDocumentServices();
    KrGeMatrix3d matrix;
    const KrsDocumentServices::ViewMatrixStatus status =
        documents ? documents->activeViewMatrix(matrix) : KrsDocumentServices::kNoActiveDocument;
    if (status == KrsDocumentServices::kNoActiveDocument) {
        krsLogError(E_FAIL, L"RETERRIF3 marco, expr: !pAD.p ", __FILE__, __LINE__);
        return 1.0;
    }
    if (status == KrsDocumentServices::kNoView) {
        krsLogError(E_FAIL, L"RETERRIF3 marco, expr: !pV.p ", __FILE__, __LINE__);
        return 1.0;
    }
    KrGePoint3d origin;
    KrGeVector3d x, y, z;
    matrix.getCoordSystem(origin, x, y, z);
    const double larger = std::max(x.length(), y.length());
    // A view that shows nothing has no scale; 1.0 as for a missing view rather than infinity.
    return larger > 0 ? 1.0 / larger : 1.0;
}

double krsGetOsnapGlyphSize(AcGiViewportDraw* viewportDraw) {
    if (!viewportDraw)
        return 0;
    AcGePoint2d pixels;
    viewportDraw->viewport().getNumPixelsInUnitSquare(AcGePoint3d(1, 1, 0), pixels, true);
    // The negated test also refuses a NaN, and keeps zero out of the division.
    if (!(pixels.y > 0))
        return 0;
    return acdbCustomOsnapManager()->osnapGlyphSize() / pixels.y;
}
