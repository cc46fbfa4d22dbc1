// Combo boxes, recording device contexts and owner-drawn items of the Windows stand-in.
#include "krs_win_ui.h"
#include "mfc_controls.h"
#include "wincontrols.h"
#include "wingdi.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// CB_GETLBTEXTLEN counts characters without the terminator, hence the extra element. The index
// must name an existing item, because CB_ERR is -1 and would leave no room at all.
std::wstring textOf(HWND box, int index) {
    std::vector<wchar_t> buffer(static_cast<size_t>(SendMessageW(box, CB_GETLBTEXTLEN, index, 0)) + 1, L'\0');
    SendMessageW(box, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
    return buffer.data();
}

std::vector<std::wstring> itemsOf(HWND box) {
    std::vector<std::wstring> items;
    for (int i = 0, n = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0)); i < n; ++i)
        items.push_back(textOf(box, i));
    return items;
}

LPARAM text(const wchar_t* t) {
    return reinterpret_cast<LPARAM>(t);
}

// Gives each test a fresh popup dialog to act as the parent. The boxes from makeBox are its
// children, and the tests leave them to the dialog's teardown.
class ComboBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        dialog = CreateWindowExW(0, L"#32770", L"Dialog", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                 nullptr);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use the
        // dialog without checking it.
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override { DestroyWindow(dialog); }
    HWND makeBox(DWORD style) {
        // For a child window the menu argument carries the control id, here 7.
        return CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | style, 10, 10, 120, 20, dialog,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(7)), nullptr, nullptr);
    }
    HWND dialog = nullptr;
};

TEST_F(ComboBoxes, SortedBoxAddsInOrderAndKeepsItemData) {
    HWND box = makeBox(CBS_DROPDOWNLIST | CBS_SORT);
    ASSERT_NE(box, nullptr);
    // The sorted box ignores case: "Center" goes in front of "dashed" and "Hidden" after it. By
    // character code "Hidden" would come before "dashed" and land at 1, not 2.
    EXPECT_EQ(SendMessageW(box, CB_ADDSTRING, 0, text(L"dashed")), 0);
    EXPECT_EQ(SendMessageW(box, CB_ADDSTRING, 0, text(L"Center")), 0);
    EXPECT_EQ(SendMessageW(box, CB_ADDSTRING, 0, text(L"Hidden")), 2);
    // The 42 belongs to "dashed", at index 1 for now. Inserting "ByLayer" at 0 later moves the
    // item to 2, and its data must move along.
    EXPECT_EQ(SendMessageW(box, CB_SETITEMDATA, 1, 42), 0);
    // Without the sorted style an added text goes last; an inserted one where asked.
    SetWindowLongW(box, GWL_STYLE, GetWindowLongW(box, GWL_STYLE) & ~static_cast<LONG>(CBS_SORT));
    // "Border" would sort to the front, so index 3 shows that the cleared style is read again on
    // each add.
    EXPECT_EQ(SendMessageW(box, CB_ADDSTRING, 0, text(L"Border")), 3);
    EXPECT_EQ(SendMessageW(box, CB_INSERTSTRING, 0, text(L"ByLayer")), 0);
    // Index 9 lies beyond the five items; the insertion is refused and the list below has no "far"
    // in it.
    EXPECT_EQ(SendMessageW(box, CB_INSERTSTRING, 9, text(L"far")), CB_ERR);
    EXPECT_EQ(itemsOf(box),
              (std::vector<std::wstring>{L"ByLayer", L"Center", L"dashed", L"Hidden", L"Border"}));
    EXPECT_EQ(SendMessageW(box, CB_GETITEMDATA, 2, 0), 42);
    EXPECT_EQ(SendMessageW(box, CB_GETITEMDATA, 9, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(box, CB_GETLBTEXTLEN, 9, 0), CB_ERR);
}

TEST_F(ComboBoxes, FindingAndSelecting) {
    HWND box = makeBox(CBS_DROPDOWNLIST);
    for (const wchar_t* t : {L"ByLayer", L"ByBlock", L"Continuous", L"CONT"})
        SendMessageW(box, CB_ADDSTRING, 0, text(t));
    // The start is the index before the first item examined, so -1 begins at the top, and the
    // search wraps round. From 1, "by" is tried on items 2 and 3, then matches item 0. The plain
    // search takes a prefix, so "cont" stops at "Continuous" (2), while the exact one goes on to
    // "CONT" (3). Both ignore case.
    const struct {
        UINT message;
        int start;
        const wchar_t* text;
        LRESULT found;
    } rows[] = {
        {CB_FINDSTRING, -1, L"by", 0},          {CB_FINDSTRING, 0, L"by", 1},
        {CB_FINDSTRING, 1, L"by", 0},           {CB_FINDSTRINGEXACT, -1, L"cont", 3},
        {CB_FINDSTRING, -1, L"cont", 2},        {CB_FINDSTRINGEXACT, -1, L"Cont", 3},
        {CB_FINDSTRING, -1, L"Dashed", CB_ERR}, {CB_FINDSTRINGEXACT, -1, L"Continuou", CB_ERR},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.text) + " from " + std::to_string(row.start));
        EXPECT_EQ(SendMessageW(box, row.message, static_cast<WPARAM>(row.start), text(row.text)), row.found);
    }
    EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(box, CB_SELECTSTRING, static_cast<WPARAM>(-1), text(L"continuous")), 2);
    EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(box, CB_SELECTSTRING, static_cast<WPARAM>(-1), text(L"none")), CB_ERR);
    EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), 2); // a failed selection keeps the last
    // Deleting an item before the selection moves it; deleting the selected item clears it.
    EXPECT_EQ(SendMessageW(box, CB_DELETESTRING, 0, 0), 3);
    // The list is now "ByBlock", "Continuous", "CONT", and the selection has followed "Continuous"
    // from 2 to 1.
    EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), 1);
    SendMessageW(box, CB_DELETESTRING, 1, 0);
    EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), CB_ERR);
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 0);
}

TEST_F(ComboBoxes, RecordingDeviceContextKeepsWhatIsDrawn) {
    HDC dc = KrsWinCreateRecordingDC();
    CDC cdc;
    ASSERT_TRUE(cdc.Attach(dc));
    EXPECT_EQ(cdc.SaveDC(), 1);
    // Both colours are set after SaveDC, so they belong to the state that RestoreDC drops.
    cdc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    cdc.SetBkColor(GetSysColor(COLOR_HIGHLIGHT));
    CRect rect(0, 0, 100, 16);
    // The text recorded later still has the background #000080, so the fill leaves the colour from
    // SetBkColor alone.
    cdc.FillSolidRect(rect, RGB(255, 0, 0));
    // Moving adds no record; it only sets the point where the next line starts.
    cdc.MoveTo(2, 8);
    cdc.LineTo(30, 8);
    cdc.DrawText(L"Continuous", -1, rect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // Measuring adds no record either. The width is the character count times one fixed width.
    EXPECT_EQ(cdc.GetTextExtent(L"Cont", 4).cx, 4 * KrsWinCharWidth);
    EXPECT_TRUE(cdc.RestoreDC(-1));
    EXPECT_FALSE(cdc.RestoreDC(-1)); // nothing saved any more
    // The flags are DT_SINGLELINE 0x20, DT_VCENTER 0x4 and DT_NOPREFIX 0x800, together 0x824;
    // DT_LEFT is 0. The line is black because the text colour does not apply to it. The refused
    // second restore leaves no record.
    EXPECT_EQ(KrsWinDrawnRecords(dc),
              (std::vector<std::wstring>{
                  L"save 1", L"fill (0,0)-(100,16) #FF0000", L"line (2,8)-(30,8) #000000",
                  L"text (0,0)-(100,16) \"Continuous\" #FFFFFF on #000080 flags 0x824", L"restore 1"}));
    // A CDC deletes the handle it still holds when it is destroyed, so the handle is released
    // before DeleteDC is called on it.
    cdc.Detach();
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_TRUE(KrsWinDrawnRecords(dc).empty());
}

// An owner-drawn box whose items draw their index and state.
class DrawingBox : public CComboBox {
public:
    // The device context is only borrowed from the caller. Without the Detach the local CDC would
    // delete it after the first item, and the next item would have nothing to draw on.
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        CDC dc;
        dc.Attach(item->hDC);
        CRect rect(item->rcItem);
        const std::wstring line = std::to_wstring(item->itemID) + L" state " +
                                  std::to_wstring(item->itemState) + L" data " +
                                  std::to_wstring(item->itemData);
        dc.DrawText(line.c_str(), -1, rect, DT_LEFT);
        dc.Detach();
    }
};

TEST_F(ComboBoxes, OwnerDrawnItemsAreDrawnByTheBoxThroughItsParent) {
    DrawingBox box;
    CWnd* parent = CWnd::FromHandle(dialog);
    // CBS_HASSTRINGS makes an owner-drawn box keep its texts. The rectangle is 85 - 5 = 80 wide,
    // which is the right edge of the recorded items.
    ASSERT_TRUE(box.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                           CRect(5, 5, 85, 25), parent, 3));
    box.AddString(L"first");
    box.SetItemData(box.AddString(L"second"), 9);
    box.SetCurSel(1);
    HDC dc = KrsWinCreateRecordingDC();
    EXPECT_EQ(KrsWinDrawComboItems(box, dc), 2);
    // Items are stacked 16 units apart, each with its own index, state and data. State 1 is
    // ODS_SELECTED, set only for the item chosen by SetCurSel.
    EXPECT_EQ(KrsWinDrawnRecords(dc),
              (std::vector<std::wstring>{
                  L"text (0,0)-(80,16) \"0 state 0 data 0\" #000000 on #FFFFFF flags 0x0",
                  L"text (0,16)-(80,32) \"1 state 1 data 9\" #000000 on #FFFFFF flags 0x0"}));
    // Drops the first two records, so that front() below is item 0 of the second drawing.
    KrsWinClearDrawnRecords(dc);
    box.EnableWindow(FALSE);
    // With the selection gone, state 4 is ODS_DISABLED alone.
    box.SetCurSel(-1);
    KrsWinDrawComboItems(box, dc);
    EXPECT_EQ(KrsWinDrawnRecords(dc).front(),
              L"text (0,0)-(80,16) \"0 state 4 data 0\" #000000 on #FFFFFF flags 0x0");
    // A box that is not owner-drawn draws nothing.
    HWND plain = makeBox(CBS_DROPDOWNLIST);
    // The box gets an item so that the 0 below comes from its style and not from an empty list.
    SendMessageW(plain, CB_ADDSTRING, 0, text(L"item"));
    EXPECT_EQ(KrsWinDrawComboItems(plain, dc), 0);
    DeleteDC(dc);
}

TEST_F(ComboBoxes, WindowsKeepTheirFontAndStyle) {
    CComboBox box;
    ASSERT_TRUE(
        box.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 10, 10), CWnd::FromHandle(dialog), 4));
    EXPECT_EQ(box.GetFont(), nullptr);
    // A made-up handle is enough, as the test only passes it along and compares it.
    HFONT font = reinterpret_cast<HFONT>(static_cast<uintptr_t>(0x5000));
    CWnd::FromHandle(dialog)->SetFont(CFont::FromHandle(font));
    box.SetFont(CWnd::FromHandle(dialog)->GetFont());
    ASSERT_NE(box.GetFont(), nullptr);
    EXPECT_EQ(box.GetFont()->m_hObject, font);
    // ModifyStyle tells whether the style changed, so removing the same bit a second time returns
    // FALSE.
    EXPECT_TRUE(box.ModifyStyle(CBS_SORT, 0));
    EXPECT_FALSE(box.ModifyStyle(CBS_SORT, 0));
    EXPECT_EQ(box.GetStyle(), WS_CHILD | CBS_DROPDOWNLIST);
    EXPECT_EQ(GetWindowLongW(box, GWL_ID), 4);
}

} // namespace
