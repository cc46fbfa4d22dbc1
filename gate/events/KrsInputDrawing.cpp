// What the input service draws while a point prompt runs: at each cursor move the geometry the
// platform painter was handed meanwhile and the highlighted geometry under the cursor (one geometry
// item), and the client's dynamic input (one dynamic-input item), both in the drawing's graphics
// container; at the end of each pass they go again.
#include "events/KrsEntityMonitor.h"

#include "IKrPainter.h"
#include "events/KrDbGraphicsContainer.h"
#include "geometry/KrsViewHelpers.h"
#include "kernel/KrsGateSwitches.h"
#include "kernel/KrsSystemVariableAccess.h"

#include <numbers>

namespace {

// A point is shown as a circle around it, half again the size of a grip.
KrsEntityGeometry pointMark(const KrGePoint3d& point) {
    const double radius = krsReadSysVarInt(L"GRIPSIZE") * krsGetActiveViewScale() * 1.5;
    KrsEntityGeometry circle;
    circle.setCircArc(
        KrGeCircArc3d(point, KrGeVector3d(0, 0, 1), KrGeVector3d(1, 0, 0), radius, 0, 2 * std::numbers::pi));
    return circle;
}

} // namespace

void CUniEntityMonitor::drawCursorPick(bool highlight) {
    krsGeomEntArray drawn;
    if (IKrPainter* painter = KrGetPainter())
        painter->collectHandDrawing(drawn);
    const bool valueMode = (m_nPromptFlags & (krs_prompt::kDistance | krs_prompt::kAngle)) != 0;
    const KrsEntityGeometry& shown = m_second.geometryType() != 0 ? m_second : m_current.m_geometry;
    if (m_options.m_bMarkSnappedGeometry && highlight && !valueMode && shown.geometryType() != 0) {
        const KrGePoint3d* point = shown.geometryType() == krs_kind::kPoint ? shown.point() : nullptr;
        KrsEntityGeometry mark = point ? pointMark(*point) : shown;
        mark.m_color = gKrsCursorColor;
        drawn.Add(mark);
    }
    gKrsGraphicsManager.SetGeometry(&m_nDrawnGeometryItem, &drawn);
    if (m_dynInput)
        gKrsGraphicsManager.SetDynamicInput(&m_nDrawnDynInputItem, m_dynInput);
}

void CUniEntityMonitor::redrawDynamicInput() {
    m_dynInput = m_pSink ? m_pSink->getDragObject() : nullptr;
    if (m_dynInput)
        gKrsGraphicsManager.SetDynamicInput(&m_nDrawnDynInputItem, m_dynInput);
}

void CUniEntityMonitor::removePassDrawing() {
    if (m_nDrawnGeometryItem != 0)
        gKrsGraphicsManager.Remove(m_nDrawnGeometryItem);
    m_nDrawnGeometryItem = 0;
    if (m_nDrawnDynInputItem != 0 && !(m_dynInput && m_dynInput->keepDrawing())) {
        gKrsGraphicsManager.Remove(m_nDrawnDynInputItem);
        m_nDrawnDynInputItem = 0;
    }
}
