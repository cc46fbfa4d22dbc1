// The style manager's linetype box: the special linetypes first under their shown names, the
// drawing's others sorted with the hidden host box's pictures; stored names in and out; the items
// as drawn, with a name too long for the box cut with "...".
#include "style_fixture.h"

#include "documents/CKrLinetypeComboBox.h"
#include "krs_win_ui.h"

#include <gtest/gtest.h>

using namespace krs::test;

namespace {

// Drives the linetype combo box as a dialog would, by window messages sent to a box the style
// manager creates in a plain parent window. Each entry has two texts, the stored name behind the
// standard combo messages and the shown name behind two messages of its own, and read fetches
// either. A second, hidden box of the host sits in the same parent and supplies the item data for
// the drawing's linetypes. Linetypes have to be added before the box is made, as the tests do.
// Drawing is checked as a list of recorded operations.
class LinetypeComboBox : public StyleTest {
protected:
    void SetUp() override {
        StyleTest::SetUp();
        dialog = CreateWindowExW(0, L"#32770", L"Dialog", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                 nullptr);
    }
    // The box is destroyed through the manager that made it and before its parent window. It stays
    // null when creation failed.
    void TearDown() override {
        if (box)
            styles()->DestroyLinetypeComboBox(box);
        DestroyWindow(dialog);
        StyleTest::TearDown();
    }
    // Remembers only the latest box, so a test that makes a second one has to destroy the first
    // itself.
    HWND make(int width, bool useByObject) {
        box = styles()->CreateLinetypeComboBox(10, 10, width, 20, dialog, 1001, nullptr, useByObject);
        return box;
    }
    std::wstring read(UINT lengthMessage, UINT textMessage, int index) {
        // The length message does not count the terminator, hence the extra character.
        std::vector<wchar_t> buffer(static_cast<size_t>(SendMessageW(box, lengthMessage, index, 0)) + 1,
                                    L'\0');
        SendMessageW(box, textMessage, index, reinterpret_cast<LPARAM>(buffer.data()));
        return buffer.data();
    }
    std::vector<std::wstring> shown() {
        std::vector<std::wstring> items;
        for (int i = 0, n = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0)); i < n; ++i)
            items.push_back(read(KRS_CB_GETSHOWNTEXTLEN, KRS_CB_GETSHOWNTEXT, i));
        return items;
    }
    // Positive lengths are dashes, negative ones are gaps.
    AcDbObjectId addLinetype(const wchar_t* name, std::initializer_list<double> dashes) {
        const AcDbObjectId id = addRecord<AcDbLinetypeTable, AcDbLinetypeTableRecord>(name);
        AcDbLinetypeTableRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForWrite) == Acad::eOk) {
            // The number of dashes is set first, because each length is then stored at an index
            // within it.
            record->setNumDashes(static_cast<int>(dashes.size()));
            int i = 0;
            for (double dash : dashes)
                record->setDashLengthAt(i++, dash);
            record->close();
        }
        return id;
    }
    HWND dialog = nullptr;
    HWND box = nullptr;
};

TEST_F(LinetypeComboBox, OnlyTheSpecialLinetypes) {
    ASSERT_NE(make(200, false), nullptr);
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"ByLayer", L"ByBlock", L"Continuous"}));
    styles()->DestroyLinetypeComboBox(box);
    ASSERT_NE(make(200, true), nullptr);
    // ByObject goes in front and moves the other three entries down by one, so indexes depend on
    // the flag given to make.
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"ByObject", L"ByLayer", L"ByBlock", L"Continuous"}));
    // The box and the hidden host box beside it in the parent, the box with the sorted style removed.
    EXPECT_EQ(GetDlgItem(dialog, 1001), box);
    HWND hidden = GetDlgItem(dialog, kKrDumbLinetypeComboBoxId);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(box, GWL_STYLE)), 0x50210213u);
    // The hidden box has the same style bits as the visible one, apart from WS_VISIBLE.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hidden, GWL_STYLE)) & ~WS_VISIBLE, 0x40210213u);
}

TEST_F(LinetypeComboBox, OtherLinetypesSortedWithTheHiddenBoxCargo) {
    const AcDbObjectId hidden = addLinetype(L"Hidden", {0.25, -0.125});
    // Added after Hidden but expected before it, so the order cannot be that of insertion.
    addLinetype(L"Center", {1.25, -0.25, 0.25, -0.25});
    ASSERT_NE(make(200, true), nullptr);
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"ByObject", L"ByLayer", L"ByBlock", L"Continuous",
                                                  L"Center", L"Hidden"}));
    // Finds only an object already attached to the window, never a temporary wrapper, so the
    // result can be cast to the real class.
    auto* object = static_cast<CKrLinetypeComboBox*>(CWnd::FromHandlePermanent(box));
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->hiddenBox(), nullptr);
    // Searched by name, because positions in the hidden box need not match those in the visible
    // one.
    EXPECT_EQ(object->hiddenBox()->itemLinetypeId(static_cast<int>(
                  SendMessageW(object->hiddenBox()->GetSafeHwnd(), CB_FINDSTRINGEXACT,
                               static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"Hidden")))),
              hidden);
    // The special entries carry no item data; the others the hidden box's cargo of their linetype.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(SendMessageW(box, CB_GETITEMDATA, i, 0), 0);
    // Four special entries take 0 to 3 and Center takes 4, so Hidden is at 5.
    EXPECT_EQ(static_cast<DWORD_PTR>(SendMessageW(box, CB_GETITEMDATA, 5, 0)),
              object->hiddenBox()->GetItemData(object->hiddenBox()->findLinetypeItem(hidden)));
}

TEST_F(LinetypeComboBox, StoredNamesInAndOut) {
    addLinetype(L"Dashed", {0.5, -0.25});
    ASSERT_NE(make(200, true), nullptr);
    const struct {
        const wchar_t* stored;
        int index;
        const wchar_t* shownText;
    } rows[] = {{L"Continuous", 3, L"Continuous"},
                {L"", 0, L"ByObject"},
                {L"ByLayer", 1, L"ByLayer"},
                {L"Dashed", 4, L"Dashed"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.stored));
        // A start index of -1 searches from the top of the list. The search takes stored names, so
        // the empty string has to find ByObject at index 0.
        EXPECT_EQ(
            SendMessageW(box, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(row.stored)),
            row.index);
        EXPECT_EQ(
            SendMessageW(box, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(row.stored)),
            row.index);
        EXPECT_EQ(read(CB_GETLBTEXTLEN, CB_GETLBTEXT, row.index), row.stored);
        EXPECT_EQ(read(KRS_CB_GETSHOWNTEXTLEN, KRS_CB_GETSHOWNTEXT, row.index), row.shownText);
    }
    CComboBox* object = static_cast<CComboBox*>(CWnd::FromHandlePermanent(box));
    CString text;
    // The MFC call gives the stored text as well, which is empty for ByObject.
    object->GetLBText(0, text);
    EXPECT_TRUE(text.IsEmpty());
    // The list has five entries, so 9 is past its end.
    EXPECT_EQ(SendMessageW(box, CB_GETLBTEXT, 9, 0), CB_ERR);
}

TEST_F(LinetypeComboBox, ItemsAsDrawnWithALongNameCut) {
    addLinetype(L"Dashed", {0.5, -0.5});
    ASSERT_NE(make(110, false), nullptr); // text from 62 to 110: 48 pixels, 6 characters
    // Without ByObject the first added linetype is at index 3.
    SendMessageW(box, CB_SETCURSEL, 3, 0);
    HDC dc = KrsWinCreateRecordingDC();
    EXPECT_EQ(KrsWinDrawComboItems(box, dc), 4);
    const std::vector<std::wstring> drawn = KrsWinDrawnRecords(dc);
    DeleteDC(dc);
    // A character is 7 pixels wide, as the step from 62 to 83 for three of them shows. ByLayer
    // needs 7 * 7 = 49 pixels and misses the 48 available by one, while Dashed needs 42 and fits.
    // The pattern repeats every 30 pixels, 15 of dash and 15 of gap, which gives lines from 2 to
    // 17 and from 32 to 47.
    const std::vector<std::wstring> expected{
        // ByLayer: white fill, no picture, "ByL" and "..." (3 + 3 characters fit 48 pixels)
        L"save 1", L"fill (0,0)-(110,16) #FFFFFF",
        L"text (62,0)-(110,16) \"ByL\" #000000 on #FFFFFF flags 0x824",
        L"text (83,0)-(110,16) \"...\" #000000 on #FFFFFF flags 0x824", L"restore 1",
        // ByBlock, Continuous: the same
        L"save 1", L"fill (0,16)-(110,32) #FFFFFF",
        L"text (62,16)-(110,32) \"ByB\" #000000 on #FFFFFF flags 0x824",
        L"text (83,16)-(110,32) \"...\" #000000 on #FFFFFF flags 0x824", L"restore 1", L"save 1",
        L"fill (0,32)-(110,48) #FFFFFF", L"text (62,32)-(110,48) \"Con\" #000000 on #FFFFFF flags 0x824",
        L"text (83,32)-(110,48) \"...\" #000000 on #FFFFFF flags 0x824", L"restore 1",
        // Dashed, selected: highlight, the pattern twice over the 60 pixels from 2 in, the name whole
        L"save 1", L"fill (0,48)-(110,64) #FFFFFF", L"fill (0,48)-(110,64) #000080", L"save 2",
        L"line (2,56)-(17,56) #000000", L"line (32,56)-(47,56) #000000", L"restore 2",
        L"text (62,48)-(110,64) \"Dashed\" #FFFFFF on #000080 flags 0x824", L"restore 1"};
    EXPECT_EQ(drawn, expected);
}

TEST_F(LinetypeComboBox, NoDatabaseNoBox) {
    // No document is passed either, so there is no database to take linetypes from.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(make(200, true), nullptr);
    // An item past the end draws nothing.
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    ASSERT_NE(make(200, true), nullptr);
    HDC dc = KrsWinCreateRecordingDC();
    DRAWITEMSTRUCT item{};
    // The four special entries end at index 3, so this is the first one past the end.
    item.itemID = 4;
    item.hwndItem = box;
    item.hDC = dc;
    // The reflected form of the draw message, sent straight to the box without going through the
    // parent.
    SendMessageW(box, OCM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_TRUE(KrsWinDrawnRecords(dc).empty());
    DeleteDC(dc);
}

} // namespace
