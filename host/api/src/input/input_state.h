// What the input area shares with the command line: cursor positions through the input point manager,
// the input-context reactors, and the device lines of scripts.
#pragma once

#include "cadhost_graphics.h"
#include "host_state.h"

#include <optional>

namespace cadhost::detail {

// The cursor at a drawing point: the current document's filter may move it (or ask again: nullopt),
// then its monitors are told. Answers the computed point.
std::optional<AcGePoint3d> trackPoint(const AcGePoint3d& raw);
// Tells the input-context reactors of the current document.
void tellInputContext(const std::function<void(AcEdInputContextReactor*)>& call);
// What the monitors drew at the document's last cursor position, and the text they added to the
// cursor tooltip ("\n" between monitors).
const std::vector<GiPrimitive>& cursorGraphicsOf(AcApDocument* document);
const std::wstring& cursorTooltipOf(AcApDocument* document);
void forgetInputPointManager(const AcApDocument* document);
// While one exists (a jig drags), each cursor move ("@move x,y") is a sample of the drag.
struct DragScope {
    explicit DragScope(std::function<void(const AcGePoint3d&)> sample);
    ~DragScope();
    DragScope(const DragScope&) = delete;
    DragScope& operator=(const DragScope&) = delete;

private:
    std::function<void(const AcGePoint3d&)> previous_;
};

} // namespace cadhost::detail
