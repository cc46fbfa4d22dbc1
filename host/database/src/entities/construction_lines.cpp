// Rays and infinite lines.
#include "filers/field_list.h"

using namespace cadhost::db;

// Defines rays and infinite lines, which share one form: a base point and a unit direction. A
// single macro writes the method bodies, the field list and the filing for both classes. The
// direction goes through setDirection when it is set and is normalized again after a transform, so
// both paths leave it at unit length.
CADHOST_RX_DEFINE_MEMBERS(AcDbRay)
CADHOST_RX_DEFINE_MEMBERS(AcDbXline)

namespace {
// Refuses a vector without direction, because it can't be normalized, and stores the rest at
// length 1: (0, 0, 5) is kept as (0, 0, 1). It is a template so that setField receives the line
// under its own class, and the member is passed in by reference by the class that has access to
// it.
template <class L> Acad::ErrorStatus setDirection(L* line, AcGeVector3d& member, const AcGeVector3d& v) {
    if (v.isZeroLength())
        return Acad::eInvalidInput;
    return cadhost::db::setField(line, member, v.normal());
}
} // namespace

// CLASS needs the members base_ and direction_, and MARKER is the wide string that opens its DXF
// groups. Comments in the body must keep the block form, since the joined lines would let a line
// comment swallow the rest. The transform normalizes the direction afterwards because a scale in
// the matrix changes its length.
#define CADHOST_DEFINE_CONSTRUCTION_LINE(CLASS, MARKER)                                                      \
    Acad::ErrorStatus CLASS::setBasePoint(const AcGePoint3d& p) {                                            \
        return cadhost::db::setField(this, base_, p);                                                        \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::setUnitDir(const AcGeVector3d& v) {                                             \
        return setDirection(this, direction_, v);                                                            \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::subGetGeomExtents(AcDbExtents& e) const {                                       \
        /* Both run to infinity: they have no extents (and leave a drawing's extents alone). */              \
        (void)e;                                                                                             \
        return Acad::eInvalidExtents;                                                                        \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::subTransformBy(const AcGeMatrix3d& m) {                                         \
        if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)                                      \
            return s;                                                                                        \
        base_.transformBy(m);                                                                                \
        direction_.transformBy(m);                                                                           \
        direction_.normalize();                                                                              \
        return Acad::eOk;                                                                                    \
    }                                                                                                        \
    template <> const FieldList& FieldsOf<CLASS>::list() {                                                   \
        static const FieldList fields({                                                                      \
            marker(MARKER),                                                                                  \
            point(10, 0, &CLASS::base_),                                                                     \
            vector(11, 1, &CLASS::direction_),                                                               \
        });                                                                                                  \
        return fields;                                                                                       \
    }                                                                                                        \
    CADHOST_DEFINE_FILING(CLASS, AcDbCurve)

// An expansion defines ordinary functions and a template specialization, so a class may be
// expanded once in the program; a second time would be a redefinition. A change to the macro body
// reaches both classes.
CADHOST_DEFINE_CONSTRUCTION_LINE(AcDbRay, L"AcDbRay")
CADHOST_DEFINE_CONSTRUCTION_LINE(AcDbXline, L"AcDbXline")
