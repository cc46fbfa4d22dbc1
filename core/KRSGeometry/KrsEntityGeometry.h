// KrsEntityGeometry: the geometry variant. It carries one platform primitive (a point, a curve, a
// surface piece, a text, a hatch, an arrow, ...) with its drawing attributes (colour, line type code,
// line weight) and its extended properties. Small contents live in the 160-byte content storage;
// texts, hatches, arrows, meshes, triangles and repeated shapes live on the heap behind an owning
// pointer in the storage's first word. Every content stays valid when its bytes move, so arrays of
// variants relocate them as raw memory. krsGeomEntArray is the platform's array of variants.
#pragma once

#include "KRSTypes/KrsMem.h"
#include "KrGeL.h"
#include "KrGeomExtendedProp.h"
#include "krsGeomRecords.h"
#include "krsMatrix.h"
#include "krsPline3d.h"
#include "krstempl/KrsArray.h"

#include <cstdint>

class krsText;
class krsHatch;
class krsRepeatedShape;

// Kind codes: one bit each. The codes 0x4, 0x8, 0x8000, 0x800000 and 0x1000000 carry no content.
enum KrsGeometryKind : int32_t {
    kKrsPoint = 0x1,
    kKrsVertex = 0x2,
    kKrsDimArrow = 0x10,
    kKrsRepeatedShape = 0x20,
    kKrsObjGeomRef = 0x40,
    kKrsMesh = 0x80,
    kKrsLine = 0x100,
    kKrsCircArc = 0x200,
    kKrsEllipticArc = 0x400,
    kKrsSpline = 0x800,
    kKrsPolyline = 0x1000,
    kKrsXLine = 0x2000,
    kKrsRay = 0x4000,
    kKrsPlaneSegment = 0x10000,
    kKrsCylinderSegment = 0x20000,
    kKrsConeSegment = 0x40000,
    kKrsTorusSegment = 0x80000,
    kKrsSphereSegment = 0x100000,
    kKrsTriangleSegment = 0x200000,
    kKrsNurbSurface = 0x400000,
    kKrsText = 0x2000000,
    kKrsHatch = 0x4000000,
    kKrsArrow = 0x8000000,
};

// Default attribute words of a new variant.
inline constexpr uint32_t kKrsDefaultColor = 0;
inline constexpr int32_t kKrsDefaultLineType = 2;
inline constexpr int32_t kKrsDefaultLineWeight = -3;

class KrsEntityGeometry {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::alloc_tags::KrsEntityGeometry)

    static constexpr size_t kContentSize = 160;

    KrsEntityGeometry();
    KrsEntityGeometry(const KrsEntityGeometry& other);
    KrsEntityGeometry(const KrGeLineSeg3d& line);
    KrsEntityGeometry(const KrGeCircArc3d& arc);
    KrsEntityGeometry(const KrGeEllipArc3d& arc);
    KrsEntityGeometry(const KrGeNurbCurve3d& spline);
    KrsEntityGeometry(const krsPline3d& polyline);
    ~KrsEntityGeometry();

    // Kind 0, colour 0, line type code 2, line weight -3, no extended property; the content
    // storage is not touched.
    void initAttributes();

    int32_t geometryType() const { return _entType; }
    // Destroys the content (a heap content is freed); kind 0. Attributes and extended properties stay.
    void clear();
    KrsEntityGeometry& setNull();
    // Releases the content, then holds an empty content of the kind (nothing for codes without one).
    void setGeometryType(int32_t kind);
    // The content management behind the builders and the assignment.
    void releaseContent();
    void createContent(int32_t kind);

    KrsEntityGeometry& setPoint(const KrGePoint3d& point);
    KrsEntityGeometry& setLine(const KrGeLineSeg3d& line);
    KrsEntityGeometry& setCircArc(const KrGeCircArc3d& arc);
    KrsEntityGeometry& setEllipArc(const KrGeEllipArc3d& arc);
    KrsEntityGeometry& setSpline(const KrGeNurbCurve3d& spline);
    KrsEntityGeometry& setPolyline(const krsPline3d& polyline);
    KrsEntityGeometry& setXLine(const KrGeLine3d& line);
    KrsEntityGeometry& setRay(const KrGeRay3d& ray);
    KrsEntityGeometry& setText(const krsText& text);

    // Content, kind, attributes and extended properties; the copy owns separate heap contents.
    KrsEntityGeometry& operator=(const KrsEntityGeometry& other);
    KrsEntityGeometry& operator=(const KrGePoint3d& point) { return setPoint(point); }
    KrsEntityGeometry& operator=(const KrGeLineSeg3d& line) { return setLine(line); }
    KrsEntityGeometry& operator=(const KrGeCircArc3d& arc) { return setCircArc(arc); }
    KrsEntityGeometry& operator=(const KrGeEllipArc3d& arc) { return setEllipArc(arc); }
    KrsEntityGeometry& operator=(const krsText& text) { return setText(text); }
    // A curve of one of the variant's curve classes (by its type code: 11, 17, 19, 23, 27, 42, 1001)
    // goes to its builder; any other curve changes nothing and is reported as E_INVALIDARG.
    KrsEntityGeometry& operator=(const KrGeCurve3d& curve);

    // Typed accessors: the content for the accepted kind(s), else null with an assertion report.
    KrGePoint3d* point() const;
    KrGePoint3d* getPoint() const { return point(); }
    KrGeLineSeg3d* line() const;
    KrGeLineSeg3d* getLine() const { return line(); }
    KrGeCircArc3d* circArc() const;
    KrGeCircArc3d* getCircArc() const { return circArc(); }
    KrGeEllipArc3d* ellipArc() const;
    KrGeEllipArc3d* getEllipArc() const { return ellipArc(); }
    KrGeNurbCurve3d* spline() const;
    KrGeNurbCurve3d* getSpline() const { return spline(); }
    krsPline3d* polyline() const;
    krsPline3d* getPolyline() const { return polyline(); }
    KrGeLine3d* getXLine() const;
    KrGeRay3d* getRay() const;
    KrGePlane* planeSegment() const;
    krsCylinder* cylinderSegment() const;
    krsCone* coneSegment() const;
    krsTorus* torusSegment() const;
    krsSphere* sphereSegment() const;
    krsTriangle* getTriangleSegment() const;
    krsText* text() const;
    krsText* getText() const { return text(); }
    krsHatch* hatch() const;
    krsHatch* getHatch() const { return hatch(); }
    krsArrow* getArrow() const;
    krsRepeatedShape* getRepeatedShape() const;
    krsObjGeomRef* getObjGeomRef() const;
    krsMesh* getMesh() const;
    // The content as a curve for the seven curve kinds, else null (no report).
    KrGeCurve3d* curve() const;
    KrGeCurve3d* getCurve() const { return curve(); }
    static bool isCurveKind(int32_t kind);
    static bool isHeapKind(int32_t kind);

    // Transforms the content by its own transform; false for kind 0 and codes without content.
    bool transformBy(const krsMatrix& m);

    // Copies colour (flags 1), line weight (2) and line type code (4) from the other variant, then
    // matches the extended properties with the same flags.
    void matchProperties(const KrsEntityGeometry& other, int flags);

    bool setIProperty(int32_t id, int32_t value) { return m_extendedProps.setIProperty(id, value); }
    bool setRProperty(int32_t id, double value) { return m_extendedProps.setRProperty(id, value); }
    bool setSProperty(int32_t id, const wchar_t* text) { return m_extendedProps.setSProperty(id, text); }
    int32_t getIProperty(int32_t id) const { return m_extendedProps.getIProperty(id); }
    double getRProperty(int32_t id) const { return m_extendedProps.getRProperty(id); }
    const wchar_t* getSProperty(int32_t id) const { return m_extendedProps.getSProperty(id); }
    bool hasProperty(int32_t id) const { return m_extendedProps.findProperty(id) != -1; }
    KrGeomExtendedPropArray& extendedProperties() { return m_extendedProps; }
    const KrGeomExtendedPropArray& extendedProperties() const { return m_extendedProps; }

private:
    template <class T> T* inPlace() const {
        return reinterpret_cast<T*>(const_cast<unsigned char*>(m_content));
    }
    void* heapContent() const;
    void setHeapContent(void* object);
    template <class T> KrsEntityGeometry& placeContent(int32_t kind, const T& source);
    // The typed accessors' test: true for an accepted kind, else the report at the accessor's line.
    bool accept(bool accepted, const char* expression, int line) const;

    // Content storage: the in-place content, or the owning pointer of a heap content.
    alignas(8) unsigned char m_content[kContentSize];

public:
    int32_t _entType = 0;

private:
    KrGeomExtendedPropArray m_extendedProps;

public:
    // Attribute words, read and written directly.
    uint32_t m_color = kKrsDefaultColor;          // 0x00BBGGRR, or 0xfc/fd/fe/ff000000 markers
    int32_t m_lineType = kKrsDefaultLineType;     // 0 not set, -1 by layer, -2 by block, > 0 a line type
    int32_t m_lineWeight = kKrsDefaultLineWeight; // 1/100 mm, -1 by layer, -2 by block, -3 .. -5 markers
};

class AcDbEntity;

// The platform's array of variants.
class krsGeomEntArray : public KrsArray<KrsEntityGeometry> {
public:
    krsGeomEntArray() = default;
    krsGeomEntArray(const krsGeomEntArray& other) : KrsArray<KrsEntityGeometry>() { *this = other; }
    krsGeomEntArray& operator=(const krsGeomEntArray& other) {
        KrsArray<KrsEntityGeometry>::operator=(other);
        return *this;
    }

    // Host entities as platform geometry, appended in their order; an entity that does not convert
    // is left out. Always 0. Defined by the gate, which knows the host (a module that calls them
    // links the gate's geometry conversion).
    int32_t addFromEntities(const KrsArray<AcDbEntity*>& entities);
    // The same with each variant's colour, line weight and linetype code taken from its entity when
    // `withStyle` is true (the first form when false).
    int32_t addFromEntities(const KrsArray<AcDbEntity*>& entities, bool withStyle);
    // The same from a list of untyped entity pointers.
    int32_t addFromEntities(const KrsArray<void*>& entities);
};
