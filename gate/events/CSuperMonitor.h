// The rollover monitor and the edit mouse hook: one monitor for the process, added to the input point
// manager of each document and inactive while a host command runs. While no command runs, the entity
// under the cursor gets a frame of four corner brackets and a tooltip with the platform object's
// information text (or a block reference's attributes); a mouse hook on the host's main thread turns
// a right-button release, a Shift+right-button press, a left double-click and a Ctrl+left-button press
// over an object into the platform's edit and zoom commands (KrsEditCommands.h), which run later from
// the host's command queue and read the fields the hook left.
#pragma once

#include "KrGeL.h"
#include "input_point.h"
#include "krsWorkID.h"
#include "krstempl/KrsString.h"

#include "windows.h"
#include "winhooks.h"

#include <cstdint>

class AcApDocument;

class CSuperMonitor : public AcEdInputPointMonitor {
public:
    CSuperMonitor() = default;
    ~CSuperMonitor() override;

    // The host's call: hands the input point to the long form and passes its tooltip on.
    Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& input,
                                        AcEdInputPointMonitorResult& output) override;
    using AcEdInputPointMonitor::monitorInputPoint;
    // The monitor's entities take part in object snaps.
    virtual bool excludeFromOsnapCalculation() const { return false; }
    // The long form that does the work (the host of the ZWCAD port calls it directly).
    virtual Acad::ErrorStatus
    monitorInputPoint(bool& appendToTooltipStr, ACHAR*& additionalTooltipString,
                      AcGiViewportDraw* drawContext, AcApDocument* document, bool pointComputed, int history,
                      const AcGePoint3d& lastPoint, const AcGePoint3d& rawPoint,
                      const AcGePoint3d& grippedPoint, const AcGePoint3d& cartesianSnappedPoint,
                      const AcGePoint3d& osnappedPoint, int osnapMask,
                      const AcDbObjectIdArray& apertureEntities, const std::vector<int64_t>& gsSelectionMark,
                      const AcDbObjectIdArray& keyPointEntities, const AcGePoint3d& computedPoint,
                      const ACHAR* tooltipString) override;

    // Sets the active flag unless the platform context has the flag 0x1000000. The host reactor clears
    // it when a command starts and sets it when the outermost command ends.
    void setActive(bool active);
    bool isActive() const { return m_bActive; }
    // Added to a document's input point manager when the document is created or activated (and at
    // hookOn); removed before it is destroyed (and at hookOff). A null document is ignored.
    void attachToDocument(AcApDocument* document);
    void detachFromDocument(AcApDocument* document);

    // Installs the mouse hook for the thread of the host's main window (1), or -1 when there is no such
    // thread; attaches to the current document and makes the monitor active.
    int hookOn();
    // Removes the hook, detaches from the current document, makes the monitor inactive; 1.
    int hookOff();
    bool isHookOn() const { return m_bHookOn; }

    // The hook procedure and its decision: true when the message is eaten.
    static LRESULT CALLBACK mouseHookProc(int code, WPARAM wParam, LPARAM lParam);
    bool onMouseMessage(int code, UINT message, const MOUSEHOOKSTRUCT* hook);

    // What the edit commands read.
    const AcDbObjectId& currentId() const { return m_idCurrent; }
    const AcDbObjectId& hoverId() const { return m_idHover; }
    const KrGePoint3d& clickPoint() const { return m_ptClick; }
    const KrGePoint3d& lastPoint() const { return m_ptLast; }
    const KrGePoint3d& viewMin() const { return m_ptViewMin; }
    const KrGePoint3d& viewMax() const { return m_ptViewMax; }
    const krsWorkID& inPlaceId() const { return m_inPlaceId; }
    int32_t mouseX() const { return m_nMouseX; }
    int32_t mouseY() const { return m_nMouseY; }
    bool escapePending() const { return m_bEscapePending; }

private:
    // The four corner brackets around the entity (nothing for host lines, circles and arcs).
    void drawFrame(const AcDbObjectId& id, AcGiViewportDraw* drawContext);
    // The tooltip of the entity under the cursor: true when the text goes to the host's cursor tooltip.
    bool trackTooltip(const AcDbObjectId& id);
    // Whether a right-button release or a double-click edits m_idCurrent; whether a Ctrl+click edits
    // a text or table cell of the object under the cursor in place.
    bool editTest();
    bool inPlaceTest();
    bool onRightButtonUp(bool shift);
    bool onRightButtonDown(bool shift);
    bool onDoubleClick();

    AcDbObjectId m_idCurrent;
    KrGePoint3d m_ptViewMin;
    KrGePoint3d m_ptViewMax;
    KrGePoint3d m_ptClick;
    int32_t m_nMouseX = 0;
    int32_t m_nMouseY = 0;
    krsWorkID m_inPlaceId;
    HHOOK m_hHook = nullptr;
    KrGePoint3d m_ptLast;
    DWORD m_dwHookThread = 0;
    AcDbObjectId m_idHover;
    bool m_bHookOn = false;
    bool m_bActive = false;
    KrsStringW m_strTooltip;
    bool m_bEscapePending = false;
};

// The process's rollover monitor.
extern CSuperMonitor gSuperMonitor;
