// Grips an entity hands the host in the grip-data form: a point, the entity's own data, and
// callbacks the host calls while the person works with the grip (its tooltip, a click on a hot grip,
// a right click, each input point of a drag, its drawing, the start and end of an operation).
#pragma once

#include "acge.h"
#include "db_protocol.h"
#include "windows.h"

class AcDbGripData;
class AcGiWorldDraw;
class AcGiViewportDraw;
class AcGiViewport;
class AcDbCustomOsnapMode;

namespace AcDbGripOperations {
// Answers of the grip callbacks.
enum ReturnValue : int {
    eOk = 0,
    eFailure = 1,
    eNoRedrawGrip = 2,
    eGripHotToWarm = 3,
    eGetNewGripPoints = 4, // the host asks the entity for its grips again
};
// How a grip is being drawn.
enum DrawType : int { kWarmGrip = 0, kHoverGrip = 1, kHotGrip = 2, kDragImageGrip = 3 };
// What the host tells a grip about an operation on it.
enum GripStatus : int {
    kGripStart = 0,
    kGripEnd = 1,
    kGripAbort = 2,
    kStretch = 3,
    kMove = 4,
    kRotate = 5,
    kScale = 6,
    kMirror = 7,
    kDimFocusChanged = 8,
    kPopUpMenu = 9,
};
// Flags of the grip-data form of getGripPoints.
enum GetGripPointsFlags : int { kGripPointsOnly = 1, kCyclableGripsOnly = 2, kDynamicDimMode = 4 };
// Flags of the grip-data form of moveGripPointsAt.
enum MoveGripPointsFlags : int {
    kOsnapped = 1,
    kPolar = 2,
    kOtrack = 4,
    kZdir = 8,
    kKeyboard = 16,
    kDragging = 32,
};
} // namespace AcDbGripOperations

namespace AcDb {
// Object-snap modes as bits (1 << (mode - 1)); 0x200 is nearest.
using OsnapMask = int;
} // namespace AcDb

using AcDbGripDataPtrArray = AcArray<AcDbGripData*>;
using AcDbGripDataArray = AcArray<AcDbGripData>;

// The text shown when the cursor rests on the grip.
using GripToolTipPtr = const ACHAR* (*)(AcDbGripData* grip);
// A hot grip clicked (trigger grips) or made hot.
using GripOperationPtr = AcDbGripOperations::ReturnValue (*)(AcDbGripData* grip, const AcDbObjectId& entity,
                                                             int contextFlags);
// The command a right-click menu item runs (by its item's id).
using ContextMenuItemIndexPtr = void (*)(unsigned int itemIndex);
// A right click on the hot grips: the entity hands back a menu and the callback of its items.
using GripRtClkHandler = AcDbGripOperations::ReturnValue (*)(AcDbGripDataArray& hotGrips,
                                                             const AcDbObjectIdArray& entities,
                                                             ACHAR*& menuName, HMENU& menu,
                                                             ContextMenuItemIndexPtr& callback);
// Each input point while the grip is dragged; the grip may give another point (changedPoint).
using GripInputPointPtr = Acad::ErrorStatus (*)(
    AcDbGripData* grip, const AcDbObjectId& entity, bool& changedPoint, AcGePoint3d& newPoint,
    const AcGiViewport* viewContext, const AcDbObjectId& viewportId, bool pointComputed, int history,
    const AcGePoint3d& lastPoint, const AcGePoint3d& rawPoint, const AcGePoint3d& grippedPoint,
    const AcGePoint3d& cartesianSnappedPoint, const AcGePoint3d& osnappedPoint, AcDb::OsnapMask osnapMask,
    const AcArray<AcDbCustomOsnapMode*>& customOsnapModes, AcDb::OsnapMask osnapOverrides,
    const AcArray<AcDbCustomOsnapMode*>& customOsnapOverrides, const AcDbObjectIdArray& pickedEntities,
    const AcArray<AcDbObjectIdArray>& nestedPickedEntities, const AcDbGsMarkerArray& gsSelectionMark,
    const AcDbObjectIdArray& keyPointEntities, const AcArray<AcDbObjectIdArray>& nestedKeyPointEntities,
    const AcDbGsMarkerArray& keyPointGsSelectionMark, const AcArray<AcGeCurve3d*>& alignmentPaths,
    const AcGePoint3d& computedPoint);
// The grip's own drawing (true: drawn; false: the host draws its own square).
using GripWorldDrawPtr = bool (*)(AcDbGripData* grip, AcGiWorldDraw* draw, const AcDbObjectId& entity,
                                  AcDbGripOperations::DrawType type, AcGePoint3d* imageGripPoint,
                                  double gripSize);
using GripViewportDrawPtr = void (*)(AcDbGripData* grip, AcGiViewportDraw* draw, const AcDbObjectId& entity,
                                     AcDbGripOperations::DrawType type, AcGePoint3d* imageGripPoint,
                                     int gripSize);
using GripOpStatusPtr = void (*)(AcDbGripData* grip, const AcDbObjectId& entity,
                                 AcDbGripOperations::GripStatus status);

// One grip. The host owns the grip data an entity hands it and deletes it after telling the entity
// kGripsToBeDeleted; the application data is the entity's.
class AcDbGripData {
public:
    AcDbGripData() = default;
    AcDbGripData(const AcGePoint3d& point, void* appData, GripOperationPtr hotGrip = nullptr,
                 GripToolTipPtr toolTip = nullptr, GripWorldDrawPtr worldDraw = nullptr,
                 GripViewportDrawPtr viewportDraw = nullptr, GripOpStatusPtr opStatus = nullptr);

    const AcGePoint3d& gripPoint() const { return point_; }
    void setGripPoint(const AcGePoint3d& point) { point_ = point; }
    void* appData() const { return appData_; }
    void setAppData(void* appData) { appData_ = appData; }
    // The point the drag starts from, when it is not the grip point (null: the grip point).
    const AcGePoint3d* alternateBasePoint() const { return hasAlternate_ ? &alternate_ : nullptr; }
    void setAlternateBasePoint(const AcGePoint3d* point);

    bool isTriggerGrip() const { return trigger_; }
    void setTriggerGrip(bool trigger) { trigger_ = trigger; }
    bool gizmosEnabled() const { return gizmos_; }
    void setGizmosEnabled(bool enabled) { gizmos_ = enabled; }
    bool mapGripHotToRtClk() const { return hotToRightClick_; }
    void setMapGripHotToRtClk(bool map) { hotToRightClick_ = map; }
    bool drawAtDragImageGripPoint() const { return atDragImage_; }
    void setDrawAtDragImageGripPoint(bool atDragImage) { atDragImage_ = atDragImage; }
    bool isRubberBandLineDisabled() const { return noRubberBand_; }
    void disableRubberBandLine(bool disable) { noRubberBand_ = disable; }
    bool skipWhenShared() const { return skipShared_; }
    void setSkipWhenShared(bool skip) { skipShared_ = skip; }

    GripToolTipPtr toolTipFunc() const { return toolTip_; }
    void setToolTipFunc(GripToolTipPtr function) { toolTip_ = function; }
    GripOperationPtr hotGripFunc() const { return hotGrip_; }
    void setHotGripFunc(GripOperationPtr function) { hotGrip_ = function; }
    GripOperationPtr hoverFunc() const { return hover_; }
    void setHoverFunc(GripOperationPtr function) { hover_ = function; }
    GripRtClkHandler rtClk() const { return rightClick_; }
    void setRtClk(GripRtClkHandler function) { rightClick_ = function; }
    GripInputPointPtr inputPointFunc() const { return inputPoint_; }
    void setInputPointFunc(GripInputPointPtr function) { inputPoint_ = function; }
    GripWorldDrawPtr worldDraw() const { return worldDraw_; }
    void setWorldDraw(GripWorldDrawPtr function) { worldDraw_ = function; }
    GripViewportDrawPtr viewportDraw() const { return viewportDraw_; }
    void setViewportDraw(GripViewportDrawPtr function) { viewportDraw_ = function; }
    GripOpStatusPtr gripOpStatFunc() const { return opStatus_; }
    void setGripOpStatFunc(GripOpStatusPtr function) { opStatus_ = function; }

private:
    AcGePoint3d point_, alternate_;
    void* appData_ = nullptr;
    bool hasAlternate_ = false, trigger_ = false, gizmos_ = true, hotToRightClick_ = false;
    bool atDragImage_ = false, noRubberBand_ = false, skipShared_ = false;
    GripToolTipPtr toolTip_ = nullptr;
    GripOperationPtr hotGrip_ = nullptr, hover_ = nullptr;
    GripRtClkHandler rightClick_ = nullptr;
    GripInputPointPtr inputPoint_ = nullptr;
    GripWorldDrawPtr worldDraw_ = nullptr;
    GripViewportDrawPtr viewportDraw_ = nullptr;
    GripOpStatusPtr opStatus_ = nullptr;
};
