// The predefined class "COMBOBOX": a list of texts with item data and a current selection. A box
// with CBS_SORT adds its texts in order (case-insensitive); finding compares case-insensitively, by
// prefix (CB_FINDSTRING, CB_SELECTSTRING) or whole (CB_FINDSTRINGEXACT). The items of an
// owner-drawn box are drawn by its parent on request (KrsWinDrawComboItems).
#include "window_registry.h"
#include "wincontrols.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace krswin;

namespace {

struct ComboItem {
    std::wstring text;
    ULONG_PTR data = 0;
};

struct ComboList {
    // Index into items, or CB_ERR for no selection. Inserting and deleting adjust it so that it
    // stays on the same item.
    std::vector<ComboItem> items;
    int selected = CB_ERR;
};

// One lock guards the lists of all boxes. A window gets its list with its first combo message and
// loses it at kComboNcDestroy.
struct ComboBoxes {
    std::mutex lock;
    std::map<HWND, ComboList> boxes;
};

ComboBoxes& comboBoxes() {
    // Allocated once and not freed, so windows that go away during program exit still find the
    // map.
    static auto* c = new ComboBoxes;
    return *c;
}

constexpr UINT kComboNcDestroy = 0x0082;

bool startsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
    // An empty prefix passes this test and matches every text.
    if (prefix.size() > text.size())
        return false;
    return KrsWinCompareNoCase(text.substr(0, prefix.size()).c_str(), prefix.c_str()) == 0;
}

// The first item from after `start` (wrapping round) whose text matches; CB_ERR when none.
int findItem(const ComboList& box, int start, const wchar_t* text, bool exact) {
    const int count = static_cast<int>(box.items.size());
    if (!text)
        return CB_ERR;
    const std::wstring wanted(text);
    for (int step = 1; step <= count; ++step) {
        // The item after start is tried first and start itself last: with 3 items and start 1 the
        // order is 2, 0, 1. A negative start begins at item 0. An empty box skips the loop, so
        // there is no division by zero.
        const int index = ((start < 0 ? -1 : start) + step) % count;
        const std::wstring& item = box.items[index].text;
        if (exact ? KrsWinCompareNoCase(item.c_str(), wanted.c_str()) == 0 : startsWithNoCase(item, wanted))
            return index;
    }
    return CB_ERR;
}

LRESULT handle(ComboList& box, DWORD style, UINT message, WPARAM wParam, LPARAM lParam) {
    const int count = static_cast<int>(box.items.size());
    // The cast through intptr_t keeps a WPARAM of -1 negative, which callers use for "no index".
    const int index = static_cast<int>(static_cast<intptr_t>(wParam));
    const bool valid = index >= 0 && index < count;
    switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        const wchar_t* text = reinterpret_cast<const wchar_t*>(lParam);
        ComboItem item{text ? text : L"", 0};
        int at = count;
        // An insert index equal to count, or a negative one, appends at the end, and CBS_SORT has
        // no influence on inserts.
        if (message == CB_INSERTSTRING && index >= 0 && index <= count)
            at = index;
        else if (message == CB_INSERTSTRING && index > count)
            return CB_ERR;
        else if (message == CB_ADDSTRING && (style & CBS_SORT))
            at = static_cast<int>(std::upper_bound(box.items.begin(), box.items.end(), item,
                                                   [](const ComboItem& a, const ComboItem& b) {
                                                       // upper_bound needs the list to be in this same
                                                       // order already. A text equal but for case goes
                                                       // after those present: adding "a" to "A", "b" gives
                                                       // "A", "a", "b".
                                                       return KrsWinCompareNoCase(a.text.c_str(),
                                                                                  b.text.c_str()) < 0;
                                                   }) -
                                  box.items.begin());
        box.items.insert(box.items.begin() + at, item);
        // Inserting at or before the selection moves it up: with item 2 selected, an insert at 1
        // makes it 3. CB_ERR is below any position and stays.
        if (box.selected >= at)
            ++box.selected;
        return at;
    }
    case CB_DELETESTRING:
        if (!valid)
            return CB_ERR;
        box.items.erase(box.items.begin() + index);
        // Deleting the selected item clears the selection; deleting an earlier one moves it down
        // by one.
        if (box.selected == index)
            box.selected = CB_ERR;
        else if (box.selected > index)
            --box.selected;
        // count was taken before the erase, so this is the number of items left.
        return count - 1;
    case CB_RESETCONTENT:
        box.items.clear();
        box.selected = CB_ERR;
        return 0;
    case CB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
        return box.selected;
    case CB_SETCURSEL:
        // An index out of range, such as -1, clears the selection and answers CB_ERR.
        box.selected = valid ? index : CB_ERR;
        return box.selected;
    case CB_GETLBTEXTLEN:
        return valid ? static_cast<LRESULT>(box.items[index].text.size()) : CB_ERR;
    case CB_GETLBTEXT: {
        if (!valid)
            return CB_ERR;
        const std::wstring& text = box.items[index].text;
        // The message carries no buffer size: the caller must provide room for CB_GETLBTEXTLEN
        // characters plus the terminating zero.
        if (auto* buffer = reinterpret_cast<wchar_t*>(lParam))
            std::wcscpy(buffer, text.c_str());
        return static_cast<LRESULT>(text.size());
    }
    case CB_GETITEMDATA:
        return valid ? static_cast<LRESULT>(box.items[index].data) : CB_ERR;
    case CB_SETITEMDATA:
        if (!valid)
            return CB_ERR;
        box.items[index].data = static_cast<ULONG_PTR>(lParam);
        return 0;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return findItem(box, index, reinterpret_cast<const wchar_t*>(lParam), message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
        const int found = findItem(box, index, reinterpret_cast<const wchar_t*>(lParam), false);
        // Without a match the earlier selection stays.
        if (found != CB_ERR)
            box.selected = found;
        return found;
    }
    default:
        return CB_ERR;
    }
}

bool isComboMessage(UINT message) {
    // Messages within this range that handle does not know answer CB_ERR and do not reach
    // DefWindowProcW.
    return message >= CB_GETEDITSEL && message <= CB_FINDSTRINGEXACT;
}

} // namespace

LRESULT krswin::comboBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kComboNcDestroy) {
        std::lock_guard guard(comboBoxes().lock);
        comboBoxes().boxes.erase(window);
        return 0;
    }
    if (!isComboMessage(message))
        return DefWindowProcW(window, message, wParam, lParam);
    // Read before the lock is taken, so no window function runs while the lists are locked.
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    std::lock_guard guard(comboBoxes().lock);
    return handle(comboBoxes().boxes[window], style, message, wParam, lParam);
}

int KrsWinDrawComboItems(HWND comboBox, HDC dc) {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(comboBox, GWL_STYLE));
    if (!(style & CBS_OWNERDRAWFIXED))
        return 0;
    HWND parent = GetParent(comboBox);
    RECT box{};
    GetClientRect(comboBox, &box);
    // Each SendMessageW takes and releases the list lock on its own, so the parent can query the
    // box while it handles WM_DRAWITEM.
    const int count = static_cast<int>(SendMessageW(comboBox, CB_GETCOUNT, 0, 0));
    const int selected = static_cast<int>(SendMessageW(comboBox, CB_GETCURSEL, 0, 0));
    const bool enabled = IsWindowEnabled(comboBox);
    for (int i = 0; i < count; ++i) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_COMBOBOX;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(comboBox));
        item.itemID = static_cast<UINT>(i);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (i == selected ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED);
        item.hwndItem = comboBox;
        item.hDC = dc;
        // Items are stacked from the top at full client width: item 2 spans 2 to 3 times
        // KrsWinItemHeight. Items below the client area are sent too.
        item.rcItem = RECT{0, i * KrsWinItemHeight, box.right, (i + 1) * KrsWinItemHeight};
        item.itemData = static_cast<ULONG_PTR>(SendMessageW(comboBox, CB_GETITEMDATA, i, 0));
        SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    }
    return count;
}
