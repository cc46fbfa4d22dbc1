#include "windows.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

namespace {

TEST(IsBadReadPtr, NullSizeAndReadableMemory) {
    char stack[64] = {};
    std::vector<char> heap(3 * 4096 + 17);
    static const char constant[] = "text";
    EXPECT_TRUE(IsBadReadPtr(nullptr, 1));
    EXPECT_FALSE(IsBadReadPtr(nullptr, 0)); // size 0 is never bad, as on Windows
    EXPECT_FALSE(IsBadReadPtr(stack, sizeof stack));
    EXPECT_FALSE(IsBadReadPtr(heap.data(), heap.size()));
    EXPECT_FALSE(IsBadReadPtr(constant, sizeof constant));
    EXPECT_FALSE(IsBadReadPtr(reinterpret_cast<const void*>(&IsBadReadPtr), 1));
    EXPECT_TRUE(IsBadReadPtr(stack, UINTPTR_MAX)); // wraps around the address space
    EXPECT_TRUE(IsBadReadPtr(heap.data(), UINTPTR_MAX - reinterpret_cast<uintptr_t>(heap.data()))); // huge
}

TEST(IsBadReadPtr, UnmappedAndProtectedPages) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* mapped = mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    char* base = static_cast<char*>(mapped);
    EXPECT_FALSE(IsBadReadPtr(base, 3 * page));
    ASSERT_EQ(munmap(base + 2 * page, page), 0);
    ASSERT_EQ(mprotect(base + page, page, PROT_NONE), 0);

    struct Case {
        const char* what;
        const char* start;
        size_t size;
        bool bad;
    };
    const Case cases[] = {
        {"first page", base, page, false},
        {"last byte of the first page", base + page - 1, 1, false},
        {"into the protected page", base + page - 1, 2, true},
        {"protected page", base + page, 1, true},
        {"unmapped page", base + 2 * page, 1, true},
        {"over both", base, 3 * page, true},
        {"zero bytes of the unmapped page", base + 2 * page, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsBadReadPtr(c.start, c.size), c.bad ? TRUE : FALSE);
    }
    munmap(base, 2 * page);
}

} // namespace
