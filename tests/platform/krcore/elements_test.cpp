// Element helpers of the containers, the string hash and the maps' node blocks.
#include "krcore_test_strings.h"
#include "krsWorkID.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using krcore_abi::KrsPlex;
using krcore_test::WString;

// Checks after each test that the memory is balanced: no block allocated since the fixture was
// made is still live, and the allocator has no new findings.
class KrcoreElements : public ::testing::Test {
protected:
    void SetUp() override { krcore_testing::ClearMemoryFindings(); }
    void TearDown() override {
        // Comes first so that a test that ended early cannot leave allocations failing for the
        // next one.
        krcore_testing::ClearAllocationFailures();
        EXPECT_EQ(checkpoint.LiveSinceMark(), 0u) << krcore_testing::LeakReport(mark);
        EXPECT_TRUE(checkpoint.NewFindings().empty());
    }
    // Taken when the fixture is constructed, before SetUp; it marks where the leak report starts.
    uint64_t mark = krcore_testing::MemoryMark();
    krcore_testing::MemoryCheckpoint checkpoint;
};

// One row for each element type. The size is in bytes while the functions count in elements, and
// construct may be null for a type without such a helper.
struct NumberHelpers {
    const char* what;
    size_t size;
    void (*construct)(void*, int);
    void (*copy)(void*, const void*, int);
    void (*destroy)(void*, int);
};

TEST_F(KrcoreElements, NumbersConstructAsZeroAndCopyExactlyCountElements) {
    // The 4-byte values share the copy helper of the ints. A work id takes 20 bytes, 16 for the
    // GUID and 4 for the sub-index.
    const NumberHelpers rows[] = {
        {"pointers", sizeof(void*), KrsConstructElements_Pointers, KrsCopyElements_Pointers,
         KrsDestructElements_Pointers},
        {"bytes", 1, KrsConstructElements_Bytes, KrsCopyElements_Bytes, KrsDestructElements_Bytes},
        {"ints", 4, KrsConstructElements_Ints, KrsCopyElements_Ints, KrsDestructElements_Ints},
        {"4-byte values", 4, KrsConstructElements_4ByteValues, KrsCopyElements_Ints,
         KrsDestructElements_4ByteValues},
        {"doubles", 8, KrsConstructElements_Doubles, KrsCopyElements_Doubles, KrsDestructElements_Doubles},
        {"work ids", 20, nullptr, KrsCopyElements_WorkIds, KrsDestructElements_WorkIds},
    };
    for (const NumberHelpers& row : rows) {
        SCOPED_TRACE(row.what);
        // Room for four elements of which three are constructed. For doubles that is 32 bytes:
        // bytes 0 to 23 must become zero, and byte 24 must still be 0xAB.
        std::vector<unsigned char> block(row.size * 4, 0xAB);
        if (row.construct) {
            // A zero count, a negative count and a null block must each be ignored without
            // touching memory.
            row.construct(block.data(), 0);
            row.construct(block.data(), -1);
            row.construct(nullptr, 3);
            EXPECT_EQ(block[0], 0xAB) << "count <= 0 does nothing";
            row.construct(block.data(), 3);
            for (size_t i = 0; i < row.size * 3; ++i)
                ASSERT_EQ(block[i], 0) << i;
            EXPECT_EQ(block[row.size * 3], 0xAB) << "the element after the count stays";
        }
        // The bytes run from 1 to at most 80, so none equals the 0xCD filling the destination, and
        // a byte that was not copied shows up.
        std::vector<unsigned char> source(row.size * 4);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<unsigned char>(i + 1);
        std::vector<unsigned char> destination(row.size * 4, 0xCD);
        row.copy(destination.data(), source.data(), -2);
        row.copy(destination.data(), nullptr, 2);
        EXPECT_EQ(destination[0], 0xCD);
        // Two of four elements are copied; the first byte of the third must keep its filling.
        row.copy(destination.data(), source.data(), 2);
        EXPECT_EQ(0, std::memcmp(destination.data(), source.data(), row.size * 2));
        EXPECT_EQ(destination[row.size * 2], 0xCD);
        row.destroy(destination.data(), 2);
        row.destroy(nullptr, 2);
    }
}

TEST_F(KrcoreElements, WorkIdsCopyWithTheirSubIndex) {
    krsWorkID ids[2];
    EXPECT_TRUE(ids[0].isNull());
    EXPECT_EQ(ids[0].subIndex, -1);
    krsWorkID source[2] = {krsWorkID(GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}}, 7),
                           krsWorkID(GUID{9, 0, 0, {}}, 2)};
    KrsCopyElements_WorkIds(ids, source, 2);
    EXPECT_EQ(ids[0], source[0]);
    EXPECT_EQ(ids[1], source[1]);
    EXPECT_EQ(ids[0].subIndex, 7);
    // The GUID is the same and only 7 against 8 differs.
    EXPECT_NE(ids[0], krsWorkID(source[0].guid, 8)) << "the sub-index counts for equality";
    // The conversion to GUID drops the sub-index.
    EXPECT_EQ(GUID(ids[1]), source[1].guid);
}

TEST_F(KrcoreElements, StringsConstructToTheSharedEmptyStringAndDestroyReleases) {
    krcore_abi::WStr strings[3];
    // Filled with garbage because construct must treat the memory as raw and never release what
    // seems to be there.
    std::memset(strings, 0xEE, sizeof strings);
    KrsConstructElements_StringsW(strings, 3);
    for (const auto& s : strings)
        EXPECT_EQ(s, *KrsStringW_Nil());
    // The empty strings all point to one shared value, so constructing them allocates nothing.
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);

    WString a(L"alpha"), b(L"beta");
    // These handles are borrowed from a and b, which still release them. The source array must
    // therefore not be destroyed here.
    krcore_abi::WStr source[3] = {*a.get(), *b.get(), *KrsStringW_Nil()};
    size_t before = checkpoint.LiveSinceMark();
    KrsCopyElements_StringsW(strings, source, 3);
    EXPECT_STREQ(strings[0], L"alpha");
    EXPECT_STREQ(strings[1], L"beta");
    EXPECT_EQ(strings[2], *KrsStringW_Nil());
    EXPECT_NE(strings[0], source[0]) << "copies own their texts";
    // Two allocations for three strings: alpha and beta get their own copies, and the empty one
    // stays the shared value.
    EXPECT_EQ(checkpoint.LiveSinceMark(), before + 2);

    KrsCopyElements_StringsW(strings, source + 1, 1); // assignment releases the old text
    EXPECT_STREQ(strings[0], L"beta");
    // The total is unchanged because one new copy of beta replaces the released alpha.
    EXPECT_EQ(checkpoint.LiveSinceMark(), before + 2);

    KrsDestructElements_StringsW(strings, 3);
    EXPECT_EQ(checkpoint.LiveSinceMark(), before);
    // A count of zero or less must do nothing, as the strings were already released by the call
    // above.
    KrsDestructElements_StringsW(strings, 0);
    KrsDestructElements_StringsW(strings, -3);

    krcore_abi::AStr narrow[2];
    KrsConstructElements_StringsA(narrow, 2);
    EXPECT_EQ(narrow[0], *KrsStringA_Nil());
    krcore_abi::AStr narrowSource[2];
    // The source elements are not constructed beforehand; this call makes each string in raw
    // memory. Unlike the wide source above, this array owns its texts and is destroyed at the end.
    KrsStringA_FromText(&narrowSource[0], "one");
    KrsStringA_FromText(&narrowSource[1], "two");
    KrsCopyElements_StringsA(narrow, narrowSource, 2);
    EXPECT_STREQ(narrow[1], "two");
    KrsDestructElements_StringsA(narrow, 2);
    KrsDestructElements_StringsA(narrowSource, 2);
    EXPECT_EQ(checkpoint.LiveSinceMark(), before);
}

TEST_F(KrcoreElements, TextHashDependsOnTheCharactersOnly) {
    EXPECT_EQ(KrsHashKey_Text(nullptr), 0u);
    EXPECT_EQ(KrsHashKey_Text(L""), 0u);
    EXPECT_EQ(KrsHashKey_Text(L"a"), 97u);
    // Each step multiplies the hash so far by 33 and adds the character: 0 * 33 + 97 = 97 for a,
    // then 97 * 33 + 98 = 3299 for b. The order counts, as ba gives 98 * 33 + 97 = 3331.
    EXPECT_EQ(KrsHashKey_Text(L"ab"), 97u * 33 + 98);
    WString s(L"Layer 0");
    std::wstring other = L"Layer 0";
    // The two texts are equal but lie in different buffers, so a hash of the address would fail
    // here.
    EXPECT_EQ(KrsHashKey_Text(s.data()), KrsHashKey_Text(other.c_str()));
    EXPECT_NE(KrsHashKey_Text(L"Layer 0"), KrsHashKey_Text(L"Layer 1"));
    EXPECT_NE(KrsHashKey_Text(L"ab"), KrsHashKey_Text(L"ba"));
}

TEST_F(KrcoreElements, NodeBlocksLinkInFrontAndFreeAsAChain) {
    KrsPlex* head = nullptr;
    KrsPlex* first = KrsPlex_Create(&head, 4, 24);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(head, first);
    EXPECT_EQ(first->pNext, nullptr);
    // The newer block becomes the head and points to the older one, so the chain runs from newest
    // to oldest.
    KrsPlex* second = KrsPlex_Create(&head, 10, 16);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(head, second);
    EXPECT_EQ(second->pNext, first);

    auto live = checkpoint.LeaksSinceMark();
    ASSERT_EQ(live.size(), 2u);
    // Each block is an 8-byte header plus count times node size: 8 + 4 * 24 = 104 and 8 + 10 * 16
    // = 168 bytes.
    EXPECT_EQ(live[0].size, 8u + 4 * 24);
    EXPECT_EQ(live[1].size, 8u + 10 * 16);
    EXPECT_EQ(live[0].file, "krcore/plex");
    std::memset(reinterpret_cast<char*>(second) + 8, 0x5A, 10 * 16); // the node area is usable

    // Freeing starts at the head and follows pNext, so this one call releases both blocks.
    KrsPlex_FreeDataChain(head);
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
    KrsPlex_FreeDataChain(nullptr);
}

TEST_F(KrcoreElements, NodeBlocksRefuseBadRequests) {
    KrsPlex* head = nullptr;
    EXPECT_EQ(KrsPlex_Create(nullptr, 4, 4), nullptr);
    EXPECT_EQ(KrsPlex_Create(&head, 0, 4), nullptr);
    EXPECT_EQ(KrsPlex_Create(&head, 4, 0), nullptr);
    // In 32-bit arithmetic this product would wrap to 1 and ask for a tiny block. The request must
    // be refused instead.
    EXPECT_EQ(KrsPlex_Create(&head, 0xFFFFFFFFu, 0xFFFFFFFFu), nullptr);
    krcore_testing::FailAllAllocations(true);
    EXPECT_EQ(KrsPlex_Create(&head, 4, 4), nullptr);
    krcore_testing::ClearAllocationFailures();
    // No refused request may have changed the head, whether the arguments were bad or the
    // allocation failed.
    EXPECT_EQ(head, nullptr);
}

} // namespace
