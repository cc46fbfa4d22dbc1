// The edit mouse hook: a thread hook on the host's main thread that turns mouse clicks over objects
// into the platform's edit and zoom commands. It decides from the fields the rollover left (the object
// under the cursor, the last input point) and leaves the fields the commands read.
#include "events/CSuperMonitor.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrTableCells.h"
#include "IKrObjects/KrsInterfaceIds.h"
#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrTypGlobals.h"
#include "RotnCtl.h"
#include "documents/CIdsManager.h"
#include "entities/krsPseudoEntities.h"
#include "events/CEventsCaller.h"
#include "events/KrsEditCommands.h"
#include "events/KrsEditTargets.h"
#include "events/KrsLayoutViewports.h"
#include "geometry/KrsGeConversions.h"
#include "host_api.h"
#include "kernel/KrsHostWrappers.h"
#include "kernel/KrsPlatformContext.h"
#include "kernel/KrsSystemVariableAccess.h"
#include "winthreadinfo.h"

namespace {

constexpr int32_t kParamEditObjects = 1029;
constexpr int32_t kParamEditDimensions = 1030;
constexpr int32_t kParamEditTexts = 1031;
constexpr int32_t kParamEditMultiTexts = 1032;
constexpr int32_t kParamFrameAndZoom = 1037;
constexpr int32_t kParamViewportPopup = 1045;
constexpr int32_t kTextIndexProperty = 256;

bool keyDown(int key) {
    // The high bit is the pressed state. The low bit is only the toggle state and must be masked
    // out.
    return (GetKeyState(key) & 0x8000) != 0;
}

// Runs a command through the platform context: the platform's own commands with its prefix.
void runCommand(const wchar_t* name, bool platformCommand) {
    if (IKrContext* context = gpKrContext)
        context->RunCommand(name, platformCommand, nullptr, false);
}

void clearPickfirst() {
    acedSSSetFirst(nullptr, nullptr);
}

// Whether a screen point lies in the host document window (its edges count as inside).
bool inDocumentWindow(POINT point) {
    HWND window = adsw_acadDocWnd();
    RECT rect{};
    // Both the window rectangle and the hook's point are in screen coordinates, so they compare
    // without conversion.
    if (!window || !GetWindowRect(window, &rect))
        return false;
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

// The host class of the one entity of the implied selection, null when it holds none or several.
AcRxClass* onlyPickfirstClass() {
    ads_name set = {};
    // "_I" asks for the implied selection, which exists before any command has started.
    if (krs_acedSSGet(L"_I", nullptr, nullptr, nullptr, set) != RTNORM)
        return nullptr;
    int32_t length = 0;
    AcRxClass* kind = nullptr;
    ads_name name = {};
    AcDbObjectId id;
    AcDbEntity* entity = nullptr;
    // Each test relies on the one before it, so the entity is opened only for a selection of
    // exactly one. With two selected the length test fails and the answer stays null.
    if (acedSSLength(set, &length) == RTNORM && length == 1 && acedSSName(set, 0, name) == RTNORM &&
        acdbGetObjectId(id, name) == Acad::eOk && acdbOpenObject(entity, id, AcDb::kForRead) == Acad::eOk) {
        // The class descriptor belongs to the runtime class and not to the entity, so it may be
        // returned after the close.
        kind = entity->isA();
        entity->close();
    }
    // Freed on every path once the selection was obtained, because the host allows only a limited
    // number of open selection sets.
    acedSSFree(set);
    return kind;
}

} // namespace

LRESULT CALLBACK CSuperMonitor::mouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
    // Windows requires a negative code to be passed on unhandled. Returning 1 keeps the message
    // from the host window, while everything else goes to the next hook.
    if (code >= 0 && gSuperMonitor.onMouseMessage(code, static_cast<UINT>(wParam),
                                                  reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam)))
        return 1;
    return CallNextHookEx(gSuperMonitor.m_hHook, code, wParam, lParam);
}

// Answers true when the click is eaten. The checks come first, then the click fields are filled,
// then one handler per button message decides.
bool CSuperMonitor::onMouseMessage(int code, UINT message, const MOUSEHOOKSTRUCT* hook) {
    // Only HC_ACTION is handled. A message that is merely peeked at arrives with another code and
    // would otherwise run its command twice.
    if (!gpIdsManager || !hook || code != HC_ACTION || !m_bActive)
        return false;
    IKrContext* context = gpKrContext;
    HWND mainWindow = context ? context->GetMainWindow() : nullptr;
    // A disabled main window usually means that a modal dialog is up, and clicks then belong to
    // the dialog.
    if (mainWindow && !IsWindowEnabled(mainWindow))
        return false;
    if (!inDocumentWindow(hook->pt))
        return false;
    // Filled before the handlers run, because the viewport lookup and its popup read the click
    // point and the screen position.
    m_nMouseX = hook->pt.x;
    m_nMouseY = hook->pt.y;
    // Off while a handler runs. The viewport popup can pump messages of its own, and those would
    // otherwise come back into this method. It is set again before returning.
    m_bActive = false;
    m_ptClick = m_ptLast;
    const bool shift = keyDown(VK_SHIFT);
    bool eaten = false;
    switch (message) {
    case WM_RBUTTONUP:
        eaten = onRightButtonUp(shift);
        // Cleared after the handler has read it, so that one Shift+right press swallows one
        // release.
        m_bEscapePending = false;
        break;
    case WM_RBUTTONDOWN:
        eaten = onRightButtonDown(shift);
        break;
    case WM_LBUTTONDBLCLK:
        eaten = onDoubleClick();
        break;
    case WM_LBUTTONDOWN:
        // The Ctrl test comes first so that an ordinary left click does not pay for the object
        // lookup. inPlaceTest also stores the id that InEdit reads.
        if (keyDown(VK_CONTROL) && inPlaceTest()) {
            runCommand(L"InEdit", true);
            clearPickfirst();
            eaten = true;
        }
        break;
    default:
        break;
    }
    m_bActive = true;
    return eaten;
}

bool CSuperMonitor::onRightButtonUp(bool shift) {
    // The press already started a zoom, so its release is eaten and an Escape key-up is posted to
    // the document window in its place.
    if (m_bEscapePending) {
        PostMessageW(adsw_acadDocWnd(), WM_KEYUP, VK_ESCAPE, 0);
        return true;
    }
    // With objects selected or Shift held, the host keeps its own right-click behaviour.
    if (gEventsCaller.m_selection.GetSize() != 0 || shift)
        return false;
    // An object under the cursor settles the click: if it is not editable the host gets the
    // release, and the viewport popup is not considered.
    if (!m_idHover.isNull()) {
        m_idCurrent = m_idHover;
        if (!editTest())
            return false;
        runCommand(L"REdit", true);
        // The empty message does nothing itself but wakes the host's message loop after the
        // command was handed over.
        PostMessageW(adsw_acadDocWnd(), WM_NULL, 0, 0);
        return true;
    }
    // TILEMODE 0 is a paper-space layout, and CVPORT 1 means the sheet itself is current, not the
    // inside of a viewport.
    if (!KrGetBoolParam(kParamViewportPopup) || krsReadSysVarInt(L"TILEMODE") != 0 ||
        krsReadSysVarInt(L"CVPORT") != 1)
        return false;
    AcGeMatrix3d display;
    const AcDbObjectId viewport = krsViewportUnder(krsLayoutViewports(), asAcGePoint3d(m_ptClick), display);
    if (viewport.isNull())
        return false;
    KrsQuietBeep quiet;
    AcApDocument* document = acDocManager->curDocument();
    // The hook runs outside any command, so the document is locked for the popup, and unlocked
    // only if this lock succeeded.
    const bool locked = document && acDocManager->lockDocument(document) == Acad::eOk;
    if (KrsViewportPopup popup = krsViewportPopup())
        popup(viewport, m_nMouseX, m_nMouseY, adsw_acadMainWnd());
    if (locked)
        acDocManager->unlockDocument(document);
    return true;
}

bool CSuperMonitor::onRightButtonDown(bool shift) {
    if (!shift || gEventsCaller.m_selection.GetSize() != 0)
        return false;
    m_idCurrent = m_idHover;
    if (!KrGetBoolParam(kParamFrameAndZoom) || m_idCurrent.isNull() || !m_idCurrent.isValid())
        return false;
    // The list is replaced, not extended, so the zoom goes to the object under this click alone.
    gZoomIds.RemoveAll();
    gZoomIds.Add(krsEditWorkIdOf(m_idCurrent, true));
    runCommand(L"Zoom", true);
    // Makes the matching release end in onRightButtonUp's first branch: the press is eaten here,
    // the release there, and the host sees neither.
    m_bEscapePending = true;
    return true;
}

bool CSuperMonitor::onDoubleClick() {
    m_idCurrent = m_idHover;
    // A selected pseudo hatch or polyline goes to the host's own editor before editTest, so the
    // edit parameters do not affect it. The descriptors are compared exactly, so a derived class
    // does not match.
    if (AcRxClass* kind = onlyPickfirstClass()) {
        if (kind == krsPseudoHatch::desc()) {
            runCommand(L"_.hatchedit", false);
            return true;
        }
        if (kind == krsPseudoPolyline::desc()) {
            runCommand(L"_.pedit", false);
            return true;
        }
    }
    if (!editTest())
        return false;
    runCommand(L"DEdit", true);
    clearPickfirst();
    return true;
}

// Decides in layers, each able to overrule the one before: the platform object's kind, then the
// host text classes, then block references. A dimension with parameter 1029 on and 1030 off is
// first allowed and then refused.
bool CSuperMonitor::editTest() {
    bool editable = false;
    const krsWorkID workId = krsEditWorkIdOf(m_idCurrent, true);
    MComQIPtr<IKrObject> object = krsEditObjectOf(workId);
    if (MComQIPtr<IKrEntity> entity = krsEditViewOf(object); entity && !krsIsGeometryOrAlien(object))
        editable = KrGetBoolParam(kParamEditObjects);
    if (object && object->getInterface(IID_IKrDimension))
        editable = KrGetBoolParam(kParamEditDimensions);
    AcDbEntity* host = nullptr;
    // When the host entity cannot be opened, the verdict rests on the platform object alone.
    if (acdbOpenObject(host, m_idCurrent, AcDb::kForRead) != Acad::eOk)
        return editable;
    // The text parameters can only add permission. Switched off, they leave the earlier verdict as
    // it was.
    if (KrGetBoolParam(kParamEditTexts) && AcDbText::cast(host))
        editable = true;
    if (KrGetBoolParam(kParamEditMultiTexts) && AcDbMText::cast(host))
        editable = true;
    // A block reference can only lose permission here: having both the object and the service
    // keeps the earlier verdict.
    if (AcDbBlockReference::cast(host)) {
        IKrObject* created = nullptr;
        IKrObjManager* objects = gpKrObjManager;
        MComQIPtr<IKrObject> handler;
        if (objects && objects->CreateObject(&created, IID_IKrEditHandler, nullptr) == S_OK && created)
            handler.Attach(created);
        // The edit-handler service's measure and object query are the platform's; without the service
        // (or the object) a block reference is not edited by a click.
        if (!object || !handler)
            editable = false;
    }
    host->close();
    return editable;
}

bool CSuperMonitor::inPlaceTest() {
    // No work id is created for a mere test, so an object the platform does not know yet gives a
    // null id and the answer false.
    m_inPlaceId = krsEditWorkIdOf(m_idHover, false);
    MComQIPtr<IKrObject> object = krsEditObjectOf(m_inPlaceId);
    MComQIPtr<IKrEntity> entity = krsEditViewOf(object);
    if (!entity || krsIsGeometryOrAlien(object))
        return false;
    KrGeMatrix3d placement;
    // Brings the cursor point into the object's own coordinates through the inverse placement.
    // Without a block transform the point is used as it is.
    KrGePoint3d local = m_ptLast;
    if (SUCCEEDED(entity->getBlockTransform(placement)))
        local.transformBy(placement.inverse());
    // A table answers by the cell under the cursor and never reaches the text search below.
    if (auto* table =
            static_cast<IKrTableCells*>(static_cast<IKrTable*>(object->getInterface(IID_IKrTable)))) {
        int32_t row = -1, column = -1;
        return table->getCellAt(local, &row, &column) == S_OK &&
               table->isCellEditableInPlace(row, column) == S_OK;
    }
    // One text item whose index property is not -1 is enough, so the direction of the walk does
    // not change the answer.
    for (int i = entity->m_Geometry.GetSize() - 1; i >= 0; --i) {
        const KrsEntityGeometry& item = entity->m_Geometry[i];
        if (item.geometryType() == kKrsText && item.getIProperty(kTextIndexProperty) != -1)
            return true;
    }
    return false;
}

int CSuperMonitor::hookOn() {
    m_dwHookThread = GetWindowThreadProcessId(adsw_acadMainWnd(), nullptr);
    if (!m_dwHookThread)
        return -1;
    // An installed hook is kept, so a repeated call does not add a second one. No module handle is
    // given because the procedure and the hooked thread belong to the same process.
    if (!m_hHook)
        m_hHook = SetWindowsHookExW(WH_MOUSE, mouseHookProc, nullptr, m_dwHookThread);
    if (AcApDocument* document = acDocManager->curDocument())
        attachToDocument(document);
    m_bActive = true;
    m_bHookOn = true;
    return 1;
}

int CSuperMonitor::hookOff() {
    if (m_hHook)
        UnhookWindowsHookEx(m_hHook);
    // Cleared so that hookOn installs a new hook and a second hookOff does not unhook again.
    m_hHook = nullptr;
    if (acDocManager)
        detachFromDocument(acDocManager->curDocument());
    m_bActive = false;
    m_bHookOn = false;
    return 1;
}
