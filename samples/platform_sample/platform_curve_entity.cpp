// PCURVE: a platform type whose whole geometry is one curve, kept in its geometry list and in its
// stream. The gate answers the host's curve protocol from that curve (the platform entity's default
// getGeometry and setGeometry), so BREAK splits it into platform curves of the same kind.
#include "platform_curve_entity.h"
#include "sample_db_entity.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrsStream.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "host_api.h"
#include "krsPline3d.h"
#include "sample_objects.h"

#include <algorithm>
#include <cwchar>

namespace {

// {4C8D1E27-9A63-4F05-B7D2-E1305A6C89F4}
constexpr GUID kPlatformCurveType{
    0x4C8D1E27, 0x9A63, 0x4F05, {0xB7, 0xD2, 0xE1, 0x30, 0x5A, 0x6C, 0x89, 0xF4}};
constexpr int32_t kCurveStreamVersion = 1;
constexpr uint32_t kCurveColour = 0x00FF00; // green
constexpr double kQuarterTurn = 1.57079632679489661923;
constexpr int kBoxSamples = 64;

// The curve of each kind the command offers, starting at `at`.
KrsEntityGeometry curveOfKind(const wchar_t* kind, const KrGePoint3d& at) {
    KrsEntityGeometry geometry;
    if (std::wcscmp(kind, L"Spline") == 0) {
        KrGePoint3dArray points{at, at + KrGeVector3d(4, 6, 0), at + KrGeVector3d(10, -2, 0),
                                at + KrGeVector3d(16, 4, 0)};
        geometry = KrsEntityGeometry(
            KrGeNurbCurve3d(3, KrGeKnotVector(KrGeDoubleArray{0, 0, 0, 0, 1, 1, 1, 1}), points));
    } else if (std::wcscmp(kind, L"Polyline") == 0) {
        KrsArray<KrGePoint3d> points;
        for (const KrGeVector3d& offset :
             {KrGeVector3d(0, 0, 0), KrGeVector3d(10, 0, 0), KrGeVector3d(10, 10, 0)})
            points.Add(at + offset);
        krsPline3d polyline;
        polyline.set(points, KrsArray<double>(), KrGeVector3d::kZAxis);
        geometry = KrsEntityGeometry(polyline);
    } else {
        // A three-quarter elliptical arc whose start is at `at`.
        geometry = KrsEntityGeometry(KrGeEllipArc3d(at - KrGeVector3d(8, 0, 0), KrGeVector3d::kXAxis,
                                                    KrGeVector3d::kYAxis, 8, 4, 0, 3 * kQuarterTurn));
    }
    geometry.m_color = kCurveColour;
    return geometry;
}

class CCurveView final : public IKrEntity {};

class CCurveObject final : public CSampleDbEntity {
public:
    CCurveObject() {
        auto* view = new CCurveView;
        m_pStdGeometry = view;
        view->Release();
    }
    const IID& getIID() override { return kPlatformCurveType; }

    void setCurve(const KrsEntityGeometry& curve) {
        m_pStdGeometry->m_Geometry.RemoveAll();
        m_pStdGeometry->m_Geometry.Add(curve);
    }

    HRESULT getProperties(KrsArray<KrsStringW>& names, krsPropertyType) override {
        names.RemoveAll();
        return E_NOTIMPL;
    }
    HRESULT getProperty(const wchar_t*, krsPropertyType, KRSVariant&) override { return E_NOTIMPL; }
    HRESULT setProperty(const wchar_t*, krsPropertyType, const KRSVariant&) override { return E_NOTIMPL; }

    // The stream holds the curve itself.
    HRESULT write(IKrsStream* stream) const override {
        const krsGeomEntArray& list = m_pStdGeometry->m_Geometry;
        stream->writeInt32(kCurveStreamVersion);
        return list.GetSize() == 1 ? stream->writeGeometry(list[0]) : E_FAIL;
    }
    HRESULT read(IKrsStream* stream) override {
        int32_t version = 0;
        KrsEntityGeometry curve;
        if (stream->readInt32(&version) != S_OK || version != kCurveStreamVersion ||
            stream->readGeometry(&curve) != S_OK || !curve.curve())
            return E_FAIL;
        setCurve(curve);
        return S_OK;
    }
    // The curve is the object's whole state: nothing to rebuild.
    HRESULT update() override { return S_OK; }

    uint32_t getColor() override { return kCurveColour; }
    HRESULT transform(const krsMatrix&) override { return S_OK; } // the gate moves the curve
    // The box of points taken along the curve (enough for picking and zooming).
    HRESULT getBoundingBox(_krsBoundBlock& box) const override {
        const krsGeomEntArray& list = m_pStdGeometry->m_Geometry;
        const KrGeCurve3d* curve = list.GetSize() == 1 ? list[0].curve() : nullptr;
        if (!curve)
            return E_FAIL;
        const KrGeInterval range = curve->interval();
        KrGePoint3d low = curve->evalPoint(range.lowerBound()), high = low;
        for (int i = 1; i <= kBoxSamples; ++i) {
            const KrGePoint3d p = curve->evalPoint(range.lowerBound() + range.length() * i / kBoxSamples);
            low.set(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high.set(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        box.m_bValid = true;
        box.m_bOrtho = true;
        box.m_base = low;
        box.m_axisX = KrGeVector3d(high.x - low.x, 0, 0);
        box.m_axisY = KrGeVector3d(0, high.y - low.y, 0);
        box.m_axisZ = KrGeVector3d(0, 0, high.z - low.z);
        return S_OK;
    }
    HRESULT getOsnapPoints(KrOsnapMode, const KrGePoint3d&, const KrGePoint3d&,
                           KrsArray<KrGePoint3d>&) const override {
        return S_FALSE;
    }
};

HRESULT createPlatformCurve(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = static_cast<IKrDbObject*>(new CCurveObject);
    return S_OK;
}

// PCURVE: asks for the kind and the start point, and adds the curve to the active document.
void platformCurveCommand(void*) {
    wchar_t kind[32] = L"Ellipse";
    acedInitGet(0, L"Ellipse Spline Polyline");
    if (acedGetKword(L"\nCurve [Ellipse/Spline/Polyline] <Ellipse>: ", kind, 32) == RTCAN)
        return;
    if (kind[0] == 0)
        std::wcscpy(kind, L"Ellipse");
    ads_point at{};
    if (acedGetPoint(nullptr, L"\nStart point: ", at) != RTNORM)
        return;
    addSampleObject(
        kPlatformCurveType,
        [&](IKrObject* created) {
            dynamic_cast<CCurveObject*>(created)->setCurve(
                curveOfKind(kind, KrGePoint3d(at[0], at[1], at[2])));
        },
        L"The platform cannot create a curve.");
}

krsCmd gPlatformCurveCommand(platformCurveCommand, L"PCURVE");

} // namespace

void registerPlatformCurveEntity(IKrContext* context, IKrObjManager* objects) {
    registerSampleType(context, objects, kPlatformCurveType, createPlatformCurve, L"Platform curve",
                       L"PlatformCurve", &gPlatformCurveCommand);
}

void unregisterPlatformCurveEntity(IKrObjManager* objects) {
    objects->UnregisterClass(kPlatformCurveType);
}
