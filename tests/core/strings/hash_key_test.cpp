// Hash values by key type.
#include "krstempl/KrsElements.h"
#include "krstempl/KrsWorkIdElements.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Compares KrsHashKey with fixed results for integers, GUIDs and pointers, and with related hashes
// for strings and work ids. The key type is written as an explicit template argument because it
// selects the hash: one value may hash differently by reference and by value.
TEST(HashKey, ObjectIdsOfEightBytes) {
    // The rows fit key * 4096 + 150889 in signed 64-bit arithmetic, then the remainder by 714025.
    // For -37 that is -151552 + 150889 = -663, and the negative remainder wraps when stored
    // unsigned. For 2^52 the product is 2^64, which wraps to 0 and leaves 150889.
    const struct {
        int64_t key;
        uint32_t hash;
    } rows[] = {
        {0, 150889u},          {1, 150889u + 4096u},
        {-1, 150889u - 4096u}, {-37, static_cast<uint32_t>(0x100000000LL - 663)},
        {714025, 150889u},     {int64_t{1} << 52, 150889u},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(KrsHashKey<__int64>(row.key), row.hash);
        EXPECT_EQ(KrsHashKey<long long>(row.key), row.hash);
    }
}

TEST(HashKey, Guids) {
    // The two 8-byte halves are hashed separately and XORed, so equal halves cancel: the zero GUID
    // gives 0.
    EXPECT_EQ(KrsHashKey<const GUID&>(GUID{}), 150889u ^ 150889u);
    GUID firstHalfOne{};
    firstHalfOne.Data1 = 1; // bytes 0..7 read 1 as a little-endian 64-bit integer
    EXPECT_EQ(KrsHashKey<const GUID&>(firstHalfOne), (150889u + 4096u) ^ 150889u);
    EXPECT_EQ(KrsHashKey<GUID>(firstHalfOne), KrsHashKey<const GUID&>(firstHalfOne));
}

TEST(HashKey, ShortKeysAreZeroExtended) {
    // The bits of -1 are 0xFFFF; sign extension would give 0xFFFFFFFF instead of 65535.
    EXPECT_EQ(KrsHashKey<short>(-1), 65535u);
    EXPECT_EQ(KrsHashKey<short>(7), 7u);
    EXPECT_EQ(KrsHashKey<unsigned short>(65535), 65535u);
}

TEST(HashKey, PointersAndIntsHashToTheirLow32Bits) {
    EXPECT_EQ(KrsHashKey<int>(-2), 0xFFFFFFFEu);
    EXPECT_EQ(KrsHashKey<const void*>(reinterpret_cast<const void*>(0x1234)), 0x1234u);
}

TEST(HashKey, PointerHalvesFoldOn64BitBuilds) {
    const auto* p = reinterpret_cast<const void*>(static_cast<uintptr_t>(0x12345678u));
    EXPECT_EQ(krs::elements::hashPointerHalves(p), 0x12345678u);
#if INTPTR_MAX > INT32_MAX
    // The upper half 0x0000000F and the lower half 0x000000F0 combine to 0xFF; dropping the upper
    // half would give 0xF0.
    const auto* high = reinterpret_cast<const void*>(static_cast<uintptr_t>(0x0000000F000000F0ull));
    EXPECT_EQ(krs::elements::hashPointerHalves(high), 0xFFu);
#endif
}

TEST(HashKey, StringKeysHashLikeTheirText) {
    KrsStringW s(L"Layer 0");
    const wchar_t* text = L"Layer 0";
    EXPECT_EQ(KrsHashKey<const KrsStringW&>(s), KrsHashKey<const wchar_t*>(text));
    EXPECT_EQ(KrsHashKey<KrsStringW>(s), KrsHashKey<const wchar_t*>(text));
    EXPECT_NE(KrsHashKey<const wchar_t*>(L"Layer 1"), KrsHashKey<const wchar_t*>(text));
}

TEST(HashKey, WorkIdsByReferenceAndByValue) {
    krsWorkID id(GUID{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}}, 3);
    uint32_t w[4];
    // Copying the bytes reads the GUID as four 32-bit words without aliasing it through a pointer
    // of another type.
    std::memcpy(w, &id.guid, sizeof w);
    EXPECT_EQ(KrsHashKey<const krsWorkID&>(id), w[0] ^ w[1] ^ w[2] ^ w[3]);
    // By value only the first word counts, which is Data1; by reference all four words are XORed.
    EXPECT_EQ(KrsHashKey<krsWorkID>(id), 0x01020304u);
}

} // namespace
