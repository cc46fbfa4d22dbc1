// GEOSHAPE: a platform type whose geometry list holds the kinds the gate draws most: a wide closed
// polyline (the outline), a thin polyline (a zigzag), an arc, a text (the name), a solid hatch of twelve
// vertices (drawn through a host hatch the gate caches) and a small solid hatch (drawn as one shell).
// Its placement (origin and size) is both its stream and its filed properties, so the drawing saved as
// DWG or DXF brings the same shape back.
#include "geometry_shape_entity.h"
#include "sample_db_entity.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrsStream.h"
#include "KRSGeometry/krsHatch.h"
#include "KRSGeometry/krsText.h"
#include "KRSTypes/krsCmd.h"
#include "KRSVariant.h"
#include "KrGeomExtendedProp.h"
#include "KrTypGlobals.h"
#include "host_api.h"
#include "krsPline3d.h"
#include "sample_objects.h"

#include <cmath>

namespace {

// {6D3F2A91-58C4-4B7E-9A12-3C5E7F90B1D4}
constexpr GUID kShapeType{0x6D3F2A91, 0x58C4, 0x4B7E, {0x9A, 0x12, 0x3C, 0x5E, 0x7F, 0x90, 0xB1, 0xD4}};
// Written first by write() and compared by read(), which refuses any other value. A change to the
// stream's fields or their order needs a new number here.
constexpr int32_t kStreamVersion = 1;
// Red sits in the lowest byte and blue in the third, so 0x00FFFF is red plus green, which makes
// yellow.
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kYellow = 0x00FFFF;
constexpr double kPi = 3.14159265358979323846;

class CShapeView final : public IKrEntity {};

krsPline3d polylineThrough(const KrsArray<KrGePoint3d>& points, bool closed) {
    krsPline3d polyline;
    polyline.set(points, KrsArray<double>(), KrGeVector3d::kZAxis);
    polyline.setClosed(closed);
    return polyline;
}

// Approximates a disc by a regular polygon: vertex i lies at the angle 2*pi*i/vertices. Four
// vertices at radius r give the offsets (r,0), (0,r), (-r,0) and (0,-r), a diamond. The first
// point is not repeated, because the closed loop supplies the last edge.
KrsEntityGeometry solidHatch(const KrGePoint3d& centre, double radius, int vertices, uint32_t colour,
                             int32_t part) {
    KrsArray<KrGePoint3d> points;
    for (int i = 0; i < vertices; ++i)
        points.Add(centre +
                   KrGeVector3d(std::cos(2 * kPi * i / vertices), std::sin(2 * kPi * i / vertices), 0) *
                       radius);
    const krsPline3d loop = polylineThrough(points, true);
    krsHatch hatch;
    krsGeomEntArray boundary;
    boundary.Add(KrsEntityGeometry(loop));
    hatch.addLoop(boundary);
    hatch.loops().Add(loop);
    hatch.patternName() = L"SOLID";
    KrsEntityGeometry geometry;
    geometry.setGeometryType(kKrsHatch);
    *geometry.hatch() = hatch;
    geometry.m_color = colour;
    geometry.setIProperty(kKrGeomPropPartNumber, part);
    return geometry;
}

// Origin and size are the whole state; the primitives are derived from them by rebuild(). The
// constructor, place(), setProperty(), read() and update() therefore end in rebuild(), and a new
// setter must do the same or the drawn shape keeps its old placement.
class CShapeObject final : public CSampleDbEntity {
public:
    CShapeObject() {
        // The member holds its own reference, so Release() gives up the one that came with new.
        // The view has to be in place before rebuild(), which reaches its geometry list through
        // the member.
        auto* view = new CShapeView;
        m_pStdGeometry = view;
        view->Release();
        rebuild();
    }
    const IID& getIID() override { return kShapeType; }

    void place(const KrGePoint3d& origin, double size) {
        m_origin = origin;
        m_size = size;
        rebuild();
    }

    // IKrPropertySource: the placement as filed properties.
    HRESULT getProperties(KrsArray<KrsStringW>& names, krsPropertyType kind) override {
        // Emptied before the kind is tested, so a request without the native kind gets an empty
        // list together with E_NOTIMPL.
        names.RemoveAll();
        if (!(kind & kKrsPropNative))
            return E_NOTIMPL;
        for (const wchar_t* name : {L"OriginX", L"OriginY", L"Size"})
            names.Add(KrsStringW(name));
        return S_OK;
    }
    HRESULT getProperty(const wchar_t* name, krsPropertyType, KRSVariant& value) override {
        double* real = realNamed(name);
        if (!real)
            return E_INVALIDARG;
        value.setDouble(*real);
        return S_OK;
    }
    HRESULT setProperty(const wchar_t* name, krsPropertyType, const KRSVariant& value) override {
        double* real = realNamed(name);
        // Nothing but a double is accepted; an integer variant is refused, and the shape stays as
        // it was.
        if (!real || value.type() != kKrsVtDouble)
            return E_INVALIDARG;
        *real = value.getDouble();
        rebuild();
        return S_OK;
    }

    // IKrDbObject
    HRESULT write(IKrsStream* stream) const override {
        stream->writeInt32(kStreamVersion);
        stream->writePoint(m_origin);
        return stream->writeDouble(m_size);
    }
    HRESULT read(IKrsStream* stream) override {
        int32_t version = 0;
        // The chain stops at the first failure, so the fields are read in the order write() put
        // them, and a wrong version is refused before the origin is touched.
        if (stream->readInt32(&version) != S_OK || version != kStreamVersion ||
            stream->readPoint(&m_origin) != S_OK || stream->readDouble(&m_size) != S_OK)
            return E_FAIL;
        rebuild();
        return S_OK;
    }
    HRESULT update() override {
        rebuild();
        return S_OK;
    }

    // IKrDbEntity: the placement follows a move; the gate moves the primitives.
    uint32_t getColor() override { return kRed; }
    HRESULT transform(const krsMatrix& matrix) override {
        m_origin.transformBy(matrix);
        return S_OK;
    }
    HRESULT getBoundingBox(_krsBoundBlock& box) const override {
        box.m_bValid = true;
        box.m_bOrtho = true;
        box.m_base = m_origin;
        box.m_axisX = KrGeVector3d(m_size, 0, 0);
        // The extra quarter makes room for the name above the outline: its text starts at 1.1 of
        // the size and is 0.1 high. With size 10 the text reaches 12 and the box 12.5.
        box.m_axisY = KrGeVector3d(0, m_size * 1.25, 0);
        box.m_axisZ = KrGeVector3d(0, 0, 0);
        return S_OK;
    }
    HRESULT getOsnapPoints(KrOsnapMode, const KrGePoint3d&, const KrGePoint3d&,
                           KrsArray<KrGePoint3d>&) const override {
        return S_FALSE;
    }

private:
    // Gives a pointer to the member itself, so getProperty() reads and setProperty() writes
    // through one lookup. The names must match those listed by getProperties(); an unknown one
    // gives null.
    double* realNamed(const wchar_t* name) {
        const KrsStringW key = name;
        if (key == L"OriginX")
            return &m_origin.x;
        if (key == L"OriginY")
            return &m_origin.y;
        if (key == L"Size")
            return &m_size;
        return nullptr;
    }

    // Clears the list first, so that repeated calls replace the primitives instead of piling them
    // up.
    void rebuild() {
        krsGeomEntArray& geometry = m_pStdGeometry->m_Geometry;
        geometry.RemoveAll();
        const double s = m_size;
        const KrGePoint3d o = m_origin;
        // Turns fractions of the size into drawing points at the origin's height: origin (10,20)
        // and size 10 take at(0.5, 0.2) to (15,22).
        auto at = [&](double x, double y) { return KrGePoint3d(o.x + x * s, o.y + y * s, o.z); };

        KrsArray<KrGePoint3d> corners;
        for (const KrGePoint3d& p : {at(0, 0), at(1, 0), at(1, 1), at(0, 1)})
            corners.Add(p);
        krsPline3d outline = polylineThrough(corners, true);
        outline.setConstantWidth(s / 20);
        KrsEntityGeometry wide(outline);
        wide.m_color = kRed;
        wide.m_lineWeight = 35;
        geometry.Add(wide);

        KrsArray<KrGePoint3d> zigzag;
        for (const KrGePoint3d& p : {at(0.1, 0.2), at(0.3, 0.4), at(0.5, 0.2)})
            zigzag.Add(p);
        KrsEntityGeometry thin(polylineThrough(zigzag, false));
        thin.m_color = kBlue;
        geometry.Add(thin);

        // Sweeping from 0 to pi about Z, starting at the X axis, gives the upper half circle
        // around the outline's centre; size 10 gives a radius of 2.5.
        KrsEntityGeometry arc(
            KrGeCircArc3d(at(0.5, 0.5), KrGeVector3d::kZAxis, KrGeVector3d::kXAxis, s / 4, 0, kPi));
        arc.m_color = kGreen;
        geometry.Add(arc);

        krsText text;
        text.setText(L"GeoShape");
        text.setPosition(at(0, 1.1));
        text.setHeight(s / 10);
        KrsEntityGeometry name;
        name.setText(text);
        name.m_color = kGreen;
        geometry.Add(name);

        // Part numbers 5 and 6 are the places of the two hatches in the list, counted from one
        // after the four primitives above.
        geometry.Add(solidHatch(at(0.75, 0.3), s / 8, 12, kYellow, 5));
        geometry.Add(solidHatch(at(0.2, 0.75), s / 16, 4, kBlue, 6));
    }

    KrGePoint3d m_origin;
    double m_size = 10.0;
};

HRESULT createShape(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = static_cast<IKrDbObject*>(new CShapeObject);
    return S_OK;
}

// GEOSHAPE: asks for the lower-left corner and the size, and adds the shape to the active document.
void geometryShapeCommand(void*) {
    ads_point origin{};
    double size = 0;
    // The size is asked for only once a point was given; any answer but RTNORM at either prompt
    // ends the command with nothing created.
    if (acedGetPoint(nullptr, L"\nLower-left corner: ", origin) != RTNORM ||
        acedGetReal(L"\nSize: ", &size) != RTNORM)
        return;
    // Each dimension is a multiple of the size, so zero would collapse the shape to a point. The
    // check comes before an object is made.
    if (size <= 0) {
        printSampleMessage(L"A shape needs a size above 0.");
        return;
    }
    // The new shape starts at its default placement, and the callback gives it the user's. The
    // cast relies on kShapeType being registered with createShape.
    addSampleObject(
        kShapeType,
        [&](IKrObject* created) {
            dynamic_cast<CShapeObject*>(created)->place(KrGePoint3d(origin[0], origin[1], origin[2]), size);
        },
        L"The platform cannot create a shape.");
}

krsCmd gGeometryShapeCommand(geometryShapeCommand, L"GEOSHAPE");

} // namespace

void registerGeometryShapeEntity(IKrContext* context, IKrObjManager* objects) {
    // The same GUID links getIID(), this registration, the command's creation and the later
    // unregistration, so all of them must keep using the one constant.
    registerSampleType(context, objects, kShapeType, createShape, L"Geometry shape", L"GeoShape",
                       &gGeometryShapeCommand);
}

void unregisterGeometryShapeEntity(IKrObjManager* objects) {
    objects->UnregisterClass(kShapeType);
}
