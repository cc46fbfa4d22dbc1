// Object snap and direction modes of the input service: the snap system variables each pass of a
// point prompt imposes, and the input point filter that binds the next point to a picked line (along
// it, parallel to it or perpendicular to it through the base point).
#include "events/KrsEntityMonitor.h"

#include "IKrObjects/IKrContext.h"
#include "KrTypGlobals.h"
#include "kernel/KrsGateCaptions.h"
#include "kernel/KrsSystemVariableAccess.h"
#include "RotnCtl.h"
#include "geometry/KrsGeConversions.h"
#include "geometry/KrsProjectPoint.h"

namespace {
// kMagnet and kTracking are tested against AUTOSNAP, kNearest and kSuspended against OSMODE; the
// two variables share no bit meaning. The literal 0x14 used further down is kMagnet | kTracking.
constexpr int kMagnet = 0x4, kTracking = 0x10, kNearest = 0x200, kSuspended = 0x4000;
} // namespace

// Saves both variables before writing either, so RestoreSnapSettings must run before the next
// call: a second call without it would save the imposed values as if they were the user's. The
// flags are tried in order and the first match decides.
void CUniEntityMonitor::ImposeSnapSettings() {
    const int a = krsReadSysVarInt(L"AUTOSNAP"), o = krsReadSysVarInt(L"OSMODE");
    m_nSavedAutosnap = a;
    m_nSavedOsmode = o;
    m_bImposed = m_bAddedMagnet = m_bAddedNearest = false;
    const int32_t flags = m_options.m_nFlags;
    const int osmode = m_options.m_nOsnapModes, autosnap = m_options.m_nAutosnapModes;
    // Tracking counts here just when running snaps are really in effect: with OSMODE 0x4001 a snap
    // is chosen but suspended, so the result is false and the replacing branch may still apply.
    const bool trackingWithRunningSnaps = (a & kTracking) && o != 0 && !(o & kSuspended);
    if (flags & KrEntityMonitorOptions::kSetSnapModes) {
        krsWriteSysVarInt(L"OSMODE", osmode);
        krsWriteSysVarInt(L"AUTOSNAP", autosnap);
        m_bImposed = true;
    } else if (flags & KrEntityMonitorOptions::kAddSnapModes) {
        // The prompt's snaps are joined to the user's and the suspension is lifted: modes 0x1 with
        // OSMODE 0x4020 give 0x21.
        krsWriteSysVarInt(L"OSMODE", (osmode | o) & ~kSuspended);
        krsWriteSysVarInt(L"AUTOSNAP", autosnap | 0x14 | a);
        m_bImposed = true;
    } else if ((flags & KrEntityMonitorOptions::kReplaceSnapModesUnlessTracking) &&
               !trackingWithRunningSnaps) {
        krsWriteSysVarInt(L"OSMODE", osmode);
        krsWriteSysVarInt(L"AUTOSNAP", autosnap | 0x14);
        m_bImposed = true;
    } else {
        // With no mode imposed, bits the user lacks are added one by one, and each addition is
        // remembered so that the restore takes back that bit alone.
        if (!(a & kMagnet)) {
            krsWriteSysVarInt(L"AUTOSNAP", a | kMagnet);
            m_bAddedMagnet = true;
        }
        if (KrGetBoolParam(1038) && !(o & kNearest)) {
            krsWriteSysVarInt(L"OSMODE", o | kNearest);
            m_bAddedNearest = true;
        }
    }
}

// An imposed pass gets both saved values back whole; an adding pass has its own bits removed from
// the current values. ImposeSnapSettings sets one kind of mark or the other, so the two ways don't
// mix.
void CUniEntityMonitor::RestoreSnapSettings() {
    if (m_bImposed) {
        krsWriteSysVarInt(L"OSMODE", m_nSavedOsmode);
        krsWriteSysVarInt(L"AUTOSNAP", m_nSavedAutosnap);
    }
    // What the pass added is taken back only while it is still there: the user's own changes stay.
    if (m_bAddedMagnet) {
        // The variable is read again because it may have changed during the pass. Subtracting is
        // right just because the bit was tested first; otherwise it would borrow from higher bits.
        const int a = krsReadSysVarInt(L"AUTOSNAP");
        if (a & kMagnet)
            krsWriteSysVarInt(L"AUTOSNAP", a - kMagnet);
    }
    if (m_bAddedNearest) {
        const int o = krsReadSysVarInt(L"OSMODE");
        if (o & kNearest)
            krsWriteSysVarInt(L"OSMODE", o - kNearest);
    }
    // With the marks cleared, a second restore writes nothing.
    m_bImposed = m_bAddedMagnet = m_bAddedNearest = false;
}

// Sets the filter's direction mode, asking the user to pick a line where the mode needs one. A
// cancelled or failed pick leaves the earlier mode and line in force.
void CUniEntityMonitor::ApplyDirectionKeyword(int direction) {
    if (direction == CUniInputPointFilter::kNone) {
        m_filter.m_nDirectionMode = CUniInputPointFilter::kNone;
        return;
    }
    // These two modes draw their line through the base point, so they are refused before the pick
    // when neither the filter nor the prompt has one. The mode along the line does without it.
    if ((direction == CUniInputPointFilter::kParallel || direction == CUniInputPointFilter::kPerpendicular) &&
        !m_filter.m_bHasBasePoint && !m_bPromptHasBasePoint) {
        acutPrintf(L"%ls", static_cast<const wchar_t*>(krsGateString(32835)));
        return;
    }
    // The range test relies on kAlong being the lowest and kPerpendicular the highest of the
    // direction values.
    if (direction < CUniInputPointFilter::kAlong || direction > CUniInputPointFilter::kPerpendicular)
        return;
    IEntityMonitor* lineMonitor = gpKrContext ? gpKrContext->CreateEntityMonitor() : nullptr;
    if (!lineMonitor)
        return;
    KrsPickedGeometry line;
    // The geometry type is checked before line() is used, since the segment pointer is read
    // without a null test.
    if (lineMonitor->GetEntity(krsGateString(32834), krs_kind::kLine, &line, 0, nullptr) == S_OK &&
        line.m_geometry.geometryType() == static_cast<int32_t>(krs_kind::kLine)) {
        const KrGeLineSeg3d* segment = line.m_geometry.line();
        m_filter.m_nDirectionMode = direction;
        m_filter.m_lineStart = segment->startPoint();
        m_filter.m_lineEnd = segment->endPoint();
    }
    // Reached after a good and a bad pick alike, so the created monitor is released in both cases.
    lineMonitor->Release();
}

// ---- the filter ------------------------------------------------------------------------------------

Acad::ErrorStatus CUniInputPointFilter::processInputPoint(const AcEdInputPoint& input,
                                                          AcEdInputPointFilterResult& output) {
    // The point and glyph start from the host's current output, so values the filter leaves alone
    // go back as they came.
    bool changed = false;
    AcGePoint3d point = output.newPoint();
    bool glyph = output.displayOsnapGlyph();
    const Acad::ErrorStatus status =
        processInputPoint(changed, point, glyph, input.pointComputed(), input.history(), input.rawPoint(),
                          input.osnappedPoint());
    if (changed)
        output.setNewPoint(point);
    output.setDisplayOsnapGlyph(glyph);
    return status;
}

Acad::ErrorStatus CUniInputPointFilter::processInputPoint(bool& changedPoint, AcGePoint3d& newPoint,
                                                          bool& displayOsnapGlyph, bool pointComputed,
                                                          int history, const AcGePoint3d& rawPoint,
                                                          const AcGePoint3d& osnappedPoint) {
    // Cleared before the early return, so a pass without a computed point leaves no filtered point
    // from an earlier one.
    m_bHasFilteredPoint = false;
    if (!pointComputed)
        return Acad::eOk;
    // A snapped point takes precedence over the raw cursor, so the snap result is what gets bound
    // to the line.
    const KrGePoint3d c = asKrGePoint3d((history & krs_history::kOsnapped) ? osnappedPoint : rawPoint);
    KrGePoint3d point = c; // z stays as the host gave it
    bool changed = false;
    if (m_nDirectionMode == kAlong) {
        krsProjectPointToLine2d(point, c, m_lineStart, m_lineEnd);
        changed = true;
    } else if ((m_nDirectionMode == kParallel || m_nDirectionMode == kPerpendicular) && m_bHasBasePoint) {
        // The direction is moved to the base point to make the second point of the line. A picked
        // line from (4,0) to (0,0) gives along = (4,0); with base point (1,1) the parallel runs
        // through (1,1) and (5,1).
        const KrGeVector3d along = m_lineStart - m_lineEnd;
        const KrGeVector3d direction = m_nDirectionMode == kParallel ? along : along.perpVector();
        const KrGePoint3d target = m_basePoint + direction;
        krsProjectPointToLine2d(point, c, m_basePoint, target);
        // A cursor square to the base point would project onto the base point itself and give a
        // zero-length result; the point is then set one unit along the direction instead.
        if (point.isEqualTo(m_basePoint))
            point = m_basePoint + direction.normal();
        changed = true;
    }
    if (changed) {
        m_filteredPoint = asAcGePoint3d(point);
        m_bHasFilteredPoint = true;
        newPoint = m_filteredPoint;
        changedPoint = true;
    }
    // The glyph is switched on for each computed point, even when no direction mode changed it.
    displayOsnapGlyph = true;
    return Acad::eOk;
}
