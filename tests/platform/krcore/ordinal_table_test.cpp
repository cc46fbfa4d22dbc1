// Modules bind krcore by ordinal only; the 64-bit and the 32-bit builds use different numbers.
#include "krcore_testing.h"

#include "krs_win.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

extern "C" const KrsOrdinalExport krsOrdinalExports[];

namespace {

constexpr bool k32Bit = sizeof(void*) == 4;

uint32_t currentColumn(const KrcoreExportColumns& e) {
    return k32Bit ? e.x86 : e.x64;
}
uint32_t otherColumn(const KrcoreExportColumns& e) {
    return k32Bit ? e.x64 : e.x86;
}

bool isFourByteAlias(const std::string& name) {
    return name.find("4ByteValues") != std::string::npos;
}

// Data exports as this program sees them by name. A program that uses them directly may hold
// its own copy of the data (the dynamic linker's copy relocation), and krcore then uses that copy
// too; the ordinal must lead to the same one.
const std::map<std::string, const void*>& programData() {
    static const std::map<std::string, const void*> data = {{"gpKrsMem", &gpKrsMem},
                                                            {"gnKrsErrorCount", &gnKrsErrorCount},
                                                            {"gnKrsWarningCount", &gnKrsWarningCount},
                                                            {"gKrsResourceLanguage", &gKrsResourceLanguage}};
    return data;
}

HMODULE krcoreModule() {
    return GetModuleHandleW(L"krcore.dll");
}

TEST(KrcoreOrdinals, CurrentColumnResolvesToTheNamedExport) {
    HMODULE h = krcoreModule();
    ASSERT_NE(h, nullptr);
    int count = 0;
    for (const KrcoreExportColumns* e = krcoreExportColumns; e->name; ++e, ++count) {
        SCOPED_TRACE(e->name);
        const void* byOrdinal =
            reinterpret_cast<const void*>(GetProcAddress(h, MAKEINTRESOURCEA(currentColumn(*e))));
        const void* byName =
            e->data ? programData().at(e->name) : reinterpret_cast<const void*>(GetProcAddress(h, e->name));
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byOrdinal, byName);
    }
    EXPECT_EQ(count, 56); // every export of the binary interface
}

TEST(KrcoreOrdinals, DataExportsResolveToTheDataAddress) {
    HMODULE h = krcoreModule();
    auto* memory = reinterpret_cast<krcore_abi::IKrsMem**>(GetProcAddress(h, MAKEINTRESOURCEA(552)));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(*memory, krcore_testing::MemoryObject());
    EXPECT_EQ(
        reinterpret_cast<int32_t*>(GetProcAddress(h, MAKEINTRESOURCEA(krcore_abi::kErrorCount.current()))),
        &gnKrsErrorCount);
    EXPECT_EQ(
        reinterpret_cast<int32_t*>(GetProcAddress(h, MAKEINTRESOURCEA(krcore_abi::kWarningCount.current()))),
        &gnKrsWarningCount);
}

// The published table holds exactly the current column: one entry per distinct number.
TEST(KrcoreOrdinals, TableHoldsTheCurrentColumnOnce) {
    std::set<uint32_t> expected;
    for (const KrcoreExportColumns* e = krcoreExportColumns; e->name; ++e)
        expected.insert(currentColumn(*e));
    std::multiset<uint32_t> published;
    for (const KrsOrdinalExport* e = krsOrdinalExports; e->ordinal; ++e) {
        EXPECT_NE(e->address, nullptr) << e->ordinal;
        published.insert(e->ordinal);
    }
    EXPECT_EQ(std::set<uint32_t>(published.begin(), published.end()), expected);
    EXPECT_EQ(published.size(), expected.size()) << "an ordinal is published twice";
    EXPECT_EQ(GetProcAddress(krcoreModule(), MAKEINTRESOURCEA(999)), nullptr);
}

// Both columns: numbers are within 1..65535 and distinct, except that in the 32-bit column the
// 4-byte value helpers are the pointer-sized ones; the string members, node blocks and the
// string hash are 6 lower in the 32-bit column, and the 32-bit element helpers take 1..21.
TEST(KrcoreOrdinals, BothColumnsAreWellFormed) {
    std::map<uint32_t, std::string> x64, x86;
    for (const KrcoreExportColumns* e = krcoreExportColumns; e->name; ++e) {
        std::string name = e->name;
        SCOPED_TRACE(name);
        EXPECT_GE(e->x64, 1u);
        EXPECT_LE(e->x64, 0xFFFFu);
        EXPECT_GE(e->x86, 1u);
        EXPECT_LE(e->x86, 0xFFFFu);
        EXPECT_TRUE(x64.emplace(e->x64, name).second) << "x64 " << e->x64 << " also " << x64[e->x64];
        if (!x86.emplace(e->x86, name).second) {
            std::string other = x86[e->x86];
            EXPECT_TRUE(isFourByteAlias(name) || isFourByteAlias(other))
                << "x86 " << e->x86 << " also " << other;
        }
        bool element = name.rfind("KrsConstructElements", 0) == 0 || name.rfind("KrsCopyElements", 0) == 0 ||
                       name.rfind("KrsDestructElements", 0) == 0;
        if (element) {
            EXPECT_LE(e->x86, 21u);
        } else if (!e->data) {
            EXPECT_EQ(e->x86 + 6, e->x64);
        }
        EXPECT_NE(otherColumn(*e), 0u);
    }
    for (uint32_t n = 1; n <= 21; ++n)
        EXPECT_TRUE(x86.count(n)) << "x86 element helper number " << n << " unused";
}

} // namespace
