// Hatches: a pattern (or solid fill) over polyline loops.
#include "db_internal.h"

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

Acad::ErrorStatus AcDbHatch::dwgOutFields(AcDbDwgFiler* f) const {
    AcDbEntity::dwgOutFields(f);
    f->writeInt32(patternType_);
    f->writeString(pattern_);
    f->writeDouble(scale_);
    f->writeDouble(angle_);
    f->writeDouble(elevation_);
    f->writeVector3d(normal_);
    f->writeBool(associative_);
    f->writeInt32(static_cast<int32_t>(loops_.size()));
    for (const Loop& loop : loops_) {
        f->writeInt32(loop.type);
        f->writeInt32(static_cast<int32_t>(loop.vertices.size()));
        f->writeBool(!loop.bulges.empty());
        for (size_t i = 0; i < loop.vertices.size(); ++i) {
            f->writePoint2d(loop.vertices[i]);
            if (!loop.bulges.empty())
                f->writeDouble(loop.bulges[i]);
        }
    }
    return f->filerStatus();
}

Acad::ErrorStatus AcDbHatch::dwgInFields(AcDbDwgFiler* f) {
    if (AcDbEntity::dwgInFields(f) != Acad::eOk)
        return f->filerStatus();
    int32_t type = 0, count = 0;
    f->readInt32(&type);
    f->readString(pattern_);
    f->readDouble(&scale_);
    f->readDouble(&angle_);
    f->readDouble(&elevation_);
    f->readVector3d(&normal_);
    f->readBool(&associative_);
    f->readInt32(&count);
    patternType_ = type >= kUserDefined && type <= kCustomDefined ? HatchPatternType(type) : kPreDefined;
    if (f->filerStatus() != Acad::eOk || !countFits(f, count))
        return f->filerStatus();
    std::vector<Loop> loops(static_cast<size_t>(count));
    for (Loop& loop : loops) {
        int32_t n = 0;
        bool hasBulges = false;
        f->readInt32(&loop.type);
        f->readInt32(&n);
        f->readBool(&hasBulges);
        if (f->filerStatus() != Acad::eOk || !countFits(f, n))
            return f->filerStatus();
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
        loops_ = std::move(loops);
    return f->filerStatus();
}

Acad::ErrorStatus AcDbHatch::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbEntity::dxfOutFields(f);
    f->writeSubclass(L"AcDbHatch");
    f->writePoint3d(10, AcGePoint3d(0, 0, elevation_));
    f->writeVector3d(210, normal_);
    f->writeString(2, pattern_);
    f->writeInt16(70, isSolidFill() ? 1 : 0);
    f->writeInt16(71, associative_ ? 1 : 0);
    f->writeInt32(91, static_cast<int32_t>(loops_.size()));
    for (const Loop& loop : loops_) {
        f->writeInt32(92, loop.type | kPolyline);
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
    f->writeInt16(75, 0);
    f->writeInt16(76, patternType_);
    if (!isSolidFill()) {
        f->writeDouble(52, toDegrees(angle_));
        f->writeDouble(41, scale_);
        f->writeInt16(77, 0);
        f->writeInt16(78, 0);
    }
    f->writeInt32(98, 0);
    return f->filerStatus();
}

Acad::ErrorStatus AcDbHatch::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbEntity::dxfInFields(f); s != Acad::eOk)
        return s;
    std::vector<Loop> loops;
    bool inLoops = false;
    Acad::ErrorStatus s = readSubclass(f, L"AcDbHatch", [&](const AcDbDxfFiler::Item& i) {
        switch (i.code) {
        case 10:
            if (inLoops && !loops.empty())
                loops.back().vertices.push_back(AcGePoint2d(i.reals[0], i.reals[1]));
            else
                elevation_ = i.reals[2];
            break;
        case 42:
            if (!loops.empty())
                loops.back().bulges.push_back(i.reals[0]);
            break;
        case 210:
            normal_ = vectorOf(i);
            break;
        case 2:
            pattern_ = i.text;
            break;
        case 71:
            associative_ = i.integer != 0;
            break;
        case 91:
            inLoops = true;
            break;
        case 92:
            loops.push_back({int(i.integer), {}, {}});
            break;
        case 75:
            inLoops = false;
            break;
        case 76:
            patternType_ = i.integer >= 0 && i.integer <= 2 ? HatchPatternType(i.integer) : kPreDefined;
            break;
        case 52:
            angle_ = toRadians(i.reals[0]);
            break;
        case 41:
            scale_ = i.reals[0];
            break;
        default:
            break;
        }
    });
    for (Loop& loop : loops)
        if (!loop.bulges.empty() && loop.bulges.size() != loop.vertices.size())
            loop.bulges.clear();
    loops_ = std::move(loops);
    return s;
}
