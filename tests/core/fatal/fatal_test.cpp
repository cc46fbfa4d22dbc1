// Without a usable allocator the process shows the "KrsMem" error box and ends with exit code -1.
// Each case runs in a forked child; the child prints the recorded box on its way out.
#include "KRSTypes/KrsMem.h"
#include "krs_win.h"
#include "krstempl/KrsString.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

// This must run before the fatal call in each child, since the box can only be printed by a
// handler that is already registered. The output goes to stderr because that is the stream
// EXPECT_EXIT matches its pattern against.
void printBoxesAtExit() {
    (void)KrsWinMessageBoxes(); // the record outlives the handler registered after it
    std::atexit([] {
        for (const auto& box : KrsWinMessageBoxes())
            std::fprintf(stderr, "BOX caption=[%s] type=%#x text=[%s]\n", KrsWinToUtf8(box.caption).c_str(),
                         box.type, KrsWinToUtf8(box.text).c_str());
    });
}

// This is a regular expression, so the brackets and dots of the real text are escaped. It has to
// follow the fprintf format above, including the 0x that %#x writes.
constexpr const char* kKrsMemBox = "BOX caption=\\[KrsMem\\] type=0x52010 "
                                   "text=\\[krcore\\.DLL not loaded, program terminating\\.\\.\\.\\]";

TEST(FatalAllocatorDeathTest, NoKrcoreLoaded) {
    // The check runs in the parent, and the forked child inherits the same set of loaded modules.
    ASSERT_EQ(GetModuleHandleW(L"krcore.dll"), nullptr);
    // The parent sees only the low eight bits of the exit status, so -1 arrives as 255.
    EXPECT_EXIT(
        {
            printBoxesAtExit();
            KrsMem();
        },
        testing::ExitedWithCode(255), kKrsMemBox);
}

// The setup failures end with 3 or 4, which cannot be mistaken for the expected 255. _Exit also
// skips the atexit handler, so no box is printed for them.
TEST(FatalAllocatorDeathTest, KrcoreWithoutAllocatorExport) {
    EXPECT_EXIT(
        {
            printBoxesAtExit();
            if (!dlopen(KRS_FAKE_KRCORE_NO_ALLOCATOR_PATH, RTLD_NOW))
                std::_Exit(3);
            if (!GetModuleHandleW(L"krcore.dll"))
                std::_Exit(4);
            KrsMem();
        },
        testing::ExitedWithCode(255), kKrsMemBox);
}

// Here the export is found, but the pointer stored behind it is null. The result must be the same
// box as for a missing export.
TEST(FatalAllocatorDeathTest, KrcoreWithNullAllocator) {
    EXPECT_EXIT(
        {
            printBoxesAtExit();
            if (!dlopen(KRS_FAKE_KRCORE_NULL_ALLOCATOR_PATH, RTLD_NOW))
                std::_Exit(3);
            KrsMem();
        },
        testing::ExitedWithCode(255), kKrsMemBox);
}

// The file-and-line form of new needs the allocator too, so it ends in the KrsMem box without any
// direct call of KrsMem().
TEST(FatalAllocatorDeathTest, FileAndLineNewWithoutKrcore) {
    EXPECT_EXIT(
        {
            printBoxesAtExit();
            (void)new ("x.cpp", 1) char[4];
        },
        testing::ExitedWithCode(255), kKrsMemBox);
}

// The caption is krcore here, not KrsMem: the string fails on an import of its own before the
// allocator check can report.
TEST(FatalImportDeathTest, StringWithoutKrcore) {
    EXPECT_EXIT(
        {
            printBoxesAtExit();
            KrsStringW text(L"needs krcore");
        },
        testing::ExitedWithCode(255),
        "BOX caption=\\[krcore\\] type=0x52010 text=\\[krcore\\.DLL not loaded");
}

// The fake module exports only the error counter, so it counts as loaded, yet the ordinal the
// string needs is absent. The pattern skips the type and the start of the text with .* and names
// no ordinal.
TEST(FatalImportDeathTest, MissingExportOfLoadedKrcore) {
    EXPECT_EXIT(
        {
            printBoxesAtExit();
            if (!dlopen(KRS_FAKE_KRCORE_NO_ALLOCATOR_PATH, RTLD_NOW))
                std::_Exit(3);
            KrsStringW text(L"needs krcore");
        },
        testing::ExitedWithCode(255), "BOX caption=\\[krcore\\] .*does not export ordinal");
}

} // namespace
