// Hatches: a pattern (or solid fill) over polyline loops.
#include "filers/field_list.h"

using namespace cadhost::db;

CADHOST_RX_DEFINE_MEMBERS(AcDbHatch)

Acad::ErrorStatus AcDbHatch::setPattern(HatchPatternType type, const ACHAR* name) {
    if (!name || !*name || type < kUserDefined || type > kCustomDefined)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    patternType_ = type;
    pattern_ = name;
    return Acad::eOk;
}
AcDbHatch::HatchPatternType AcDbHatch::patternType() const {
    return patternType_;
}
const ACHAR* AcDbHatch::patternName() const {
    return pattern_.c_str();
}
bool AcDbHatch::isSolidFill() const {
    return sameNameCi(pattern_, L"SOLID");
}
double AcDbHatch::patternScale() const {
    return scale_;
}
Acad::ErrorStatus AcDbHatch::setPatternScale(double scale) {
    if (!(scale > 0))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    scale_ = scale;
    return Acad::eOk;
}
double AcDbHatch::patternAngle() const {
    return angle_;
}
Acad::ErrorStatus AcDbHatch::setPatternAngle(double angle) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    angle_ = angle;
    return Acad::eOk;
}
double AcDbHatch::elevation() const {
    return elevation_;
}
Acad::ErrorStatus AcDbHatch::setElevation(double elevation) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    elevation_ = elevation;
    return Acad::eOk;
}
AcGeVector3d AcDbHatch::normal() const {
    return normal_;
}
Acad::ErrorStatus AcDbHatch::setNormal(const AcGeVector3d& n) {
    if (n.isZeroLength())
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    normal_ = n.normal();
    return Acad::eOk;
}
bool AcDbHatch::associative() const {
    return associative_;
}
Acad::ErrorStatus AcDbHatch::setAssociative(bool associative) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    associative_ = associative;
    return Acad::eOk;
}
int AcDbHatch::numLoops() const {
    return static_cast<int>(loops_.size());
}

Acad::ErrorStatus AcDbHatch::appendLoop(int loopType, const AcGePoint2dArray& vertices,
                                        const AcGeDoubleArray& bulges) {
    if (vertices.size() < 2 || (!bulges.empty() && bulges.size() != vertices.size()))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    loops_.push_back({loopType | kPolyline, vertices, bulges});
    return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::getLoopAt(int index, int& loopType, AcGePoint2dArray& vertices,
                                       AcGeDoubleArray& bulges) const {
    if (index < 0 || index >= numLoops())
        return Acad::eOutOfRange;
    const Loop& loop = loops_[size_t(index)];
    loopType = loop.type;
    vertices = loop.vertices;
    bulges = loop.bulges;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::removeLoopAt(int index) {
    if (index < 0 || index >= numLoops())
        return Acad::eOutOfRange;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    loops_.erase(loops_.begin() + index);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    for (const Loop& loop : loops_)
        for (const AcGePoint2d& p : loop.vertices)
            e.addPoint(AcGePoint3d(p.x, p.y, elevation_));
    return e.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::subTransformBy(const AcGeMatrix3d& m) {
    AcGeMatrix3d linear = m;
    linear.setTranslation(AcGeVector3d(0, 0, 0));
    if (!linear.isEqualTo(AcGeMatrix3d::kIdentity))
        return Acad::eNotApplicable;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    const AcGeVector3d t = m.translation();
    for (Loop& loop : loops_)
        for (AcGePoint2d& p : loop.vertices)
            p.set(p.x + t.x, p.y + t.y);
    elevation_ += t.z;
    return Acad::eOk;
}

namespace {
using Loops = std::vector<AcDbHatch::Loop>;

// DWG: a count, then each loop's type, vertex count, whether it has bulges, and its vertices (each
// with its bulge when it has them).
void fileLoops(const Loops& loops, AcDbDwgFiler* f) {
    f->writeInt32(static_cast<int32_t>(loops.size()));
    for (const AcDbHatch::Loop& loop : loops) {
        f->writeInt32(loop.type);
        f->writeInt32(static_cast<int32_t>(loop.vertices.size()));
        f->writeBool(!loop.bulges.empty());
        for (size_t i = 0; i < loop.vertices.size(); ++i) {
            f->writePoint2d(loop.vertices[i]);
            if (!loop.bulges.empty())
                f->writeDouble(loop.bulges[i]);
        }
    }
}
void readLoops(Loops& loops, AcDbDwgFiler* f) {
    int32_t count = 0;
    if (f->readInt32(&count) != Acad::eOk || !countFits(f, count))
        return;
    Loops read(static_cast<size_t>(count));
    for (AcDbHatch::Loop& loop : read) {
        int32_t n = 0;
        bool hasBulges = false;
        f->readInt32(&loop.type);
        f->readInt32(&n);
        f->readBool(&hasBulges);
        if (f->filerStatus() != Acad::eOk || !countFits(f, n))
            return;
        loop.vertices.resize(size_t(n));
        if (hasBulges)
            loop.bulges.resize(size_t(n));
        for (int32_t i = 0; i < n; ++i) {
            f->readPoint2d(&loop.vertices[size_t(i)]);
            if (hasBulges)
                f->readDouble(&loop.bulges[size_t(i)]);
        }
    }
    if (f->filerStatus() == Acad::eOk)
        loops = std::move(read);
}

// DXF: the loop count (91), then per loop its type (92), whether it has bulges (72), that it is
// closed (73), its vertex count (93), its vertices (10) with their bulges (42), and no source
// objects (97); the loops end at group 75.
void writeLoops(const Loops& loops, AcDbDxfFiler* f) {
    f->writeInt32(91, static_cast<int32_t>(loops.size()));
    for (const AcDbHatch::Loop& loop : loops) {
        f->writeInt32(92, loop.type | AcDbHatch::kPolyline);
        f->writeInt16(72, loop.bulges.empty() ? 0 : 1);
        f->writeInt16(73, 1);
        f->writeInt32(93, static_cast<int32_t>(loop.vertices.size()));
        for (size_t i = 0; i < loop.vertices.size(); ++i) {
            f->writePoint2d(10, loop.vertices[i]);
            if (!loop.bulges.empty())
                f->writeDouble(42, loop.bulges[i]);
        }
        f->writeInt32(97, 0);
    }
}
// A point (10) outside the loops is the hatch's elevation: it stays for the field list.
void takeLoops(Loops& loops, DxfGroups& groups) {
    Loops read;
    bool inLoops = false;
    takeGroups(groups, [&](const DxfItem& g) {
        switch (g.code) {
        case 91:
            inLoops = true;
            return true;
        case 75:
            inLoops = false;
            return true;
        case 92:
            read.push_back({int(g.integer), {}, {}});
            return true;
        case 10:
            if (!inLoops || read.empty())
                return false;
            read.back().vertices.push_back(AcGePoint2d(g.reals[0], g.reals[1]));
            return true;
        case 42:
            if (!read.empty())
                read.back().bulges.push_back(g.reals[0]);
            return true;
        default:
            return false;
        }
    });
    for (AcDbHatch::Loop& loop : read)
        if (!loop.bulges.empty() && loop.bulges.size() != loop.vertices.size())
            loop.bulges.clear();
    loops = std::move(read);
}
} // namespace

// Pattern angle and scale go to DXF for patterns only, not for a solid fill. A pattern type out of
// range reads as predefined.
template <> const FieldList& FieldsOf<AcDbHatch>::list() {
    using H = AcDbHatch;
    const auto pattern = [](const H& h) { return !h.isSolidFill(); };
    static const FieldList fields({
        marker(L"AcDbHatch"),
        field(10, Dxf::Elevation, 4, Dwg::Double, &H::elevation_),
        vector(210, 5, &H::normal_),
        text(2, 1, &H::pattern_),
        field(70, Dxf::Int16, kNotInDwg, Dwg::None,
              computed<H>([](const H& h) { return h.isSolidFill() ? 1 : 0; })),
        flag(71, 6, &H::associative_),
        part<H>(7, {.dwgOut = [](const H& h, AcDbDwgFiler* f) { fileLoops(h.loops_, f); },
                    .dwgIn = [](H& h, AcDbDwgFiler* f) { readLoops(h.loops_, f); },
                    .dxfOut = [](const H& h, AcDbDxfFiler* f) { writeLoops(h.loops_, f); },
                    .dxfIn = [](H& h, DxfGroups& groups, AcDbDxfFiler*) { takeLoops(h.loops_, groups); }}),
        constant(75, 0),
        int16(76, 0,
              via<H>([](const H& h) { return int(h.patternType_); },
                     [](H& h, int t) {
                         h.patternType_ = t >= H::kUserDefined && t <= H::kCustomDefined
                                              ? H::HatchPatternType(t)
                                              : H::kPreDefined;
                     })),
        writtenWhen<H>(pattern, angle(52, 3, &H::angle_)),
        writtenWhen<H>(pattern, real(41, 2, &H::scale_)),
        writtenWhen<H>(pattern, constant(77, 0)),
        writtenWhen<H>(pattern, constant(78, 0)),
        constant(98, Dxf::Int32, 0),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbHatch, AcDbEntity)
