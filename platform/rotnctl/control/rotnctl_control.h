// Control of the controls-library stand-in, for tests. The system's own code never includes it.
#pragma once

#include "NativeEventsDispatcher.h"
#include "RotnCtl.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rotnctl {

// What KrOSKALikeScale answers (default false).
ROTNCTL_API void setOskaLikeScale(bool oskaLike);
// The calls of KRS_TrackToolTip and SetAppInfo, in order: "KRS_TrackToolTip(0, 0, null, null, 1)",
// "SetAppInfo(information)".
ROTNCTL_API std::vector<std::string> journal();
// What EditText answers: with a text, 0 and the text put into the edited geometry; without one (the
// default), 1 (the person cancelled). The calls of EditText, KrInPlaceEdit and KrEditOverrides go to
// the journal: "EditText(0x3014E, old text)", "KrInPlaceEdit(object, 1.5, 2)", "KrEditOverrides(1.5, 2)".
ROTNCTL_API void setEditedText(const std::wstring& text);
// What the arrowhead chooser (SelectArrowDlg) answers: the kind chosen, when the chooser shows it; none
// (the default): the environment's KRS_SELECT_ARROW, else the chooser is closed without a choice. The
// calls go to the journal: "SelectArrowDlg(current kind, x, y, [allowed kinds])".
ROTNCTL_API void setArrowChoice(std::optional<int32_t> kind);
// The style manager base's drafting standard (getStandard, default KRS_STANDARD) and the standard's
// dimension style name (CurrentDimStyle(true), default "Standard").
ROTNCTL_API void setStandard(int32_t standard);
ROTNCTL_API void setStandardDimStyle(const std::wstring& name);
// The standard's linetypes by code (GetStandardLinetypeName, GetStandardLinetypeIndex); default 1
// "SOLID_THICK", 2 "SOLID_THIN", 3 "WAVY", 4 "DASHED", 5 "DASHDOT_THIN", 6 "DASHDOT_THICK",
// 7 "DASHDOTDOT", 8 "CUTTING_PLANE", 9 "ZIGZAG".
ROTNCTL_API void setStandardLinetypes(const std::map<int32_t, std::wstring>& linetypes);
// The standards' XML settings the style manager base hands out (getXMLSettings): this text (UTF-8;
// empty: none); nullopt (the default) reads "Standards.xml" in the platform data folder.
ROTNCTL_API void setXmlSettings(const std::optional<std::string>& text);
// Back to the defaults, journal emptied (the native-event dispatcher's too).
ROTNCTL_API void reset();

// The native-event dispatcher (NativeEventsDispatcher.h). GetNativeEventsDispatcher answers null
// while it is not available (default available; a caller that keeps the pointer keeps what it took).
ROTNCTL_API void setDispatcherAvailable(bool available);
// Its calls, in order, one line each: "onCommand(LINE, start)", "onDocumentOpened(Drawing1.dwg, new)",
// "onBeginSave(Drawing1.dwg, C:\\a.dwg)", "onSelectionChanged(2 objects)", "onUndone()",
// "onEvent(10, null, 0)", "onQuitEvent(0)" (documents by name; "null" for none). The take form empties it.
ROTNCTL_API std::vector<std::string> dispatcherJournal();
ROTNCTL_API std::vector<std::string> takeDispatcherJournal();
// What resolveMissingReference answers: S_OK with this path; S_FALSE and the path unchanged when empty
// (the default).
ROTNCTL_API void setResolvedReferencePath(const std::wstring& path);
// What onEditObjects answers (default S_FALSE: not edited).
ROTNCTL_API void setEditObjectsAnswer(HRESULT answer);
// The dispatcher's defaults: available, journal empty, the answers above.
ROTNCTL_API void resetDispatcher();

} // namespace rotnctl
