// The extended properties of geometries: entries by id class, look-ups from the last entry, deep
// copies and matching.
#include "KrGeomExtendedProp.h"
#include "krcore_testing.h"

#include <gtest/gtest.h>

namespace {

// A default entry answers its typed getters although it holds nothing: 0 for the integer, and a
// null pointer, not an empty string, for the text. Code that reads text has to expect that null.
TEST(KrGeomExtendedProp, NewEntryIsEmpty) {
    KrGeomExtendedProp e;
    EXPECT_EQ(e.id(), -1);
    EXPECT_TRUE(e.isEmpty());
    EXPECT_EQ(e.intValue(), 0);
    EXPECT_EQ(e.stringValue(), nullptr);
}

// Each row tries all four setters with one id on a fresh array, so a refused setter that still
// appended an entry would show in the size. For 514 setRProperty alone returns true and the size
// ends at 1. The class can't be told from the neighbours of an id: 264 and 266 take integers,
// while 265 between them takes nothing, as does 0.
TEST(KrGeomExtendedProp, IdsTakeOnlyValuesOfTheirClass) {
    const struct {
        int32_t id;
        KrGeomPropValueKind kind;
    } rows[] = {{256, KrGeomPropValueKind::Integer}, {259, KrGeomPropValueKind::Integer},
                {264, KrGeomPropValueKind::Integer}, {266, KrGeomPropValueKind::Integer},
                {269, KrGeomPropValueKind::Integer}, {514, KrGeomPropValueKind::Double},
                {523, KrGeomPropValueKind::Double},  {769, KrGeomPropValueKind::String},
                {777, KrGeomPropValueKind::String},  {1292, KrGeomPropValueKind::WorkId},
                {265, KrGeomPropValueKind::None},    {0, KrGeomPropValueKind::None}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        KrGeomExtendedPropArray props;
        EXPECT_EQ(props.setIProperty(row.id, 5), row.kind == KrGeomPropValueKind::Integer);
        EXPECT_EQ(props.setRProperty(row.id, 0.5), row.kind == KrGeomPropValueKind::Double);
        EXPECT_EQ(props.setSProperty(row.id, L"s"), row.kind == KrGeomPropValueKind::String);
        EXPECT_EQ(props.setWProperty(row.id, krsWorkID()), row.kind == KrGeomPropValueKind::WorkId);
        EXPECT_EQ(props.GetSize(), row.kind == KrGeomPropValueKind::None ? 0 : 1);
        EXPECT_EQ(props.hasProperty(row.id), row.kind != KrGeomPropValueKind::None);
    }
}

TEST(KrGeomExtendedPropArray, LookUpsFindTheLastEntryOfAnId) {
    // Add appends without looking for an entry of the same id, so the array ends up with 260, 261,
    // 260. The setters, in contrast, change the entry that is already there.
    KrGeomExtendedPropArray props;
    EXPECT_EQ(props.findProperty(260), -1);
    KrGeomExtendedProp first;
    first.setInt(260, 1);
    KrGeomExtendedProp other;
    other.setInt(261, 9);
    KrGeomExtendedProp second;
    second.setInt(260, 2);
    props.Add(first);
    props.Add(other);
    props.Add(second);
    // The later entry hides the earlier one: the index is 2 rather than 0, and the value read is 2
    // rather than 1.
    EXPECT_EQ(props.findProperty(260), 2);
    EXPECT_EQ(props.getIProperty(260), 2);
    EXPECT_TRUE(props.setIProperty(260, 3)); // changes the entry a look-up finds
    EXPECT_EQ(props[0].intValue(), 1);
    EXPECT_EQ(props[2].intValue(), 3);
    // Removal takes out both entries of 260, leaving just 261. Dropping the last one alone would
    // bring the hidden value 1 back into view.
    EXPECT_TRUE(props.removeProperty(260));
    EXPECT_EQ(props.GetSize(), 1);
    EXPECT_FALSE(props.hasProperty(260));
}

// The flags choose which properties are touched. Color goes from 1 to 5, the layer is added, and
// the line weight 30 is dropped because the source has none. The line type scale is missing from
// the source too, but its flag isn't passed, so 2.0 stays.
TEST(KrGeomExtendedPropArray, MatchTakesTheOthersValueOrDropsOwn) {
    KrGeomExtendedPropArray source;
    source.setIProperty(kKrGeomPropColor, 5);
    source.setSProperty(kKrGeomPropLayer, L"Walls");
    KrGeomExtendedPropArray target;
    target.setIProperty(kKrGeomPropLineWeight, 30);
    target.setIProperty(kKrGeomPropColor, 1);
    target.setRProperty(kKrGeomPropLineTypeScale, 2.0);
    target.matchProperties(source, kKrMatchColor | kKrMatchLineWeight | kKrMatchLayer);
    EXPECT_EQ(target.getIProperty(kKrGeomPropColor), 5);
    EXPECT_FALSE(target.hasProperty(kKrGeomPropLineWeight));
    EXPECT_STREQ(target.getSProperty(kKrGeomPropLayer), L"Walls");
    // Pointers are compared here, not text: the target has to hold its own string, or it would
    // depend on the lifetime of the source.
    EXPECT_NE(target.getSProperty(kKrGeomPropLayer), source.getSProperty(kKrGeomPropLayer));
    EXPECT_DOUBLE_EQ(target.getRProperty(kKrGeomPropLineTypeScale), 2.0);
    // Source and target are the same array, so a match that dropped its own entry before reading
    // the other's would lose the color.
    target.matchProperties(target, 31);
    EXPECT_EQ(target.getIProperty(kKrGeomPropColor), 5);
}

TEST(KrGeomExtendedPropArray, CopiesAreDeepAndEqual) {
    // The mark is set before the inner scope opens, so that both arrays have been destroyed by the
    // time live allocations are counted.
    krcore_testing::MemoryCheckpoint checkpoint;
    {
        const GUID guid{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
        KrGeomExtendedPropArray props;
        props.setSProperty(kKrGeomPropLineTypeName, L"HIDDEN");
        props.setWProperty(kKrGeomPropObjectId, krsWorkID(guid, 2));
        KrGeomExtendedPropArray copy;
        copy = props;
        EXPECT_TRUE(copy == props);
        // The arrays compare equal while these pointers differ: equality looks at the values, and
        // each array owns its work id.
        EXPECT_NE(copy.getWProperty(kKrGeomPropObjectId), props.getWProperty(kKrGeomPropObjectId));
        copy.setSProperty(kKrGeomPropLineTypeName, L"DASHED");
        EXPECT_FALSE(copy == props);
        EXPECT_STREQ(props.getSProperty(kKrGeomPropLineTypeName), L"HIDDEN");
        // Assigning an entry to itself must keep its string. Releasing the old value before
        // copying the new one would read freed memory.
        KrGeomExtendedProp& self = props[0];
        props[0] = self;
        EXPECT_STREQ(props.getSProperty(kKrGeomPropLineTypeName), L"HIDDEN");
    }
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u) << krcore_testing::LeakReport(0);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

TEST(KrGeomExtendedPropArray, SetterWithoutMemoryLeavesNoEmptyEntry) {
    KrGeomExtendedPropArray props;
    props.SetSize(4); // room for the new entry: only the string's allocation fails
    props.SetSize(0);
    props.setIProperty(kKrGeomPropColor, 1);
    krcore_testing::FailAllAllocations(true);
    // The result is kept in a variable and checked only after failures are cleared, since the test
    // framework may itself need memory to report.
    const bool set = props.setSProperty(kKrGeomPropLayer, L"no memory");
    krcore_testing::ClearAllocationFailures();
    EXPECT_FALSE(set);
    // The one entry left is the color. The entry begun for the layer must be gone, or the array
    // would hold an id without its value.
    EXPECT_EQ(props.GetSize(), 1);
    EXPECT_FALSE(props.hasProperty(kKrGeomPropLayer));
}

} // namespace
