// The graphics an application's entity leaves in a drawing file for when its application is not there:
// what it draws for kAcGiSaveWorldDrawForProxy, kept as the host's own record of primitives (DXF groups
// 92 and 310 of the entity's AcDbEntity part). A proxy draws them again.
//
// The record: "CHPG", a version (1), the count of primitives, then each primitive: its kind, its traits
// as set (colour method, index and RGB, line weight, fill, selection marker, the layer's and linetype's
// handles) and its geometry (counts, then doubles, texts as UTF-8 with their length).
#include "graphics/recording.h"

#include <cmath>
#include <cstring>

using namespace cadhost::db;

namespace cadhost::detail {

namespace {

constexpr char kMagic[4] = {'C', 'H', 'P', 'G'};
constexpr uint32_t kVersion = 1;
// More than this many primitives or values in a record is a damaged record, not a drawing.
constexpr uint32_t kMostItems = 1u << 22;

class Writer {
public:
    template <class T> void put(T value) {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        out.append(bytes, sizeof(T));
    }
    void point(const AcGePoint3d& p) { put(p.x), put(p.y), put(p.z); }
    void vector(const AcGeVector3d& v) { put(v.x), put(v.y), put(v.z); }
    void points(const std::vector<AcGePoint3d>& list) {
        put(uint32_t(list.size()));
        for (const AcGePoint3d& p : list)
            point(p);
    }
    void reals(const std::vector<double>& list) {
        put(uint32_t(list.size()));
        for (double r : list)
            put(r);
    }
    void text(const std::wstring& value) {
        const std::string utf8 = narrow(value);
        put(uint32_t(utf8.size()));
        out += utf8;
    }
    std::string out;
};

class Reader {
public:
    explicit Reader(const std::string& bytes) : in_(bytes) {}
    template <class T> bool get(T& value) {
        if (at_ + sizeof(T) > in_.size())
            return ok_ = false;
        std::memcpy(&value, in_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    bool point(AcGePoint3d& p) { return get(p.x) && get(p.y) && get(p.z); }
    bool vector(AcGeVector3d& v) { return get(v.x) && get(v.y) && get(v.z); }
    bool count(uint32_t& n) { return get(n) && (n <= kMostItems || (ok_ = false)); }
    bool points(std::vector<AcGePoint3d>& list) {
        uint32_t n = 0;
        if (!count(n) || n * 24ull > in_.size() - at_)
            return ok_ = false;
        list.resize(n);
        for (AcGePoint3d& p : list)
            point(p);
        return ok_;
    }
    bool reals(std::vector<double>& list) {
        uint32_t n = 0;
        if (!count(n) || n * 8ull > in_.size() - at_)
            return ok_ = false;
        list.resize(n);
        for (double& r : list)
            get(r);
        return ok_;
    }
    bool text(std::wstring& value) {
        uint32_t n = 0;
        if (!count(n) || n > in_.size() - at_)
            return ok_ = false;
        value = widen(in_.substr(at_, n));
        at_ += n;
        return true;
    }
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == in_.size(); }

private:
    const std::string& in_;
    size_t at_ = 0;
    bool ok_ = true;
};

class SavingSink final : public GiSink {
public:
    void add(GiPrimitive&& primitive) override { primitives.push_back(std::move(primitive)); }
    std::vector<GiPrimitive> primitives;
};

void writePrimitive(Writer& w, const GiPrimitive& p) {
    w.put(uint8_t(p.kind));
    const GiTraits& t = p.traits;
    w.put(uint8_t(t.color.colorMethod()));
    w.put(int16_t(t.color.colorIndex()));
    w.put(uint32_t((uint32_t(t.color.red()) << 16) | (uint32_t(t.color.green()) << 8) | t.color.blue()));
    w.put(int16_t(t.lineWeight));
    w.put(uint8_t(t.fillType));
    w.put(int64_t(t.marker));
    w.put(uint64_t(t.layer.handle().value()));
    w.put(uint64_t(t.linetype.handle().value()));
    w.points(p.points);
    w.vector(p.normal);
    w.put(p.radius);
    w.vector(p.startVector);
    w.put(p.sweep);
    w.put(uint8_t(p.arcType));
    w.reals(p.bulges);
    w.reals(p.startWidths);
    w.reals(p.endWidths);
    w.put(uint8_t(p.closed));
    w.put(uint32_t(p.faces.size()));
    for (int32_t f : p.faces)
        w.put(f);
    w.put(p.rows);
    w.put(p.columns);
    w.text(p.text);
    w.vector(p.direction);
    w.put(p.height);
    w.put(p.widthFactor);
    w.put(p.oblique);
    w.text(p.font);
}

// A primitive as the record keeps it: its layer and linetype by handle.
struct Saved {
    GiPrimitive p;
    uint64_t layer = 0, linetype = 0;
};

bool readPrimitive(Reader& r, Saved& saved) {
    GiPrimitive& p = saved.p;
    uint8_t kind = 0, method = 0, fill = 0, arcType = 0, closed = 0;
    int16_t index = 0, weight = 0;
    uint32_t rgb = 0, faces = 0;
    int64_t marker = 0;
    if (!r.get(kind) || kind > uint8_t(GiKind::Text) || !r.get(method) || !r.get(index) || !r.get(rgb) ||
        !r.get(weight) || !r.get(fill) || !r.get(marker) || !r.get(saved.layer) || !r.get(saved.linetype))
        return false;
    p.kind = GiKind(kind);
    if (method == AcCmEntityColor::kByColor)
        p.traits.color.setRGB(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    else
        p.traits.color.setColorIndex(index);
    p.traits.lineWeight = AcDb::LineWeight(weight);
    p.traits.fillType = fill == kAcGiFillAlways ? kAcGiFillAlways : kAcGiFillNever;
    p.traits.marker = intptr_t(marker);
    if (!r.points(p.points) || !r.vector(p.normal) || !r.get(p.radius) || !r.vector(p.startVector) ||
        !r.get(p.sweep) || !r.get(arcType) || !r.reals(p.bulges) || !r.reals(p.startWidths) ||
        !r.reals(p.endWidths) || !r.get(closed) || !r.count(faces))
        return false;
    p.arcType = AcGiArcType(arcType <= kAcGiArcChord ? arcType : 0);
    p.closed = closed != 0;
    p.faces.resize(faces);
    for (int32_t& f : p.faces)
        if (!r.get(f))
            return false;
    return r.get(p.rows) && r.get(p.columns) && r.text(p.text) && r.vector(p.direction) && r.get(p.height) &&
           r.get(p.widthFactor) && r.get(p.oblique) && r.text(p.font) && r.ok();
}

AcDbObjectId idOfHandle(AcDbDatabase* db, uint64_t handle) {
    AcDbObjectId id;
    if (db && handle != 0)
        db->getAcDbObjectId(id, false, AcDbHandle(handle));
    return id;
}

// One primitive drawn again through a context, with the traits it was drawn with.
bool replay(const Saved& saved, AcGiWorldDraw* wd, AcDbDatabase* db) {
    const GiPrimitive& p = saved.p;
    AcGiSubEntityTraits& traits = wd->subEntityTraits();
    if (p.traits.color.isByColor())
        traits.setTrueColor(p.traits.color);
    else
        traits.setColor(uint16_t(p.traits.color.colorIndex()));
    if (AcDbObjectId layer = idOfHandle(db, saved.layer); !layer.isNull())
        traits.setLayer(layer);
    if (AcDbObjectId linetype = idOfHandle(db, saved.linetype); !linetype.isNull())
        traits.setLineType(linetype);
    traits.setLineWeight(p.traits.lineWeight);
    traits.setFillType(p.traits.fillType);
    traits.setSelectionMarker(p.traits.marker);
    AcGiWorldGeometry& g = wd->geometry();
    const uint32_t count = uint32_t(p.points.size());
    switch (p.kind) {
    case GiKind::Polyline:
        return count > 0 && g.polyline(count, p.points.data());
    case GiKind::Polygon:
        return count > 0 && g.polygon(count, p.points.data());
    case GiKind::Circle:
        return count > 0 && g.circle(p.points[0], p.radius, p.normal);
    case GiKind::Arc:
        return count > 0 && g.circularArc(p.points[0], p.radius, p.normal, p.startVector, p.sweep, p.arcType);
    case GiKind::Xline:
        return count > 1 && g.xline(p.points[0], p.points[1]);
    case GiKind::Ray:
        return count > 1 && g.ray(p.points[0], p.points[1]);
    case GiKind::Shell:
        return count > 0 && g.shell(count, p.points.data(), uint32_t(p.faces.size()), p.faces.data());
    case GiKind::Mesh:
        return p.rows * uint64_t(p.columns) == count && g.mesh(p.rows, p.columns, p.points.data());
    case GiKind::Text: {
        if (count == 0)
            return false;
        AcGiTextStyle style;
        style.setFileName(p.font.c_str());
        style.setTextSize(p.height);
        style.setXScale(p.widthFactor);
        style.setObliquingAngle(p.oblique);
        return g.text(p.points[0], p.normal, p.direction, p.text.c_str(), -1, true, style);
    }
    case GiKind::Pline: {
        if (count == 0 || p.bulges.size() != count || p.startWidths.size() != count ||
            p.endWidths.size() != count)
            return false;
        // The vertices in the plane of the polyline's normal, at the elevation of the first.
        const AcGeMatrix3d toPlane =
            AcGeMatrix3d::worldToPlane(p.normal.isZeroLength() ? AcGeVector3d::kZAxis : p.normal);
        AcDbPolyline polyline;
        for (uint32_t i = 0; i < count; ++i) {
            const AcGePoint3d q = toPlane * p.points[i];
            polyline.addVertexAt(i, AcGePoint2d(q.x, q.y), p.bulges[i], p.startWidths[i], p.endWidths[i]);
        }
        polyline.setNormal(p.normal.isZeroLength() ? AcGeVector3d::kZAxis : p.normal);
        polyline.setElevation((toPlane * p.points[0]).z);
        polyline.setClosed(p.closed);
        return g.pline(polyline);
    }
    }
    return false;
}

} // namespace

std::string saveProxyGraphics(AcDbEntity* entity) {
    // Drawn as it stands, one pixel a unit, with nothing in force: the entity's own coordinates.
    GiView view;
    view.number = 0;
    SavingSink sink;
    {
        GraphicsOpen quiet;
        AcDbEntity* opened = nullptr;
        const bool open = acdbOpenAcDbEntity(opened, entity->objectId(), AcDb::kForRead) == Acad::eOk;
        GiRecorder recorder(view, &sink);
        recorder.setRegenType(kAcGiSaveWorldDrawForProxy);
        recorder.drawTop(entity);
        if (open)
            opened->close();
    }
    if (sink.primitives.empty())
        return {};
    Writer w;
    w.out.append(kMagic, sizeof kMagic);
    w.put(kVersion);
    w.put(uint32_t(sink.primitives.size()));
    for (const GiPrimitive& p : sink.primitives)
        writePrimitive(w, p);
    return std::move(w.out);
}

bool drawProxyGraphics(const std::string& bytes, AcGiWorldDraw* worldDraw, AcDbDatabase* database) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return false; // graphics of another program's form: nothing this host can draw
    Reader r(bytes);
    char magic[4];
    uint32_t version = 0, count = 0;
    for (char& c : magic)
        r.get(c);
    // Each primitive takes more than 64 bytes: a count beyond that is a damaged record.
    if (!r.get(version) || version != kVersion || !r.count(count) || uint64_t(count) * 64 > bytes.size())
        return false;
    // Read whole before anything is drawn: a damaged record draws nothing rather than a part.
    std::vector<Saved> primitives(count);
    for (Saved& p : primitives)
        if (!readPrimitive(r, p))
            return false;
    if (!r.atEnd())
        return false;
    for (const Saved& p : primitives)
        if (replay(p, worldDraw, database))
            break; // the regeneration was aborted
    return true;
}

namespace {
// Another program's graphics record: its byte count and the count of entries, then each entry's byte
// count, its kind and its data. What tells where it reaches: the extents entry (two corners), circles
// (centre and radius) and polylines and polygons (a count and the points).
enum ForeignProxyKind : uint32_t {
    kForeignExtents = 1,
    kForeignCircle = 2,
    kForeignPolyline = 6,
    kForeignPolygon = 7
};

bool foreignProxyExtents(const std::string& bytes, AcDbExtents& extents) {
    AcDbExtents found;
    bool any = false;
    size_t at = 8;
    while (at + 8 <= bytes.size()) {
        uint32_t size = 0, kind = 0;
        std::memcpy(&size, bytes.data() + at, 4);
        std::memcpy(&kind, bytes.data() + at + 4, 4);
        if (size < 8 || size > bytes.size() - at)
            break;
        const std::string entry = bytes.substr(at + 8, size - 8);
        Reader r(entry);
        AcGePoint3d a, b;
        double radius = 0;
        uint32_t count = 0;
        if (kind == kForeignExtents && r.point(a) && r.point(b)) {
            extents = AcDbExtents();
            extents.addPoint(a);
            extents.addPoint(b);
            return true; // the record says where it reaches
        }
        if (kind == kForeignCircle && r.point(a) && r.get(radius) && std::isfinite(radius)) {
            const AcGeVector3d reach(radius, radius, radius);
            found.addPoint(a - reach);
            found.addPoint(a + reach);
            any = true;
        } else if ((kind == kForeignPolyline || kind == kForeignPolygon) && r.get(count) &&
                   uint64_t(count) * 24 <= size) {
            for (uint32_t i = 0; i < count && r.point(a); ++i)
                found.addPoint(a), any = true;
        }
        at += size;
    }
    if (any)
        extents = found;
    return any;
}
} // namespace

bool proxyGraphicsExtents(const std::string& bytes, AcDbExtents& extents) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return foreignProxyExtents(bytes, extents);
    Reader r(bytes);
    char magic[4];
    uint32_t version = 0, count = 0;
    for (char& c : magic)
        r.get(c);
    if (!r.get(version) || version != kVersion || !r.count(count) || uint64_t(count) * 64 > bytes.size())
        return false;
    AcDbExtents found;
    bool any = false;
    for (uint32_t i = 0; i < count; ++i) {
        Saved saved;
        if (!readPrimitive(r, saved))
            return false;
        const GiPrimitive& p = saved.p;
        const AcGeVector3d reach(p.radius, p.radius, p.radius);
        for (const AcGePoint3d& point : p.points) {
            if (p.radius > 0 && std::isfinite(p.radius)) {
                found.addPoint(point - reach);
                found.addPoint(point + reach);
            } else {
                found.addPoint(point);
            }
            any = true;
        }
    }
    if (any)
        extents = found;
    return any;
}

} // namespace cadhost::detail
