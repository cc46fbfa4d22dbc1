// CUniEntityMonitor: the platform's interactive input service in the host (IEntityMonitor). Every
// call of the native gate's GetEntityMonitor makes a new one. While one of its point prompts runs it
// is registered with the current document's input point manager as a point monitor, and its embedded
// CUniInputPointFilter as the point filter: at every cursor move it works out which host or platform
// geometry lies under the cursor and tells its client (IUniEntMonitorSink).
//
// The operations are spread over files by concern: the class and the cursor analysis
// (KrsEntityMonitor.cpp), keywords and keyword prompts (KrsInputKeywords.cpp), point prompts and
// object picking (KrsInputPrompts.cpp), snap settings and direction modes (KrsSnapModes.cpp), the
// small shared helpers (KrsMonitorHelpers.cpp).
#pragma once

#include "IKrObjects/IEntityMonitor.h"
#include "IKrObjects/IKrDynInput.h"
#include "KrEntityMonitorPrototype.h"
#include "KrModificatorHint.h"
#include "geometry/KrsPickedGeometry.h"
#include "host_api.h"
#include "input_point.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include <cstdint>

class IKrEntity;
class IKrObject;

// The history bit of an input point that an object snap found.
namespace krs_history {
constexpr int kOsnapped = 0x80;
}
// The acedInitGet flag that lets a keyword prompt take any text.
namespace krs_initget {
constexpr int kAcceptOther = 0x80;
}

// Geometry kinds of a kind mask (the geometry variant's kind bits).
namespace krs_kind {
constexpr uint32_t kPoint = 0x1;
constexpr uint32_t kLine = 0x100;
constexpr uint32_t kCircArc = 0x200;
constexpr uint32_t kPolyline = 0x1000;
constexpr uint32_t kAll = 0x7F7F03; // what a mask of 0 means
} // namespace krs_kind

// The input point filter of a monitor: carries out the direction modes (KrsSnapModes.cpp).
class CUniInputPointFilter : public AcEdInputPointFilter {
public:
    static constexpr int32_t kNone = 0, kAlong = 1, kParallel = 2, kPerpendicular = 3;

    Acad::ErrorStatus processInputPoint(const AcEdInputPoint& input,
                                        AcEdInputPointFilterResult& output) override;
    // The many-argument form: the point of one input, changed by the direction mode.
    Acad::ErrorStatus processInputPoint(bool& changedPoint, AcGePoint3d& newPoint, bool& displayOsnapGlyph,
                                        bool pointComputed, int history, const AcGePoint3d& rawPoint,
                                        const AcGePoint3d& osnappedPoint);

    bool m_bHasBasePoint = false;
    bool m_bHasFilteredPoint = false;
    KrGePoint3d m_basePoint;
    KrGePoint3d m_lineStart, m_lineEnd;
    AcGePoint3d m_filteredPoint;
    int32_t m_nDirectionMode = kNone;
};

class CUniEntityMonitor : public AcEdInputPointMonitor,
                          public KrEntityMonitorPrototype,
                          public IUniEntMonitorSink {
public:
    CUniEntityMonitor();
    ~CUniEntityMonitor() override;
    CUniEntityMonitor(const CUniEntityMonitor&) = delete;
    CUniEntityMonitor& operator=(const CUniEntityMonitor&) = delete;

    // ---- AcEdInputPointMonitor --------------------------------------------------------------------
    Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& input,
                                        AcEdInputPointMonitorResult& output) override;
    using AcEdInputPointMonitor::monitorInputPoint;
    // True for a dimension with the no-dimension-snaps option, and for an excluded object in the path.
    bool excludeFromOsnapCalculation(const AcDbObjectIdArray& nestedEntity, intptr_t gsMarker) const;
    // The point prompt with drag (KrsInputPrompts.cpp).
    virtual HRESULT GetEntity(const wchar_t* prompt, uint32_t kindMask, KrsPickedGeometry& result);

    // ---- IEntityMonitor ---------------------------------------------------------------------------
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetSink(IUniEntMonitorSink* sink, const KrEntityMonitorOptions* options) override;
    HRESULT SetExcludedObjects(const KrsArray<krsWorkID>& ids) override;
    HRESULT GetEntity(const wchar_t* prompt, uint32_t kindMask, KrsPickedGeometry* result, int32_t reserved,
                      void* reservedPointer) override;
    using KrEntityMonitorPrototype::GetAngle;
    using KrEntityMonitorPrototype::GetDistance;
    HRESULT SetStatusText(const wchar_t* text) override;
    int32_t GetMonitorKind() override { return 1; }
    HRESULT NotSupported1(void** out) override;
    IUnknown* GetNullInterface() override { return nullptr; }
    HRESULT GetApertureObjects(KrsArray<krsWorkID>& ids) override;
    bool IsKeyDown(int32_t virtualKey) override;
    HRESULT CancelInput() override;
    HRESULT SetKeywords(int32_t promptFlags, const wchar_t* definition) override;
    HRESULT GetLastKeyword(int32_t& id, KrsStringW* text) override;
    HRESULT GetKeyword(const wchar_t* prompt) override;
    HRESULT SetModifierHints(const KrModificatorHint* hints, int32_t count) override;
    HRESULT SelectEntity(const wchar_t* prompt, krsWorkID& id, KrGePoint3d* point,
                         KrsEntityGeometry* geometry) override;
    HRESULT SelectEntities(const wchar_t* prompt, KrsArray<krsWorkID>& ids) override;
    HRESULT NotSupported2() override { return E_NOTIMPL; }
    HRESULT GetSettingsPointers(KrEntityMonitorOptions** options, int32_t** promptFlags) override;

    // ---- IUniEntMonitorSink (the monitor as its own client does nothing) ---------------------------
    void onPicked(const KrsPickedGeometry&, bool*) override {}

    // The per-move analysis (the many-argument monitor form).
    Acad::ErrorStatus analyseInputPoint(AcApDocument* document, bool pointComputed, int history,
                                        const AcGePoint3d& lastPoint, const AcGePoint3d& rawPoint,
                                        const AcGePoint3d& osnappedPoint, int osnapMask,
                                        const AcDbObjectIdArray& apertureEntities,
                                        const AcDbObjectIdArray& keyPointEntities,
                                        const AcGePoint3d& computedPoint);

    // The prompt and the host keyword list from the keyword tables (KrsInputKeywords.cpp).
    void BuildPromptAndKeywords(const wchar_t* text, bool directions);
    // Clears the keyword tables and the prompt flags unless the flags keep them.
    void EndPromptKeywords();
    // The index of a global name (case-insensitive), -1 when none.
    int FindGlobalName(const wchar_t* name) const;

    // Snap settings for one pass and their undoing (KrsSnapModes.cpp).
    void ImposeSnapSettings();
    void RestoreSnapSettings();
    // A direction keyword chosen (0 free, 1 along, 2 parallel, 3 perpendicular).
    void ApplyDirectionKeyword(int direction);

    // The paper-space viewports a cursor can fall in, as a prompt pass refreshes them.
    void RefreshLayoutViewports();
    const AcDbObjectIdArray& layoutViewports() const { return m_layoutViewports; }

    // A key typed while a point prompt runs, handed over by the keyboard hook: TAB moves the client's
    // dynamic input to its next field; digits and "." go into the dynamic input's fields. True when
    // the key is consumed (KrsInputDynamicKeys.cpp).
    bool OnDynamicInputKey(WPARAM key);

    // What a cursor move draws (KrsInputDrawing.cpp): the painter's hand drawing and the highlighted
    // geometry under the cursor as the drawn geometry item, the client's dynamic input as the drawn
    // dynamic-input item, both in the graphics manager.
    void drawCursorPick(bool highlight);
    // The client's dynamic input asked again and drawn again.
    void redrawDynamicInput();
    // The end of a pass: the drawn geometry goes, the dynamic input too unless it keeps drawing.
    void removePassDrawing();
    int32_t drawnGeometryItem() const { return m_nDrawnGeometryItem; }
    int32_t drawnDynamicInputItem() const { return m_nDrawnDynInputItem; }
    IKrDynInput* dynamicInput() const { return m_dynInput.p; }
    bool enterPosted() const { return m_bEnterPosted; }

    const KrsPickedGeometry& currentPick() const { return m_current; }
    const KrsStringW& promptText() const { return m_prompt; }
    const KrsStringW& keywordList() const { return m_keywordList; }
    const KrsArray<KrsStringW>& globalNames() const { return m_acsEngComNames; }
    const KrsArray<KrsStringW>& localNames() const { return m_localNames; }
    int32_t defaultKeyword() const { return m_nDefaultKeyword; }
    int32_t markedKeyword() const { return m_nMarkedKeyword; }
    bool directionsOn() const { return m_bDirections; }
    CUniInputPointFilter& filter() { return m_filter; }
    const KrEntityMonitorOptions& options() const { return m_options; }

protected:
    HRESULT PromptPoint(const wchar_t* prompt, KrGePoint3d& point) override;
    HRESULT PromptValueFrom(const wchar_t* prompt, const KrGePoint3d& basePoint, double& value) override;

private:
    friend struct KrsPromptPass;
    friend struct KrsPickSession;
    // The platform object manager's own pick (KrsInputPlatformPick.cpp).
    bool UsesPlatformPick(uint32_t kindMask) const;
    HRESULT PlatformPick(const wchar_t* prompt, uint32_t kindMask, KrsPickedGeometry& result);
    HRESULT PickObjects(const wchar_t* prompt, bool single, KrsArray<krsWorkID>& ids, KrGePoint3d* point,
                        KrsEntityGeometry* geometry);
    bool OfferKeyword(int32_t id, const wchar_t* text);
    void analyseObject(const AcDbObjectIdArray& path, const AcGePoint3d& effective,
                       const AcGeMatrix3d& viewportTransform, const krsWorkID& viewportId);
    bool isExcluded(const AcDbObjectId& id) const;

    int32_t m_nRefs = 1;
    bool m_bDirections = false;
    AcDbObjectIdArray m_apertureEntities;
    AcDbObjectIdArray m_excludedObjects;
    AcDbObjectIdArray m_layoutViewports;
    int32_t m_nPromptFlags = 0;
    uint32_t m_nKindMask = krs_kind::kPoint;
    KrsStringW m_keywordResult;
    KrsStringW m_prompt;
    KrsStringW m_keywordList;
    KrsArray<KrsStringW> m_localNames;
    KrsArray<KrsStringW> m_acsEngComNames;
    int32_t m_nDefaultKeyword = -1;
    int32_t m_nLastKeyword = -1;
    int32_t m_nMarkedKeyword = -1;
    KrsArray<int> m_keywordIds;
    KrEntityMonitorOptions m_options;
    KrsPickedGeometry m_current;
    KrsPickedGeometry m_previous;
    KrsEntityGeometry m_second; // the whole polyline of a segment under the cursor
    IUniEntMonitorSink* m_pSink = nullptr;
    KrModificatorHintArray m_hints;
    int32_t m_nDrawnGeometryItem = 0;
    int32_t m_nDrawnDynInputItem = 0;
    MComQIPtr<IKrDynInput> m_dynInput;
    CUniInputPointFilter m_filter;
    bool m_bEnterPosted = false;
    bool m_bPromptHasBasePoint = false; // the running point prompt was given a base point
    bool m_bToolbarShown = false;
    bool m_bToolbarWasHidden = false;
    bool m_bToolbarRemembered = false;
    // The picked and the owner object of the last analysis, and whether the pick was nested.
    AcDbObjectId m_pickedObject, m_ownerObject;
    bool m_bNested = false;
    // The snap system variables as the pass found them, and what it added.
    int m_nSavedAutosnap = 0, m_nSavedOsmode = 0;
    bool m_bImposed = false, m_bAddedMagnet = false, m_bAddedNearest = false;
    // The direction keywords and their joined list.
    KrsStringW m_along, m_perp, m_paral, m_free;
    KrsStringW m_directionList;
};

// A new input service with one reference for the caller; null when it cannot be made.
IEntityMonitor* NewEntityMonitor();

// The number of point prompts running (nested), the innermost monitor last.
int krsRunningPromptCount();

// ---- helpers the gate's other services share (KrsMonitorHelpers.cpp) -------------------------------
// Points, lines, circles, arcs, ellipses, splines, rays and construction lines as platform geometry
// with their style; E_FAIL for every other entity.
HRESULT krsGetSimpleCurveGeometry(KrsEntityGeometry& geometry, AcDbEntity* entity);
// The index of the geometry of `array` nearest to `point` (the first of equal distances); -1 when no
// curve or point is there.
int krsNearestGeometry(const krsGeomEntArray& array, const KrGePoint3d& point);
// The view of a platform object that draws: a database object's standard-geometry view, or the
// object itself when it is an entity view; null otherwise.
IKrEntity* krsDrawingViewOf(IKrObject* object);
bool krsIsNullGuid(const GUID& guid);
// Writes the integer system variable when it differs; answers its previous value.
int krsSetSysVarInt(const wchar_t* name, int value);
double krsNormalizeAngle(double angle);
double krsAngleXY(const KrGePoint3d& a, const KrGePoint3d& b);
KrGePoint3d krsPolarPoint(const KrGePoint3d& point, double angle, double distance);
