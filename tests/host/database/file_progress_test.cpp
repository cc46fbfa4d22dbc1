// Reading and saving a large drawing moves the host's progress meter in whole percents and takes it
// down again (the console shows it as a progress line); a small drawing shows nothing.
#include "db_fixture.h"

#include "cadhost_ui.h"

#include <functional>
#include <string>

namespace krs::test {
namespace {

using FileProgress = DbTest;

// The meter calls since `from`: the label shown, how many positions, and whether it was taken down.
struct Meter {
    std::string shown;
    size_t moves = 0;
    bool restored = false;
};
Meter meterSince(size_t from) {
    Meter meter;
    const auto& calls = cadhost::statusBarCalls();
    for (size_t i = from; i < calls.size(); ++i) {
        if (calls[i].rfind("meter(", 0) == 0)
            meter.shown = calls[i];
        meter.moves += calls[i].rfind("meterPos(", 0) == 0;
        meter.restored = calls[i] == "restore()";
    }
    return meter;
}

TEST_F(FileProgress, LargeDrawingsShowTheirProgressSmallOnesNothing) {
    for (int i = 0; i < 10; ++i)
        append(new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0)));
    std::string dwg, dxf;
    size_t from = cadhost::statusBarCalls().size();
    ASSERT_EQ(db->writeDwgBytes(dwg), Acad::eOk);
    ASSERT_EQ(db->writeDxfText(dxf), Acad::eOk);
    EXPECT_EQ(cadhost::statusBarCalls().size(), from);

    for (int i = 0; i < 2100; ++i)
        append(new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0)));
    struct Row {
        const char* what;
        std::function<Acad::ErrorStatus()> work;
        const char* label;
    };
    AcDbDatabase copy(false, true);
    const Row rows[] = {
        {"DWG saved", [&] { return db->writeDwgBytes(dwg); }, "meter(Saving the drawing, 0, 100)"},
        {"DXF saved", [&] { return db->writeDxfText(dxf); }, "meter(Saving the drawing, 0, 100)"},
        {"DWG read", [&] { return copy.readDwgBytes(dwg); }, "meter(Reading the drawing, 0, 100)"},
        {"DXF read", [&] { return copy.readDxfText(dxf); }, "meter(Reading the drawing, 0, 100)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        from = cadhost::statusBarCalls().size();
        ASSERT_EQ(row.work(), Acad::eOk);
        const Meter meter = meterSince(from);
        EXPECT_EQ(meter.shown, row.label);
        EXPECT_GE(meter.moves, 90u); // whole percents, each once
        EXPECT_LE(meter.moves, 101u);
        EXPECT_TRUE(meter.restored);
    }
}

} // namespace
} // namespace krs::test
