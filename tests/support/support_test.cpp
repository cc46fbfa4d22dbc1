/*
 * Checks the journal comparisons and the reference count reader on small inputs whose answers are
 * known, including sequences that must not match.
 */
#include "support/call_journal.h"
#include "support/ref_count.h"

namespace {

struct Counted {
    uint32_t refs = 1;
    uint32_t AddRef() { return ++refs; }
    uint32_t Release() { return --refs; }
};

TEST(CallJournal, ComparesWholeSequenceAndOrderedSubsequence) {
    krs::test::CallJournal j;
    j.record("a");
    j.record("b");
    j.record("c");
    EXPECT_JOURNAL(j, {"a", "b", "c"});
    EXPECT_JOURNAL_IN_ORDER(j, {"a", "c"});
    EXPECT_FALSE(krs::test::journalContainsInOrder(j.entries(), {"c", "a"}));
    EXPECT_FALSE(krs::test::journalEquals(j.entries(), {"a", "b"}));
}

// From 3, AddRef goes to 4 and Release answers 3, leaving the object as it was.
TEST(RefCount, ReadsWithoutChanging) {
    Counted c;
    c.refs = 3;
    EXPECT_REFCOUNT(&c, 3);
    EXPECT_EQ(c.refs, 3u);
}

} // namespace
