// Image entities: placement, clip boundary, display options; and attaching an image file to a drawing.
#include "images/image_rows.h"

#include <cmath>

using namespace cadhost::db;

CADHOST_RX_DEFINE_MEMBERS(AcDbImage)
CADHOST_RX_DEFINE_MEMBERS(AcDbRasterImage)

Acad::ErrorStatus AcDbRasterImage::setImageDefId(AcDbObjectId imageDef) {
    // The definition is looked up before the write check, so an id that gives no definition fails
    // with eInvalidInput and the image stays as it was.
    auto* def = objectOf<AcDbRasterImageDef>(imageDef);
    if (!def)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // The image keeps its frame: its pixels take the new size.
    const AcGeVector2d size = def->size();
    // A definition without a size yet leaves the image's pixel size and vectors alone, which also
    // avoids a division by zero.
    if (size.x > 0 && size.y > 0) {
        // u_ and v_ span one pixel, so the full edge is u_ times size_.x. Going from 100 to 200
        // pixels at 0.5 units each gives 0.5 * 100 / 200 = 0.25, and the edge stays 50 units. The
        // old size_ is needed here, so it is replaced only afterwards.
        u_ = u_ * (size_.x / size.x), v_ = v_ * (size_.y / size.y);
        size_ = AcGePoint2d(size.x, size.y);
    }
    def_ = imageDef;
    // The clip boundary is held in pixels of the former size, so it is reset to the new frame and
    // any earlier clipping is dropped.
    return setClipBoundaryToWholeImage();
}

Acad::ErrorStatus AcDbRasterImage::setReactorId(AcDbObjectId reactor) {
    return cadhost::db::setField(this, reactor_, reactor);
}

// Takes the full edges of the frame but stores them per pixel: an edge of 50 units over 100 pixels
// becomes a u_ of 0.5. The pixel size must therefore be set first, through setImageDefId.
Acad::ErrorStatus AcDbRasterImage::setOrientation(const AcGePoint3d& origin, const AcGeVector3d& u,
                                                  const AcGeVector3d& v) {
    // Zero or parallel edges would span no area, so they are refused before anything changes.
    if (u.isZeroLength() || v.isZeroLength() || u.isParallelTo(v))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    origin_ = origin, u_ = u / size_.x, v_ = v / size_.y;
    return Acad::eOk;
}

// The inverse of setOrientation: the per-pixel vectors are multiplied back up to the full edges.
void AcDbRasterImage::getOrientation(AcGePoint3d& origin, AcGeVector3d& u, AcGeVector3d& v) const {
    origin = origin_, u = u_ * size_.x, v = v_ * size_.y;
}

AcGeVector2d AcDbRasterImage::imageSize(bool) const {
    return AcGeVector2d(size_.x, size_.y);
}

// Points are in pixel coordinates. A rectangle is given by two opposite corners, a polygon by at
// least three points. All checks run before the write check and the assignment, so a refused
// boundary leaves the old one in place.
Acad::ErrorStatus AcDbRasterImage::setClipBoundary(ClipBoundaryType type, const AcGePoint2dArray& points) {
    for (const AcGePoint2d& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return Acad::eInvalidInput;
    AcGePoint2dArray boundary = points;
    if (type == kRect) {
        // Corners that share an x or a y would enclose no area. Which of the two opposite corners
        // comes first does not matter.
        if (points.size() != 2 || points[0].x == points[1].x || points[0].y == points[1].y)
            return Acad::eInvalidInput;
    } else if (type == kPoly) {
        if (points.size() < 3)
            return Acad::eInvalidInput;
        // A polygon is stored closed, with its first point repeated at the end. A triangle given
        // as three points is kept as four, and getVertices relies on this to return a closed
        // outline.
        if (boundary.front() != boundary.back())
            boundary.push_back(boundary.front());
    } else {
        return Acad::eInvalidInput;
    }
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // The clipped_ flag and the kClip display bit are set together here and cleared together in
    // setClipBoundaryToWholeImage.
    clipType_ = type, clip_ = std::move(boundary), clipped_ = true;
    display_ |= kClip;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRasterImage::setClipBoundaryToWholeImage() {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    clipType_ = kRect;
    // Pixel centres lie on whole numbers, so the frame reaches half a pixel beyond the first and
    // last centres. For 100 pixels it runs from -0.5 to 99.5.
    clip_ = {AcGePoint2d(-0.5, -0.5), AcGePoint2d(size_.x - 0.5, size_.y - 0.5)};
    clipped_ = false;
    display_ &= ~kClip;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRasterImage::setClipInverted(bool inverted) {
    return cadhost::db::setField(this, inverted_, inverted);
}

void AcDbRasterImage::getVertices(AcGePoint3dArray& vertices) const {
    vertices.clear();
    // Pixel coordinates run from the lower left pixel's centre; the frame from its corner.
    const auto place = [&](double x, double y) { return origin_ + u_ * (x + 0.5) + v_ * (y + 0.5); };
    // The two stored corners are expanded to four and the first is repeated, giving five vertices.
    // A boundary with any other count of points is placed point by point below.
    if (clipType_ == kRect && clip_.size() == 2) {
        const AcGePoint2d a = clip_[0], b = clip_[1];
        for (const AcGePoint2d& p : {a, AcGePoint2d(b.x, a.y), b, AcGePoint2d(a.x, b.y), a})
            vertices.push_back(place(p.x, p.y));
        return;
    }
    for (const AcGePoint2d& p : clip_)
        vertices.push_back(place(p.x, p.y));
}

// Touches only the display bits. Switching kClip here leaves clipped_ and the boundary as they
// are.
Acad::ErrorStatus AcDbRasterImage::setDisplayOpt(ImageDisplayOpt option, bool on) {
    const int display = on ? display_ | option : display_ & ~option;
    return cadhost::db::setField(this, display_, display);
}

namespace {
// The shared setter of brightness, contrast and fade. Both ends, 0 and 100, are accepted, and a
// value outside them leaves the field unchanged.
Acad::ErrorStatus setPercent(AcDbRasterImage* image, int& field, int value) {
    if (value < 0 || value > 100)
        return Acad::eInvalidInput;
    return cadhost::db::setField(image, field, value);
}
} // namespace
Acad::ErrorStatus AcDbRasterImage::setBrightness(int value) {
    return setPercent(this, brightness_, value);
}
Acad::ErrorStatus AcDbRasterImage::setContrast(int value) {
    return setPercent(this, contrast_, value);
}
Acad::ErrorStatus AcDbRasterImage::setFade(int value) {
    return setPercent(this, fade_, value);
}

// The extents follow the clip outline from getVertices rather than the whole frame, so a clipped
// image reports the smaller box. With no boundary points there is nothing to measure, and the
// result is eInvalidExtents.
Acad::ErrorStatus AcDbRasterImage::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    AcGePoint3dArray vertices;
    getVertices(vertices);
    for (const AcGePoint3d& p : vertices)
        e.addPoint(p);
    return vertices.empty() ? Acad::eInvalidExtents : Acad::eOk;
}

// Only the placement is transformed. size_ and clip_ are in pixels and follow through u_ and v_.
Acad::ErrorStatus AcDbRasterImage::subTransformBy(const AcGeMatrix3d& m) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    origin_.transformBy(m);
    u_.transformBy(m);
    v_.transformBy(m);
    return Acad::eOk;
}

// DXF IMAGE (and WIPEOUT, under its own marker), in the order DXF gives its groups. A wipeout's
// boundary runs y down in DXF.
std::vector<Field> FieldsOf<AcDbRasterImage>::rows(const ACHAR* subclass, bool clipYDown) {
    using I = AcDbRasterImage;
    const double ySign = clipYDown ? -1 : 1;
    // The boundary has a variable number of points, so it is filed by its own four functions
    // instead of a plain field row. Those for DWG must read in the order in which they write:
    // type, count, points.
    auto clip = std::make_shared<Part>();
    clip->dwgOut = [](const AcDbObject& o, AcDbDwgFiler* f) {
        const auto& i = static_cast<const I&>(o);
        f->writeInt32(static_cast<int32_t>(i.clipType_));
        f->writeInt32(static_cast<int32_t>(i.clip_.size()));
        for (const AcGePoint2d& p : i.clip_)
            f->writePoint2d(p);
    };
    clip->dwgIn = [](AcDbObject& o, AcDbDwgFiler* f) {
        auto& i = static_cast<I&>(o);
        int32_t type = 0, count = 0;
        // The count comes from the file, so it is checked before it sizes the array. On failure
        // the image keeps its present boundary.
        if (f->readInt32(&type) != Acad::eOk || f->readInt32(&count) != Acad::eOk || !countFits(f, count))
            return;
        AcGePoint2dArray points(static_cast<size_t>(count));
        for (AcGePoint2d& p : points)
            f->readPoint2d(&p);
        // The points are taken over only if all of them were read. A type other than kPoly counts
        // as kRect.
        if (f->filerStatus() == Acad::eOk) {
            i.clipType_ = type == I::kPoly ? I::kPoly : I::kRect;
            i.clip_ = std::move(points);
        }
    };
    // ySign is captured by value because the function outlives this call. With clipYDown a point
    // (3, 2) is written as (3, -2), and dxfIn applies the same sign again to get (3, 2) back.
    clip->dxfOut = [ySign](const AcDbObject& o, AcDbDxfFiler* f) {
        const auto& i = static_cast<const I&>(o);
        f->writeInt16(71, static_cast<int16_t>(i.clipType_));
        f->writeInt32(91, static_cast<int32_t>(i.clip_.size()));
        for (const AcGePoint2d& p : i.clip_)
            f->writePoint2d(14, AcGePoint2d(p.x, ySign * p.y));
    };
    clip->dxfIn = [ySign](AcDbObject& o, DxfGroups& groups, AcDbDxfFiler*) {
        auto& i = static_cast<I&>(o);
        AcGePoint2dArray points;
        int type = I::kRect;
        // Items are gathered first and applied after the loop, so the type may come before or
        // after the points. Group 91 is claimed but its count is not used: the points that arrive
        // decide the number.
        takeGroups(groups, [&](const DxfItem& g) {
            if (g.code == 14)
                points.emplace_back(g.reals[0], ySign * g.reals[1]);
            else if (g.code == 71)
                type = static_cast<int>(g.integer);
            return g.code == 14 || g.code == 71 || g.code == 91;
        });
        i.clipType_ = type == I::kPoly ? I::kPoly : I::kRect;
        // Without any group 14 the present boundary stays, though the type has already been set.
        if (!points.empty())
            i.clip_ = std::move(points);
    };
    Field clipRow;
    // Slot 11 lies between the reactor's 10 and the inverted flag's 12. The slots rise in list
    // order, so a new row needs a number of its own.
    clipRow.slot = 11;
    clipRow.part = std::move(clip);
    return {
        marker(subclass),
        constant(90, Dxf::Int32, 0),
        point(10, 0, &I::origin_),
        vector(11, 1, &I::u_),
        vector(12, 2, &I::v_),
        field(13, Dxf::Point2d, 3, Dwg::Point2d, &I::size_),
        field(340, Dxf::Handle, 4, Dwg::HardPointer, &I::def_),
        int16(70, 5, &I::display_),
        flag(280, 6, &I::clipped_),
        int16(281, 7, &I::brightness_),
        int16(282, 8, &I::contrast_),
        int16(283, 9, &I::fade_),
        field(360, Dxf::Reference, 10, Dwg::HardOwnership, &I::reactor_),
        std::move(clipRow),
        field(290, Dxf::Int16, 12, Dwg::Bool, &I::inverted_),
    };
}

const FieldList& FieldsOf<AcDbRasterImage>::list() {
    // Built once, on first use, with the image's own marker and y unchanged.
    static const FieldList fields(rows(L"AcDbRasterImage", false));
    return fields;
}
CADHOST_DEFINE_FILING(AcDbRasterImage, AcDbEntity)

Acad::ErrorStatus acdbAttachImage(AcDbDatabase* db, const ACHAR* path, const ACHAR* name,
                                  const AcGePoint3d& origin, double scale, double rotation,
                                  AcDbObjectId& image) {
    // Cleared first, so that an early failure does not leave the caller with an old id.
    image.setNull();
    if (!db)
        return Acad::eNoDatabase;
    // Writing the test as !(scale > 0) also refuses NaN, for which every ordered comparison is
    // false.
    if (!path || !*path || !name || !*name || !(scale > 0) || !std::isfinite(scale) ||
        !std::isfinite(rotation))
        return Acad::eInvalidInput;
    AcDbObjectId dictionaryId, defId;
    if (Acad::ErrorStatus s = AcDbRasterImageDef::createImageDictionary(db, dictionaryId); s != Acad::eOk)
        return s;
    AcDbDictionary* dictionary = nullptr;
    if (Acad::ErrorStatus s = acdbOpenObject(dictionary, dictionaryId, AcDb::kForWrite); s != Acad::eOk)
        return s;
    // A name already in the dictionary is reused with its definition, and path is then not read.
    // Only a new name loads the file.
    if (dictionary->getAt(name, defId) != Acad::eOk) {
        auto* def = new AcDbRasterImageDef;
        def->setSourceFileName(path);
        if (Acad::ErrorStatus s = def->load(); s != Acad::eOk) {
            // The definition is not in the dictionary yet, so it is still owned here and must be
            // deleted.
            delete def;
            dictionary->close();
            return s;
        }
        dictionary->setAt(name, def, defId);
        def->close();
    }
    dictionary->close();
    AcDbRasterImageDef* def = nullptr;
    // Opened again by id so that new and reused definitions continue alike, and for writing
    // because a reactor is added to it below.
    if (Acad::ErrorStatus s = acdbOpenObject(def, defId, AcDb::kForWrite); s != Acad::eOk)
        return s;
    const AcGeVector2d size = def->size();
    auto* raster = new AcDbRasterImage;
    // Must come before setOrientation, which divides the edges by the pixel size set here.
    raster->setImageDefId(defId);
    // `scale` units wide, the height after the image's proportions.
    const double width = scale, height = size.x > 0 ? scale * size.y / size.x : scale;
    const AcGeVector3d u(std::cos(rotation) * width, std::sin(rotation) * width, 0);
    const AcGeVector3d v(-std::sin(rotation) * height, std::cos(rotation) * height, 0);
    raster->setOrientation(origin, u, v);
    AcDbBlockTableRecord* space = nullptr;
    Acad::ErrorStatus s = acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite);
    if (s == Acad::eOk)
        s = space->appendAcDbEntity(image, raster);
    if (space)
        space->close();
    if (s != Acad::eOk) {
        // Model space did not take the image, so it is still owned here.
        delete raster;
        def->close();
        return s;
    }
    // The reactor, owned by the image, tells the definition where it is used.
    auto* reactor = new AcDbRasterImageDefReactor;
    AcDbObjectId reactorId;
    // The image must already be in the database, because its id becomes the reactor's owner.
    if (db->addAcDbObject(reactorId, reactor, image) == Acad::eOk) {
        raster->setReactorId(reactorId);
        def->addPersistentReactor(reactorId);
        reactor->close();
    } else {
        // A reactor that cannot be added is dropped, and the attachment still succeeds without it.
        delete reactor;
    }
    raster->close();
    def->close();
    return Acad::eOk;
}
