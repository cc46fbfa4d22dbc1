// Fixture of the host tests: a fresh host per test, and the host's call journal as a CallJournal.
#pragma once

#include "cadhost.h"
#include "host_api.h"
#include "krs_win.h"
#include "support/call_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krs::test {

class HostTest : public ::testing::Test {
protected:
    void SetUp() override { cadhost::reset(); }
    void TearDown() override { cadhost::reset(); }

    // The journal entries that begin with one of `prefixes` (all entries when none is given).
    static CallJournal hostJournal(const std::vector<std::string>& prefixes = {}) {
        CallJournal journal;
        for (const auto& entry : cadhost::journal()) {
            bool wanted = prefixes.empty();
            for (const auto& p : prefixes)
                wanted = wanted || entry.rfind(p, 0) == 0;
            if (wanted)
                journal.record(entry);
        }
        return journal;
    }
    // Sets a system variable that holds a short integer.
    static void SetShortVariable(const wchar_t* name, int value) {
        resbuf rb{};
        rb.restype = RTSHORT;
        rb.resval.rint = static_cast<short>(value);
        ASSERT_EQ(acedSetVar(name, &rb), RTNORM) << KrsWinToUtf8(name);
    }
};

} // namespace krs::test
