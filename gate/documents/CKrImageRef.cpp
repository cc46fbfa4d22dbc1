/*
 * Holds the data of a raster image reference apart from the host and moves it between the host's
 * image entity, a stream and a new image in a drawing. initFromRasterImage fills the members from
 * an open entity and writeToRasterImage puts them back; createHostImage uses the latter after
 * finding or adding the image definition. Clip points are kept in pixel coordinates and pass
 * through the pixel transform on their way in and out. Vectorizing hands an option text and a sink
 * to a separately loaded module, and the sink turns its callbacks into geometry for the caller's
 * array.
 */
#include "documents/CKrImageRef.h"

#include "documents/CKrDbEntity.h"
#include "documents/KrsOwnerWrapper.h"
#include "documents/CSeparationVectorExport.h"
#include "geometry/KrsGeConversions.h"
#include "kernel/KrsAddToSpace.h"
#include "kernel/KrsGateWritingScope.h"
#include "kernel/KrsHostObjectOpen.h"
#include "IKrObjects/IKrsStream.h"
#include "KRSGeometry/krsText.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr HRESULT KRS_E_STREAM_VERSION = static_cast<HRESULT>(0x8004BA10);

// The two libraries have matrix types of their own with the same row and column order, so the
// entries are copied one by one.
KrGeMatrix3d toKr(const AcGeMatrix3d& m) {
    KrGeMatrix3d out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.entry[r][c] = m.entry[r][c];
    return out;
}
AcGeMatrix3d toAc(const KrGeMatrix3d& m) {
    AcGeMatrix3d out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.entry[r][c] = m.entry[r][c];
    return out;
}
AcGeVector3d toAc(const KrGeVector3d& v) {
    return AcGeVector3d(v.x, v.y, v.z);
}
KrGeVector3d toKr(const AcGeVector3d& v) {
    return KrGeVector3d(v.x, v.y, v.z);
}

// The angle of the direction from `centre` to (x, y), in 0 to 2 pi.
double angleOf(double cx, double cy, double x, double y) {
    // atan2 answers in -pi to pi, so negative angles get a full turn added: a point straight below
    // the centre gives -pi/2 and becomes 3pi/2.
    double angle = std::atan2(y - cy, x - cx);
    if (angle < 0)
        angle += 2 * M_PI;
    return angle;
}

// A text value of the option text: null is empty; a double quote would end the value early.
bool optionText(const char* value, std::string& out) {
    out = value ? value : "";
    return out.find('"') == std::string::npos;
}

// An entry name for an image file: its name without folder and extension, made unique in the
// dictionary with a number (the host has no suggestion of its own).
std::wstring suggestImageName(const AcDbDictionary* dictionary, const std::wstring& file) {
    // Both kinds of slash end a folder: C:\img\plan.tif gives plan, and with plan and plan_1 in
    // the dictionary the name becomes plan_2.
    std::wstring base =
        file.substr(file.find_last_of(L"\\/") == std::wstring::npos ? 0 : file.find_last_of(L"\\/") + 1);
    const size_t dot = base.find_last_of(L'.');
    // A dot in first place does not start an extension, so a file called .tif keeps its whole
    // name.
    if (dot != std::wstring::npos && dot > 0)
        base.resize(dot);
    if (base.empty())
        base = L"Image";
    std::wstring name = base;
    for (int n = 1; dictionary->has(name.c_str()); ++n)
        name = base + L"_" + std::to_wstring(n);
    return name;
}

} // namespace

CKrImageRef::CKrImageRef() {
    KRS_REGISTER_CLASS_ID(CKrImageRef, CLSID_CKrImageRef);
}

HRESULT CKrImageRef::QueryInterface(REFIID id, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // Asking for the class id gives the object as CKrImageRef itself and not as an interface;
    // callers can reach the implementation that way. Like each successful query it adds a
    // reference.
    if (IsEqualGUID(id, CLSID_CKrImageRef)) {
        *out = this;
        AddRef();
        return S_OK;
    }
    return IKrImageRef::QueryInterface(id, out);
}

AcDbObjectId CKrImageRef::ownerHostId() const {
    return krsOwnerHostId(*this);
}

HRESULT CKrImageRef::getTransform(KrGeMatrix3d& transform) {
    transform = toKr(m_pixelTransform);
    return S_OK;
}

HRESULT CKrImageRef::setClipBoundary(bool rectangular, const KrsArray<KrGePoint3d>& points) {
    // No points means no clipping. The old vertices stay in m_clip, but type 0 keeps them from
    // being used: getClipBoundary reports nothing and writeToRasterImage takes the whole image.
    if (points.GetSize() == 0) {
        m_clipOn = false;
        m_clipType = 0;
        return S_OK;
    }
    m_clipOn = true;
    m_clipType = rectangular ? AcDbRasterImage::kRect : AcDbRasterImage::kPoly;
    // m_pixelTransform leads from pixels to the drawing, so its inverse is needed here. With
    // pixels of 0.5 units and pixel (0,0) at (10,10), the drawing point (15,20) is stored as pixel
    // (10,20).
    const AcGeMatrix3d toPixels = m_pixelTransform.inverse();
    m_clip.clear();
    for (int i = 0; i < points.GetSize(); ++i) {
        AcGePoint3d pixel = asAcGePoint3d(points[i]);
        pixel.transformBy(toPixels);
        m_clip.push_back(AcGePoint2d(pixel.x, pixel.y));
    }
    return S_OK;
}

HRESULT CKrImageRef::getClipBoundary(bool& rectangular, KrsArray<KrGePoint3d>& points) {
    points.RemoveAll();
    // The type decides, not m_clipOn: a boundary that exists but is switched off is still
    // reported. On S_FALSE `rectangular` is left untouched.
    if (m_clipType == 0)
        return S_FALSE;
    rectangular = m_clipType == AcDbRasterImage::kRect;
    for (const AcGePoint2d& vertex : m_clip) {
        // The way back from setClipBoundary: the pixel lies in the image plane at z 0, and the
        // transform gives it its place in the drawing.
        AcGePoint3d world(vertex.x, vertex.y, 0);
        world.transformBy(m_pixelTransform);
        points.Add(asKrGePoint3d(world));
    }
    return S_OK;
}

HRESULT CKrImageRef::setImageFile(const wchar_t* name) {
    if (!name || !*name)
        return E_INVALIDARG;
    // Only the name is kept; createHostImage looks for a matching definition later.
    m_imageFile = name;
    return S_OK;
}

KrsStringW CKrImageRef::getImageFile() {
    return KrsStringW(m_imageFile.c_str());
}

HRESULT CKrImageRef::setOrientation(const KrGePoint3d& origin, const KrGeVector3d& u, const KrGeVector3d& v) {
    // `u` and `v` are the full edges of the image, not the size of one pixel.
    m_origin = asAcGePoint3d(origin);
    m_u = toAc(u);
    m_v = toAc(v);
    return S_OK;
}

HRESULT CKrImageRef::getOrientation(KrGePoint3d& origin, KrGeVector3d& u, KrGeVector3d& v) {
    origin = asKrGePoint3d(m_origin);
    u = toKr(m_u);
    v = toKr(m_v);
    return S_OK;
}

HRESULT CKrImageRef::initFromRasterImage(AcDbObject* object) {
    auto* image = AcDbRasterImage::cast(object);
    if (!image)
        return E_INVALIDARG;
    // The file name is kept in the definition, not in the image. The definition is opened just for
    // that and closed before anything else is read.
    AcDbRasterImageDef* definition = nullptr;
    if (acdbOpenObject(definition, image->imageDefId(), AcDb::kForRead) != Acad::eOk)
        return E_FAIL;
    m_imageFile = definition->sourceFileName();
    definition->close();
    // The pixel transform: a pixel's centre at whole numbers, (-0.5, -0.5) the lower left corner.
    const AcGeVector2d size = image->imageSize();
    AcGePoint3d origin;
    AcGeVector3d u, v;
    image->getOrientation(origin, u, v);
    // The edges are divided by the size in pixels to get the step of one pixel: an edge 20 units
    // long over 100 pixels gives 0.2. With a size of zero the whole edge is used, which avoids the
    // division.
    const AcGeVector3d du = size.x > 0 ? u / size.x : u, dv = size.y > 0 ? v / size.y : v;
    // The half steps put the origin on the centre of the first pixel: with steps of 0.2 and the
    // corner at (0,0), pixel (0,0) lies at (0.1,0.1) and pixel (-0.5,-0.5) on the corner.
    m_pixelTransform.setCoordSystem(origin + 0.5 * du + 0.5 * dv, du, dv, du.crossProduct(dv));
    m_origin = origin;
    m_u = u;
    m_v = v;
    // Boundary and clip switch are read separately, so a boundary that is switched off survives a
    // round trip.
    m_clipType = image->clipBoundaryType();
    m_clip = image->clipBoundary();
    m_show = image->isSetDisplayOpt(AcDbRasterImage::kShow);
    m_showUnaligned = image->isSetDisplayOpt(AcDbRasterImage::kShowUnAligned);
    m_clipOn = image->isSetDisplayOpt(AcDbRasterImage::kClip);
    m_transparent = image->isSetDisplayOpt(AcDbRasterImage::kTransparent);
    // The host's brightness, contrast and fade run from 0 to 100 and fit a signed byte.
    m_brightness = static_cast<int8_t>(image->brightness());
    m_contrast = static_cast<int8_t>(image->contrast());
    m_fade = static_cast<int8_t>(image->fade());
    return S_OK;
}

HRESULT CKrImageRef::writeToRasterImage(AcDbObject* object) {
    auto* image = AcDbRasterImage::cast(object);
    if (!image)
        return E_INVALIDARG;
    // Without an orientation the image gets one drawing unit per pixel along X and Y: 640 by 480
    // pixels give edges of 640 and 480. The size depends on the definition, so that must be set on
    // the image before this call. The edges found are kept in the members.
    if (m_u.isZeroLength() || m_v.isZeroLength()) {
        const AcGeVector2d size = image->imageSize(false);
        m_u = AcGeVector3d::kXAxis * size.x;
        m_v = AcGeVector3d::kYAxis * size.y;
    }
    image->setOrientation(m_origin, m_u, m_v);
    // Both a type and vertices are needed for a boundary; otherwise one left on the entity is
    // replaced by the whole image.
    if (m_clipType != 0 && !m_clip.empty())
        image->setClipBoundary(static_cast<AcDbRasterImage::ClipBoundaryType>(m_clipType), m_clip);
    else
        image->setClipBoundaryToWholeImage();
    image->setDisplayOpt(AcDbRasterImage::kShow, m_show);
    image->setDisplayOpt(AcDbRasterImage::kShowUnAligned, m_showUnaligned);
    image->setDisplayOpt(AcDbRasterImage::kClip, m_clipOn);
    image->setDisplayOpt(AcDbRasterImage::kTransparent, m_transparent);
    image->setBrightness(m_brightness);
    image->setContrast(m_contrast);
    image->setFade(m_fade);
    return S_OK;
}

HRESULT CKrImageRef::createHostImage(AcDbObjectId space) {
    // The wrapper is needed at the end to take the new entity's id, so its absence is found out
    // before the drawing is changed.
    CKrDbEntity* wrapper = krsOwnerWrapper(*this);
    if (!wrapper)
        return E_FAIL;
    AcDbDatabase* database = space.database();
    // Image definitions live in one dictionary per drawing, which is made here when the drawing
    // has had no images yet.
    AcDbObjectId dictionaryId = AcDbRasterImageDef::imageDictionary(database);
    if (dictionaryId.isNull())
        AcDbRasterImageDef::createImageDictionary(database, dictionaryId);
    if (dictionaryId.isNull())
        return E_FAIL;
    AcDbObjectId definitionId;
    {
        // The search needs read access only; the dictionary is opened for write further down, and
        // only when a definition has to be added.
        AcDbDictionary* dictionary = nullptr;
        if (acdbOpenObject(dictionary, dictionaryId, AcDb::kForRead) != Acad::eOk)
            return E_FAIL;
        std::unique_ptr<AcDbDictionaryIterator> entries(dictionary->newIterator());
        dictionary->close();
        if (!entries)
            return E_FAIL;
        // The loop ends with the first match. Each entry that was opened is closed in the same
        // round, and only its id is kept.
        for (; !entries->done() && definitionId.isNull(); entries->next()) {
            AcDbObject* entry = nullptr;
            if (entries->getObject(entry, AcDb::kForRead) != Acad::eOk || !entry)
                continue;
            // An existing definition is shared when its source file name matches without regard to
            // case. The whole stored text is compared, so the same file under another path gets a
            // definition of its own.
            if (auto* definition = AcDbRasterImageDef::cast(entry);
                definition && lstrcmpiW(definition->sourceFileName(), m_imageFile.c_str()) == 0)
                definitionId = entry->objectId();
            entry->close();
        }
    }
    if (definitionId.isNull()) {
        AcDbDictionary* dictionary = nullptr;
        if (acdbOpenObject(dictionary, dictionaryId, AcDb::kForWrite) != Acad::eOk)
            return E_FAIL;
        auto* definition = new AcDbRasterImageDef;
        definition->setSourceFileName(m_imageFile.c_str());
        const std::wstring name = suggestImageName(dictionary, m_imageFile);
        // On success the dictionary owns the definition, which is then only loaded and closed. A
        // refused one still belongs to this method and is deleted.
        if (dictionary->setAt(name.c_str(), definition, definitionId) == Acad::eOk) {
            definition->load();
            definition->close();
        } else {
            delete definition;
        }
        dictionary->close();
    }
    if (definitionId.isNull())
        return E_FAIL;
    // The host reactor takes no notice of the image while the gate appends and closes it.
    KrsGateWritingScope writing;
    auto* image = new AcDbRasterImage;
    // Set before writeToRasterImage, which may ask the image for its size.
    image->setImageDefId(definitionId);
    writeToRasterImage(image);
    AcDbObjectId id;
    // Until it is in the space the image belongs to this method and is deleted on failure;
    // afterwards the drawing owns it and it is only closed.
    if (!AddToSpace(image, id, space)) {
        delete image;
        return E_FAIL;
    }
    // From here on the wrapper stands for the new entity in the drawing.
    wrapper->m_acadId = id;
    image->close();
    return S_OK;
}

bool CKrImageRef::formatOptions(const KrVectorizeOptions& options, std::string& text) {
    std::string ocr, patterns;
    // The two free texts are the only parts that could break the quoting, so they are checked
    // before anything is put together.
    if (!optionText(options.ocr, ocr) || !optionText(options.patterns, patterns))
        return false;
    const char* format =
        "MAXWIDTH:%f GAPJUMP:%f SMALLEST:%f LINES:%d ARCS:%d POLYLINES:0 OUTLINES:0 "
        "TEXTAREAS:%d HTEXT:%f TEXTORIENT:2 TEXTAS:%d OCR:\"%s\" USEPATTERNS:%d PATTERNS:\"%s\"";
    // One lambda serves both passes, so the measured and the written text cannot differ.
    // Recognizing text also turns TEXTAREAS on, even when options.textAreas is off, and chooses
    // between the two TEXTAS values.
    const auto print = [&](char* buffer, size_t size) {
        return std::snprintf(
            buffer, size, format, options.maxWidth, options.gapJump, options.smallest, options.lines ? 1 : 0,
            options.arcs ? 1 : 0, options.textAreas || options.recognizeText ? 1 : 0, options.textHeight,
            options.recognizeText ? 1 : 4, ocr.c_str(), options.usePatterns, patterns.c_str());
    };
    // With a null buffer snprintf writes nothing and answers the length needed, or a negative
    // number on an error.
    const int length = print(nullptr, 0);
    if (length < 0)
        return false;
    // snprintf also writes a closing null, so the buffer is one longer and is cut back afterwards:
    // a length of 150 takes 151 characters and ends as a string of 150.
    text.assign(static_cast<size_t>(length) + 1, '\0');
    print(text.data(), text.size());
    text.resize(static_cast<size_t>(length));
    return true;
}

HRESULT CKrImageRef::vectorize(KrsArray<KrsEntityGeometry>& out, const KrVectorizeOptions& options) {
    AcDbObjectId image = ownerHostId();
    if (!m_DbObject)
        return E_FAIL;
    // GetModuleHandleA finds a module that is already in the process but does not load it, so the
    // vectorizer has to be loaded beforehand. It adds no reference either, so there is nothing to
    // free.
    HMODULE module = GetModuleHandleA("ScanVecGate.dll");
    if (!module)
        return E_FAIL;
    using RunVectorizer = int (*)(AcDbObjectId&, ISeparationVectorExport*, const char*);
    // The cast is not checked by anything: the function type above must agree with the module's
    // export in parameters and calling convention.
    auto run = reinterpret_cast<RunVectorizer>(GetProcAddress(module, KRS_RUN_VECTORIZER_EXPORT));
    if (!run)
        return E_FAIL;
    std::string text;
    if (!formatOptions(options, text))
        return E_INVALIDARG;
    // The sink lives only for the duration of the call and writes straight into `out`, so the
    // array may already hold geometry when the run reports failure. Zero from the module means
    // failure.
    CSeparationVectorExport sink(&out);
    return run(image, &sink, text.c_str()) != 0 ? S_OK : E_FAIL;
}

HRESULT CKrImageRef::writeToStream(IKrsStream* stream) {
    if (!stream)
        return E_POINTER;
    // The minor number 1 says that the pixel transform follows at the end; readFromStream relies
    // on it. The order of the writes below is the format and must match the reads there.
    stream->beginWrite(1, 1, 0);
    stream->writeString(m_imageFile.c_str());
    stream->writePoint(asKrGePoint3d(m_origin));
    stream->writeVector(toKr(m_u));
    stream->writeVector(toKr(m_v));
    stream->writeInt32(m_clipType);
    // The count goes ahead of the vertices because the reader needs it to know where they end.
    stream->writeInt32(static_cast<int32_t>(m_clip.size()));
    for (const AcGePoint2d& vertex : m_clip) {
        stream->writeDouble(vertex.x);
        stream->writeDouble(vertex.y);
    }
    stream->writeBool(m_show);
    stream->writeBool(m_showUnaligned);
    stream->writeBool(m_clipOn);
    stream->writeBool(m_transparent);
    // The signed levels travel as raw bytes and are cast back on reading, so negative values
    // survive: -1 is written as 255 and read as -1.
    stream->writeByte(static_cast<uint8_t>(m_brightness));
    stream->writeByte(static_cast<uint8_t>(m_contrast));
    stream->writeByte(static_cast<uint8_t>(m_fade));
    stream->writeMatrix(toKr(m_pixelTransform));
    return stream->writeEndOfObject();
}

HRESULT CKrImageRef::readFromStream(IKrsStream* stream) {
    if (!stream)
        return E_POINTER;
    int32_t major = 0, minor = 0, patch = 0;
    HRESULT hr = stream->readHeader(&major, &minor, &patch);
    if (FAILED(hr))
        return hr;
    // Another major number means another layout of the data and is refused. Differences in the
    // minor number are handled below.
    if (major != 1)
        return KRS_E_STREAM_VERSION;
    // Everything is read into locals first. The members are set only after the end of the object
    // was read well, so a failed read leaves the image as it was.
    KrsStringW file;
    KrGePoint3d origin;
    KrGeVector3d u, v;
    int32_t clipType = 0, count = 0;
    stream->readString(&file);
    stream->readPoint(&origin);
    stream->readVector(&u);
    stream->readVector(&v);
    stream->readInt32(&clipType);
    hr = stream->readInt32(&count);
    // Each vertex takes two values: a count the stream cannot hold is refused before anything is made.
    if (FAILED(hr) || count < 0 || static_cast<uint32_t>(count) > stream->getSize())
        return KRS_E_STREAM_VERSION;
    AcGePoint2dArray clip;
    for (int32_t i = 0; i < count; ++i) {
        double x = 0, y = 0;
        stream->readDouble(&x);
        // The vertices are the one part of varying length, so a failed read ends the loop at once
        // instead of running through the remaining count.
        if (FAILED(stream->readDouble(&y)))
            return KRS_E_STREAM_VERSION;
        clip.push_back(AcGePoint2d(x, y));
    }
    // In the order written: show, show unaligned, clip on, transparent. The levels after them are
    // brightness, contrast and fade.
    bool flags[4] = {};
    for (bool& flag : flags)
        stream->readBool(&flag);
    uint8_t levels[3] = {};
    for (uint8_t& level : levels)
        stream->readByte(&level);
    // Streams with minor number 0 carry no matrix; the image then keeps the transform it has now.
    KrGeMatrix3d transform = toKr(m_pixelTransform);
    if (minor != 0)
        stream->readMatrix(&transform);
    hr = stream->readEndOfObject();
    if (FAILED(hr))
        return hr;
    m_imageFile = static_cast<const wchar_t*>(file);
    m_origin = asAcGePoint3d(origin);
    m_u = toAc(u);
    m_v = toAc(v);
    m_clipType = clipType;
    m_clip = clip;
    m_show = flags[0];
    m_showUnaligned = flags[1];
    m_clipOn = flags[2];
    m_transparent = flags[3];
    m_brightness = static_cast<int8_t>(levels[0]);
    m_contrast = static_cast<int8_t>(levels[1]);
    m_fade = static_cast<int8_t>(levels[2]);
    m_pixelTransform = toAc(transform);
    return S_OK;
}

// The sink.

int CSeparationVectorExport::queryType(const char* type, void** out) {
    // Answers 1 or 0 and not an HRESULT. No reference is added for the caller, as the sink's life
    // is bound to the vectorize call.
    if (!out || !type)
        return 0;
    if (std::strcmp(type, "ISeparationVectorExport") == 0 || std::strcmp(type, "IVQUnknown") == 0) {
        *out = this;
        return 1;
    }
    return 0;
}

int CSeparationVectorExport::add(KrsEntityGeometry& geometry, uint32_t color, int32_t width, bool withWidth) {
    // Common end of all callbacks: colour and line weight are set, then the geometry goes to the
    // target. The division is between whole numbers, so a width of 250 gives 2 and one of 99 gives
    // 0. Without a width the line weight keeps its initial value.
    geometry.m_color = color;
    if (withWidth)
        geometry.m_lineWeight = width / 100;
    m_pTarget->Add(geometry);
    return 1;
}

int CSeparationVectorExport::line(double x1, double y1, double x2, double y2, int32_t width, int32_t, int32_t,
                                  uint32_t color) {
    // Like the other callbacks this answers 0 when the sink has no target array. The shapes are
    // all placed in the plane z 0, with the coordinates as they come in.
    if (!m_pTarget)
        return 0;
    KrsEntityGeometry geometry(KrGeLineSeg3d(KrGePoint3d(x1, y1, 0), KrGePoint3d(x2, y2, 0)));
    return add(geometry, color, width, true);
}

int CSeparationVectorExport::arc(double cx, double cy, double radius, double sx, double sy, double ex,
                                 double ey, int32_t width, int32_t, int32_t, uint32_t color) {
    if (!m_pTarget)
        return 0;
    // The module gives start and end as points, the arc class wants angles from the X axis about
    // Z. From (1,0) to (0,-1) around the origin they are 0 and 3pi/2. The end can be the smaller
    // one, as when the two points are swapped, and is passed on like that.
    KrsEntityGeometry geometry(KrGeCircArc3d(KrGePoint3d(cx, cy, 0), KrGeVector3d::kZAxis,
                                             KrGeVector3d::kXAxis, radius, angleOf(cx, cy, sx, sy),
                                             angleOf(cx, cy, ex, ey)));
    return add(geometry, color, width, true);
}

int CSeparationVectorExport::circle(double cx, double cy, double radius, int32_t width, int32_t, int32_t,
                                    uint32_t color) {
    if (!m_pTarget)
        return 0;
    KrsEntityGeometry geometry(KrGeCircArc3d(KrGePoint3d(cx, cy, 0), KrGeVector3d::kZAxis, radius));
    return add(geometry, color, width, true);
}

int CSeparationVectorExport::text(double x, double y, float, double angle, const char* value, int32_t,
                                  int32_t, uint32_t color) {
    if (!m_pTarget)
        return 0;
    krsText text;
    // A null text is treated as an empty one and still adds a text geometry.
    const std::string narrow = value ? value : "";
    std::wstring wide(narrow.size(), L'\0');
    // The text comes in the system's ANSI code page. A character takes at least as many bytes
    // there as wide units, so a buffer of the same length is enough and is then cut to what was
    // converted. Empty text skips the call, which does not accept a length of zero; a failed
    // conversion gives empty text.
    const int converted = narrow.empty()
                              ? 0
                              : MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()),
                                                    wide.data(), static_cast<int>(wide.size()));
    wide.resize(converted > 0 ? static_cast<size_t>(converted) : 0);
    text.text() = wide.c_str();
    text.position() = KrGePoint3d(x, y, 0);
    // The angle is in radians: pi/2 gives the direction (0,1,0), text running upwards.
    text.direction() = KrGeVector3d(std::cos(angle), std::sin(angle), 0);
    text.height() = 0;
    text.oblique() = -10;
    text.widthFactor() = 0;
    KrsEntityGeometry geometry;
    geometry.setText(text);
    // Text has no line width, so the line weight is left alone.
    return add(geometry, color, 0, false);
}

HRESULT krsNewImageReference(IKrObject** object) {
    if (!object)
        return E_POINTER;
    // On failure the caller's pointer is set to null as well. The cast by way of IKrImageRef
    // settles through which base the IKrObject pointer is taken.
    auto* image = new CKrImageRef; // the platform allocator answers null without memory
    *object = image ? static_cast<IKrImageRef*>(image) : nullptr;
    return image ? S_OK : E_OUTOFMEMORY;
}
