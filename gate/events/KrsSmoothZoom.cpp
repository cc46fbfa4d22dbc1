// The platform command "zoom": the native view's pending zoom request, or a smooth zoom in 41 steps from
// the view at the last input point to the objects of gZoomIds (a Shift+right-button press over one).
#include "events/KrsEditCommands.h"

#include "IKrObjects/IKrFormatManager.h"
#include "IKrObjects/IKrObjects.h"
#include "KrTypGlobals.h"
#include "events/CSuperMonitor.h"
#include "events/KrsEditTargets.h"
#include "host_api.h"
#include "kernel/CKrsNativeView.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Platform objects that zoom without a margin, and three times wider when already shown: the sheet
// formats.
constexpr const GUID& kZoomKind = KRS_FORMAT_KIND;
// The platform's line, arc and circle: left out of the zoom.
constexpr GUID kPlainTypes[] = {
    {0x1B450530, 0x75C5, 0x4C54, {0xBB, 0x69, 0xC2, 0x44, 0x74, 0x6D, 0xDA, 0x70}},
    {0x7EF301D4, 0xFF0E, 0x445F, {0xB4, 0xC4, 0x41, 0xFD, 0x26, 0xAB, 0xBA, 0x72}},
    {0x98C0470A, 0x2CCB, 0x49CE, {0x8D, 0x14, 0x89, 0xA7, 0xB2, 0x75, 0x77, 0xB7}},
};
constexpr double kMargin = 1.1;
constexpr double kZoomOut = 50.0 / 11.0;
constexpr double kNearZero = 1e-4;
constexpr double kShownTolerance = 0.1;
constexpr int kSteps = 40;

bool isPlainType(IKrObject* object) {
    const IID& type = object->getIID();
    for (const GUID& plain : kPlainTypes)
        if (IsEqualGUID(type, plain))
            return true;
    return false;
}

// The view (centre v, width W, height H) already shows the target (centre p, width w, height h). A view
// centre on an axis never counts as showing it.
bool alreadyShown(const KrGePoint3d& v, double W, double H, const KrGePoint3d& p, double w, double h) {
    if (v.x == 0 || v.y == 0)
        return false;
    const double r = w / W > h / H ? (W - w) / W : (H - h) / H;
    return std::fabs((v.x - p.x) / v.x) < kShownTolerance && std::fabs((v.y - p.y) / v.y) < kShownTolerance &&
           std::fabs(r) < kShownTolerance;
}

// "%f,%f" in the C locale.
std::wstring corner(double x, double y) {
    std::wstring text;
    for (double value : {x, y}) {
        char digits[64] = {};
        const auto result =
            std::to_chars(digits, digits + sizeof digits - 1, value, std::chars_format::fixed, 6);
        if (!text.empty())
            text += L',';
        text.append(digits, result.ptr);
    }
    return text;
}

// The extents of the zoom's objects from the last to the first (none: false).
bool targetExtents(KrGePoint3d& low, KrGePoint3d& high) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    low.set(inf, inf, inf);
    high.set(-inf, -inf, -inf);
    bool found = false;
    for (int i = gZoomIds.GetSize() - 1; i >= 0; --i) {
        MComQIPtr<IKrDbEntity> entity(krsEditObjectOf(gZoomIds[i]));
        if (!entity || isPlainType(entity))
            continue;
        _krsBoundBlock box;
        KrGePoint3d a, b;
        if (FAILED(entity->getBoundingBox(box)) || !krsOrthogonalCorners(box, a, b))
            continue;
        low.set(std::min(low.x, a.x), std::min(low.y, a.y), std::min(low.z, a.z));
        high.set(std::max(high.x, b.x), std::max(high.y, b.y), std::max(high.z, b.z));
        found = true;
    }
    return found;
}

// The platform's sheet format at p: its extents made orthogonal and placed by its placement matrix give
// the new target (centre p, width w, height h). False when there is none.
bool formatAround(KrGePoint3d& p, double& w, double& h) {
    IKrFormatManager* formats = gpKrFormatManager;
    IKrDbEntity* found = nullptr;
    if (!formats || formats->GetFormatAt(p, &found) != S_OK || !found)
        return false;
    MComQIPtr<IKrDbEntity> format;
    format.Attach(found);
    _krsBoundBlock box;
    KrGePoint3d low, high;
    if (FAILED(format->getBoundingBox(box)) || !krsOrthogonalCorners(box, low, high))
        return false;
    KrGeMatrix3d placement;
    if (format->getBlockTransform(placement) == S_OK) {
        low.transformBy(placement);
        high.transformBy(placement);
    }
    p.set((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2);
    w = std::fabs(high.x - low.x);
    h = std::fabs(high.y - low.y);
    return true;
}

void zoomSmoothly(const KrGePoint3d& v, double W, double H, const KrGePoint3d& p, double w, double h) {
    KrsQuietZoom quiet;
    for (int i = 0; i <= kSteps; ++i) {
        const double x = v.x + (p.x - v.x) / kSteps * i;
        const double y = v.y + (p.y - v.y) / kSteps * i;
        double hw = 0, hh = 0;
        if (w / W > h / H) {
            hw = (W + (w - W) / kSteps * i) * 0.5;
            hh = hw / (W / H);
        } else {
            hh = (H + (h - H) / kSteps * i) * 0.5;
            hw = hh / (H / W);
        }
        const std::wstring lower = corner(x - hw, y - hh), upper = corner(x + hw, y + hh);
        acedCommand(RTSTR, L"_zoom", RTSTR, L"_w", RTSTR, lower.c_str(), RTSTR, upper.c_str(), RTNONE);
    }
}

} // namespace

void krsSmoothZoomCommand(void*) {
    if (krsRunPendingZoom() || gZoomIds.GetSize() == 0)
        return;
    const KrGePoint3d& low = gSuperMonitor.viewMin();
    const KrGePoint3d& high = gSuperMonitor.viewMax();
    KrGePoint3d v((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2);
    const double W = std::fabs(high.x - low.x), H = std::fabs(high.y - low.y);
    KrGePoint3d p = gSuperMonitor.lastPoint();
    double w = 0, h = 0;
    KrGePoint3d targetLow, targetHigh;
    bool found = targetExtents(targetLow, targetHigh);
    MComQIPtr<IKrObject> single = gZoomIds.GetSize() == 1 ? krsEditObjectOf(gZoomIds[0]) : nullptr;
    gZoomIds.RemoveAll();
    // A view without width or height gives no steps to go through (and no ratios to compare).
    if (W < kNearZero || H < kNearZero)
        return;
    const bool zoomKind = single && single->isKindOf(kZoomKind);
    if (found) {
        p.set((targetLow.x + targetHigh.x) / 2, (targetLow.y + targetHigh.y) / 2,
              (targetLow.z + targetHigh.z) / 2);
        w = std::fabs(targetHigh.x - targetLow.x) * kMargin;
        h = std::fabs(targetHigh.y - targetLow.y) * kMargin;
        if (zoomKind) {
            w /= kMargin;
            h /= kMargin;
        }
        if (alreadyShown(v, W, H, p, w, h)) {
            found = zoomKind;
            if (zoomKind) {
                w *= 3;
                h *= 3;
            }
        }
    }
    // The sheet format around the target, framed without a margin; without one the view zooms out to
    // five times the bare target.
    if (!found)
        found = formatAround(p, w, h);
    if (!found && std::fabs(w) >= kNearZero && std::fabs(h) >= kNearZero) {
        w *= kZoomOut;
        h *= kZoomOut;
        found = true;
    }
    if (found && alreadyShown(v, W, H, p, w, h))
        found = false;
    if (!found)
        return;
    AcGeMatrix3d ucs;
    acedGetCurrentUCS(ucs);
    const AcGeMatrix3d toUcs = ucs.inverse();
    AcGePoint3d target(p.x, p.y, p.z), centre(v.x, v.y, v.z);
    target.transformBy(toUcs);
    centre.transformBy(toUcs);
    zoomSmoothly(KrGePoint3d(centre.x, centre.y, centre.z), W, H, KrGePoint3d(target.x, target.y, target.z),
                 w, h);
}
