// Colours, features, distances and bounds of the graphics services.
#include "events/KrsGraphicsFeatures.h"

#include "IKrObjects/IEntityMonitor.h"
#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrStdObject.h"
#include "IKrObjects/KrEmfOptions.h"
#include "IKrObjects/IKrsGraphics.h"
#include "geometry/KrsPickedGeometry.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "KrsGeometryInternal/KrsNamedProperty.h"
#include "RotnCtl.h"

#include <algorithm>
#include <cmath>

namespace {

// Works out what the graphics services share: it reads an object's property list into features,
// measures and bounds lists of primitives, and passes picks and metafile exports on to the
// platform. krsGetObjectFeatures fills the arrays that KrsObjectFeatures::find searches
// afterwards. The platform services are fetched from global pointers at each call, and a missing
// object manager, context or gate ends in a failure code.
constexpr int kHighlightColorParam = 5;

// The property mask of a flags argument.
int32_t featureMask(int flags) {
    // Bits 0x1 and 0x2 carry over as they are, but 0x4 selects two property bits, 0x20 and 0x40:
    // flags 0x5 give the mask 0x61.
    int32_t mask = 0;
    if (flags & 0x1)
        mask |= 0x1;
    if (flags & 0x2)
        mask |= 0x2;
    if (flags & 0x4)
        mask |= 0x60;
    return mask;
}

// Only the exact words 1 and 2 give those kinds; a word with further bits, such as 0x3 or 0x21,
// counts as kind 4.
int32_t featureKind(int32_t propertyFlags) {
    return propertyFlags == 1 ? 1 : propertyFlags == 2 ? 2 : 4;
}

} // namespace

int krsGraphicsColor(int color) {
    return color == KRS_GRAPHICS_DEFAULT_COLOR ? KrGetIntParam(kHighlightColorParam, KRS_STANDARD) : color;
}

bool krsSameFeatureName(const wchar_t* a, const wchar_t* b) {
    return a && b && lstrcmpiW(a, b) == 0;
}

bool KrsObjectFeatures::find(const wchar_t* name, KrsFeature& feature) const {
    // One index serves both arrays, which krsGetObjectFeatures fills in step. When nothing
    // matches, `feature` keeps its old value.
    for (int i = allNames.GetSize() - 1; i >= 0; --i)
        if (name && wcscmp(allNames[i], name) == 0) {
            feature = allFeatures[i];
            return true;
        }
    return false;
}

HRESULT krsGetObjectFeatures(const krsWorkID& object, int flags, KrsObjectFeatures& features) {
    IKrObject* found = nullptr;
    if (gpKrObjManager)
        gpKrObjManager->GetObject(&found, object);
    MComQIPtr<IKrStdObject> pStdObject(found);
    MComQIPtr<IKrDbEntity> pEnt(found);
    // The reference from GetObject is given back before the checks, so the early returns below
    // have nothing to release.
    if (found)
        found->Release();
    RETERRIF(!pStdObject.p, E_FAIL);
    RETERRIF(!pEnt.p, E_FAIL);
    _krsBoundBlock box;
    // Summing the absolute axis components also measures a turned box: axes (3, 4, 0), (-4, 3, 0)
    // and (0, 0, 1) give 7 in X and 7 in Y. Without a box the size stays as it was.
    if (SUCCEEDED(pEnt->getBoundingBox(box)))
        features.size =
            std::max(std::fabs(box.m_axisX.x) + std::fabs(box.m_axisY.x) + std::fabs(box.m_axisZ.x),
                     std::fabs(box.m_axisX.y) + std::fabs(box.m_axisY.y) + std::fabs(box.m_axisZ.y));
    const int32_t mask = featureMask(flags);
    const KrsNamedPropertyList* list = pStdObject->getPropertyList();
    for (int i = list ? list->GetSize() - 1 : -1; i >= 0 && mask; --i) {
        const KrsNamedProperty& property = list->GetAt(i);
        if (!(property.m_word & mask))
            continue;
        features.names.Add(property.m_name);
    }
    // The flags do not matter here: every property is stored, so find also knows features that
    // `names` leaves out.
    for (int i = 0; list && i < list->GetSize(); ++i) {
        const KrsNamedProperty& property = list->GetAt(i);
        KrsFeature feature;
        feature.point = property.m_value.m_point;
        feature.direction = property.m_value.m_vector;
        feature.kind = featureKind(property.m_word);
        features.allNames.Add(property.m_name);
        features.allFeatures.Add(feature);
    }
    return S_OK;
}

double krsNearestDistance(const krsGeomEntArray& geometry, const KrGePoint3d& point) {
    // -1 means no distance yet, so the first real distance is taken as it is and later ones must
    // be smaller. A primitive that is neither curve nor point is passed over.
    double nearest = -1.0;
    for (int i = 0; i < geometry.GetSize(); ++i) {
        const KrsEntityGeometry& primitive = geometry[i];
        double distance = -1.0;
        if (const KrGeCurve3d* curve = primitive.curve())
            distance = curve->distanceTo(point);
        else if (primitive.geometryType() == kKrsPoint)
            distance = primitive.point()->distanceTo(point);
        if (distance >= 0 && (nearest < 0 || distance < nearest))
            nearest = distance;
    }
    return nearest;
}

void krsMergeOrthoBounds(const krsGeomEntArray& geometry, _krsBoundBlock& block) {
    // Taking base and opposite corner as low and high relies on axes that run along positive X, Y
    // and Z, as this function leaves them. For an invalid block the first primitive replaces both.
    KrGePoint3d low = block.m_base;
    KrGePoint3d high = block.m_base + block.m_axisX + block.m_axisY + block.m_axisZ;
    bool valid = block.m_bValid;
    // The margin widens a point to a cube: (5, 5, 0) with margin 2 spans (3, 3, -2) to (7, 7, 2).
    auto extend = [&](const KrGePoint3d& p, double margin) {
        const KrGePoint3d a(p.x - margin, p.y - margin, p.z - margin),
            b(p.x + margin, p.y + margin, p.z + margin);
        if (!valid) {
            low = a;
            high = b;
            valid = true;
            return;
        }
        low.set(std::min(low.x, a.x), std::min(low.y, a.y), std::min(low.z, a.z));
        high.set(std::max(high.x, b.x), std::max(high.y, b.y), std::max(high.z, b.z));
    };
    for (int i = 0; i < geometry.GetSize(); ++i) {
        const KrsEntityGeometry& primitive = geometry[i];
        if (primitive.geometryType() == kKrsLine) {
            extend(primitive.line()->startPoint(), 0.0);
            extend(primitive.line()->endPoint(), 0.0);
        } else if (primitive.geometryType() == kKrsCircArc) {
            // An arc is bounded by the cube around its full circle, which holds it in whatever
            // plane it lies.
            extend(primitive.circArc()->center(), primitive.circArc()->radius());
        } else if (primitive.geometryType() == kKrsPoint) {
            extend(*primitive.point(), 0.0);
        }
    }
    if (!valid)
        return;
    block.m_bValid = true;
    block.m_bOrtho = true;
    block.m_base = low;
    block.m_axisX = KrGeVector3d(high.x - low.x, 0, 0);
    block.m_axisY = KrGeVector3d(0, high.y - low.y, 0);
    block.m_axisZ = KrGeVector3d(0, 0, high.z - low.z);
}

KrsStringW krsPickedFeatureName(const KrsStringW& name, int32_t pickMode) {
    KrsStringW picked = name;
    // Bit 0x1 is tested first, so mode 0x3 turns "A" into "A:pnt"; with neither bit the name stays
    // unchanged.
    if (pickMode & 0x1)
        picked += L":pnt";
    else if (pickMode & 0x2)
        picked += L":vec";
    return picked;
}

HRESULT krsRunFeaturePick(IUniEntMonitorSink* sink, const wchar_t* prompt, IEntityMonitor** running) {
    // A new input service from the platform context, the sink attached with the default options but
    // without marking the snapped geometry, and its object prompt with no kind of geometry asked for.
    IKrContext* context = gpKrContext;
    IEntityMonitor* monitor = context ? context->CreateEntityMonitor() : nullptr;
    if (!monitor)
        return E_FAIL;
    KrEntityMonitorOptions options;
    options.m_bMarkSnappedGeometry = false;
    monitor->SetSink(sink, &options);
    KrsPickedGeometry picked;
    if (running)
        *running = monitor;
    // The picked geometry is dropped with this call; the caller gets only the status and follows
    // the cursor through its sink.
    const HRESULT hr = monitor->GetEntity(prompt, 0, &picked, 0, nullptr);
    // Cleared before the release below, so the caller is not left with a pointer to a monitor it
    // holds no reference to.
    if (running)
        *running = nullptr;
    monitor->SetSink(nullptr, nullptr);
    monitor->Release();
    return hr;
}

HRESULT krsCreateGraphicsEmf(HENHMETAFILE* metafile, KrsArray<krsWorkID>* objects) {
    // The native gate's metafile export of the object list, with the default options.
    IKrNativeGate* gate = gpKrNativeGate;
    if (!gate)
        return E_UNEXPECTED;
    const KrEmfOptions options;
    return gate->createEmf(metafile, objects, &options);
}
