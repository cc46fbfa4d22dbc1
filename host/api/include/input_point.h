// Interactive input: the input point manager of a document with its point monitors and point filter,
// the input point they are shown, and the input-context reactors told about prompts. The headless host
// moves its cursor and picks from script lines ("@move x,y", "@pick x,y", docs/host-standin.md).
#pragma once

#include "db_ids.h"
#include "host_status.h"
#include "rx_object.h"

#include "acge.h"

#include <string>
#include <vector>

class AcApDocument;
class AcGiViewportDraw;

namespace Acad {
// The status of a prompt as input-context reactors hear it (the values of RTNORM, RTNONE, RTCAN, ...).
enum PromptStatus : int {
    eNormal = 5100,
    eNone = 5000,
    eError = -5001,
    eCancel = -5002,
    eRejected = -5003,
    eKeyword = -5005,
};
} // namespace Acad

// Where the cursor is: the point as moved or picked (raw), after the filter (computed), the entities
// under the cursor within the pick box with their selection markers, the object snap's point.
class AcEdInputPoint {
public:
    struct Data {
        AcApDocument* document = nullptr;
        bool pointComputed = true;
        int history = 0;
        AcGePoint3d lastPoint, rawPoint, grippedPoint, cartesianSnappedPoint, osnappedPoint, computedPoint;
        int osnapMask = 0; // the snap modes that found osnappedPoint (0: none)
        AcDbObjectIdArray pickedEntities;
        std::vector<int64_t> gsSelectionMark;
        AcDbObjectIdArray keyPointEntities;
        std::wstring tooltipString;
        AcGiViewportDraw* drawContext = nullptr; // the view under the cursor, drawn over it
    };
    explicit AcEdInputPoint(const Data& data) : data_(data) {}
    AcApDocument* document() const { return data_.document; }
    bool pointComputed() const { return data_.pointComputed; }
    int history() const { return data_.history; }
    const AcGePoint3d& lastPoint() const { return data_.lastPoint; }
    const AcGePoint3d& rawPoint() const { return data_.rawPoint; }
    const AcGePoint3d& grippedPoint() const { return data_.grippedPoint; }
    const AcGePoint3d& cartesianSnappedPoint() const { return data_.cartesianSnappedPoint; }
    const AcGePoint3d& osnappedPoint() const { return data_.osnappedPoint; }
    const AcGePoint3d& computedPoint() const { return data_.computedPoint; }
    int osnapMask() const { return data_.osnapMask; }
    const AcDbObjectIdArray& pickedEntities() const { return data_.pickedEntities; }
    const std::vector<int64_t>& gsSelectionMark() const { return data_.gsSelectionMark; }
    const AcDbObjectIdArray& keyPointEntities() const { return data_.keyPointEntities; }
    const ACHAR* tooltipString() const { return data_.tooltipString.c_str(); }
    // What a monitor draws here is drawn over the view under the cursor until the next cursor position
    // (the cursor graphics); null when no view of the document shows the cursor.
    AcGiViewportDraw* drawContext() const { return data_.drawContext; }

private:
    Data data_;
};

// What a monitor adds: a tooltip text (appended to the host's or in its place) and glyphs.
class AcEdInputPointMonitorResult {
public:
    void setAdditionalTooltipString(const ACHAR* text) { tooltip_ = text ? text : L""; }
    const ACHAR* additionalTooltipString() const { return tooltip_.c_str(); }
    void setAppendToTooltipStr(bool append) { append_ = append; }
    bool appendToTooltipStr() const { return append_; }
    // Additional glyphs drawn at points (counted: the host draws nothing).
    void addGlyph(const AcGePoint3d& at) { glyphs_.push_back(at); }
    const std::vector<AcGePoint3d>& glyphs() const { return glyphs_; }

private:
    std::wstring tooltip_;
    bool append_ = false;
    std::vector<AcGePoint3d> glyphs_;
};

// What the filter decides: another point, another tooltip, whether the pick is asked again.
class AcEdInputPointFilterResult {
public:
    void setNewPoint(const AcGePoint3d& point) { point_ = point, changed_ = true; }
    const AcGePoint3d& newPoint() const { return point_; }
    bool pointChanged() const { return changed_; }
    void setNewTooltipString(const ACHAR* text) { tooltip_ = text ? text : L""; }
    const ACHAR* newTooltipString() const { return tooltip_.c_str(); }
    void setDisplayOsnapGlyph(bool display) { glyph_ = display; }
    bool displayOsnapGlyph() const { return glyph_; }
    void setRetry(bool retry) { retry_ = retry; }
    bool retry() const { return retry_; }

private:
    AcGePoint3d point_;
    bool changed_ = false;
    std::wstring tooltip_;
    bool glyph_ = true;
    bool retry_ = false;
};

// Told of every cursor position. The host calls the first form; its default calls the second, the
// older form with the input point's parts as arguments (a monitor overrides either).
class AcEdInputPointMonitor : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcEdInputPointMonitor)
    ~AcEdInputPointMonitor() override;
    virtual Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& input,
                                                AcEdInputPointMonitorResult& output);
    virtual Acad::ErrorStatus monitorInputPoint(bool& appendToTooltipStr, ACHAR*& additionalTooltipString,
                                                AcGiViewportDraw* drawContext, AcApDocument* document,
                                                bool pointComputed, int history, const AcGePoint3d& lastPoint,
                                                const AcGePoint3d& rawPoint, const AcGePoint3d& grippedPoint,
                                                const AcGePoint3d& cartesianSnappedPoint,
                                                const AcGePoint3d& osnappedPoint, int osnapMask,
                                                const AcDbObjectIdArray& apertureEntities,
                                                const std::vector<int64_t>& gsSelectionMark,
                                                const AcDbObjectIdArray& keyPointEntities,
                                                const AcGePoint3d& computedPoint, const ACHAR* tooltipString);
};

// One per manager: sees the point before the monitors and may change it.
class AcEdInputPointFilter : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcEdInputPointFilter)
    ~AcEdInputPointFilter() override;
    virtual Acad::ErrorStatus processInputPoint(const AcEdInputPoint& input,
                                                AcEdInputPointFilterResult& output);
};

// Told when prompts of the document start and end.
class AcEdInputContextReactor : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcEdInputContextReactor)
    ~AcEdInputContextReactor() override;
    virtual void beginGetPoint(const AcGePoint3d* basePoint, const ACHAR* prompt, int initGetFlags,
                               const ACHAR* keywords);
    virtual void endGetPoint(Acad::PromptStatus status, const AcGePoint3d& point, const ACHAR*& keyword);
    virtual void beginGetDistance(const AcGePoint3d* basePoint, const ACHAR* prompt, int initGetFlags,
                                  const ACHAR* keywords);
    virtual void endGetDistance(Acad::PromptStatus status, const double& distance, const ACHAR*& keyword);
    virtual void beginGetAngle(const AcGePoint3d* basePoint, const ACHAR* prompt, int initGetFlags,
                               const ACHAR* keywords);
    virtual void endGetAngle(Acad::PromptStatus status, const double& angle, const ACHAR*& keyword);
    virtual void beginEntsel(const ACHAR* prompt, int initGetFlags, const ACHAR* keywords);
    virtual void endEntsel(Acad::PromptStatus status, const AcDbObjectId& entity,
                           const AcGePoint3d& pickPoint, const ACHAR* keyword);
    virtual void beginSSGet(const ACHAR* prompt, int initGetFlags, const ACHAR* keywords);
    virtual void endSSGet(Acad::PromptStatus status, const AcDbObjectIdArray& selected);
    virtual void beginDragSequence(const ACHAR* prompt);
    virtual void endDragSequence(Acad::PromptStatus status, AcGePoint3d& pickPoint, AcGePoint3d& cursor);
};

class AcEdInputPointManager : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcEdInputPointManager)

    // A monitor is told once however often it was added; eInvalidInput for null.
    Acad::ErrorStatus addPointMonitor(AcEdInputPointMonitor* monitor);
    Acad::ErrorStatus removePointMonitor(AcEdInputPointMonitor* monitor);
    // The filter in place (another one is refused with eInvalidInput until it is revoked).
    Acad::ErrorStatus registerPointFilter(AcEdInputPointFilter* filter);
    Acad::ErrorStatus revokePointFilter();
    AcEdInputPointFilter* currentPointFilter() const;
    Acad::ErrorStatus addInputContextReactor(AcEdInputContextReactor* reactor);
    Acad::ErrorStatus removeInputContextReactor(AcEdInputContextReactor* reactor);
    // Forced picking: the entities under the cursor are found even outside selection prompts (the
    // headless host always finds them); counted.
    Acad::ErrorStatus turnOnForcedPick();
    Acad::ErrorStatus turnOffForcedPick();
    int forcedPickCount() const;

    struct Impl;
    explicit AcEdInputPointManager(AcApDocument* document);
    ~AcEdInputPointManager() override;
    Impl* impl() const { return impl_; }

private:
    Impl* impl_;
};
