// Image definitions, their reactors and the drawing's image dictionary.
#include "filers/field_list.h"
#include "images/image_header.h"

#include "krs_win.h"

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace cadhost::db;

CADHOST_RX_DEFINE_MEMBERS(AcDbRasterImageDef)
CADHOST_RX_DEFINE_MEMBERS(AcDbRasterImageDefReactor)

Acad::ErrorStatus AcDbRasterImageDef::setSourceFileName(const ACHAR* path) {
    if (!path || !*path)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, source_, std::wstring(path));
}

// Looks for the file at its stored path, then beside the drawing: a source of C:\a\pic.png is
// tried as pic.png in the drawing's folder. If neither exists the stored path comes back
// unchanged, so a result does not prove that the file is there.
std::wstring AcDbRasterImageDef::activeFileName() const {
    std::error_code error;
    // Passing an error code keeps the check from throwing on a path that cannot be examined; that
    // counts as not found.
    if (std::filesystem::is_regular_file(KrsWinToPosixPath(source_.c_str()), error))
        return source_;
    // Else the file's name in the folder of the drawing.
    const AcDbDatabase* db = database();
    if (!db || !db->filename() || !*db->filename())
        return source_;
    const std::filesystem::path drawing(KrsWinToPosixPath(db->filename()));
    const std::filesystem::path file(KrsWinToPosixPath(source_.c_str()));
    const std::filesystem::path beside = drawing.parent_path() / file.filename();
    return std::filesystem::is_regular_file(beside, error) ? KrsWinToWindowsPath(beside.string()) : source_;
}

Acad::ErrorStatus AcDbRasterImageDef::load() {
    // Tested before the write check, so a loaded definition answers eOk even when it is not open
    // for writing.
    if (loaded_)
        return Acad::eOk;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    const std::string path = KrsWinToPosixPath(activeFileName().c_str());
    std::error_code error;
    // activeFileName may return a path with no file behind it, so existence is tested again here.
    if (source_.empty() || !std::filesystem::is_regular_file(path, error))
        return Acad::eFileNotFound;
    std::ifstream in(path, std::ios::binary);
    // The header reader needs at most 26 bytes, so 64 are enough. For a shorter file gcount passes
    // on only the bytes really read.
    char bytes[64] = {};
    in.read(bytes, sizeof bytes);
    ImageHeader header;
    if (!readImageHeader(std::string_view(bytes, static_cast<size_t>(in.gcount())), header))
        return Acad::eInvalidInput;
    // Nothing is assigned until the header has been accepted, so a failed load keeps the former
    // type and size.
    type_ = header.type;
    size_ = AcGePoint2d(header.width, header.height);
    loaded_ = true;
    return Acad::eOk;
}

// Only the flag is cleared. Type and size stay known, and the next load reads the file again.
Acad::ErrorStatus AcDbRasterImageDef::unload() {
    return cadhost::db::setField(this, loaded_, false);
}

Acad::ErrorStatus AcDbRasterImageDef::setResolutionMMPerPixel(const AcGeVector2d& resolution) {
    // The comparisons are inside the negation so that NaN is refused along with zero and negative
    // values.
    if (!(resolution.x > 0 && resolution.y > 0 && std::isfinite(resolution.x) && std::isfinite(resolution.y)))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, pixel_, AcGePoint2d(resolution.x, resolution.y));
}

Acad::ErrorStatus AcDbRasterImageDef::setResolutionUnits(Units units) {
    if (units < kNone || units > kMile)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, units_, units);
}

// The id stays null when there is no database, no named objects dictionary or no such entry;
// createImageDictionary relies on this.
AcDbObjectId AcDbRasterImageDef::imageDictionary(AcDbDatabase* database) {
    AcDbObjectId id;
    auto* named = database ? objectOf<AcDbDictionary>(database->namedObjectsDictionaryId()) : nullptr;
    if (named)
        named->getAt(L"ACAD_IMAGE_DICT", id);
    return id;
}

// Can be called repeatedly: an existing dictionary is returned and nothing is opened for writing.
Acad::ErrorStatus AcDbRasterImageDef::createImageDictionary(AcDbDatabase* database,
                                                            AcDbObjectId& dictionary) {
    if (!database)
        return Acad::eNoDatabase;
    dictionary = imageDictionary(database);
    if (!dictionary.isNull())
        return Acad::eOk;
    AcDbDictionary* named = nullptr;
    if (Acad::ErrorStatus s = database->getNamedObjectsDictionary(named, AcDb::kForWrite); s != Acad::eOk)
        return s;
    auto* images = new AcDbDictionary;
    const Acad::ErrorStatus s = named->setAt(L"ACAD_IMAGE_DICT", images, dictionary);
    // Closed before the result is examined, so that both outcomes release the named objects
    // dictionary.
    named->close();
    if (s != Acad::eOk) {
        // The entry was not made, so the new dictionary is still owned here.
        delete images;
        return s;
    }
    images->close();
    return Acad::eOk;
}

// DXF IMAGEDEF: class version, file, size in pixels, size of a pixel, loaded, units. The file type is not
// filed: it is known again when the file is read.
template <> const FieldList& FieldsOf<AcDbRasterImageDef>::list() {
    using D = AcDbRasterImageDef;
    // Units pass through an int both ways, and a number outside kNone to kMile is read as kNone,
    // so a file cannot bring in a value that setResolutionUnits would refuse.
    static const FieldList fields({
        marker(L"AcDbRasterImageDef"),
        constant(90, Dxf::Int32, 0),
        text(1, 0, &D::source_),
        field(10, Dxf::Point2d, 1, Dwg::Point2d, &D::size_),
        field(11, Dxf::Point2d, 2, Dwg::Point2d, &D::pixel_),
        flag(280, 3, &D::loaded_),
        int16(
            281, 4,
            via<D>([](const D& d) { return int(d.units_); },
                   [](D& d, int u) { d.units_ = u >= D::kNone && u <= D::kMile ? D::Units(u) : D::kNone; })),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbRasterImageDef, AcDbObject)

// DXF IMAGEDEF_REACTOR: class version and the image (its owner).
template <> const FieldList& FieldsOf<AcDbRasterImageDefReactor>::list() {
    using R = AcDbRasterImageDefReactor;
    // Group 330 is computed from the owner and has no DWG slot, so the reactor keeps no image id
    // of its own that could disagree with its owner.
    static const FieldList fields({
        marker(L"AcDbRasterImageDefReactor"),
        constant(90, Dxf::Int32, 2),
        field(330, Dxf::Handle, kNotInDwg, Dwg::None, computed<R>([](const R& r) { return r.ownerId(); })),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbRasterImageDefReactor, AcDbObject)
