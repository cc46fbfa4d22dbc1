// Linetype lists: the special linetypes first under their shown names, then the drawing's others
// sorted; the translation between stored and shown names; the lazy rebuild.
#include "style_fixture.h"

#include "documents/CKrLinetypeList.h"

#include <gtest/gtest.h>

using namespace krs::test;

namespace {

using LinetypeList = StyleTest;

TEST_F(LinetypeList, SpecialLinetypesComeFirstThenTheOthersSorted) {
    CKrLinetypeList list;
    EXPECT_EQ(list.Init(db.get(), false), S_OK);
    EXPECT_EQ(namesOf(list.names()), (std::vector<std::wstring>{L"ByLayer", L"ByBlock", L"Continuous"}));
    // The same list takes a second Init with the flag set, which puts ByObject ahead of the other
    // three names. The names changed, so the answer is S_OK again; the repeat below with the same
    // flag answers S_FALSE.
    EXPECT_EQ(list.Init(db.get(), true), S_OK);
    EXPECT_EQ(namesOf(list.names()),
              (std::vector<std::wstring>{L"ByObject", L"ByLayer", L"ByBlock", L"Continuous"}));
    // Nothing changed: the list stays as it is.
    EXPECT_EQ(list.Init(db.get(), true), S_FALSE);

    // Added out of alphabetical order, so that Center, Dashed, Hidden in the result shows sorting
    // and not the order of adding.
    for (const wchar_t* name : {L"Hidden", L"Center", L"Dashed"})
        addRecord<AcDbLinetypeTable, AcDbLinetypeTableRecord>(name);
    CKrLinetypeList other;
    EXPECT_EQ(other.Init(db.get(), false), S_OK);
    EXPECT_EQ(namesOf(other.names()), (std::vector<std::wstring>{L"ByLayer", L"ByBlock", L"Continuous",
                                                                 L"Center", L"Dashed", L"Hidden"}));
    // A null database fails even on a list that an earlier Init has filled.
    EXPECT_EQ(other.Init(nullptr, false), E_FAIL);
}

TEST_F(LinetypeList, StoredAndShownNamesTranslate) {
    CKrLinetypeList list;
    ASSERT_EQ(list.Init(db.get(), true), S_OK);
    // Each row is run in both directions. The empty stored name stands for ByObject, and a name
    // that is not special passes through unchanged with the answer false.
    const struct {
        const wchar_t* stored;
        const wchar_t* shown;
        bool special;
    } rows[] = {
        {L"ByLayer", L"ByLayer", true}, {L"ByBlock", L"ByBlock", true}, {L"Continuous", L"Continuous", true},
        {L"", L"ByObject", true},       {L"Dashed", L"Dashed", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.stored));
        KrsStringW shown, stored;
        EXPECT_EQ(list.displayName(KrsStringW(row.stored), shown), row.special);
        EXPECT_STREQ(static_cast<const wchar_t*>(shown), row.shown);
        EXPECT_EQ(list.storedName(KrsStringW(row.shown), stored), row.special);
        EXPECT_STREQ(static_cast<const wchar_t*>(stored), row.stored);
    }
}

} // namespace
