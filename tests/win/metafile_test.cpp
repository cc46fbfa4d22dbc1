// Enhanced metafiles of the Windows stand-in: what a metafile device context records, the bytes of the
// closed metafile in the EMF layout, pens and brushes in its object table, and the file form.
#include "krs_win.h"
#include "krs_win_metafiles.h"
#include "winmetafile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// Reads a little-endian 32-bit value; four bytes must be present from `at` on. The top byte is
// widened to unsigned first, since 0x80 or more shifted left by 24 would not fit a signed int.
uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// Asks twice: a null buffer gives the size, then a buffer of that size is filled and the same
// count must come back.
std::vector<uint8_t> bitsOf(HENHMETAFILE metafile) {
    std::vector<uint8_t> bytes(GetEnhMetaFileBits(metafile, 0, nullptr));
    EXPECT_EQ(GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data()), bytes.size());
    return bytes;
}

TEST(EnhancedMetafiles, DrawingCallsBecomeRecordsBetweenTheHeaderAndTheEnd) {
    // The live count is compared as a difference, so metafiles held elsewhere in the process do
    // not disturb it.
    const int live = KrsWinLiveMetafiles();
    const RECT frame{-100, -200, 300, 400};
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, L"TEST");
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(SetMapMode(dc, MM_HIMETRIC), MM_TEXT);
    SetBkColor(dc, RGB(255, 255, 255));
    EXPECT_EQ(SaveDC(dc), 1);
    // CreatePen takes no device context, so CREATEPEN can enter the records only once the pen is
    // selected into `dc`.
    HPEN pen = CreatePen(PS_SOLID, 25, RGB(255, 0, 0));
    HGDIOBJ previous = SelectObject(dc, pen);
    EXPECT_NE(previous, nullptr);
    MoveToEx(dc, 10, 20, nullptr);
    LineTo(dc, 30, -40);
    EXPECT_TRUE(AngleArc(dc, 0, 0, 50, 270.0f, 90.0f));
    const POINT points[] = {{0, 0}, {5, 0}, {5, 5}};
    EXPECT_TRUE(Polyline(dc, points, 3));
    // Puts the stock pen back before the delete, because a selected object must not be deleted.
    // This gives the records SELECTOBJECT STOCK 7 and DELETEOBJECT 1.
    EXPECT_EQ(SelectObject(dc, previous), pen);
    EXPECT_TRUE(DeleteObject(pen));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    // The pen's deletion freed index 1 of the object table, so the brush is recorded under 1
    // again.
    SelectObject(dc, brush);
    EXPECT_TRUE(Polygon(dc, points, 3));
    RestoreDC(dc, -1);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    ASSERT_NE(metafile, nullptr);
    EXPECT_EQ(CloseEnhMetaFile(dc), nullptr) << "closed once";
    EXPECT_EQ(KrsWinMetafileRecords(metafile),
              (std::vector<std::wstring>{
                  L"HEADER frame (-100,-200)-(300,400) \"TEST\"", L"SETMAPMODE 3", L"SETBKCOLOR #FFFFFF",
                  L"SAVEDC", L"CREATEPEN 1 PS_SOLID 25 #FF0000", L"SELECTOBJECT 1", L"MOVETOEX 10 20",
                  L"LINETO 30 -40", L"ANGLEARC 0 0 50 270 90", L"POLYLINE 0,0 5,0 5,5",
                  L"SELECTOBJECT STOCK 7", L"DELETEOBJECT 1", L"CREATEBRUSH 1 SOLID #0000FF",
                  L"SELECTOBJECT 1", L"POLYGON 0,0 5,0 5,5", L"RESTOREDC -1", L"EOF"}));
    const std::vector<uint8_t> bytes = bitsOf(metafile);
    EXPECT_EQ(wordAt(bytes, 0), 1u);            // EMR_HEADER
    EXPECT_EQ(wordAt(bytes, 40), 0x464D4520u);  // " EMF"
    EXPECT_EQ(wordAt(bytes, 48), bytes.size()); // the whole size
    EXPECT_EQ(wordAt(bytes, 52), 17u);          // records, header and end included
    // Offset 8 holds the left bound. The arc sweeps from 270 to 360 degrees, x from 0 to 50, but
    // the box of its full circle counts: 0 - 50 = -50.
    EXPECT_EQ(wordAt(bytes, 8), static_cast<uint32_t>(-50)) << "bounds: the arc's box, device y down";
    // The end record takes 20 bytes, so its type stands 20 bytes before the end.
    EXPECT_EQ(wordAt(bytes, bytes.size() - 20), 14u); // EMR_EOF
    DeleteObject(brush);
    // A closed metafile counts as live until it is deleted; the second delete fails and leaves the
    // count alone.
    EXPECT_EQ(KrsWinLiveMetafiles(), live + 1);
    EXPECT_TRUE(DeleteEnhMetaFile(metafile));
    EXPECT_FALSE(DeleteEnhMetaFile(metafile));
    EXPECT_EQ(KrsWinLiveMetafiles(), live);
}

TEST(EnhancedMetafiles, CopiesAreWrittenToFilesInTheSameLayout) {
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 100, 100);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    // The process id keeps test processes running side by side from sharing a file.
    const std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) / ("krs_metafile_" + std::to_string(::getpid()) + ".emf");
    HENHMETAFILE copy = CopyEnhMetaFileW(metafile, file.wstring().c_str());
    ASSERT_NE(copy, nullptr);
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    EXPECT_EQ(written, bitsOf(metafile));
    EXPECT_EQ(KrsWinMetafileRecords(written).back(), L"EOF");
    // Four bytes less leave the end record incomplete, so the list closes with TRUNCATED instead
    // of EOF.
    std::vector<uint8_t> cut(written.begin(), written.end() - 4);
    EXPECT_EQ(KrsWinMetafileRecords(cut).back(), L"TRUNCATED");
    std::filesystem::remove(file);
    DeleteEnhMetaFile(copy);
    DeleteEnhMetaFile(metafile);
    EXPECT_EQ(GetEnhMetaFileBits(metafile, 0, nullptr), 0u);
}

} // namespace
