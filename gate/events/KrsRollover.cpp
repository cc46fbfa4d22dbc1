// The rollover: at each cursor position while no command runs, the frame around the entity under the
// cursor and its tooltip.
#include "events/CSuperMonitor.h"

#include "IKrObjects/IKrImageRef.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/KrsInterfaceIds.h"
#include "KRSVariant.h"
#include "RotnCtl.h"
#include "documents/CIdsManager.h"
#include "events/KrsEditTargets.h"
#include "geometry/KrsGeConversions.h"
#include "geometry/KrsViewHelpers.h"
#include "host_api.h"
#include "kernel/CKrsNativeView.h"
#include "kernel/KrsGateProfile.h"
#include "kernel/KrsPlatformContext.h"
#include "kernel/KrsSystemVariableAccess.h"

#include <memory>

namespace {

constexpr int32_t kParamTooltipWindow = 1072;
constexpr int32_t kParamFrame = 1037;
constexpr int32_t kProductModeWithoutTooltipWindow = 8;
constexpr int kGrippedHistory = 8;
constexpr int32_t kPropertyInfo = 0x2000;
constexpr int32_t kPropertyRedefine = 0x4000;
constexpr HRESULT kInfoFromPlatform = 0x4BA08;
constexpr int kCursorOffset = 3;
constexpr uint16_t kFrameColor = 8;

void hideTooltip(const wchar_t* text) {
    KRS_TrackToolTip(0, 0, text, krsWorkID(), 1);
}

// The cursor in screen coordinates, 3 pixels right and down.
POINT tooltipPosition() {
    POINT cursor{};
    GetCursorPos(&cursor);
    return POINT{cursor.x + kCursorOffset, cursor.y + kCursorOffset};
}

// The hint of a redefined object: element 1 of its "krEditRedefine" string array, after an empty line.
void appendRedefineHint(const krsWorkID& id, KrsStringW& text) {
    MComQIPtr<IKrPropertySource> properties(krsEditObjectOf(id));
    KRSVariant value;
    if (!properties || FAILED(properties->getProperty(
                           L"krEditRedefine", static_cast<krsPropertyType>(kPropertyRedefine), value)))
        return;
    // The variant keeps ownership of the array, so the pointer is used only while value lives. An
    // array with a single element has no hint, and the text stays as it was.
    const KrsArray<KrsStringW>* values = value.type() == kKrsVtStringArray ? value.getStringArray() : nullptr;
    if (values && values->GetSize() > 1) {
        text += L"\n\n";
        text += (*values)[1];
    }
}

// "Block", or "Block\n" with one line per attribute (tag, tab, value).
KrsStringW blockText(const AcDbBlockReference* reference) {
    // The title ends with a line break and each attribute line begins with one, so an empty line
    // separates them: tag A with value 1 gives "Block", an empty line, then A, a tab and 1.
    KrsStringW text = L"Block\n";
    bool appended = false;
    // The iterator is a new object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<AcDbObjectIterator> attributes(reference->attributeIterator());
    for (attributes->start(); !attributes->done(); attributes->step()) {
        AcDbAttribute* attribute = nullptr;
        if (acdbOpenObject(attribute, attributes->objectId(), AcDb::kForRead) != Acad::eOk)
            continue;
        KrsStringW line;
        line.Format(L"\n%s\t%s", attribute->tagConst(), attribute->textStringConst());
        text += line;
        appended = true;
        attribute->close();
    }
    // Without a single readable attribute the bare title is returned, so no line break trails it.
    return appended ? text : KrsStringW(L"Block");
}

// The entity's extents: its platform object's bounding box, else the host's geometric extents.
bool frameExtents(const AcDbObjectId& id, const AcDbEntity* entity, AcGePoint3d& low, AcGePoint3d& high) {
    // Once a platform object is found, it alone decides: if its bounding box fails, the answer is
    // false and the host's extents are not tried.
    if (MComQIPtr<IKrDbEntity> platform(krsEditObjectOf(id)); platform) {
        _krsBoundBlock box;
        return SUCCEEDED(platform->getBoundingBox(box)) &&
               krsOrthogonalCorners(box, asKrGePoint3d(low), asKrGePoint3d(high));
    }
    AcDbExtents extents;
    if (entity->getGeomExtents(extents) != Acad::eOk)
        return false;
    low = extents.minPoint();
    high = extents.maxPoint();
    return true;
}

// Every "\r\n" turned into "\n" (the host's cursor tooltip breaks lines at "\n").
KrsStringW withoutCarriageReturns(const KrsStringW& text) {
    KrsStringW result;
    const wchar_t* at = text;
    // Only a carriage return directly before a line feed is dropped; a lone one is kept. Looking
    // one character ahead stays inside the string, because at the last character it meets the
    // terminating null.
    for (; *at; ++at)
        if (!(at[0] == L'\r' && at[1] == L'\n'))
            result += *at;
    return result;
}

} // namespace

CSuperMonitor::~CSuperMonitor() = default;

// Unpacks the host's input object for the long overload below, which does the work, and passes its
// tooltip text on only when that overload asked for it.
Acad::ErrorStatus CSuperMonitor::monitorInputPoint(const AcEdInputPoint& input,
                                                   AcEdInputPointMonitorResult& output) {
    bool append = false;
    ACHAR* text = nullptr;
    const Acad::ErrorStatus status = monitorInputPoint(
        append, text, input.drawContext(), input.document(), input.pointComputed(), input.history(),
        input.lastPoint(), input.rawPoint(), input.grippedPoint(), input.cartesianSnappedPoint(),
        input.osnappedPoint(), input.osnapMask(), input.pickedEntities(), input.gsSelectionMark(),
        input.keyPointEntities(), input.computedPoint(), input.tooltipString());
    if (append && text) {
        output.setAppendToTooltipStr(true);
        output.setAdditionalTooltipString(text);
    }
    return status;
}

// Runs at each cursor position: it notes the point, the hovered entity and the view's corners in
// members, draws the frame, then decides on the tooltip. The text goes either to the platform's
// tooltip window or, through the two reference parameters, to the host's own tooltip. Every path
// answers eOk, so the rollover does not report an error to the host.
Acad::ErrorStatus CSuperMonitor::monitorInputPoint(
    bool& appendToTooltipStr, ACHAR*& additionalTooltipString, AcGiViewportDraw* drawContext, AcApDocument*,
    bool, int history, const AcGePoint3d&, const AcGePoint3d& rawPoint, const AcGePoint3d&,
    const AcGePoint3d&, const AcGePoint3d&, int, const AcDbObjectIdArray& apertureEntities,
    const std::vector<int64_t>&, const AcDbObjectIdArray&, const AcGePoint3d&, const ACHAR*) {
    if (!m_bActive || !drawContext)
        return Acad::eOk;
    m_ptLast = asKrGePoint3d(rawPoint);
    // The first entity in the aperture counts as the hovered one; a null id stands for none, and
    // both the frame and the tooltip check for it.
    m_idHover = apertureEntities.length() > 0 ? apertureEntities[0] : AcDbObjectId();
    // In a layout whose model is seen through a viewport, an object under another viewport or the paper
    // is not the one the person works on (the builds for the hosts from release 19).
    if (gGateProfile.hostReleaseMajor >= 19 && !krsIsZwcadBuild() && krsReadSysVarInt(L"TILEMODE") == 0 &&
        krsReadSysVarInt(L"CVPORT") > 1) {
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(adsw_acadDocWnd(), &cursor);
        // With CVPORT 2 and the cursor over viewport 3, the numbers differ and the hovered id is
        // cleared, so that neither frame nor tooltip appears.
        if (acedGetWinNum(cursor.x, cursor.y) != krsReadSysVarInt(L"CVPORT"))
            m_idHover = AcDbObjectId();
    }
    // The corners come in display coordinates, and acedTrans turns them into world coordinates
    // (codes 2 and 0). Its fourth argument, 0, has them treated as points, not as displacements.
    AcGePoint2d lowerLeft, upperRight;
    drawContext->viewport().getViewportDcCorners(lowerLeft, upperRight);
    ads_point corners[2] = {{lowerLeft.x, lowerLeft.y, 0}, {upperRight.x, upperRight.y, 0}};
    resbuf display{}, world{};
    display.restype = RTSHORT;
    display.resval.rint = 2;
    world.restype = RTSHORT;
    world.resval.rint = 0;
    ads_point converted[2] = {};
    acedTrans(corners[0], &display, &world, 0, converted[0]);
    acedTrans(corners[1], &display, &world, 0, converted[1]);
    m_ptViewMin.set(converted[0][0], converted[0][1], converted[0][2]);
    m_ptViewMax.set(converted[1][0], converted[1][1], converted[1][2]);
    // The frame comes before the tooltip tests, so it is drawn even when GRIPTIPS or a missing
    // text keeps the tooltip away.
    drawFrame(m_idHover, drawContext);
    // Emptied here so that no text of the entity hovered before can survive into this position.
    m_strTooltip.Empty();
    if ((history & kGrippedHistory) && krsReadSysVarInt(L"GRIPTIPS") != 0) {
        hideTooltip(nullptr);
        return Acad::eOk;
    }
    if (m_idHover.isNull()) {
        hideTooltip(m_strTooltip);
        return Acad::eOk;
    }
    if (trackTooltip(m_idHover)) {
        m_strTooltip = withoutCarriageReturns(m_strTooltip);
        appendToTooltipStr = true;
        // The host gets a pointer into the member's buffer, not a copy. A local string would be
        // gone by the time the calling overload reads it, so m_strTooltip must not change before
        // then.
        additionalTooltipString = const_cast<ACHAR*>(static_cast<const wchar_t*>(m_strTooltip));
    }
    return Acad::eOk;
}

// Returns true only when the text in m_strTooltip is left for the host to show. False means that
// the platform's tooltip window was given the text or that there is none.
bool CSuperMonitor::trackTooltip(const AcDbObjectId& id) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
        return false;
    // Block references are handled first and apart: their text is built locally and goes straight
    // to the platform's window, whatever the tooltip parameter says, and m_strTooltip stays empty.
    if (auto* reference = AcDbBlockReference::cast(entity)) {
        KrsStringW text = blockText(reference);
        const krsWorkID workId = krsEditWorkIdOf(id, false);
        if (!workId.isNull() && krsEditObjectOf(workId))
            appendRedefineHint(workId, text);
        const POINT at = tooltipPosition();
        KRS_TrackToolTip(at.x, at.y, text, workId, 0);
        entity->close();
        return false;
    }
    const krsWorkID workId = krsEditWorkIdOf(id, AcDbDimension::cast(entity) != nullptr);
    MComQIPtr<IKrDbEntity> platform(krsEditObjectOf(workId));
    bool toHost = false;
    // Plain geometry, alien objects and image references get no tooltip from here.
    if (platform && !krsIsGeometryOrAlien(platform) && !platform->isKindOf(IID_IKrImageRef)) {
        KRSVariant value;
        const HRESULT read =
            platform->getProperty(L"Info", static_cast<krsPropertyType>(kPropertyInfo), value);
        // Only these two results count as an answer; another success code is ignored, as is a
        // value that is not a string.
        if ((read == S_OK || read == kInfoFromPlatform) && value.type() == kKrsVtString) {
            m_strTooltip = value.getString();
            appendRedefineHint(workId, m_strTooltip);
            if (krsContextProductId() != kProductModeWithoutTooltipWindow &&
                KrGetBoolParam(kParamTooltipWindow)) {
                const POINT at = tooltipPosition();
                // The last argument tells the two accepted results apart: 1 for S_OK, 0 for
                // kInfoFromPlatform.
                KRS_TrackToolTip(at.x, at.y, m_strTooltip, krsEditWorkIdOf(id, true), read == S_OK ? 1 : 0);
            } else {
                toHost = true;
            }
        }
    }
    entity->close();
    return toHost;
}

void CSuperMonitor::drawFrame(const AcDbObjectId& id, AcGiViewportDraw* drawContext) {
    if (!KrGetBoolParam(kParamFrame) || id.isNull())
        return;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
        return;
    AcGePoint3d low, high;
    // Lines, circles and arcs get no frame, and their extents are not even asked for.
    const bool plain = AcDbLine::cast(entity) || AcDbCircle::cast(entity) || AcDbArc::cast(entity);
    const bool found = !plain && frameExtents(id, entity, low, high);
    // Closed before the test, so that both the early return and the drawing below leave the entity
    // closed.
    entity->close();
    if (!found)
        return;
    AcGiSubEntityTraits& traits = drawContext->subEntityTraits();
    if (AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase())
        traits.setLineType(database->continuousLinetype());
    traits.setColor(kFrameColor);
    const double d = krsGetOsnapGlyphSize(drawContext);
    // All four brackets lie at the height of the low corner, even when the entity extends in z.
    const double z = low.z;
    const double x0 = low.x - d, y0 = low.y - d, x1 = high.x + d, y1 = high.y + d;
    // Each bracket is an L of three points around one corner, set off by d. With low (0,0), high
    // (10,5) and d 1, the first runs (0,-1), (-1,-1), (-1,0).
    const AcGePoint3d brackets[4][3] = {
        {{x0 + d, y0, z}, {x0, y0, z}, {x0, y0 + d, z}},
        {{x1 - d, y1, z}, {x1, y1, z}, {x1, y1 - d, z}},
        {{x0 + d, y1, z}, {x0, y1, z}, {x0, y1 - d, z}},
        {{x1 - d, y0, z}, {x1, y0, z}, {x1, y0 + d, z}},
    };
    for (const auto& bracket : brackets)
        drawContext->geometry().polyline(3, bracket, nullptr, -1);
}

// With the no-host-features flag set, the call changes nothing in either direction: a monitor
// already active stays active.
void CSuperMonitor::setActive(bool active) {
    if (!(krsContextFlags() & KRS_CONTEXT_NO_HOST_FEATURES))
        m_bActive = active;
}

// The document's manager is given this object's address, so the monitor has to be detached before
// it is destroyed.
void CSuperMonitor::attachToDocument(AcApDocument* document) {
    if (document)
        document->inputPointManager()->addPointMonitor(this);
}

void CSuperMonitor::detachFromDocument(AcApDocument* document) {
    if (document)
        document->inputPointManager()->removePointMonitor(this);
}
