#include "windows.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

size_t pageSize() {
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Four pages: readable, readable, protected (PROT_NONE), unmapped; the fifth is mapped again, so
// the unmapped page is a hole between two mappings.
class ProbedMapping {
public:
    ProbedMapping() {
        void* mapped = mmap(nullptr, 5 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return;
        base_ = static_cast<char*>(mapped);
        ok_ = mprotect(base_ + 2 * page_, page_, PROT_NONE) == 0 && munmap(base_ + 3 * page_, page_) == 0;
    }
    ~ProbedMapping() {
        if (base_) {
            munmap(base_, 3 * page_);
            munmap(base_ + 4 * page_, page_);
        }
    }
    bool ok() const { return ok_; }
    const char* readable() const { return base_; }
    const char* protectedPage() const { return base_ + 2 * page_; }
    const char* unmappedPage() const { return base_ + 3 * page_; }
    const char* afterHole() const { return base_ + 4 * page_; }
    size_t page() const { return page_; }

private:
    size_t page_ = pageSize();
    char* base_ = nullptr;
    bool ok_ = false;
};

struct ProbeCase {
    const char* what;
    const void* start;
    UINT_PTR size;
    BOOL bad;
};

std::vector<ProbeCase> casesOver(const ProbedMapping& m) {
    const size_t page = m.page();
    return {
        {"null with a positive count", nullptr, 1, TRUE},
        {"null with a count of 8", nullptr, 8, TRUE},
        {"null with no count", nullptr, 0, FALSE}, // a size of 0 is never bad, as on Windows
        {"one byte", m.readable(), 1, FALSE},
        {"eight bytes", m.readable() + 100, 8, FALSE},
        {"the last byte of the first page", m.readable() + page - 1, 1, FALSE},
        {"across the first page boundary", m.readable() + page - 4, 8, FALSE},
        {"both readable pages exactly", m.readable(), 2 * page, FALSE},
        {"up to the last readable byte", m.readable() + 1, 2 * page - 1, FALSE},
        {"one byte into the protected page", m.readable() + 2 * page - 1, 2, TRUE},
        {"the protected page", m.protectedPage(), 1, TRUE},
        {"inside the protected page", m.protectedPage() + 17, 8, TRUE},
        {"the unmapped page", m.unmappedPage(), 1, TRUE},
        {"the last byte of the unmapped page", m.unmappedPage() + page - 1, 1, TRUE},
        {"from the protected page's end into the hole", m.protectedPage() + page - 1, 2, TRUE},
        {"all five pages", m.readable(), 5 * page, TRUE},
        {"over the hole into the next mapping", m.unmappedPage() + page - 1, 2, TRUE},
        {"the mapping after the hole", m.afterHole(), page, FALSE},
        {"zero bytes of the unmapped page", m.unmappedPage(), 0, FALSE},
    };
}

// Each case through the header's probe (which reads short ranges in the caller on x86-64) and
// through the stand-in's whole probe.
void expectCases(const std::vector<ProbeCase>& cases) {
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsBadReadPtr(c.start, c.size), c.bad);
        EXPECT_EQ(KrsWinProbeRange(c.start, c.size), c.bad);
    }
}

TEST(IsBadReadPtr, ReadableUnmappedAndProtectedRanges) {
    ProbedMapping m;
    ASSERT_TRUE(m.ok());
    expectCases(casesOver(m));
}

TEST(IsBadReadPtr, StackHeapCodeAndConstants) {
    char stack[64] = {};
    std::vector<char> heap(3 * pageSize() + 17);
    static const char constant[] = "text";
    EXPECT_FALSE(IsBadReadPtr(stack, sizeof stack));
    EXPECT_FALSE(IsBadReadPtr(heap.data(), heap.size()));
    EXPECT_FALSE(IsBadReadPtr(constant, sizeof constant));
    EXPECT_FALSE(IsBadReadPtr(reinterpret_cast<const void*>(&IsBadReadPtr), 1));
}

TEST(IsBadReadPtr, RangesThatWrapOrReachTheTopAreRefused) {
    char stack[8] = {};
    EXPECT_TRUE(IsBadReadPtr(stack, UINTPTR_MAX)); // wraps around the address space
    const auto address = reinterpret_cast<uintptr_t>(stack);
    EXPECT_TRUE(IsBadReadPtr(stack, UINTPTR_MAX - address + 1)); // up to the very last byte
    EXPECT_TRUE(IsBadReadPtr(reinterpret_cast<const void*>(UINTPTR_MAX), 1));
    // The kernel's half of the address space (a general protection fault on x86-64).
    EXPECT_TRUE(IsBadReadPtr(reinterpret_cast<const void*>(UINTPTR_MAX - 4096), 8));
}

TEST(IsBadReadPtr, AnswersAPageUnmappedAfterAnEarlierProbe) {
    const size_t page = pageSize();
    void* mapped = mmap(nullptr, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    EXPECT_FALSE(IsBadReadPtr(mapped, 8));
    ASSERT_EQ(munmap(mapped, page), 0);
    EXPECT_TRUE(IsBadReadPtr(mapped, 8));
}

TEST(IsBadReadPtr, ProbesFromOtherThreadsAtTheSameTime) {
    ProbedMapping m;
    ASSERT_TRUE(m.ok());
    const auto cases = casesOver(m);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 200; ++round)
                for (const ProbeCase& c : cases)
                    if (IsBadReadPtr(c.start, c.size) != c.bad)
                        ++wrong;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    expectCases(cases); // and this thread still probes correctly afterwards
}

// A fault that is not the probe's own read takes its usual course: the process ends by the signal,
// or, under AddressSanitizer, with its report.
TEST(IsBadReadPtrDeathTest, OtherFaultsEndTheProcessAsBefore) {
    ProbedMapping m;
    ASSERT_TRUE(m.ok());
    ASSERT_TRUE(IsBadReadPtr(m.unmappedPage(), 1)); // the probe's handler is in place
    const volatile char* unmapped = m.unmappedPage();
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_DEATH((void)*unmapped, "AddressSanitizer: SEGV");
#else
    EXPECT_EXIT((void)*unmapped, testing::KilledBySignal(SIGSEGV), "");
#endif
}

TEST(IsBadReadPtrDeathTest, ASentSegvEndsTheProcessAsBefore) {
    ProbedMapping m;
    ASSERT_TRUE(m.ok());
    ASSERT_TRUE(IsBadReadPtr(m.protectedPage(), 1));
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_DEATH(raise(SIGSEGV), "AddressSanitizer");
#else
    EXPECT_EXIT(raise(SIGSEGV), testing::KilledBySignal(SIGSEGV), "");
#endif
}

} // namespace
