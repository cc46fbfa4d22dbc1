// A journal of calls in the order they happen, for tests of ordered behaviour (reactors, sinks,
// command stacks). Stand-ins and fakes record one entry per call; tests compare the whole
// sequence, or look for an ordered subsequence, and get a readable difference on failure.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krs::test {

class CallJournal {
public:
    void record(std::string entry) { entries_.push_back(std::move(entry)); }
    void clear() { entries_.clear(); }
    const std::vector<std::string>& entries() const { return entries_; }
    size_t count(const std::string& entry) const {
        size_t n = 0;
        for (const auto& e : entries_)
            n += e == entry;
        return n;
    }

private:
    std::vector<std::string> entries_;
};

inline std::string describe(const std::vector<std::string>& entries) {
    std::string out;
    for (size_t i = 0; i < entries.size(); ++i)
        out += "  [" + std::to_string(i) + "] " + entries[i] + "\n";
    return out.empty() ? "  (none)\n" : out;
}

// The journal holds exactly `expected`, in that order.
inline ::testing::AssertionResult journalEquals(const std::vector<std::string>& actual,
                                                const std::vector<std::string>& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected:\n"
                                         << describe(expected) << "actual:\n"
                                         << describe(actual);
}

// `expected` appears in the journal in that order, other entries may stand between.
inline ::testing::AssertionResult journalContainsInOrder(const std::vector<std::string>& actual,
                                                         const std::vector<std::string>& expected) {
    size_t next = 0;
    for (const auto& e : actual)
        if (next < expected.size() && e == expected[next])
            ++next;
    if (next == expected.size())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing from [" << next << "] on; expected in order:\n"
                                         << describe(expected) << "actual:\n"
                                         << describe(actual);
}

} // namespace krs::test

#define EXPECT_JOURNAL(journal, ...) EXPECT_TRUE(::krs::test::journalEquals((journal).entries(), __VA_ARGS__))
#define EXPECT_JOURNAL_IN_ORDER(journal, ...)                                                                \
    EXPECT_TRUE(::krs::test::journalContainsInOrder((journal).entries(), __VA_ARGS__))
