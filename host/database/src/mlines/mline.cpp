// Multilines: vertices with, at each, the segment's direction, the miter and each element's distance
// along it. The distances are made from the style's offsets as vertices change, and kept as read
// otherwise (a file may break elements into dashes: those parameters are written back unchanged).
#include "filers/field_list.h"

#include "db_mline.h"

#include <algorithm>
#include <cmath>

using namespace cadhost::db;

// Keeps a multiline as a chain of vertices with derived geometry at each: the direction of the
// segment leaving it, a miter direction, and each element's distance along the miter. The setters
// that affect shape store their value and then call update, which recomputes this for the whole
// chain from the style's offsets, justification, scale and normal. Drawing and extents read only
// the stored result, through getElementLines and elementPointAt. Filing and transforming do not
// call update, so parameters read from a file last until the next change of shape. acdbDrawMline
// builds a whole multiline through these same setters.
CADHOST_RX_DEFINE_MEMBERS(AcDbMline)

namespace {

// The style's offsets, largest first (the standard two when the style cannot be read).
std::vector<double> styleOffsets(AcDbObjectId styleId) {
    // The offsets come in the order in which the style lists its elements, and that order becomes
    // the element index in the parameters. Callers that need the extremes must search for them.
    std::vector<double> offsets;
    if (const auto* style = objectOf<AcDbMlineStyle>(styleId))
        for (int i = 0; i < style->numElements(); ++i) {
            double offset = 0;
            AcCmColor color;
            AcDbObjectId linetype;
            style->getElementAt(i, offset, color, linetype);
            offsets.push_back(offset);
        }
    else
        offsets = {0.5, -0.5};
    return offsets;
}

} // namespace

// The style must open as a multiline style before anything changes. The name is stored beside the
// id because both are filed, and update then rebuilds the distances, as the number of elements and
// their offsets may differ.
Acad::ErrorStatus AcDbMline::setStyle(AcDbObjectId styleId) {
    const auto* style = objectOf<AcDbMlineStyle>(styleId);
    if (!style)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    style_ = styleId;
    styleName_ = style->name();
    update();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::setJustification(Mline::MlineJustification justification) {
    // The range test relies on the justification values lying between kTop and kBottom.
    if (justification < Mline::kTop || justification > Mline::kBottom)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    justification_ = justification;
    update();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::setScale(double scale) {
    // Zero is refused because it would put all elements on the same line. A negative scale is
    // allowed and swaps the sides on which the elements lie.
    if (!std::isfinite(scale) || scale == 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    scale_ = scale;
    update();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::setNormal(const AcGeVector3d& normal) {
    if (normal.isZeroLength())
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // The normal is stored with unit length, and update uses it to find which side of a segment is
    // left.
    normal_ = normal.normal();
    update();
    return Acad::eOk;
}

namespace {
// In flags_, bit 1 says that there are vertices and is kept by update; 2 is closed, 4 and 8
// suppress the start and end caps.
Acad::ErrorStatus setMlineFlag(AcDbMline* mline, int& flags, int bit, bool on) {
    return cadhost::db::setField(mline, flags, on ? flags | bit : flags & ~bit);
}
} // namespace

Acad::ErrorStatus AcDbMline::setClosedMline(bool closed) {
    if (Acad::ErrorStatus s = setMlineFlag(this, flags_, 2, closed); s != Acad::eOk)
        return s;
    // Closing changes the miters at the first and last vertices, so the geometry is rebuilt. The
    // cap flags do not enter into update, and their setters skip it.
    update();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbMline::setSupressStartCaps(bool suppress) {
    return setMlineFlag(this, flags_, 4, suppress);
}
Acad::ErrorStatus AcDbMline::setSupressEndCaps(bool suppress) {
    return setMlineFlag(this, flags_, 8, suppress);
}

Acad::ErrorStatus AcDbMline::appendSeg(const AcGePoint3d& point) {
    // A point equal to the last one would make a segment without a direction, so it is refused, as
    // are infinite and NaN coordinates.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z) ||
        (!vertices_.empty() && vertices_.back().point.isEqualTo(point)))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    Vertex vertex;
    vertex.point = point;
    vertices_.push_back(vertex);
    // Adding a vertex also changes the one before it, whose direction and miter now depend on the
    // new segment. The whole chain is recomputed each time.
    update();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::removeLastSeg(AcGePoint3d& lastPoint) {
    if (vertices_.empty())
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // The point is copied out before the vertex is removed. Removing the only vertex is allowed
    // and leaves an empty multiline.
    lastPoint = vertices_.back().point;
    vertices_.pop_back();
    update();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::moveVertexAt(int index, const AcGePoint3d& point) {
    if (index < 0 || index >= numVertices())
        return Acad::eOutOfRange;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    vertices_[size_t(index)].point = point;
    update();
    return Acad::eOk;
}

// An index out of range gives a default value here and in the two methods below, not an error, so
// callers that must tell the difference should compare with numVertices first.
AcGePoint3d AcDbMline::vertexAt(int index) const {
    return index >= 0 && index < numVertices() ? vertices_[size_t(index)].point : AcGePoint3d();
}
AcGeVector3d AcDbMline::axisAt(int index) const {
    return index >= 0 && index < numVertices() ? vertices_[size_t(index)].direction : AcGeVector3d();
}
AcGeVector3d AcDbMline::miterAt(int index) const {
    return index >= 0 && index < numVertices() ? vertices_[size_t(index)].miter : AcGeVector3d();
}

AcGePoint3d AcDbMline::elementPointAt(int vertex, int element) const {
    if (vertex < 0 || vertex >= numVertices())
        return AcGePoint3d();
    const Vertex& v = vertices_[size_t(vertex)];
    // An element without parameters falls back to the vertex itself, which covers data whose
    // element count is larger than its parameter lists.
    if (element < 0 || size_t(element) >= v.params.size() || v.params[size_t(element)].empty())
        return v.point;
    // Only the first parameter places the element; the ones after it are kept and filed but have
    // no part here.
    return v.point + v.miter * v.params[size_t(element)].front();
}

void AcDbMline::getElementLines(std::vector<AcGePoint3dArray>& lines) const {
    // The element count may come from a file, so a negative one is taken as no lines.
    lines.assign(size_t(std::max(elements_, 0)), {});
    for (int e = 0; e < elements_; ++e) {
        for (int i = 0; i < numVertices(); ++i)
            lines[size_t(e)].push_back(elementPointAt(i, e));
        // The first point is repeated to close the loop. With two vertices this would only retrace
        // the single segment, and update applies the same limit.
        if (closedMline() && numVertices() > 2)
            lines[size_t(e)].push_back(elementPointAt(0, e));
    }
}

// Rebuilds the derived data of every vertex in two passes, because a miter needs the final
// direction of the vertex before it. Existing parameters and fills are overwritten, including
// breaks read from a file.
void AcDbMline::update() {
    const std::vector<double> offsets = styleOffsets(style_);
    elements_ = static_cast<int>(offsets.size());
    flags_ = vertices_.empty() ? flags_ & ~1 : flags_ | 1;
    const size_t count = vertices_.size();
    // An empty multiline still gets its element count and loses flag bit 1, but there is no
    // geometry to make.
    if (count == 0)
        return;
    const double top = *std::max_element(offsets.begin(), offsets.end()),
                 bottom = *std::min_element(offsets.begin(), offsets.end());
    // The shift moves the chosen edge onto the vertices. With offsets 0.5 and -0.5, top gives 0
    // and -1, bottom gives 1 and 0, and the remaining justification leaves them as they are.
    const double shift = justification_ == Mline::kTop ? top : justification_ == Mline::kBottom ? bottom : 0;
    const bool closed = closedMline() && count > 2;
    // The direction of the segment from each vertex (the last vertex of an open one keeps the last).
    for (size_t i = 0; i < count; ++i) {
        const size_t next = (i + 1) % count;
        AcGeVector3d d =
            (i + 1 < count || closed) ? vertices_[next].point - vertices_[i].point : AcGeVector3d();
        // A zero vector arises at the end of an open multiline or between equal points. It takes
        // the direction before it, or the X axis at the first vertex, so that normalising has
        // something to work on.
        if (d.isZeroLength())
            d = i > 0 ? vertices_[i - 1].direction : AcGeVector3d::kXAxis;
        vertices_[i].direction = d.normal();
    }
    for (size_t i = 0; i < count; ++i) {
        Vertex& v = vertices_[i];
        const AcGeVector3d left = normal_.crossProduct(v.direction).normal();
        AcGeVector3d miter = left;
        // The first vertex of an open multiline has no segment before it and keeps the plain
        // perpendicular. The last one repeats the direction before it, so both sides agree and its
        // miter is perpendicular too.
        if (i > 0 || closed) {
            const AcGeVector3d before =
                normal_.crossProduct(vertices_[(i + count - 1) % count].direction).normal();
            const AcGeVector3d sum = before + left;
            // When the path turns straight back, the two perpendiculars cancel and have no middle,
            // so the perpendicular of the outgoing segment stays in use.
            if (!sum.isZeroLength())
                miter = sum.normal();
        }
        v.miter = miter;
        // This is the cosine of the angle between miter and perpendicular, and dividing by it
        // keeps elements at their true distance from both segments. At a right-angled corner it is
        // about 0.707, so an offset of 0.5 becomes about 0.707 along the miter. The limit below
        // keeps a vanishing cosine from producing huge distances.
        const double along = miter.dotProduct(left);
        v.params.assign(offsets.size(), {});
        for (size_t e = 0; e < offsets.size(); ++e)
            v.params[e] = {along > 1e-9 ? (offsets[e] - shift) * scale_ / along : 0.0, 0.0};
        v.fills.assign(offsets.size(), {});
    }
}

// Extents are taken from the element points, not the vertices, so they include the width given by
// the offsets.
Acad::ErrorStatus AcDbMline::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    std::vector<AcGePoint3dArray> lines;
    getElementLines(lines);
    bool any = false;
    for (const AcGePoint3dArray& line : lines)
        for (const AcGePoint3d& p : line)
            e.addPoint(p), any = true;
    return any ? Acad::eOk : Acad::eInvalidExtents;
}

Acad::ErrorStatus AcDbMline::subTransformBy(const AcGeMatrix3d& m) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // A similarity keeps the parameters in proportion: each is scaled by the miter's new length.
    for (Vertex& v : vertices_) {
        v.point.transformBy(m);
        AcGeVector3d d = v.direction, miter = v.miter;
        d.transformBy(m);
        miter.transformBy(m);
        // The stored miter is brought back to unit length, so its growth has to go into the
        // parameters. Scaling by 2 makes the factor 2 and turns a parameter of 0.5 into 1.
        // Recomputing with update instead would lose breaks read from a file.
        const double factor = miter.length();
        if (!d.isZeroLength())
            v.direction = d.normal();
        if (factor > 0)
            v.miter = miter / factor;
        for (auto* params : {&v.params, &v.fills})
            for (std::vector<double>& list : *params)
                for (double& p : list)
                    p *= factor;
    }
    AcGeVector3d n = normal_;
    n.transformBy(m);
    if (!n.isZeroLength())
        normal_ = n.normal();
    return Acad::eOk;
}

bool AcDbMline::subWorldDraw(AcGiWorldDraw* wd) {
    std::vector<AcGePoint3dArray> lines;
    getElementLines(lines);
    for (const AcGePoint3dArray& line : lines)
        if (line.size() > 1)
            wd->geometry().polyline(static_cast<uint32_t>(line.size()), line.data());
    return true;
}

namespace {

using Ml = AcDbMline;

// Writes both groups of lists as a count of lists, then each list as its length and values.
// Parameters {0.5, 0} and {-0.5, 0} become 2, 2, 0.5, 0, 2, -0.5, 0. dwgInLists reads the same
// layout, so the two must change together.
void dwgOutVertices(const Ml::Vertex& v, AcDbDwgFiler* f) {
    f->writePoint3d(v.point);
    f->writeVector3d(v.direction);
    f->writeVector3d(v.miter);
    for (const auto* lists : {&v.params, &v.fills}) {
        f->writeInt32(static_cast<int32_t>(lists->size()));
        for (const std::vector<double>& list : *lists) {
            f->writeInt32(static_cast<int32_t>(list.size()));
            for (double p : list)
                f->writeDouble(p);
        }
    }
}

bool dwgInLists(AcDbDwgFiler* f, std::vector<std::vector<double>>& lists) {
    int32_t count = 0;
    // Both the number of lists and each length below must pass countFits before memory is taken
    // for them.
    if (f->readInt32(&count) != Acad::eOk || !countFits(f, count))
        return false;
    lists.assign(size_t(count), {});
    for (std::vector<double>& list : lists) {
        int32_t n = 0;
        if (f->readInt32(&n) != Acad::eOk || !countFits(f, n))
            return false;
        list.assign(size_t(n), 0.0);
        for (double& p : list)
            f->readDouble(&p);
    }
    return f->filerStatus() == Acad::eOk;
}

// The vertices in DXF: 11 point, 12 direction, 13 miter, then for each element 74 and its 41
// parameters, 75 and its 42 fill parameters.
void dxfInVertices(std::vector<Ml::Vertex>& vertices, DxfGroups& groups) {
    vertices.clear();
    // Points to the list opened by the latest 74 or 75. It is set again after each emplace_back,
    // since adding a list may move the earlier ones.
    std::vector<double>* list = nullptr;
    takeGroups(groups, [&](const DxfItem& g) {
        switch (g.code) {
        case 11:
            vertices.emplace_back();
            vertices.back().point.set(g.reals[0], g.reals[1], g.reals[2]);
            return true;
        case 12:
        case 13:
            // A direction or miter that comes before the first point has no vertex to go to and is
            // dropped.
            if (!vertices.empty())
                (g.code == 12 ? vertices.back().direction : vertices.back().miter)
                    .set(g.reals[0], g.reals[1], g.reals[2]);
            return true;
        // The number in the group is not used: the list grows with the values that follow. Since
        // 41 and 42 both go to the list opened last, the order in the file decides where a value
        // belongs.
        case 74:
        case 75:
            if (!vertices.empty()) {
                auto& lists = g.code == 74 ? vertices.back().params : vertices.back().fills;
                lists.emplace_back();
                list = &lists.back();
            }
            return true;
        case 41:
        case 42:
            if (list)
                list->push_back(g.reals[0]);
            return true;
        default:
            return false;
        }
    });
}

} // namespace

template <> const FieldList& FieldsOf<AcDbMline>::list() {
    static const FieldList fields({
        marker(L"AcDbMline"),
        text(2, 0, &Ml::styleName_),
        field(340, Dxf::Handle, 1, Dwg::HardPointer, &Ml::style_),
        real(40, 2, &Ml::scale_),
        int16(70, 3,
              via<Ml>([](const Ml& m) { return int(m.justification_); },
                      [](Ml& m, int j) {
                          // A value outside the range is read as kTop, so the member holds a value
                          // that setJustification would also accept.
                          m.justification_ = j >= Mline::kTop && j <= Mline::kBottom
                                                 ? Mline::MlineJustification(j)
                                                 : Mline::kTop;
                      })),
        int16(71, 4, &Ml::flags_),
        field(72, Dxf::Int16, kNotInDwg, Dwg::None,
              computed<Ml>([](const Ml& m) { return m.numVertices(); })),
        int16(73, 5, &Ml::elements_),
        field(10, Dxf::Point, kNotInDwg, Dwg::None, computed<Ml>([](const Ml& m) {
                  // Group 10 repeats the first vertex, or the origin when there is none. It is
                  // computed from the vertices and, like the count in 72, left out of DWG.
                  return m.vertices_.empty() ? AcGePoint3d() : m.vertices_[0].point;
              })),
        vector(210, 6, &Ml::normal_),
        part<Ml>(7, {.dwgOut =
                         [](const Ml& m, AcDbDwgFiler* f) {
                             f->writeInt32(static_cast<int32_t>(m.vertices_.size()));
                             for (const Ml::Vertex& v : m.vertices_)
                                 dwgOutVertices(v, f);
                         },
                     .dwgIn =
                         [](Ml& m, AcDbDwgFiler* f) {
                             int32_t count = 0;
                             if (f->readInt32(&count) != Acad::eOk || !countFits(f, count))
                                 return;
                             // Reading goes into a local list that replaces the member only after
                             // the last vertex has come in whole. A failure on the way leaves the
                             // old vertices in place.
                             std::vector<Ml::Vertex> vertices(static_cast<size_t>(count));
                             for (Ml::Vertex& v : vertices) {
                                 f->readPoint3d(&v.point);
                                 f->readVector3d(&v.direction);
                                 f->readVector3d(&v.miter);
                                 if (!dwgInLists(f, v.params) || !dwgInLists(f, v.fills))
                                     return;
                             }
                             m.vertices_ = std::move(vertices);
                         },
                     .dxfOut =
                         [](const Ml& m, AcDbDxfFiler* f) {
                             for (const Ml::Vertex& v : m.vertices_) {
                                 f->writePoint3d(11, v.point);
                                 f->writeVector3d(12, v.direction);
                                 f->writeVector3d(13, v.miter);
                                 // One pair of 74 and 75 is written for each parameter list. An
                                 // element without a fill list still writes 75 with 0, which keeps
                                 // the pairs in step on reading.
                                 for (size_t e = 0; e < v.params.size(); ++e) {
                                     f->writeInt16(74, static_cast<int16_t>(v.params[e].size()));
                                     for (double p : v.params[e])
                                         f->writeDouble(41, p);
                                     const std::vector<double> none;
                                     const std::vector<double>& fill = e < v.fills.size() ? v.fills[e] : none;
                                     f->writeInt16(75, static_cast<int16_t>(fill.size()));
                                     for (double p : fill)
                                         f->writeDouble(42, p);
                                 }
                             }
                         },
                     .dxfIn = [](Ml& m, DxfGroups& groups,
                                 AcDbDxfFiler*) { dxfInVertices(m.vertices_, groups); }}),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbMline, AcDbEntity)

Acad::ErrorStatus acdbDrawMline(AcDbDatabase* db, const AcGePoint3dArray& points, bool closed,
                                Mline::MlineJustification justification, double scale, AcDbObjectId& id) {
    // The id is cleared first, so the early returns below leave it null.
    id.setNull();
    if (!db)
        return Acad::eNoDatabase;
    if (points.size() < 2)
        return Acad::eInvalidInput;
    AcDbObjectId style;
    if (Acad::ErrorStatus s = AcDbMlineStyle::standardStyle(db, style); s != Acad::eOk)
        return s;
    // Until it has been appended, this object belongs to the function, and the failure path at the
    // end deletes it.
    auto* mline = new AcDbMline;
    mline->setDatabaseDefaults(db);
    // The steps form a chain in which the first failure skips the rest. The style comes first, so
    // the geometry made at each appended point already uses its offsets.
    Acad::ErrorStatus s = mline->setStyle(style);
    if (s == Acad::eOk)
        s = mline->setJustification(justification);
    if (s == Acad::eOk)
        s = mline->setScale(scale);
    // Two equal points in a row make appendSeg fail, and with it the whole call; no shortened
    // multiline is left behind.
    for (const AcGePoint3d& p : points)
        if (s == Acad::eOk)
            s = mline->appendSeg(p);
    if (s == Acad::eOk)
        s = mline->setClosedMline(closed);
    // Model space is opened last, when the multiline is complete, and is closed whether or not the
    // append succeeds.
    AcDbBlockTableRecord* space = nullptr;
    if (s == Acad::eOk)
        s = acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite);
    if (s == Acad::eOk) {
        s = space->appendAcDbEntity(id, mline);
        space->close();
    }
    if (s != Acad::eOk) {
        delete mline;
        return s;
    }
    // After a successful append the object is closed, not deleted, and the caller reaches it
    // through the id.
    mline->close();
    return Acad::eOk;
}
