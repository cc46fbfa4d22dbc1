// Selection sets, filters and the pickfirst set: shared by the selection sources.
#pragma once

#include "selection.h"
#include "ui/ui_state.h"

#include <string>
#include <vector>

namespace cadhost::detail {

struct FilterNode {
    enum Kind { Test, And, Or, Not, Xor } kind = Test;
    int code = 0;
    std::wstring relation = L"="; // for numbers: = != < <= > >= * ; texts match as wildcards
    std::wstring text;
    double number = 0;
    double point[3] = {0, 0, 0};
    std::vector<FilterNode> children;
};

bool wildcardMatch(const std::wstring& text, const std::wstring& patterns);
// False for a malformed filter (an unknown operator, groups that do not close).
bool parseFilter(const resbuf* chain, FilterNode& root);
std::vector<AcDbDxfFiler::Item> filterGroups(const AcDbEntity* entity);
bool matchesFilter(const std::vector<AcDbDxfFiler::Item>& groups, const FilterNode& node);

// A window or crossing window of a selection, by its two corners in the current UCS.
struct SelectionWindow {
    double first[3] = {0, 0, 0}, second[3] = {0, 0, 0};
    bool crossing = false;
};
// The person's selection on the command line ("Select objects: ", or `prompt`): the ids chosen,
// RTNORM when the selection ended with Enter, RTCAN when cancelled. `single` ends with the first
// selection. `windows`, when given, receives the windows the person selected with, in order. A
// command's own `keywords` (as in "Select destination object(s) or [Settings]: ") end the selection
// with RTKWORD and the keyword typed in `keyword`.
int selectOnCommandLine(std::vector<AcDbObjectId>& chosen, bool single, const FilterNode* filter,
                        const wchar_t* prompt = nullptr, std::vector<SelectionWindow>* windows = nullptr,
                        const std::vector<std::wstring>* keywords = nullptr, std::wstring* keyword = nullptr);

// The entities of the current space that are shown (visible, on layers neither off nor frozen), in
// drawing order.
std::vector<AcDbObjectId> shownEntitiesOfCurrentSpace();

// Selections of the current document.
std::vector<AcDbObjectId> pickfirstOf(AcApDocument* document);
// The topmost shown entity of the current space whose extents, grown by the pick box, hold the point.
AcDbObjectId pickAt(const double* point);
void setPickfirst(AcApDocument* document, const std::vector<AcDbObjectId>& ids);
void setPreviousSelection(AcApDocument* document, const std::vector<AcDbObjectId>& ids);
void forgetDocumentSelections(AcApDocument* document);
void resetSelections();

} // namespace cadhost::detail
