/*
 * Converts compound values to and from payload bytes through Writer and Reader. Each put function
 * has a get function that reads the same fields in the same order, since the payload does not name
 * its fields. Larger values are built from smaller ones: a geometry holds its kind, attributes and
 * extended properties, then the content its kind calls for. Failure travels through the reader's
 * mark, so callers check ok() after a get. Stored counts are tested against the bytes left before
 * their loops run.
 */
#include "stream_values.h"

#include "krsPline3d.h"
#include "krsGeomRecords.h"

namespace krs::stream {

// Converts in two calls, one for the size and one to fill the buffer. Null and empty text both
// give an empty string.
std::string toUtf8(const wchar_t* text) {
    if (!text || !*text)
        return {};
    // Length -1 makes the call count the terminator: L"ab" gives n = 3, and the resize below cuts
    // the buffer to 2. Failure gives 0, which the same test catches.
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

std::wstring fromUtf8(const std::string& text) {
    if (text.empty())
        return {};
    // With an explicit length no terminator is counted, so n is the final length and nothing is
    // cut off afterwards.
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

void putWorkId(Writer& w, const krsWorkID& id) {
    w.guid(id.guid);
    w.i32(id.subIndex);
}

krsWorkID getWorkId(Reader& r) {
    // C++ does not fix the order in which arguments are evaluated, so the GUID is read first and
    // only one read stays inside the call. The other get functions that pass several reads to one
    // call do the same.
    GUID g = r.guid();
    return krsWorkID(g, r.i32());
}

void putPoint(Writer& w, const KrGePoint3d& p) {
    w.f64(p.x);
    w.f64(p.y);
    w.f64(p.z);
}

KrGePoint3d getPoint(Reader& r) {
    double x = r.f64();
    double y = r.f64();
    return KrGePoint3d(x, y, r.f64());
}

void putVector(Writer& w, const KrGeVector3d& v) {
    w.f64(v.x);
    w.f64(v.y);
    w.f64(v.z);
}

KrGeVector3d getVector(Reader& r) {
    double x = r.f64();
    double y = r.f64();
    return KrGeVector3d(x, y, r.f64());
}

void putMatrix(Writer& w, const KrGeMatrix3d& m) {
    for (const auto& row : m.entry)
        for (double e : row)
            w.f64(e);
}

KrGeMatrix3d getMatrix(Reader& r) {
    KrGeMatrix3d m;
    for (auto& row : m.entry)
        for (double& e : row)
            e = r.f64();
    return m;
}

// A block with two points takes 1 + 4 + 48 + 1 + 96 = 150 bytes. Points and axes are written even
// when m_bValid is false, so the layout depends on the point count alone.
void putBoundBlock(Writer& w, const _krsBoundBlock& block) {
    w.u8(block.m_bValid ? 1 : 0);
    w.u32(static_cast<uint32_t>(block.m_points.GetSize()));
    for (int i = 0; i < block.m_points.GetSize(); ++i)
        putPoint(w, block.m_points[i]);
    w.u8(block.m_bOrtho ? 1 : 0);
    putPoint(w, block.m_base);
    putVector(w, block.m_axisX);
    putVector(w, block.m_axisY);
    putVector(w, block.m_axisZ);
}

void getBoundBlock(Reader& r, _krsBoundBlock* block) {
    block->m_bValid = r.u8() != 0;
    block->m_points.RemoveAll();
    // The count is checked against what is left before anything is allocated.
    const uint32_t count = r.u32();
    // A point is three doubles, 24 bytes: with 71 bytes left, 71 / 24 = 2, so a count of 3 is
    // refused. A count that could not be read is 0 and passes, but the mark is already set.
    if (count > r.left() / 24)
        return r.fail();
    for (uint32_t i = 0; i < count; ++i)
        block->m_points.Add(getPoint(r));
    block->m_bOrtho = r.u8() != 0;
    block->m_base = getPoint(r);
    block->m_axisX = getVector(r);
    block->m_axisY = getVector(r);
    block->m_axisZ = getVector(r);
}

namespace {

template <class T, class Put> void putArray(Writer& w, const KrsArray<T>* values, Put put) {
    // A null array is written as a count of 0, so getArray reads it back as an empty one.
    const int n = values ? values->GetSize() : 0;
    w.u32(static_cast<uint32_t>(n));
    for (int i = 0; i < n; ++i)
        put((*values)[i]);
}

// Reads `count` elements while the reader holds at least `minimumSize` bytes for each.
template <class T, class Get> bool getArray(Reader& r, size_t minimumSize, KrsArray<T>& values, Get get) {
    const uint32_t count = r.u32();
    // Dividing the bytes left avoids the overflow that count * minimumSize could have with a
    // 32-bit size_t. For strings the minimum is only a lower bound, so the loop also stops at the
    // first failed read.
    if (!r.ok() || count > r.left() / minimumSize) {
        r.fail();
        return false;
    }
    for (uint32_t i = 0; i < count && r.ok(); ++i)
        values.Add(get());
    return r.ok();
}

} // namespace

// The type goes first because getVariant chooses how to read the rest from it. Types without a
// case here write nothing more.
void putVariant(Writer& w, const KRSVariant& value) {
    w.i32(value.type());
    switch (value.type()) {
    case kKrsVtInt:
        w.i32(value.getInt());
        break;
    case kKrsVtUInt:
        w.u32(value.getUInt());
        break;
    case kKrsVtDouble:
        w.f64(value.getDouble());
        break;
    case kKrsVtBool:
        w.u8(value.getBool() ? 1 : 0);
        break;
    case kKrsVtString:
        w.utf8(toUtf8(value.getString()));
        break;
    case kKrsVtIntArray:
        putArray(w, value.getIntArray(), [&](int v) { w.i32(v); });
        break;
    case kKrsVtDoubleArray:
        putArray(w, value.getDoubleArray(), [&](double v) { w.f64(v); });
        break;
    case kKrsVtStringArray:
        putArray(w, value.getStringArray(), [&](const KrsStringW& v) { w.utf8(toUtf8(v)); });
        break;
    case kKrsVtByteArray:
        putArray(w, value.getByteArray(), [&](unsigned char v) { w.u8(v); });
        break;
    default:
        break;
    }
}

// The value is cleared before reading and again after a failure, so a partly decoded value is not
// left behind.
void getVariant(Reader& r, KRSVariant* value) {
    value->clear();
    const int32_t type = r.i32();
    switch (type) {
    case kKrsVtEmpty:
        break;
    case kKrsVtInt:
        value->setInt(r.i32());
        break;
    case kKrsVtUInt:
        value->setUInt(r.u32());
        break;
    case kKrsVtDouble:
        value->setDouble(r.f64());
        break;
    case kKrsVtBool:
        value->setBool(r.u8() != 0);
        break;
    case kKrsVtString:
        value->setString(fromUtf8(r.utf8()).c_str());
        break;
    case kKrsVtIntArray: {
        KrsArray<int> values;
        if (getArray(r, 4, values, [&] { return r.i32(); }))
            value->setIntArray(values);
        break;
    }
    case kKrsVtDoubleArray: {
        KrsArray<double> values;
        if (getArray(r, 8, values, [&] { return r.f64(); }))
            value->setDoubleArray(values);
        break;
    }
    case kKrsVtStringArray: {
        KrsArray<KrsStringW> values;
        // The least a string can take is its 4-byte length, so 10 bytes left admit at most 2
        // strings.
        if (getArray(r, 4, values, [&] { return KrsStringW(fromUtf8(r.utf8()).c_str()); }))
            value->setStringArray(values);
        break;
    }
    case kKrsVtByteArray: {
        KrsArray<unsigned char> values;
        if (getArray(r, 1, values, [&] { return r.u8(); }))
            value->setByteArray(values);
        break;
    }
    default:
        r.fail();
        break;
    }
    if (!r.ok())
        value->clear();
}

void putExtendedProps(Writer& w, const KrGeomExtendedPropArray& props) {
    // Empty entries (id -1) carry nothing and are left out.
    uint32_t n = 0;
    // The count stands in front of the entries, so a first pass finds it. It must skip the same
    // entries as the loop below, because getExtendedProps reads as many entries as the count says.
    for (int i = 0; i < props.GetSize(); ++i)
        n += krsGeomPropValueKind(props[i].id()) != KrGeomPropValueKind::None;
    w.u32(n);
    for (int i = 0; i < props.GetSize(); ++i) {
        const KrGeomExtendedProp& p = props[i];
        switch (krsGeomPropValueKind(p.id())) {
        case KrGeomPropValueKind::Integer:
            w.i32(p.id());
            w.i32(p.intValue());
            break;
        case KrGeomPropValueKind::Double:
            w.i32(p.id());
            w.f64(p.doubleValue());
            break;
        case KrGeomPropValueKind::String:
            w.i32(p.id());
            // A missing string is written as empty text, and a missing work id below as a default
            // krsWorkID, so the entry keeps the layout its id implies.
            w.utf8(toUtf8(p.stringValue() ? static_cast<const wchar_t*>(*p.stringValue()) : L""));
            break;
        case KrGeomPropValueKind::WorkId:
            w.i32(p.id());
            putWorkId(w, p.workIdValue() ? *p.workIdValue() : krsWorkID());
            break;
        case KrGeomPropValueKind::None:
            break;
        }
    }
}

void getExtendedProps(Reader& r, KrGeomExtendedPropArray* props) {
    props->RemoveAll();
    const uint32_t count = r.u32();
    // The smallest entry is 8 bytes: a 4-byte id plus an int32 or the length of an empty string.
    // With 20 bytes left, at most 2 entries are accepted.
    if (count > r.left() / 8)
        return r.fail();
    for (uint32_t i = 0; i < count && r.ok(); ++i) {
        const int32_t id = r.i32();
        // The value's type is not stored; writer and reader both derive it from the id. Giving an
        // id another kind would change how bytes already written are read.
        switch (krsGeomPropValueKind(id)) {
        case KrGeomPropValueKind::Integer:
            props->setIProperty(id, r.i32());
            break;
        case KrGeomPropValueKind::Double:
            props->setRProperty(id, r.f64());
            break;
        case KrGeomPropValueKind::String:
            props->setSProperty(id, fromUtf8(r.utf8()).c_str());
            break;
        case KrGeomPropValueKind::WorkId:
            props->setWProperty(id, getWorkId(r));
            break;
        case KrGeomPropValueKind::None:
            r.fail();
            break;
        }
    }
    if (!r.ok())
        props->RemoveAll();
}

// Tells which kinds getContent may accept. The plain numbers have no case in putContent or
// getContent, so they are stored with attributes and extended properties only. A new kind with
// content needs a case in both of those as well; listed here alone, it would be read as a kind
// without content.
bool geometryKindSupported(int32_t kind) {
    switch (kind) {
    case 0:
    case 0x4:
    case 0x8:
    case 0x8000:
    case 0x800000:
    case 0x1000000:
    case kKrsPoint:
    case kKrsVertex:
    case kKrsLine:
    case kKrsCircArc:
    case kKrsEllipticArc:
    case kKrsPolyline:
    case kKrsSpline:
    case kKrsXLine:
    case kKrsRay:
    case kKrsObjGeomRef:
    case kKrsCylinderSegment:
    case kKrsConeSegment:
    case kKrsTorusSegment:
    case kKrsSphereSegment:
    case kKrsTriangleSegment:
        return true;
    default:
        return false;
    }
}

namespace {

void putCircArc(Writer& w, const KrGeCircArc3d& a) {
    putPoint(w, a.center());
    putVector(w, a.normal());
    putVector(w, a.refVec());
    w.f64(a.radius());
    w.f64(a.startAng());
    w.f64(a.endAng());
}

KrGeCircArc3d getCircArc(Reader& r) {
    KrGePoint3d center = getPoint(r);
    KrGeVector3d normal = getVector(r);
    KrGeVector3d ref = getVector(r);
    double radius = r.f64();
    double start = r.f64();
    return KrGeCircArc3d(center, normal, ref, radius, start, r.f64());
}

// A spline by its definition: degree, periodic flag, knots, control points and (rational) weights.
void putSpline(Writer& w, const KrGeNurbCurve3d& spline) {
    int degree = 0;
    bool rational = false, periodic = false;
    KrGeKnotVector knots;
    KrGePoint3dArray points;
    KrGeDoubleArray weights;
    spline.getDefinitionData(degree, rational, periodic, knots, points, weights);
    w.i32(degree);
    w.u8(periodic ? 1 : 0);
    w.u32(static_cast<uint32_t>(knots.length()));
    for (int i = 0; i < knots.length(); ++i)
        w.f64(knots[i]);
    w.u32(static_cast<uint32_t>(points.size()));
    for (const KrGePoint3d& p : points)
        putPoint(w, p);
    // A non-rational spline stores a weight count of 0, which getSpline turns into an empty weight
    // array; there is no separate rational flag.
    w.u32(rational ? static_cast<uint32_t>(weights.size()) : 0u);
    if (rational)
        for (double weight : weights)
            w.f64(weight);
}

// A definition the curve refuses (knots that do not fit the points, ...) fails the read.
void getSpline(Reader& r, KrsEntityGeometry* g) {
    const int degree = r.i32();
    const bool periodic = r.u8() != 0;
    KrGeDoubleArray knots, weights;
    KrGePoint3dArray points;
    // One variable serves the three lists in turn, each count tested against the bytes left at
    // that point: 8 for a knot or weight, 24 for a point. With 100 bytes left, at most 12 knots
    // pass.
    uint32_t count = r.u32();
    if (!r.ok() || count > r.left() / 8)
        return r.fail();
    for (uint32_t i = 0; i < count; ++i)
        knots.push_back(r.f64());
    count = r.u32();
    if (!r.ok() || count > r.left() / 24)
        return r.fail();
    for (uint32_t i = 0; i < count; ++i)
        points.push_back(getPoint(r));
    count = r.u32();
    if (!r.ok() || count > r.left() / 8)
        return r.fail();
    for (uint32_t i = 0; i < count; ++i)
        weights.push_back(r.f64());
    KrGeNurbCurve3d spline;
    // ok() is tested first so that zeros answered past the end do not reach set(). The geometry is
    // changed only after the curve has accepted the definition.
    if (!r.ok() || !spline.set(degree, KrGeKnotVector(knots), points, weights, periodic))
        return r.fail();
    g->setSpline(spline);
}

// Content has no tag of its own: the kind written by putGeometry decides the layout, and the field
// order in each case must match getContent.
void putContent(Writer& w, const KrsEntityGeometry& g) {
    switch (g.geometryType()) {
    case kKrsPoint:
    case kKrsVertex:
        putPoint(w, *g.point());
        break;
    case kKrsLine:
        putPoint(w, g.line()->startPoint());
        putPoint(w, g.line()->endPoint());
        break;
    case kKrsCircArc:
        putCircArc(w, *g.circArc());
        break;
    case kKrsEllipticArc: {
        const KrGeEllipArc3d& e = *g.ellipArc();
        putPoint(w, e.center());
        putVector(w, e.majorAxis());
        putVector(w, e.minorAxis());
        w.f64(e.majorRadius());
        w.f64(e.minorRadius());
        w.f64(e.startAng());
        w.f64(e.endAng());
        break;
    }
    case kKrsPolyline: {
        const krsPline3d& p = *g.polyline();
        w.u32(static_cast<uint32_t>(p.numVerts()));
        for (int i = 0; i < p.numVerts(); ++i) {
            putPoint(w, p.vertexAt(i));
            w.f64(p.bulgeAt(i));
        }
        putVector(w, p.normal());
        w.u8(p.isClosedPline() ? 1 : 0);
        break;
    }
    case kKrsSpline:
        putSpline(w, *g.spline());
        break;
    case kKrsXLine:
        putPoint(w, g.getXLine()->pointOnLine());
        putVector(w, g.getXLine()->direction());
        break;
    case kKrsRay:
        putPoint(w, g.getRay()->pointOnLine());
        putVector(w, g.getRay()->direction());
        break;
    case kKrsObjGeomRef:
        putWorkId(w, g.getObjGeomRef()->id);
        putMatrix(w, g.getObjGeomRef()->matrix);
        w.i32(g.getObjGeomRef()->index);
        break;
    case kKrsCylinderSegment:
        putPoint(w, g.cylinderSegment()->origin());
        putVector(w, g.cylinderSegment()->axis());
        w.f64(g.cylinderSegment()->radius());
        w.f64(g.cylinderSegment()->height());
        break;
    case kKrsConeSegment:
        putPoint(w, g.coneSegment()->baseCenter());
        putVector(w, g.coneSegment()->axis());
        w.f64(g.coneSegment()->baseRadius());
        w.f64(g.coneSegment()->height());
        break;
    case kKrsTorusSegment:
        putCircArc(w, g.torusSegment()->circle());
        w.f64(g.torusSegment()->minorRadius());
        break;
    case kKrsSphereSegment:
        putPoint(w, g.sphereSegment()->center());
        w.f64(g.sphereSegment()->radius());
        break;
    case kKrsTriangleSegment:
        for (const KrGePoint3d& p : g.getTriangleSegment()->points)
            putPoint(w, p);
        break;
    default:
        break; // kinds without content
    }
}

// A case may store zeros after a short read without noticing; getGeometry tests ok() afterwards
// and resets the geometry.
void getContent(Reader& r, int32_t kind, KrsEntityGeometry* g) {
    switch (kind) {
    case kKrsPoint:
    case kKrsVertex:
        // The kind is set before its accessor is used, an order kept by each case that fills the
        // content in place.
        g->setGeometryType(kind);
        *g->point() = getPoint(r);
        break;
    case kKrsLine: {
        KrGePoint3d start = getPoint(r);
        g->setLine(KrGeLineSeg3d(start, getPoint(r)));
        break;
    }
    case kKrsCircArc:
        g->setCircArc(getCircArc(r));
        break;
    case kKrsEllipticArc: {
        KrGePoint3d center = getPoint(r);
        KrGeVector3d major = getVector(r);
        KrGeVector3d minor = getVector(r);
        double majorRadius = r.f64();
        double minorRadius = r.f64();
        double start = r.f64();
        g->setEllipArc(KrGeEllipArc3d(center, major, minor, majorRadius, minorRadius, start, r.f64()));
        break;
    }
    case kKrsPolyline: {
        krsPline3d p;
        const uint32_t count = r.u32();
        // A vertex takes 24 bytes for its point and 8 for its bulge: with 100 bytes left, 100 / 32
        // = 3 at most. The normal and closed flag are not part of this test; running out there
        // sets the mark instead.
        if (count > r.left() / 32)
            return r.fail();
        for (uint32_t i = 0; i < count; ++i) {
            KrGePoint3d vertex = getPoint(r);
            p.addVertex(vertex, r.f64());
        }
        p.setNormal(getVector(r));
        p.setClosed(r.u8() != 0);
        g->setPolyline(p);
        break;
    }
    case kKrsSpline:
        getSpline(r, g);
        break;
    case kKrsXLine: {
        KrGePoint3d point = getPoint(r);
        g->setXLine(KrGeLine3d(point, getVector(r)));
        break;
    }
    case kKrsRay: {
        KrGePoint3d point = getPoint(r);
        g->setRay(KrGeRay3d(point, getVector(r)));
        break;
    }
    case kKrsObjGeomRef:
        g->setGeometryType(kind);
        g->getObjGeomRef()->id = getWorkId(r);
        g->getObjGeomRef()->matrix = getMatrix(r);
        g->getObjGeomRef()->index = r.i32();
        break;
    case kKrsCylinderSegment: {
        KrGePoint3d origin = getPoint(r);
        KrGeVector3d axis = getVector(r);
        double radius = r.f64();
        g->setGeometryType(kind);
        g->cylinderSegment()->setData(origin, axis, radius, r.f64());
        break;
    }
    case kKrsConeSegment: {
        KrGePoint3d base = getPoint(r);
        KrGeVector3d axis = getVector(r);
        double radius = r.f64();
        g->setGeometryType(kind);
        g->coneSegment()->setData(base, axis, radius, r.f64());
        break;
    }
    case kKrsTorusSegment: {
        KrGeCircArc3d circle = getCircArc(r);
        g->setGeometryType(kind);
        g->torusSegment()->setData(circle, r.f64());
        break;
    }
    case kKrsSphereSegment: {
        KrGePoint3d center = getPoint(r);
        g->setGeometryType(kind);
        g->sphereSegment()->setData(center, r.f64());
        break;
    }
    case kKrsTriangleSegment:
        g->setGeometryType(kind);
        // No count is stored for a triangle; both sides loop over the points member, so its length
        // fixes the payload size.
        for (KrGePoint3d& p : g->getTriangleSegment()->points)
            p = getPoint(r);
        break;
    default:
        if (geometryKindSupported(kind))
            g->setGeometryType(kind); // a kind without content
        else
            r.fail();
        break;
    }
}

} // namespace

void putGeometry(Writer& w, const KrsEntityGeometry& geometry) {
    w.i32(geometry.geometryType());
    w.u32(geometry.m_color);
    w.i32(geometry.m_lineType);
    w.i32(geometry.m_lineWeight);
    putExtendedProps(w, geometry.extendedProperties());
    putContent(w, geometry);
}

void getGeometry(Reader& r, KrsEntityGeometry* geometry) {
    geometry->clear();
    const int32_t kind = r.i32();
    geometry->m_color = r.u32();
    geometry->m_lineType = r.i32();
    geometry->m_lineWeight = r.i32();
    getExtendedProps(r, &geometry->extendedProperties());
    // A kind that could not be read is 0, which is a supported kind, so only the reader's mark
    // shows the failure.
    if (r.ok())
        getContent(r, kind, geometry);
    if (!r.ok()) {
        // Colour, line type and line weight were assigned before the failure was tested, so they
        // are reset along with content and properties.
        geometry->clear();
        geometry->extendedProperties().RemoveAll();
        geometry->initAttributes();
    }
}

} // namespace krs::stream
