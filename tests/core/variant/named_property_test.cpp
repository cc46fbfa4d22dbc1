// Named property values and their lists.
#include "KrsGeometryInternal/KrsNamedProperty.h"
#include "krcore_testing.h"
#include "support/assertion_report.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

namespace {

class NamedProperties : public ::testing::Test {
protected:
    // The monitor is shared by the whole program, so it is emptied first; otherwise reports from
    // an earlier test would be counted here.
    void SetUp() override { krs::test::loadTimeMonitor().Clear(); }
};

// Kind 4 is the number kind, the same one the double constructor gives. A new value is therefore
// already a number, and -0.12345 marks it as not yet set.
TEST_F(NamedProperties, NewValueCarriesTheUnsetNumber) {
    KrsPropertyValue v;
    EXPECT_EQ(v.m_kind, 4);
    EXPECT_DOUBLE_EQ(v.m_number, -0.12345);
    EXPECT_TRUE(v.m_text.IsEmpty());
    EXPECT_EQ(v.m_point, KrGePoint3d(0, 0, 0));
    EXPECT_EQ(v.m_vector, KrGeVector3d(0, 0, 0));
    KrsNamedProperty p;
    EXPECT_EQ(p.m_word, 0);
    EXPECT_TRUE(p.m_name.IsEmpty());
    EXPECT_EQ(p.m_value.m_kind, 4);
}

TEST_F(NamedProperties, SettersChooseTheKind) {
    KrsNamedProperty number(L"OldScale", 2.5);
    EXPECT_EQ(number.m_name, L"OldScale");
    EXPECT_EQ(number.m_value.m_kind, 4);
    EXPECT_DOUBLE_EQ(number.m_value.m_number, 2.5);
    KrsNamedProperty text(L"OldClass", L"Wall");
    EXPECT_EQ(text.m_value.m_kind, 16);
    EXPECT_EQ(text.m_value.m_text, L"Wall");
    // Setting a text changes the kind to 16 but leaves the number member at its unset mark.
    EXPECT_DOUBLE_EQ(text.m_value.m_number, -0.12345);
}

TEST_F(NamedProperties, NullNameIsReportedAndStoredEmpty) {
    // The report counted below exists only while assertions are on, so the test stops here if they
    // are off.
    ASSERT_TRUE(krsAssertionsOn());
    KrsNamedProperty p(L"x", 1.0);
    // Cleared again so that the single report expected below can only come from setName.
    krs::test::loadTimeMonitor().Clear();
    p.setName(nullptr);
    EXPECT_TRUE(p.m_name.IsEmpty());
    const auto reports = krs::test::loadTimeMonitor().Records();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(
        reports[0].text.starts_with(krs::test::AssertionReportStart("(name)", "KrsGeometryInternal")));
}

TEST_F(NamedProperties, CopiesCarryValueWordAndName) {
    KrsNamedProperty p(L"Feature", L"Axis");
    // The members lie side by side rather than sharing storage: setPoint switches the kind to 32,
    // yet the earlier text "Axis" remains, and a copy has to carry it too.
    p.m_value.setPoint(KrGePoint3d(1, 2, 3));
    p.m_word = 77;
    KrsNamedProperty copy(p);
    EXPECT_EQ(copy.m_name, L"Feature");
    EXPECT_EQ(copy.m_word, 77);
    EXPECT_EQ(copy.m_value.m_kind, 32);
    EXPECT_EQ(copy.m_value.m_point, KrGePoint3d(1, 2, 3));
    EXPECT_EQ(copy.m_value.m_text, L"Axis");
    // Assigning through a reference to itself must keep the strings; releasing them before reading
    // the source would lose both.
    KrsNamedProperty& same = copy;
    copy = same;
    EXPECT_EQ(copy.m_name, L"Feature");
    EXPECT_EQ(copy.m_value.m_text, L"Axis");
}

// Of two entries with the same name the later one wins: "Scale" was added with 1.0 and then 2.0,
// and 2.0 is returned. Names match exactly, case included, and neither a prefix, an empty name nor
// null finds anything.
TEST_F(NamedProperties, LookUpRules) {
    KrsNamedPropertyList list;
    EXPECT_EQ(list.Add(KrsNamedProperty(L"Scale", 1.0)), 0);
    EXPECT_EQ(list.Add(KrsNamedProperty(L"newobject", 5.0)), 1);
    EXPECT_EQ(list.Add(KrsNamedProperty(L"Scale", 2.0)), 2);

    const struct {
        const wchar_t* name;
        bool found;
        double number;
    } rows[] = {{L"Scale", true, 2.0}, {L"scale", false, 9.0}, {L"newobject", true, 5.0},
                {L"", false, 9.0},     {L"Scal", false, 9.0},  {nullptr, false, 9.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name ? row.name : L"(null)");
        KrsNamedProperty out(L"before", 9.0);
        // The word tells the two outcomes apart: a hit copies the entry's 0 over it, while a miss
        // empties the name, sets the kind to 0 and leaves the 3 and the number 9.0.
        out.m_word = 3;
        EXPECT_EQ(list.GetProperty(row.name, out), row.found);
        EXPECT_DOUBLE_EQ(out.m_value.m_number, row.number);
        if (row.found) {
            EXPECT_EQ(out.m_name, row.name);
            EXPECT_EQ(out.m_value.m_kind, 4);
            EXPECT_EQ(out.m_word, 0);
        } else {
            EXPECT_TRUE(out.m_name.IsEmpty());
            EXPECT_EQ(out.m_value.m_kind, 0);
            EXPECT_EQ(out.m_word, 3);
        }
    }
}

TEST_F(NamedProperties, EmptyListFindsNothingAndLeavesTheNumber) {
    KrsNamedPropertyList list;
    KrsNamedProperty out(L"kept?", 42.0);
    EXPECT_FALSE(list.GetProperty(L"Scale", out));
    EXPECT_TRUE(out.m_name.IsEmpty());
    EXPECT_EQ(out.m_value.m_kind, 0);
    EXPECT_DOUBLE_EQ(out.m_value.m_number, 42.0);
}

// The record to fill may alias the list. In the second call even the searched name belongs to the
// record being filled, so clearing that record before the search would empty the name being looked
// for.
TEST_F(NamedProperties, OutRecordMayBeAnEntryOfTheList) {
    KrsNamedPropertyList list;
    list.Add(KrsNamedProperty(L"A", 1.0));
    list.Add(KrsNamedProperty(L"B", 2.0));
    KrsNamedProperty& first = list.entries()[0];
    EXPECT_TRUE(list.GetProperty(L"B", first));
    EXPECT_EQ(list.GetAt(0).m_name, L"B");
    EXPECT_TRUE(list.GetProperty(static_cast<const wchar_t*>(list.GetAt(1).m_name), list.entries()[1]));
    EXPECT_EQ(list.GetAt(1).m_name, L"B");
}

TEST_F(NamedProperties, HeapRecordUsesItsClassPositionAndListFreesEverything) {
    krcore_testing::MemoryCheckpoint checkpoint;
    auto* p = new KrsNamedProperty(L"heap", 1.0);
    bool tagged = false;
    // The scan accepts other live blocks besides the record. The expected line is the position
    // recorded for the class in its header, so moving that code means changing 167 here.
    for (const auto& b : checkpoint.LeaksSinceMark())
        tagged |= b.file == "KrsGeometryInternal" && b.line == 167 && b.flag == 0;
    EXPECT_TRUE(tagged);
    delete p;
    {
        // The inner scope destroys the list before the live blocks are counted.
        KrsNamedPropertyList list;
        for (int i = 0; i < 30; ++i)
            list.Add(KrsNamedProperty(L"name", L"a text value"));
    }
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u) << krcore_testing::LeakReport(0);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

} // namespace
