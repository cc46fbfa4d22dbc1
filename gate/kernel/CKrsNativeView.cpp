/*
 * Converts between pixels and world points, and frames or zooms the viewport that is current in
 * the host. The conversions rest on one matrix, built anew on each call from two sampled pixels,
 * so no stale view is used. Framing goes from objects to their joint box, then to a window in the
 * current UCS, and ends in a ZOOM argument list held in gPendingZoom. That list is freed before a
 * new framing and after it has run. It runs under KrsQuietZoom, whose destructor puts the user's
 * settings back.
 */
#include "kernel/CKrsNativeView.h"

#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "host_api.h"
#include "kernel/CKrsCommandManager.h"
#include "kernel/KrsSystemVariableAccess.h"
#include "kernel/KrsTextJoin.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

// The ZOOM command line waiting for the "zoom" command or a direct run; null when none.
resbuf* gPendingZoom = nullptr;

void dropPendingZoom() {
    if (gPendingZoom)
        acutRelRb(gPendingZoom);
    gPendingZoom = nullptr;
}

bool platformCommandRuns() {
    return gCommandManager.IsCommandRunning(acDocManager->curDocument());
}

// A world point in the current UCS as "x,y".
KrsStringW ucsPoint(double x, double y) {
    // acedGetCurrentUCS gives the matrix from UCS to world, hence the inverse. ZOOM reads its
    // points in the current UCS: with the origin at world (100, 50) and unturned axes, world (110,
    // 70) must be written "10,20".
    AcGeMatrix3d ucs;
    acedGetCurrentUCS(ucs);
    const AcGePoint3d point = AcGePoint3d(x, y, 0.0).transformBy(ucs.inverse());
    return krsJoin(krsCommandNumber(point.x), L",", krsCommandNumber(point.y));
}

// The orthogonal box of both corners pairs.
_krsBoundBlock boxOf(const KrGePoint3d& low, const KrGePoint3d& high) {
    // Each axis runs along one coordinate only, so krsOrthogonalCorners gives back the same two
    // corners.
    _krsBoundBlock box;
    box.m_bValid = true;
    box.m_bOrtho = true;
    box.m_base = low;
    box.m_axisX = KrGeVector3d(high.x - low.x, 0, 0);
    box.m_axisY = KrGeVector3d(0, high.y - low.y, 0);
    box.m_axisZ = KrGeVector3d(0, 0, high.z - low.z);
    return box;
}

} // namespace

// Both settings are read in the initialiser list, before the body overwrites them. A nested object
// saves and restores the outer one's zeros, and the outermost then restores the user's values.
KrsQuietZoom::KrsQuietZoom() : m_echo(krsReadSysVarInt(L"CMDECHO")), m_snap(krsReadSysVarInt(L"AUTOSNAP")) {
    krsWriteSysVarInt(L"CMDECHO", 0);
    krsWriteSysVarInt(L"AUTOSNAP", 0);
}

KrsQuietZoom::~KrsQuietZoom() {
    krsWriteSysVarInt(L"AUTOSNAP", m_snap);
    krsWriteSysVarInt(L"CMDECHO", m_echo);
}

bool krsOrthogonalCorners(const _krsBoundBlock& box, KrGePoint3d& low, KrGePoint3d& high) {
    if (!box.m_bValid)
        return false;
    constexpr double inf = std::numeric_limits<double>::infinity();
    low = KrGePoint3d(inf, inf, inf);
    high = KrGePoint3d(-inf, -inf, -inf);
    // The three low bits of the counter choose which axes are added to the base: 0 is the base
    // itself, 5 (binary 101) is base + X + Z. Taking all eight keeps the result right for turned
    // boxes and negative axes.
    for (int corner = 0; corner < 8; ++corner) {
        KrGePoint3d p = box.m_base;
        if (corner & 1)
            p = p + box.m_axisX;
        if (corner & 2)
            p = p + box.m_axisY;
        if (corner & 4)
            p = p + box.m_axisZ;
        low = KrGePoint3d(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = KrGePoint3d(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    return true;
}

// Six significant digits: 0.5 gives "0.5", 1234.5678 gives "1234.57". The length passed is one
// short of the buffer, which leaves room for the terminator.
KrsStringW krsCommandNumber(double value) {
    char text[64] = {};
    const auto result = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 6);
    *result.ptr = '\0';
    KrsStringW wide;
    for (const char* c = text; *c; ++c)
        wide += static_cast<wchar_t>(*c);
    return wide;
}

IKrsNativeView* krsNewNativeView() {
    return new CKrsNativeView; // the platform allocator answers null without memory
}

void krsZoomCommand(void*) {
    krsRunPendingZoom();
}

bool krsRunPendingZoom() {
    if (!gPendingZoom)
        return false;
    {
        KrsQuietZoom quiet;
        acedCmd(gPendingZoom);
    }
    dropPendingZoom();
    return true;
}

// Samples the world points under pixels (0,0) and (100,100) to get the pixels per world unit, k.
// With w0 = (10, 50) and w100 = (30, 30) the span is 20 and k is 5; world (30, 30) moves to (20,
// -20), scales to (100, -100) and flips to pixel (100, 100). The half turn about X is needed
// because pixel y grows downwards. A zero span gives k = 1, which keeps the matrix invertible.
HRESULT CKrsNativeView::getWorldToDC(KrGeMatrix3d& matrix) {
    ads_point w0 = {};
    ads_point w100 = {};
    acedCoordFromPixelToWorld(0, POINT{0, 0}, w0);
    acedCoordFromPixelToWorld(0, POINT{100, 100}, w100);
    const double span = std::fabs(w100[1] - w0[1]);
    const double k = span > 0 ? 100.0 / span : 1.0;
    KrGeMatrix3d move, scale, flip;
    move.setToTranslation(KrGeVector3d(-w0[0], -w0[1], 0));
    scale.setToScaling(k);
    flip.setToRotation(std::numbers::pi, KrGeVector3d(1, 0, 0));
    matrix = flip * scale * move;
    return S_OK;
}

HRESULT CKrsNativeView::getDCToWorld(KrGeMatrix3d& tfm_DC2Wld_mm) {
    ERRRET2(getWorldToDC(tfm_DC2Wld_mm));
    tfm_DC2Wld_mm.invert();
    return S_OK;
}

HRESULT CKrsNativeView::tfmW2DC(const KrGePoint3d& world, int pixel[2]) {
    KrGeMatrix3d matrix;
    getWorldToDC(matrix);
    KrGePoint3d point = world;
    point.transformBy(matrix);
    // Rounds to the nearest pixel on both sides of zero: 12.6 gives 13 and -0.7 gives -1, where a
    // plain cast would give 12 and 0.
    pixel[0] = static_cast<int>(std::floor(point.x + 0.5));
    pixel[1] = static_cast<int>(std::floor(point.y + 0.5));
    return S_OK;
}

HRESULT CKrsNativeView::tfmDC2W(const int pixel[2], KrGePoint3d& world) {
    KrGeMatrix3d matrix;
    getWorldToDC(matrix);
    world = KrGePoint3d(pixel[0], pixel[1], 0);
    world.transformBy(matrix.inverse());
    return S_OK;
}

HRESULT CKrsNativeView::makeBoundVisible(const _krsBoundBlock& box, double factor) {
    dropPendingZoom();
    KrGePoint3d low, high;
    if (!krsOrthogonalCorners(box, low, high))
        return E_FAIL;
    const double cx = (low.x + high.x) / 2;
    const double cy = (low.y + high.y) / 2;
    // A tiny, zero or negative factor only recentres the view, which also keeps such factors out
    // of the divisions below.
    if (factor < 0.0001) {
        const KrsStringW centre = ucsPoint(cx, cy);
        gPendingZoom = acutBuildList(RTSTR, L"_zoom", RTSTR, L"_c", RTSTR,
                                     static_cast<const wchar_t*>(centre), RTSTR, L"", 0);
    } else {
        // The factor is the share of the window the box fills: a box 20 wide with factor 0.5 gets
        // a half width of 20, so a window 40 wide.
        const double halfWidth = std::fabs(high.x - low.x) * 0.5 / factor;
        const double halfHeight = std::fabs(high.y - low.y) * 0.5 / factor;
        const KrsStringW first = ucsPoint(cx - halfWidth, cy + halfHeight);
        const KrsStringW second = ucsPoint(cx + halfWidth, cy - halfHeight);
        gPendingZoom = acutBuildList(RTSTR, L"_zoom", RTSTR, L"_w", RTSTR, static_cast<const wchar_t*>(first),
                                     RTSTR, static_cast<const wchar_t*>(second), 0);
    }
    if (!gPendingZoom)
        return E_FAIL;
    // Inside a running platform command the list is run at once and freed. Otherwise it has to
    // stay in gPendingZoom, because the "zoom" command takes it from there.
    if (platformCommandRuns()) {
        KrsQuietZoom quiet;
        acedCmd(gPendingZoom);
        dropPendingZoom();
    } else {
        gCommandManager.ExecuteCommand(L"zoom", true, nullptr, false);
    }
    return S_OK;
}

// Joins the boxes of the objects that have one and skips the rest; E_FAIL only when none is left,
// or without an object manager.
HRESULT CKrsNativeView::makeObjectsVisible(const krsWorkIDArray& ids, double factor) {
    IKrObjManager* objects = gpKrObjManager;
    bool any = false;
    constexpr double inf = std::numeric_limits<double>::infinity();
    KrGePoint3d low(inf, inf, inf), high(-inf, -inf, -inf);
    for (int i = 0; objects && i < ids.GetSize(); ++i) {
        IKrObject* object = nullptr;
        if (objects->GetObject(&object, ids[i]) != S_OK || !object)
            continue;
        // The smart pointer holds its own reference, so the one from GetObject is given back here,
        // before any later exit from the loop body.
        MComQIPtr<IKrDbEntity> entity(object);
        object->Release();
        _krsBoundBlock box;
        KrGePoint3d a, b;
        if (!entity || FAILED(entity->getBoundingBox(box)) || !krsOrthogonalCorners(box, a, b))
            continue;
        low = KrGePoint3d(std::min(low.x, a.x), std::min(low.y, a.y), std::min(low.z, a.z));
        high = KrGePoint3d(std::max(high.x, b.x), std::max(high.y, b.y), std::max(high.z, b.z));
        any = true;
    }
    if (!any)
        return E_FAIL;
    return makeBoundVisible(boxOf(low, high), factor);
}

HRESULT CKrsNativeView::makeObjectVisible(const krsWorkID& id, double factor) {
    krsWorkIDArray ids;
    ids.Add(id);
    return makeObjectsVisible(ids, factor);
}

HRESULT CKrsNativeView::zoom(double factor) {
    dropPendingZoom();
    KrsQuietZoom quiet;
    if (platformCommandRuns()) {
        // The "x" makes the scale relative to the current view: factor 2 becomes "2x", twice as
        // large as now.
        const KrsStringW scale = krsJoin(krsCommandNumber(factor), L"x");
        resbuf* request =
            acutBuildList(RTSTR, L"_zoom", RTSTR, L"_s", RTSTR, static_cast<const wchar_t*>(scale), 0);
        if (!request)
            return E_FAIL;
        acedCmd(request);
        // The list is local to this call and never becomes the pending one, so it is freed here.
        acutRelRb(request);
        return S_OK;
    }
    // The closing space acts as Enter on the host's command line and completes the scale entry.
    const KrsStringW line = krsJoin(L"_zoom _s ", krsCommandNumber(factor), L"x ");
    acDocManager->sendStringToExecute(acDocManager->curDocument(), line, true, false, false);
    return S_OK;
}

HRESULT CKrsNativeView::attachPainter(void*) {
    return E_NOTIMPL;
}

HRESULT CKrsNativeView::update() {
    acedUpdateDisplay();
    return S_OK;
}

HWND CKrsNativeView::getViewHWND() {
    return acDocManager->curDocument() ? adsw_acadDocWnd() : nullptr;
}

uint32_t CKrsNativeView::getBlackWhiteColor() {
    AcColorSettings colors{};
    if (!acedGetCurrentColors(&colors))
        return 0;
    // TILEMODE 0 with CVPORT 1 means the paper space of a layout is current; a model viewport
    // inside a layout has another CVPORT and takes the model background.
    const bool paperSpace = krsReadSysVarInt(L"TILEMODE") == 0 && krsReadSysVarInt(L"CVPORT") == 1;
    const DWORD background = paperSpace ? colors.dwGfxLayoutBkColor : colors.dwGfxModelBkColor;
    // The complement contrasts with the background: black 0x000000 gives white 0xFFFFFF. The mask
    // clears the top byte, which the complement would otherwise set.
    return ~background & 0xFFFFFFu;
}
