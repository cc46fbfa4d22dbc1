// Conversions between the platform's geometry values (KrGe, library KrGeL) and the host's (AcGe).
// The two libraries give points, vectors and matrices the same members in the same order (three,
// three, two and sixteen doubles), so values are copied as raw memory and references reinterpreted.
// Also here: the scalar-times-vector product the platform library lacks, and krsPolar2d.
#pragma once

#include "KrGeL.h"
#include "acge.h"
#include "krstempl/KrsArray.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace krs::ge_layout {
// Same size and member offsets: a reference to one may be read as the other.
template <class A, class B> constexpr bool sameShape3d() {
    return sizeof(A) == sizeof(B) && alignof(A) == alignof(B) && offsetof(A, x) == offsetof(B, x) &&
           offsetof(A, y) == offsetof(B, y) && offsetof(A, z) == offsetof(B, z);
}
template <class A, class B> constexpr bool sameShape2d() {
    return sizeof(A) == sizeof(B) && alignof(A) == alignof(B) && offsetof(A, x) == offsetof(B, x) &&
           offsetof(A, y) == offsetof(B, y);
}
static_assert(sameShape3d<KrGePoint3d, AcGePoint3d>() && sameShape3d<KrGeVector3d, AcGeVector3d>());
static_assert(sameShape2d<KrGePoint2d, AcGePoint2d>());
static_assert(sizeof(KrGeMatrix3d) == 128 && sizeof(AcGeMatrix3d) == 128);
static_assert(std::is_trivially_copyable_v<KrGePoint3d> && std::is_trivially_copyable_v<AcGePoint3d>);

// Copies count elements of one layout into the other as raw memory.
template <class To, class From> void copyRaw(To* to, const From* from, size_t count) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
    if (count > 0)
        std::memcpy(static_cast<void*>(to), from, count * sizeof(From));
}
} // namespace krs::ge_layout

// ---- values ----

inline AcGePoint3d toAcGePoint3d(const KrGePoint3d& p) {
    return AcGePoint3d(p.x, p.y, p.z);
}
inline AcGeVector3d toAcGeVector3d(const KrGeVector3d& v) {
    return AcGeVector3d(v.x, v.y, v.z);
}
inline AcGeMatrix3d toAcGeMatrix3d(const KrGeMatrix3d& m) {
    AcGeMatrix3d result;
    krs::ge_layout::copyRaw(&result, &m, 1);
    return result;
}
inline KrGeMatrix3d toKrGeMatrix3d(const AcGeMatrix3d& m) {
    KrGeMatrix3d result;
    krs::ge_layout::copyRaw(&result, &m, 1);
    return result;
}
// The x and y of a 3D point.
inline AcGePoint2d toAcGePoint2d(const KrGePoint3d& p) {
    return AcGePoint2d(p.x, p.y);
}
inline AcGePoint2d toAcGePoint2d(const KrGePoint2d& p) {
    return AcGePoint2d(p.x, p.y);
}

// ---- the same value seen as the other library's type (no copy) ----

inline AcGePoint3d& asAcGePoint3d(KrGePoint3d& p) {
    return reinterpret_cast<AcGePoint3d&>(p);
}
inline const AcGePoint3d& asAcGePoint3d(const KrGePoint3d& p) {
    return reinterpret_cast<const AcGePoint3d&>(p);
}
inline KrGePoint3d& asKrGePoint3d(AcGePoint3d& p) {
    return reinterpret_cast<KrGePoint3d&>(p);
}
inline const KrGePoint3d& asKrGePoint3d(const AcGePoint3d& p) {
    return reinterpret_cast<const KrGePoint3d&>(p);
}
inline KrGeVector3d& asKrGeVector3d(AcGeVector3d& v) {
    return reinterpret_cast<KrGeVector3d&>(v);
}
inline const KrGeVector3d& asKrGeVector3d(const AcGeVector3d& v) {
    return reinterpret_cast<const KrGeVector3d&>(v);
}
inline AcGePoint2d& asAcGePoint2d(KrGePoint2d& p) {
    return reinterpret_cast<AcGePoint2d&>(p);
}
inline const AcGePoint2d& asAcGePoint2d(const KrGePoint2d& p) {
    return reinterpret_cast<const AcGePoint2d&>(p);
}
inline KrGePoint2d& asKrGePoint2d(AcGePoint2d& p) {
    return reinterpret_cast<KrGePoint2d&>(p);
}
inline const KrGePoint2d& asKrGePoint2d(const AcGePoint2d& p) {
    return reinterpret_cast<const KrGePoint2d&>(p);
}

// ---- arithmetic ----

namespace krsge {
// Scalar times vector for the platform's vectors (found by argument-dependent lookup), as the host's
// library has it for its own.
inline GeVector3dT<KrGeTag> operator*(double s, const GeVector3dT<KrGeTag>& v) {
    return GeVector3dT<KrGeTag>(s * v.x, s * v.y, s * v.z);
}
} // namespace krsge

// out = centre + distance * (cos angle, sin angle); out may be the centre itself.
template <class Tag>
krsge::GePoint2dT<Tag>& krsPolar2d(krsge::GePoint2dT<Tag>& out, const krsge::GePoint2dT<Tag>& centre,
                                   double angle, double distance) {
    const double x = centre.x + distance * std::cos(angle);
    const double y = centre.y + distance * std::sin(angle);
    return out.set(x, y);
}

// ---- arrays: the target takes the source's count, then the elements are copied as raw memory ----

namespace krs::ge_layout {
// A platform array that refused the size (its own report) keeps what it had and gets nothing.
template <class To, class From> void copyIntoKrsArray(KrsArray<To>& to, const From* from, size_t count) {
    to.SetSize(static_cast<intptr_t>(count));
    if (static_cast<size_t>(to.GetSize()) == count)
        copyRaw(to.GetData(), from, count);
}
} // namespace krs::ge_layout

inline void krsCopyArray(const AcGePoint3dArray& from, KrsArray<KrGePoint3d>& to) {
    krs::ge_layout::copyIntoKrsArray(to, from.data(), from.size());
}
inline void krsCopyArray(const KrsArray<KrGePoint3d>& from, AcGePoint3dArray& to) {
    to.resize(static_cast<size_t>(from.GetSize()));
    krs::ge_layout::copyRaw(to.data(), from.GetData(), to.size());
}
inline void krsCopyArray(const AcGeDoubleArray& from, KrsArray<double>& to) {
    krs::ge_layout::copyIntoKrsArray(to, from.data(), from.size());
}
inline void krsCopyArray(const KrsArray<double>& from, AcGeDoubleArray& to) {
    to.resize(static_cast<size_t>(from.GetSize()));
    krs::ge_layout::copyRaw(to.data(), from.GetData(), to.size());
}
inline void krsCopyArray(const AcGeKnotVector& from, KrsArray<double>& to) {
    krs::ge_layout::copyIntoKrsArray(to, from.data(), static_cast<size_t>(from.length()));
}
inline void krsCopyArray(const KrsArray<double>& from, AcGeKnotVector& to) {
    to.setLogicalLength(from.GetSize());
    krs::ge_layout::copyRaw(to.data(), from.GetData(), static_cast<size_t>(to.length()));
}
