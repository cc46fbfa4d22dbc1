// The drawable side of platform entities that stand for host entities: IKrCdEntity (geometry lists by
// colour word and related ids, on IKrEntity) and the typed geometry interfaces that a standard-geometry
// view hands out as tear-offs (IKrGeometry, IKrCurve, IKrLine, IKrArc, IKrCircle, IKrPoint,
// IKrPolyline, IKrEllipticArc, IKrSpline, IKrText, IKrHatch). The typed interfaces' own operations are
// pure; IKrCdEntity carries its members and default bodies, which its implementers compile in.
#pragma once

#include "IKrObjects/IKrEntity.h"
#include "IKrObjects/KrsPlaceholderSlot.h"
#include "IKrObjects/KrsPlatformInterface.h"
#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrGeL.h"
#include "krsWorkIDArray.h"
#include "krstempl/KrsArray.h"

#include <cstdint>

class IKrDbEntity;
class krsText;
class krsPline3d;

// Ids that a view reports for geometry without a tear-off, and the kind that curve-like views answer.
inline constexpr IID IID_IKrXLine{
    0x9AAA9904, 0x4C4D, 0x4381, {0x8D, 0x81, 0xD8, 0x9B, 0x91, 0x90, 0xF2, 0x71}};
inline constexpr IID IID_IKrRay{0x6307E289, 0x2CFE, 0x481A, {0x8B, 0x91, 0xCF, 0xAE, 0x97, 0xAC, 0x2E, 0x54}};
inline constexpr IID IID_KrAlienCurveKind = KRS_PLATFORM_ID(0x00000004, 0xFEFE);
// The type of multiline texts (the host's and the gate's marker).
inline constexpr IID IID_KrMTextType{
    0xA3126AF9, 0xF1C7, 0x4DC6, {0x8B, 0x49, 0xE1, 0x06, 0x16, 0x25, 0x1A, 0x8C}};

class IKrCdEntity : public virtual IKrEntity {
    KRS_PLATFORM_INTERFACE(IKrCdEntity, IKrEntity)

    // 0, 1: covering and regeneration from the owner
    virtual HRESULT updateCovering() { return E_NOTIMPL; }
    virtual HRESULT regenerate() { return E_NOTIMPL; }
    // 2: copies of the items of geometry B whose colour word is `colour`, its alternative (0 for 1,
    // else 537) or, for 555, any word above 20; each transformed when a matrix is given. S_FALSE when
    // nothing was taken.
    virtual HRESULT collectGeometry(KrsArray<KrsEntityGeometry>& out, int32_t colour,
                                    const KrGeMatrix3d* transform) {
        const uint32_t alternative = colour == 1 ? 0u : 537u;
        bool taken = false;
        for (int i = 0; i < m_GeometryB.GetSize(); ++i) {
            const uint32_t word = m_GeometryB[i].m_color;
            if (word != static_cast<uint32_t>(colour) && word != alternative && !(colour == 555 && word > 20))
                continue;
            KrsEntityGeometry copy(m_GeometryB[i]);
            if (transform)
                copy.transformBy(*transform);
            out.Add(copy);
            taken = true;
        }
        return taken ? S_OK : S_FALSE;
    }
    // 3: removes the items of that colour word (and its alternative); -1 removes every word below 20.
    virtual HRESULT removeGeometry(int32_t colour) {
        const uint32_t alternative = colour == 1 ? 0u : 537u;
        for (int i = m_GeometryB.GetSize() - 1; i >= 0; --i) {
            const uint32_t word = m_GeometryB[i].m_color;
            if (colour == -1 ? word < 20 : (word == static_cast<uint32_t>(colour) || word == alternative))
                m_GeometryB.RemoveAt(i);
        }
        return S_OK;
    }
    // 4: the outlines the entity masks what lies below it with (drawn in the background colour, made
    // wipeouts by explode), while its flags word has 0x100. None by default.
    virtual HRESULT getMaskingOutlines(KrsArray<krsPline3d>& outlines) {
        outlines.RemoveAll();
        return S_OK;
    }
    KRS_PLACEHOLDER_SLOT(IKrCdEntity, 5)

    krsGeomEntArray m_GeometryA; // the geometry as last regenerated
    krsGeomEntArray m_GeometryB; // items filed by colour word
    krsWorkIDArray m_RelatedIds; // related host objects
    int32_t m_nCdReserved = 0;   // the second integer an old record's reader gives (when not 0)
    double m_dCdValue = 0.0;     // the block reference and the standard-geometry view set -100000.0
    int64_t m_nCdValue = 0;
    KrsArray<double> m_CdDoubles;
};

// A host entity shown as a platform entity: its one operation makes the host entity again in a space
// of a drawing (the space's native id, as the native gate gives ids; the new host entity becomes the
// owner wrapper's).
class IKrAlienEntity : public virtual IKrCdEntity {
    KRS_PLATFORM_INTERFACE(IKrAlienEntity, IKrCdEntity)
    virtual HRESULT addToDocument(intptr_t space) = 0;
};
KRS_DECLARE_IID(IKrAlienEntity, IID_IKrAlienEntity);

class IKrGeometry : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrGeometry, IKrObject)
    // 0: the geometry (with the owner's linetype scale 514 and layer 769 filled in)
    virtual const KrsEntityGeometry* getGeometry() = 0;
    // 1: replaces the geometry; E_FAIL for a change of kind
    virtual HRESULT setGeometry(const KrsEntityGeometry& geometry) = 0;
    // 2: the owner as a database entity
    virtual MComQIPtr<IKrDbEntity> getEntity() = 0;
};

class IKrCurve : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrCurve, IKrObject)
    virtual const KrGeCurve3d* getCurve() = 0;
    virtual MComQIPtr<IKrDbEntity> getEntity() = 0;
};

class IKrLine : public virtual IKrGeometry {
    KRS_PLATFORM_INTERFACE(IKrLine, IKrGeometry)
    virtual void setLine(const KrGeLineSeg3d& line) = 0;
    virtual void setPoints(const KrGePoint3d& start, const KrGePoint3d& end) = 0;
    virtual void setStartPoint(const KrGePoint3d& point) = 0;
    virtual void setEndPoint(const KrGePoint3d& point) = 0;
    virtual void getPoints(KrGePoint3d& start, KrGePoint3d& end) = 0;
    virtual KrGePoint3d getStartPoint() = 0;
    virtual KrGePoint3d getEndPoint() = 0;
    virtual const KrGeLineSeg3d* getLine() = 0;
};

class IKrArc : public virtual IKrGeometry {
    KRS_PLATFORM_INTERFACE(IKrArc, IKrGeometry)
    virtual void setArc(const KrGeCircArc3d& arc) = 0;
    virtual void setArc(const KrGePoint3d& center, double radius, double startAngle, double endAngle) = 0;
    virtual void setRadius(double radius) = 0;
    virtual void setCenter(const KrGePoint3d& center) = 0;
    virtual double getRadius() = 0;
    virtual KrGePoint3d getCenter() = 0;
    virtual const KrGeCircArc3d* getArc() = 0;
};

class IKrCircle : public virtual IKrGeometry {
    KRS_PLATFORM_INTERFACE(IKrCircle, IKrGeometry)
    virtual void setCircle(const KrGeCircArc3d& circle) = 0;
    virtual void setCircle(const KrGePoint3d& center, double radius) = 0;
    virtual void setRadius(double radius) = 0;
    virtual void setCenter(const KrGePoint3d& center) = 0;
    virtual double getRadius() = 0;
    virtual KrGePoint3d getCenter() = 0;
    virtual const KrGeCircArc3d* getCircle() = 0;
};

class IKrPoint : public virtual IKrGeometry {
    KRS_PLATFORM_INTERFACE(IKrPoint, IKrGeometry)
    virtual void setPosition(const KrGePoint3d& position) = 0;
    virtual KrGePoint3d getPosition() = 0;
};

class IKrPolyline : public virtual IKrGeometry {
    KRS_PLATFORM_INTERFACE(IKrPolyline, IKrGeometry)
    virtual void setPolyline(const krsPline3d& polyline) = 0;
    virtual const krsPline3d* getPolyline() = 0;
};

class IKrEllipticArc : public virtual IKrGeometry {
    KRS_PLATFORM_INTERFACE(IKrEllipticArc, IKrGeometry)
    virtual void setEllipticArc(const KrGeEllipArc3d& arc) = 0;
    virtual const KrGeEllipArc3d* getEllipticArc() = 0;
};

class IKrSpline : public virtual IKrGeometry {
    KRS_PLATFORM_INTERFACE(IKrSpline, IKrGeometry)
    virtual void setSpline(const KrGeNurbCurve3d& spline) = 0;
    virtual const KrGeNurbCurve3d* getSpline() = 0;
};

class IKrText : public virtual IKrGeometry {
    KRS_PLATFORM_INTERFACE(IKrText, IKrGeometry)
    virtual void setText(const krsText& text) = 0;
    virtual const krsText* getText() = 0;
};

class IKrHatch : public virtual IKrGeometry {
    KRS_PLATFORM_INTERFACE(IKrHatch, IKrGeometry)
    // 0: not offered through the view (E_FAIL)
    virtual HRESULT setHatch(const void* hatch) = 0;
};

KRS_DECLARE_IID(IKrCdEntity, IID_IKrCdEntity);
KRS_DECLARE_IID(IKrGeometry, IID_IKrGeometry);
KRS_DECLARE_IID(IKrCurve, IID_IKrCurve);
KRS_DECLARE_IID(IKrLine, IID_IKrLine);
KRS_DECLARE_IID(IKrArc, IID_IKrArc);
KRS_DECLARE_IID(IKrCircle, IID_IKrCircle);
KRS_DECLARE_IID(IKrPoint, IID_IKrPoint);
KRS_DECLARE_IID(IKrPolyline, IID_IKrPolyline);
KRS_DECLARE_IID(IKrEllipticArc, IID_IKrEllipticArc);
KRS_DECLARE_IID(IKrSpline, IID_IKrSpline);
KRS_DECLARE_IID(IKrText, IID_IKrText);
KRS_DECLARE_IID(IKrHatch, IID_IKrHatch);
