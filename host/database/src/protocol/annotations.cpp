// Dimensions and raster images in the entity protocol. A dimension explodes into copies of its block's
// entities (at the block's position), lists its kind, measurement, text, style and block, and has its
// definition points and text position as grips. An image explodes into nothing, lists its definition,
// size, placement, clip and display values, and has the corners of its frame as grips.
#include "protocol/list_geometry.h"

namespace cadhost::db::protocol {

namespace {

// Grips, listing and plane come from the dimension entity itself; only explode opens the entities
// of the block that draws it. The methods hold no state, so one shared instance serves all
// dimensions.
class DimensionProtocol : public Native {
public:
    // The cast is unchecked, so the entity must be a dimension.
    static const AcDbDimension& dimensionOf(const AcDbEntity& entity) {
        return static_cast<const AcDbDimension&>(entity);
    }
    Acad::ErrorStatus explode(const AcDbEntity& entity, AcDbVoidPtrArray& parts) const override {
        const AcDbDimension& d = dimensionOf(entity);
        // With no block there is nothing to copy: the result is still eOk, and parts is left as it
        // came.
        auto* block = objectOf<AcDbBlockTableRecord>(d.dimBlockId());
        if (!block)
            return Acad::eOk;
        // Shifts each block entity to where the dimension shows it: with the block at (5,2,0), a
        // point at (1,0,0) lands on (6,2,0).
        const AcGeMatrix3d place = AcGeMatrix3d::translation(d.dimBlockPosition().asVector());
        for (const AcDbObjectId& id : block->entityIds()) {
            AcDbEntity* part = nullptr;
            // Entities that are erased or can't be opened are skipped, so eOk doesn't promise that
            // each part was copied.
            if (id.isErased() || acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk)
                continue;
            AcDbEntity* copy = nullptr;
            // The raw pointer goes into parts and isn't closed or deleted here, so the caller
            // takes over the copy.
            if (part->getTransformedCopy(place, copy) == Acad::eOk && copy)
                parts.push_back(copy);
            // Runs whether or not the copy succeeded; otherwise the part would stay open for read.
            part->close();
        }
        return Acad::eOk;
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        const AcDbDimension& d = dimensionOf(entity);
        points.push_back(d.definitionPoint());
        points.push_back(d.textPosition());
    }
    void list(const AcDbEntity& entity) const override {
        const AcDbDimension& d = dimensionOf(entity);
        double value = 0;
        std::wstring text;
        // If the measurement fails, text stays empty and the line is still listed.
        if (d.measurement(value) == Acad::eOk)
            d.formatMeasurement(text, value);
        listLine(L"    " + std::wstring(d.isA()->name()) + L", measurement " + number(value) + L", text \"" +
                 text + L"\", style " + recordName(d.dimensionStyle()) + L", block " +
                 recordName(d.dimBlockId()));
        listDimensionPoints(d);
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        plane.set(dimensionOf(entity).definitionPoint(), dimensionOf(entity).normal());
        planarity = AcDb::kPlanar;
        return true;
    }
};

// The frame is one corner and two edge vectors, u and v, from getOrientation; grips and the listed
// width and height all derive from it.
class ImageProtocol : public Native {
public:
    static const AcDbRasterImage& imageOf(const AcDbEntity& entity) {
        return static_cast<const AcDbRasterImage&>(entity);
    }
    // Reports that exploding doesn't apply and leaves the array alone, unlike a dimension without
    // a block, which returns eOk.
    Acad::ErrorStatus explode(const AcDbEntity&, AcDbVoidPtrArray&) const override {
        return Acad::eNotApplicable;
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        AcGePoint3d origin;
        AcGeVector3d u, v;
        imageOf(entity).getOrientation(origin, u, v);
        // Goes round the frame in order: origin (0,0) with u (4,0) and v (0,3) gives (0,0), (4,0),
        // (4,3), (0,3).
        for (const AcGePoint3d& p : {origin, origin + u, origin + u + v, origin + v})
            points.push_back(p);
    }
    void list(const AcDbEntity& entity) const override {
        const AcDbRasterImage& image = imageOf(entity);
        // Stays "?" when there is no image dictionary or no entry holds this image's definition.
        std::wstring name = L"?";
        // The dictionary maps names to ids, so the name is found by scanning the entries for the
        // id.
        if (auto* images = objectOf<AcDbDictionary>(AcDbRasterImageDef::imageDictionary(image.database())))
            for (const auto& [key, id] : images->entries())
                if (id == image.imageDefId())
                    name = key;
        AcGePoint3d origin;
        AcGeVector3d u, v;
        image.getOrientation(origin, u, v);
        std::wstring clip = L"no";
        // A rectangular boundary is read as two corner points, so it must hold at least two; a
        // polygon is only counted.
        if (image.isClipped())
            clip = image.clipBoundaryType() == AcDbRasterImage::kRect
                       ? L"rectangle " + pointText(image.clipBoundary()[0]) + L" " +
                             pointText(image.clipBoundary()[1])
                       : L"polygon of " + std::to_wstring(image.clipBoundary().size()) + L" points";
        // A boundary can exist while clipping is switched off for display; the line then shows
        // both facts.
        if (image.isClipped() && !image.isSetDisplayOpt(AcDbRasterImage::kClip))
            clip += L" (off)";
        listLine(L"    image " + name + L" at " + pointText(origin) + L", " + number(image.imageSize().x) +
                 L" x " + number(image.imageSize().y) + L" pixels, width " + number(u.length()) +
                 L", height " + number(v.length()) + L", clipped: " + clip + L", brightness " +
                 std::to_wstring(image.brightness()) + L", contrast " + std::to_wstring(image.contrast()) +
                 L", fade " + std::to_wstring(image.fade()));
    }
};

const DimensionProtocol kDimension;
const ImageProtocol kImage;
// Runs during static initialisation, after the two objects above it. The && stops at the first
// failure, so images are registered only if dimensions were.
const bool kAnnotationsRegistered =
    registerNative(L"AcDbDimension", &kDimension) && registerNative(L"AcDbRasterImage", &kImage);

} // namespace

} // namespace cadhost::db::protocol
