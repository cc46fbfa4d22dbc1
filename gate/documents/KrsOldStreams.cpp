/*
 * Decodes old drawing records from a host filer: single entities, lists of their geometry, and the
 * object stream that joins a header, geometry lists and trailing data. The fields carry no names,
 * so reads must follow the stored order exactly, and values nobody keeps are still consumed.
 * Nearly all reads go through OldReader, which presets results to zero and leaves a failure in the
 * filer's status; callers read a run of fields and test the status afterwards. Nested readers
 * share the filer and continue where the previous one stopped. Versions above the known ones end
 * the read.
 */
#include "documents/KrsOldStreams.h"

#include "geometry/KrsGetEntityGeometry.h"
#include "geometry/KrsGeConversions.h"
#include "geometry/KrsLinetypes.h"
#include "kernel/KrsColors.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The reader's own status: the first failure stays in the filer, so every later read fails too.
Acad::ErrorStatus refuse(AcDbDwgFiler* filer) {
    if (filer->filerStatus() == Acad::eOk)
        filer->setFilerStatus(Acad::eFilerError);
    return filer->filerStatus();
}

// The filer's reads, named as the old layouts name their fields.
struct OldReader {
    AcDbDwgFiler* filer;

    bool ok() const { return filer->filerStatus() == Acad::eOk; }
    int32_t int32() {
        int32_t value = 0;
        filer->readInt32(&value);
        return value;
    }
    uint32_t uint32() {
        uint32_t value = 0;
        filer->readUInt32(&value);
        return value;
    }
    // A 16-bit value (the host filer keeps 16-bit integers in one kind, signed or not).
    uint16_t uint16() {
        int16_t value = 0;
        filer->readInt16(&value);
        // The cast keeps the bits: a stored -1 comes back as 65535.
        return static_cast<uint16_t>(value);
    }
    bool byteBool() {
        bool value = false;
        filer->readBool(&value);
        return value;
    }
    // The host's 32-bit boolean.
    bool boolean() { return int32() != 0; }
    double real() {
        double value = 0;
        filer->readDouble(&value);
        return value;
    }
    AcGePoint2d point2d() {
        AcGePoint2d value;
        filer->readPoint2d(&value);
        return value;
    }
    // 2D vectors are filed as 2D points.
    AcGeVector2d vector2d() {
        const AcGePoint2d p = point2d();
        return AcGeVector2d(p.x, p.y);
    }
    AcGePoint3d point3d() {
        AcGePoint3d value;
        filer->readPoint3d(&value);
        return value;
    }
    AcGeVector3d vector3d() {
        AcGeVector3d value;
        filer->readVector3d(&value);
        return value;
    }
    AcDbObjectId hardPointer() {
        AcDbObjectId id;
        filer->readHardPointerId(&id);
        return id;
    }
    // Without a target the block is still checked: the next item must be a byte block of exactly
    // this length.
    void skip(int32_t length) { krsReadOldBytes(filer, length, nullptr); }
    // An Int32 length and that many bytes (none for 0).
    void skipBlock() {
        const int32_t length = int32();
        // A length of 0 is followed by no byte item, so asking for one would fail on the next
        // field. A negative length goes on to skip, which refuses it.
        if (ok() && length != 0)
            skip(length);
    }
    // Reads a block in the system's ANSI code page and cuts it at the first null character: the
    // four bytes "AB", null, "C" give "AB". Unlike skipBlock, a length of 0 still expects an empty
    // byte item in the filer.
    std::wstring text(int32_t length) {
        std::string bytes;
        if (krsReadOldBytes(filer, length, &bytes) != Acad::eOk || bytes.empty())
            return {};
        const int size = static_cast<int>(bytes.size());
        std::wstring wide(static_cast<size_t>(size), L'\0');
        // The result never needs more UTF-16 units than there are bytes, so the byte count is
        // enough room; multibyte characters use less and the resize below trims the rest. A failed
        // conversion returns 0 and gives an empty text.
        const int converted = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), size);
        wide.resize(converted > 0 ? static_cast<size_t>(converted) : 0);
        const size_t end = wide.find(L'\0');
        if (end != std::wstring::npos)
            wide.resize(end);
        return wide;
    }
    // A count checked against the filer's contents (0 after a failure).
    int32_t count() {
        int32_t value = 0;
        return krsReadOldCount(filer, value) == Acad::eOk ? value : 0;
    }
};

// Hatch loops of an old hatch record, appended to `hatch`.
void readHatchLoops(OldReader& in, AcDbHatch* hatch) {
    const int32_t loops = in.count();
    for (int32_t loop = 0; loop < loops && in.ok(); ++loop) {
        const bool polyline = in.byteBool();
        const int32_t loopType = in.int32();
        if (polyline) {
            AcGePoint2dArray vertices;
            AcGeDoubleArray bulges;
            const int32_t vertexCount = in.count();
            for (int32_t i = 0; i < vertexCount && in.ok(); ++i)
                vertices.push_back(in.point2d());
            // The bulges form a second list with its own count, not interleaved with the points as
            // in the polyline record of readKind.
            const int32_t bulgeCount = in.count();
            for (int32_t i = 0; i < bulgeCount && in.ok(); ++i)
                bulges.push_back(in.real());
            // Only a loop read to its end is appended. Loops appended before a failure do no harm,
            // since krsReadOldEntity then discards the whole hatch.
            if (in.ok())
                hatch->appendLoop(loopType, vertices, bulges);
            continue;
        }
        // The curves are owned here while edges holds plain pointers to them in the same order, so
        // this vector must outlive the appendLoop call.
        std::vector<std::unique_ptr<AcGeCurve2d>> curves;
        AcGeVoidPointerArray edges;
        AcGeIntArray kinds;
        const int32_t edgeCount = in.count();
        for (int32_t i = 0; i < edgeCount && in.ok(); ++i) {
            const int32_t kind = in.int32();
            std::unique_ptr<AcGeCurve2d> curve;
            if (kind == AcDbHatch::kLine) {
                // Points are read into named values first, because C++ does not fix the order in
                // which constructor arguments are evaluated and the reads must follow the stored
                // order.
                const AcGePoint2d start = in.point2d();
                const AcGePoint2d end = in.point2d();
                curve = std::make_unique<AcGeLineSeg2d>(start, end);
            } else if (kind == AcDbHatch::kCirArc) {
                const AcGePoint2d centre = in.point2d();
                const double radius = in.real();
                const AcGeVector2d reference = in.vector2d();
                const bool clockwise = in.boolean();
                const double start = in.real();
                const double end = in.real();
                // The constructor's order differs from the stored one: the reference vector and
                // the direction flag are stored before the two angles.
                curve = std::make_unique<AcGeCircArc2d>(centre, radius, start, end, reference, clockwise);
            } else if (kind == AcDbHatch::kEllArc) {
                const AcGePoint2d centre = in.point2d();
                const AcGeVector2d major = in.vector2d();
                const AcGeVector2d minor = in.vector2d();
                const double majorRadius = in.real();
                const double minorRadius = in.real();
                const double start = in.real();
                const double end = in.real();
                curve = std::make_unique<AcGeEllipArc2d>(centre, major, minor, majorRadius, minorRadius,
                                                         start, end);
            } else if (kind == AcDbHatch::kSpline) {
                const double pointTolerance = in.real();
                const double vectorTolerance = in.real();
                const AcGeVector2d startTangent = in.vector2d();
                const AcGeVector2d endTangent = in.vector2d();
                AcGePoint2dArray fitPoints;
                const int32_t fitCount = in.count();
                for (int32_t j = 0; j < fitCount && in.ok(); ++j)
                    fitPoints.push_back(in.point2d());
                auto spline = std::make_unique<AcGeNurbCurve2d>();
                if (in.ok())
                    spline->setFitData(fitPoints, startTangent, endTangent,
                                       AcGeTol(pointTolerance, vectorTolerance));
                curve = std::move(spline);
            } else {
                // The failure recorded here also ends the outer loop and blocks both appendLoop
                // and evaluateHatch, and the break leaves before a null curve can be stored.
                refuse(in.filer); // an edge kind the layout does not have
                break;
            }
            // The plain pointer must be taken before the move below empties the owner.
            edges.push_back(curve.get());
            kinds.push_back(kind);
            curves.push_back(std::move(curve));
        }
        if (in.ok())
            hatch->appendLoop(loopType, edges, kinds); // the hatch copies the curves
    }
    if (in.ok())
        hatch->evaluateHatch();
}

// The kind data of an old entity record; the entity made (or null).
AcDbEntity* readKind(OldReader& in, int32_t kind, int32_t version) {
    // Each case consumes exactly its kind's fields, because the properties common to all kinds
    // follow directly. The caller owns the result and must test the filer before using it: after a
    // failed read most cases still return an object, filled with zeros from the failing field on.
    switch (kind) {
    case 1: {
        const AcGePoint3d start = in.point3d();
        const AcGePoint3d end = in.point3d();
        auto line = std::make_unique<AcDbLine>(start, end);
        // One read per statement keeps the stored order; two reads among the arguments of one call
        // could be swapped.
        line->setNormal(in.vector3d());
        line->setThickness(in.real());
        return line.release();
    }
    case 2: {
        auto circle = std::make_unique<AcDbCircle>();
        circle->setCenter(in.point3d());
        circle->setRadius(in.real());
        circle->setNormal(in.vector3d());
        circle->setThickness(in.real());
        return circle.release();
    }
    case 3: {
        auto arc = std::make_unique<AcDbArc>();
        arc->setCenter(in.point3d());
        arc->setRadius(in.real());
        arc->setStartAngle(in.real());
        arc->setEndAngle(in.real());
        arc->setNormal(in.vector3d());
        arc->setThickness(in.real());
        return arc.release();
    }
    case 4: {
        auto polyline = std::make_unique<AcDbPolyline>();
        const int32_t vertices = in.count();
        for (int32_t i = 0; i < vertices && in.ok(); ++i) {
            const AcGePoint2d point = in.point2d();
            const double bulge = in.real();
            const double startWidth = in.real();
            const double endWidth = in.real();
            polyline->addVertexAt(static_cast<unsigned>(i), point, bulge, startWidth, endWidth);
        }
        polyline->setClosed(in.boolean());
        polyline->setNormal(in.vector3d());
        in.real(); // thickness: the host's lightweight polyline keeps none
        return polyline.release();
    }
    case 5: {
        auto hatch = std::make_unique<AcDbHatch>();
        hatch->setNormal(in.vector3d());
        hatch->setElevation(in.real());
        hatch->setHatchStyle(static_cast<AcDbHatch::HatchStyle>(in.int32()));
        const double spacing = in.real();
        const double angle = in.real();
        const double scale = in.real();
        const bool crossed = in.byteBool();
        const int32_t patternType = in.int32();
        std::wstring name;
        // Pattern type 0 is stored without a name; reading one there would take the first values
        // of the loops.
        if (in.ok() && patternType != 0)
            name = in.text(in.int32());
        if (in.ok()) {
            hatch->setPattern(static_cast<AcDbHatch::HatchPatternType>(patternType), name.c_str());
            hatch->setPatternAngle(angle);
            // The spacing counts only for a user-defined pattern and only when positive; a
            // user-defined pattern with spacing 0 gets the scale instead.
            if (patternType == AcDbHatch::kUserDefined && spacing > 0)
                hatch->setPatternSpace(spacing);
            else
                hatch->setPatternScale(scale);
            hatch->setPatternDouble(crossed);
        }
        // The loops come last in the record, and the pattern must be set by then, because reading
        // them ends with the evaluation of the hatch.
        readHatchLoops(in, hatch.get());
        return hatch.release();
    }
    case 6: {
        auto text = std::make_unique<AcDbText>();
        // The inner call runs first, so the length leaves the filer before the bytes it measures.
        text->setTextString(in.text(in.int32()).c_str());
        text->setNormal(in.vector3d());
        text->setHorizontalMode(static_cast<AcDb::TextHorzMode>(in.int32()));
        text->setVerticalMode(static_cast<AcDb::TextVertMode>(in.int32()));
        text->setHeight(in.real());
        text->setOblique(in.real());
        text->setRotation(in.real());
        text->setThickness(in.real());
        text->setWidthFactor(in.real());
        const AcDbObjectId style = in.hardPointer();
        // A null id leaves the new text with the style it was created with.
        if (!style.isNull())
            text->setTextStyle(style);
        text->setPosition(in.point3d());
        text->setAlignmentPoint(in.point3d());
        return text.release();
    }
    case 7: {
        if (version == 1) {
            in.text(in.int32()); // consumed; such a record makes no entity
            return nullptr;
        }
        auto mtext = std::make_unique<AcDbMText>();
        mtext->setContents(in.text(in.int32()).c_str());
        mtext->setAttachment(static_cast<AcDbMText::AttachmentPoint>(in.int32()));
        mtext->setFlowDirection(static_cast<AcDbMText::FlowDirection>(in.int32()));
        in.int32(); // line spacing style
        in.real();  // line spacing factor
        const double rotation = in.real();
        mtext->setTextHeight(in.real());
        mtext->setWidth(in.real());
        const AcGeVector3d direction = in.vector3d();
        mtext->setNormal(in.vector3d());
        // A stored direction wins over the rotation, which is used only when the direction has
        // zero length.
        if (!direction.isZeroLength())
            mtext->setDirection(direction);
        else
            mtext->setRotation(rotation);
        const AcDbObjectId style = in.hardPointer();
        if (!style.isNull())
            mtext->setTextStyle(style);
        mtext->setLocation(in.point3d());
        return mtext.release();
    }
    case 8: {
        const double tolerance = in.real();
        const AcGeVector3d startTangent = in.vector3d();
        const AcGeVector3d endTangent = in.vector3d();
        AcGePoint3dArray fitPoints;
        const int32_t fitCount = in.count();
        for (int32_t i = 0; i < fitCount && in.ok(); ++i)
            fitPoints.push_back(in.point3d());
        // The spline is built in one step from its complete fit data, so after a failure there is
        // nothing to return.
        if (!in.ok())
            return nullptr;
        // Order 4 means a cubic curve.
        return new AcDbSpline(fitPoints, startTangent, endTangent, 4, tolerance);
    }
    case 9: {
        const AcGePoint3d centre = in.point3d();
        const AcGeVector3d normal = in.vector3d();
        const AcGeVector3d major = in.vector3d();
        const double ratio = in.real();
        const double start = in.real();
        const double end = in.real();
        auto ellipse = std::make_unique<AcDbEllipse>();
        // After a failure the ellipse keeps its default values and is dropped by the caller.
        if (in.ok())
            ellipse->set(centre, normal, major, ratio, start, end);
        return ellipse.release();
    }
    default:
        // An unknown kind takes nothing from the filer, so the caller reads the common properties
        // from this very position.
        return nullptr;
    }
}

} // namespace

// Reads a count and refuses one that the rest of the filer could not hold, so that no loop or
// allocation runs on a corrupt number. With 10 items and position 4 after the count, 6 are left: 6
// passes, 7 is refused. On failure count is 0.
Acad::ErrorStatus krsReadOldCount(AcDbDwgFiler* filer, int32_t& count) {
    count = 0;
    int32_t value = 0;
    if (filer->readInt32(&value) != Acad::eOk)
        return filer->filerStatus();
    // The comparison comes before the subtraction because both values are unsigned and would wrap
    // around.
    const size_t left =
        filer->items().size() > filer->position() ? filer->items().size() - filer->position() : 0;
    // Every counted element takes at least one value of the filer.
    if (value < 0 || static_cast<size_t>(value) > left)
        return refuse(filer);
    count = value;
    return Acad::eOk;
}

// Looks at the next item before consuming it and takes it only when it is a byte block of exactly
// the given length. The target may be null and is left untouched on failure.
Acad::ErrorStatus krsReadOldBytes(AcDbDwgFiler* filer, int32_t length, std::string* bytes) {
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    if (length < 0)
        return refuse(filer);
    // This test must precede the access below, which indexes the item at the current position.
    if (filer->atEnd()) {
        filer->setFilerStatus(Acad::eEndOfFile);
        return Acad::eEndOfFile;
    }
    const AcDbDwgFiler::Item& next = filer->items()[filer->position()];
    if (next.kind != AcDbDwgFiler::Kind::Bytes || next.bytes.size() != static_cast<size_t>(length))
        return refuse(filer);
    // Memory is taken only now, when the length is known to match a block that exists.
    std::string block(static_cast<size_t>(length), '\0');
    if (filer->readBytes(block.data(), block.size()) != Acad::eOk)
        return filer->filerStatus();
    if (bytes)
        *bytes = std::move(block);
    return Acad::eOk;
}

// Consumes one reference and keeps nothing of it.
Acad::ErrorStatus krsReadOldReference(AcDbDwgFiler* filer) {
    OldReader in{filer};
    // A version above 1 is reported by the return value alone; the filer's status stays eOk.
    // Callers must therefore test what this returns, not just the filer.
    if (in.int32() > 1 && in.ok())
        return Acad::eMakeMeProxy;
    in.skip(16); // GUID
    in.int32();
    in.hardPointer();
    return filer->filerStatus();
}

// Consumes one named record, with its three nested references, and keeps nothing. As with a
// reference, eMakeMeProxy shows only in the return value.
Acad::ErrorStatus krsReadOldNamedRecord(AcDbDwgFiler* filer) {
    OldReader in{filer};
    if (in.int32() > 1 && in.ok())
        return Acad::eMakeMeProxy;
    in.int32();
    in.int32();
    for (int i = 0; i < 3; ++i) {
        if (!in.ok())
            return filer->filerStatus();
        const Acad::ErrorStatus status = krsReadOldReference(filer);
        if (status != Acad::eOk)
            return status;
    }
    in.skipBlock();
    in.skip(50);
    in.skip(50);
    in.int32();
    return filer->filerStatus();
}

// Walks the whole header but keeps just one number and the placement matrix. The number is stored
// before the last check, so the record is meaningful only with eOk.
Acad::ErrorStatus krsReadOldEntityHeader(AcDbDwgFiler* filer, KrsOldObjectRecord& record) {
    OldReader in{filer};
    const int32_t version = in.int32();
    if (in.ok() && version >= 4)
        return Acad::eMakeMeProxy;
    in.real();
    in.int32();
    // From here to the hard pointer the fields have the layout that krsReadOldReference reads,
    // with the same limit on the version.
    if (in.int32() >= 2 && in.ok())
        return Acad::eMakeMeProxy;
    in.skip(16);
    in.int32();
    in.hardPointer();
    for (int i = 0; i < 3; ++i)
        in.skipBlock();
    in.skip(50);
    in.skip(100);
    in.skip(100);
    in.skipBlock();
    in.int32();
    in.int32();
    const AcGePoint3d origin = in.point3d();
    const AcGeVector3d xDirection = in.vector3d();
    // Consumed only: the placement below is a turn about Z, for which the vector before this one
    // is enough.
    in.vector3d();
    if (!in.ok())
        return filer->filerStatus();
    Acad::ErrorStatus status = krsReadOldReference(filer);
    // Three lists of references, then two of named records. The loops watch status as well as the
    // filer, since a nested eMakeMeProxy leaves the filer in order.
    for (int list = 0; list < 3 && status == Acad::eOk; ++list) {
        const int32_t count = in.count();
        for (int32_t i = 0; i < count && status == Acad::eOk && in.ok(); ++i)
            status = krsReadOldReference(filer);
    }
    for (int list = 0; list < 2 && status == Acad::eOk; ++list) {
        const int32_t count = in.count();
        for (int32_t i = 0; i < count && status == Acad::eOk && in.ok(); ++i)
            status = krsReadOldNamedRecord(filer);
    }
    if (status != Acad::eOk)
        return status;
    // Needed besides the test of status: a failed count reads as 0 and skips its loop, leaving
    // status at eOk.
    if (!in.ok())
        return filer->filerStatus();
    record.value = in.real();
    in.real();
    in.skip(50);
    in.int32();
    in.int32();
    in.skip(30);
    // Versions 2 and 3 store one more integer here.
    if (version > 1)
        in.int32();
    if (!in.ok())
        return filer->filerStatus();
    // The angle is measured about Z over the full turn: a direction of (0, 1, 0) gives a quarter
    // turn, (0, -1, 0) three quarters.
    const double angle = AcGeVector3d::kXAxis.angleTo(xDirection, AcGeVector3d::kZAxis);
    record.matrix = KrGeMatrix3d::translation(KrGeVector3d(origin.x, origin.y, origin.z)) *
                    KrGeMatrix3d::rotation(angle, KrGeVector3d::kZAxis);
    return Acad::eOk;
}

// Reads one entity record and passes ownership of the result to the caller. An eOk with a null
// entity is a valid outcome: the record was consumed but its kind makes no object. Version 2 and
// versions above 3 give eMakeMeProxy.
Acad::ErrorStatus krsReadOldEntity(AcDbDwgFiler* filer, AcDbEntity*& entity) {
    entity = nullptr;
    OldReader in{filer};
    const int32_t version = in.int32();
    if (!in.ok())
        return filer->filerStatus();
    if (version == 2 || version > 3)
        return Acad::eMakeMeProxy;
    const int32_t kind = in.int32();
    // The owner deletes the entity on the early return below. The common properties are read even
    // when nothing was made, since the filer must end up at the start of the next record.
    std::unique_ptr<AcDbEntity> made(in.ok() ? readKind(in, kind, version) : nullptr);
    const uint16_t color = in.uint16();
    const AcDbObjectId linetype = in.hardPointer();
    const int32_t lineWeight = in.int32();
    const double linetypeScale = in.real();
    // Version 1 closes the record with a pointer and a byte block that version 3 does not have.
    if (version == 1) {
        in.hardPointer();
        in.skipBlock();
    }
    // This one test covers the kind data and the common properties together.
    if (!in.ok())
        return filer->filerStatus();
    if (made) {
        made->setColorIndex(color, true);
        if (!linetype.isNull())
            made->setLinetype(linetype);
        made->setLineWeight(static_cast<AcDb::LineWeight>(lineWeight));
        made->setLinetypeScale(linetypeScale);
        // A polyline without a linetype gets the continuous one of the filer's drawing (the working
        // drawing for a filer without one).
        if (AcDbPolyline::cast(made.get()) && made->linetypeId().isNull()) {
            AcDbObjectId continuous;
            KrGetLinetypeId(continuous, L"Continuous", filer->database());
            if (!continuous.isNull())
                made->setLinetype(continuous);
        }
    }
    entity = made.release();
    return Acad::eOk;
}

// Turns entity records into geometry primitives; the entities themselves are temporary and die
// with each pass. The list may end up shorter than the count: of three records with a version 1
// record of kind 7 among them, at most two are added. After a failure it keeps what was added so
// far.
Acad::ErrorStatus krsReadOldGeometryList(AcDbDwgFiler* filer, krsGeomEntArray& list) {
    int32_t count = 0;
    if (krsReadOldCount(filer, count) != Acad::eOk)
        return filer->filerStatus();
    for (int32_t i = 0; i < count; ++i) {
        AcDbEntity* made = nullptr;
        const Acad::ErrorStatus status = krsReadOldEntity(filer, made);
        // Ownership is taken before the status is looked at, so no return can leak the entity.
        std::unique_ptr<AcDbEntity> entity(made);
        if (status != Acad::eOk)
            return status;
        if (!entity)
            continue;
        KrsEntityGeometry primitive;
        // An entity whose geometry cannot be extracted is left out without failing the list,
        // because its record has been consumed in full.
        if (krsGetEntityGeometry(primitive, entity.get()) != S_OK)
            continue;
        primitive.m_color = KrColorFromAcCmColor(entity->color());
        primitive.m_lineWeight = KrLineWeightFromAcad(entity->lineWeight());
        primitive.m_lineType = krsGetLinetypeCode(entity->linetypeId());
        list.Add(primitive);
    }
    return filer->filerStatus();
}

// Reads a complete object stream, folding every failure, eMakeMeProxy included, into
// KRS_E_OLD_STREAM. The record may be partly filled by then, so use it only with S_OK.
HRESULT krsReadOldObjectStream(AcDbDwgFiler* filer, KrsOldObjectRecord& record) {
    if (!filer)
        return KRS_E_OLD_STREAM;
    OldReader in{filer};
    const int32_t version = in.int32();
    if (!in.ok() || version > 2)
        return KRS_E_OLD_STREAM;
    if (krsReadOldEntityHeader(filer, record) != Acad::eOk)
        return KRS_E_OLD_STREAM;
    // The stream stores no number of lists; the size of record.lists fixes how many are read.
    for (krsGeomEntArray& list : record.lists)
        if (krsReadOldGeometryList(filer, list) != Acad::eOk)
            return KRS_E_OLD_STREAM;
    // Nothing from here on is kept. It is still read, so that S_OK means the stream held all its
    // sections.
    const int32_t integers = in.count();
    for (int32_t i = 0; i < integers && in.ok(); ++i)
        in.int32();
    const int32_t items = in.count();
    // The count check allows for one value per element, but these take five, or seven in version
    // 2. With 10 values left a count of 10 passes, and the test of ok() ends the loop when the
    // data runs out.
    for (int32_t i = 0; i < items && in.ok(); ++i) {
        in.int32();
        in.uint16();
        in.int32();
        in.real();
        in.real();
        if (version > 1) {
            in.hardPointer();
            in.byteBool();
        }
    }
    for (int list = 0; list < 2 && in.ok(); ++list) {
        const int32_t ids = in.count();
        for (int32_t i = 0; i < ids && in.ok(); ++i)
            in.hardPointer();
    }
    return in.ok() ? S_OK : KRS_E_OLD_STREAM;
}
