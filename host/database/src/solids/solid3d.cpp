// 3D solids: primitives, extrusion of regions, booleans, mass properties, drawing and filing.
#include "solids/brep_topology.h"
#include "solids/modeler_data.h"

#include <cmath>

using namespace cadhost::db;
using cadhost::db::solids::BoolOp;
using cadhost::db::solids::combine;
using cadhost::db::solids::extrudeRegion;
using cadhost::db::solids::Facet;
using cadhost::db::solids::makeBox;
using cadhost::db::solids::makeFrustum;
using cadhost::db::solids::makeSphere;
using cadhost::db::solids::makeTorus;
using cadhost::db::solids::readModelerDwg;
using cadhost::db::solids::readModelerDxf;
using cadhost::db::solids::readSolidRecord;
using cadhost::db::solids::SolidIntegrals;
using cadhost::db::solids::solidIntegrals;
using cadhost::db::solids::solidRecord;
using cadhost::db::solids::SolidShape;
using cadhost::db::solids::Topology;
using cadhost::db::solids::topologyOf;
using cadhost::db::solids::transformSolid;
using cadhost::db::solids::writeModelerDwg;
using cadhost::db::solids::writeModelerDxf;

CADHOST_RX_DEFINE_MEMBERS(AcDb3dSolid)

AcDb3dSolid::AcDb3dSolid() : shape_(std::make_unique<SolidShape>()) {}
AcDb3dSolid::~AcDb3dSolid() = default;

namespace {

// The finite test also rejects NaN and infinity, so that neither reaches the primitives.
bool solidSizeOk(double v) {
    return std::isfinite(v) && v > 0;
}

// A matrix that keeps shapes: a rotation, mirror, uniform scale and translation.
bool keepsSolidShapes(const AcGeMatrix3d& m) {
    // The images of the three unit axes show all that the matrix does apart from translation.
    AcGeVector3d axes[3] = {AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, 1)};
    for (AcGeVector3d& a : axes)
        a.transformBy(m);
    const double s = axes[0].length();
    if (s < 1e-12)
        return false;
    // The pairs are xy, yz and zx. All three images must have equal length and be mutually
    // perpendicular; a scale of (2,2,3) fails because 3 differs from 2. A mirror passes, as
    // lengths and right angles do not show handedness.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(axes[i].length() - s) > 1e-9 * s ||
            std::fabs(axes[i].dotProduct(axes[(i + 1) % 3])) > 1e-9 * s * s)
            return false;
    return true;
}

// The eigenvalues and eigenvectors of a symmetric 3x3 matrix (Jacobi rotations).
void symmetricEigen(double a[3][3], double values[3], AcGeVector3d vectors[3]) {
    // Starts as the identity and collects every rotation, so its columns end up as the
    // eigenvectors.
    double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
        // Stops once the off-diagonal part is negligible beside the diagonal. The 1e-300 keeps the
        // limit above zero, so that an all-zero matrix stops at once.
        if (off < 1e-15 * (std::fabs(a[0][0]) + std::fabs(a[1][1]) + std::fabs(a[2][2]) + 1e-300))
            break;
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q) {
                // This entry is the divisor of theta below, and a zero needs no rotation.
                if (a[p][q] == 0)
                    continue;
                const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                // Picks the smaller of the two rotations that clear a[p][q], at most 45 degrees.
                // With 2 and 2 on the diagonal and 1 beside them, theta is 0 and t is 1, and the
                // diagonal becomes 1 and 3.
                const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                // The columns and then the rows must both be turned, or the matrix would lose its
                // symmetry and its eigenvalues. The old pair is saved first because both new
                // values need it.
                for (int k = 0; k < 3; ++k) { // columns p and q
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq, a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) { // rows p and q
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk, a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq, v[k][q] = s * vkp + c * vkq;
                }
            }
    }
    // The values are not sorted; values[i] belongs to vectors[i], which is column i of v.
    for (int i = 0; i < 3; ++i) {
        values[i] = a[i][i];
        vectors[i].set(v[0][i], v[1][i], v[2][i]);
    }
}

std::vector<std::string> solidRecordOf(const SolidShape* shape) {
    return shape ? solidRecord(*shape) : std::vector<std::string>();
}

} // namespace

// The common end of the create methods, extrude and booleanOper. If the solid is not open for
// writing, it stays unchanged. Otherwise the foreign data is dropped along with the old shape,
// since it would no longer describe this solid.
Acad::ErrorStatus AcDb3dSolid::take(SolidShape shape) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    shape_ = std::make_unique<SolidShape>(std::move(shape));
    data_.foreign.clear();
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dSolid::createBox(double x, double y, double z) {
    if (!solidSizeOk(x) || !solidSizeOk(y) || !solidSizeOk(z))
        return Acad::eInvalidInput;
    return take(makeBox(x, y, z));
}
Acad::ErrorStatus AcDb3dSolid::createSphere(double radius) {
    if (!solidSizeOk(radius))
        return Acad::eInvalidInput;
    return take(makeSphere(radius));
}
Acad::ErrorStatus AcDb3dSolid::createFrustum(double height, double xRadius, double yRadius,
                                             double topXRadius) {
    // A top radius of zero is allowed and gives a cone with an apex, while the height and base
    // radius must be positive.
    if (!solidSizeOk(height) || !solidSizeOk(xRadius) || !std::isfinite(topXRadius) || topXRadius < 0)
        return Acad::eInvalidInput;
    if (yRadius != xRadius) // elliptical frustums are not modelled
        return Acad::eNotImplementedYet;
    SolidShape shape = makeFrustum(height, xRadius, topXRadius);
    // Moves the shape down by half its height, so a height of 10 shifts it by -5 along z.
    transformSolid(shape, AcGeMatrix3d::translation(AcGeVector3d(0, 0, -height / 2)));
    return take(std::move(shape));
}
Acad::ErrorStatus AcDb3dSolid::createTorus(double majorRadius, double minorRadius) {
    // The tube must stay clear of the axis, so equal radii are refused too.
    if (!solidSizeOk(majorRadius) || !solidSizeOk(minorRadius) || minorRadius >= majorRadius)
        return Acad::eInvalidInput;
    return take(makeTorus(majorRadius, minorRadius));
}

Acad::ErrorStatus AcDb3dSolid::extrude(const AcDbRegion* region, double height, double taperAngle) {
    // A negative height is accepted; only zero, which would enclose no volume, is refused.
    if (!region || !std::isfinite(height) || height == 0 || !std::isfinite(taperAngle))
        return Acad::eInvalidInput;
    if (region->isNull())
        return Acad::eNotApplicable;
    if (taperAngle != 0)
        return Acad::eNotImplementedYet;
    return take(extrudeRegion(*region->shape(), height));
}

// The result replaces this solid's shape and the other solid is left empty. Everything that can be
// refused is tested before either solid changes.
Acad::ErrorStatus AcDb3dSolid::booleanOper(AcDb::BoolOperType operation, AcDb3dSolid* solid) {
    if (!solid || solid == this)
        return Acad::eInvalidInput;
    if (operation != AcDb::kBoolUnite && operation != AcDb::kBoolIntersect &&
        operation != AcDb::kBoolSubtract)
        return Acad::eInvalidInput;
    // A solid whose data could not be read into a shape has a null pointer here, unlike an empty
    // solid, which may take part.
    if (!shape() || !solid->shape())
        return Acad::eNotApplicable;
    // Checked before combining, because the other solid is emptied at the end; a failure later
    // would leave this solid changed and the other intact.
    if (Acad::ErrorStatus s = solid->assertWriteEnabled(); s != Acad::eOk)
        return s;
    // The cast carries the number over, so BoolOp and AcDb::BoolOperType must keep the same
    // numbering.
    SolidShape result = combine(*shape_, *solid->shape_, BoolOp(int(operation)));
    if (Acad::ErrorStatus s = take(std::move(result)); s != Acad::eOk)
        return s;
    // An empty shape rather than a null pointer, so the solid still counts as readable and can be
    // given a new shape.
    solid->shape_ = std::make_unique<SolidShape>();
    return Acad::eOk;
}

// The solid keeps ownership. The pointer goes stale as soon as take or a read from file replaces
// the shape.
const SolidShape* AcDb3dSolid::shape() const {
    assertReadEnabled();
    return shape_.get();
}
bool AcDb3dSolid::isNull() const {
    return !shape() || shape_->empty();
}

Acad::ErrorStatus AcDb3dSolid::getMassProp(double& volume, AcGePoint3d& centroid, double momInertia[3],
                                           double prodInertia[3], double prinMoments[3],
                                           AcGeVector3d prinAxes[3], double radiiGyration[3],
                                           AcDbExtents& extents) const {
    if (isNull())
        return Acad::eNotApplicable;
    const SolidIntegrals in = solidIntegrals(*shape_);
    volume = in.volume, centroid = in.centroid;
    const double xx = in.second[0], yy = in.second[1], zz = in.second[2];
    // The moment about an axis sums the squares of the other two coordinates. These moments and
    // the products below are about the origin, while the principal moments are about the centroid.
    momInertia[0] = yy + zz, momInertia[1] = zz + xx, momInertia[2] = xx + yy;
    prodInertia[0] = in.second[3], prodInertia[1] = in.second[4], prodInertia[2] = in.second[5];
    // About the centroid (the mesh's own volume carries the second moments there).
    const double meshVolume = [&] {
        // Works on a copy, since the solid must keep its exact values. Without them,
        // solidIntegrals gives the volume that matches the second moments.
        SolidShape plain = *shape_;
        plain.exact.reset();
        return solidIntegrals(plain).volume;
    }();
    const AcGePoint3d c = centroid;
    // The parallel axis theorem. For a cube of side 2 with a corner at the origin, xx is 32/3, the
    // volume 8 and c.x 1, which leaves 8/3 about the centroid.
    const double cxx = xx - meshVolume * c.x * c.x, cyy = yy - meshVolume * c.y * c.y,
                 czz = zz - meshVolume * c.z * c.z;
    const double cxy = in.second[3] - meshVolume * c.x * c.y, cyz = in.second[4] - meshVolume * c.y * c.z,
                 czx = in.second[5] - meshVolume * c.z * c.x;
    // The products enter the inertia tensor with a minus sign. symmetricEigen overwrites this
    // array, so it is built for that call alone.
    double tensor[3][3] = {{cyy + czz, -cxy, -czx}, {-cxy, czz + cxx, -cyz}, {-czx, -cyz, cxx + cyy}};
    symmetricEigen(tensor, prinMoments, prinAxes);
    for (int i = 0; i < 3; ++i)
        radiiGyration[i] = volume > 0 ? std::sqrt(std::fabs(momInertia[i]) / volume) : 0;
    // The other results are already filled in by now, even if the extents fail.
    return getGeomExtents(extents);
}

Acad::ErrorStatus AcDb3dSolid::getArea(double& area) const {
    if (isNull())
        return Acad::eNotApplicable;
    // The topology is worked out anew on each call, so it cannot lag behind the shape, but
    // repeated calls repeat the cost.
    const Topology t = topologyOf(*shape_);
    area = 0;
    for (const Topology::Face& face : t.faces)
        area += face.area;
    return Acad::eOk;
}

bool AcDb3dSolid::subWorldDraw(AcGiWorldDraw* wd) {
    if (isNull())
        return true;
    // The wireframe: every edge (curved faces show no lines of their own).
    const Topology t = topologyOf(*shape_);
    for (const Topology::Edge& edge : t.edges)
        wd->geometry().polyline(uint32_t(edge.points.size()), edge.points.data());
    return true;
}

Acad::ErrorStatus AcDb3dSolid::subGetGeomExtents(AcDbExtents& extents) const {
    // Cleared first, so the caller's old extents never mix in, even when the solid is null and the
    // call fails.
    extents = AcDbExtents();
    if (isNull())
        return Acad::eInvalidExtents;
    for (const Facet& facet : shape_->facets)
        for (const AcGePoint3d& p : facet.points)
            extents.addPoint(p);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dSolid::subTransformBy(const AcGeMatrix3d& m) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    if (!shape_)
        return Acad::eNotApplicable; // another modeler's data is kept as it is
    // Curved faces would not survive a skewed or uneven scale, so such a matrix is refused before
    // the shape is touched.
    if (!keepsSolidShapes(m))
        return Acad::eCannotScaleNonUniformly;
    transformSolid(*shape_, m);
    return Acad::eOk;
}

template <> const FieldList& FieldsOf<AcDb3dSolid>::list() {
    using S = AcDb3dSolid;
    // Built once, on first use, and shared by all solids, so the callbacks get the solid as an
    // argument and hold no state.
    static const FieldList fields({
        marker(L"AcDbModelerGeometry"),
        part<S>(0, {.dwgOut =
                        [](const S& s, AcDbDwgFiler* f) {
                            // The last argument tells an absent shape from a present one, which
                            // the empty list returned for a null shape would not state by itself.
                            writeModelerDwg(f, s.data_, solidRecordOf(s.shape_.get()), s.shape_ != nullptr);
                        },
                    .dwgIn =
                        [](S& s, AcDbDwgFiler* f) {
                            std::vector<std::string> lines;
                            SolidShape shape;
                            // The lines must be read before they can be parsed, and the shape is
                            // built in a local, so a record that fails half way never reaches the
                            // solid. On failure the pointer becomes null, which the other methods
                            // treat as a solid they cannot edit.
                            if (readModelerDwg(f, s.data_, lines) && readSolidRecord(lines, shape))
                                s.shape_ = std::make_unique<SolidShape>(std::move(shape));
                            else
                                s.shape_.reset();
                        },
                    .dxfOut =
                        [](const S& s, AcDbDxfFiler* f) {
                            writeModelerDxf(f, s.data_, solidRecordOf(s.shape_.get()), s.shape_ != nullptr);
                        },
                    .dxfIn =
                        [](S& s, DxfGroups& groups, AcDbDxfFiler*) {
                            SolidShape shape;
                            if (readSolidRecord(readModelerDxf(groups, s.data_), shape)) {
                                s.shape_ = std::make_unique<SolidShape>(std::move(shape));
                                // With a readable shape in hand the foreign data is not needed; on
                                // failure it stays, so that it can be written back.
                                s.data_.foreign.clear();
                            } else {
                                s.shape_.reset();
                            }
                        }}),
        optionalMarker(L"AcDb3dSolid"),
        field(350, Dxf::Handle, 1, Dwg::SoftPointer, &S::history_),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDb3dSolid, AcDbEntity)
