// An application's entity class (HostDrawingModule, registered with newAcRxClass) is drawn by the host
// through its own overrides: its world drawing, its traits set and given back, a nested drawable of its
// own; its viewport drawing where it asks for one; again after the drawing is saved and read; as a proxy
// once its module is gone, from the graphics it left in the file.
#include "graphics_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace krs::test {
namespace {

class CustomEntityDrawing : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_TRUE(acrxDynamicLinker()->loadModule(L"HostDrawingModule.arx", false));
    }
    void TearDown() override {
        // The entities go before the module that holds their class's code.
        while (AcApDocument* open = acDocManager->curDocument())
            cadhost::closeDocument(open);
        GraphicsTest::TearDown();
    }
    // The handle of the entity DRAWINGENTITY adds.
    std::wstring add(const std::string& answers) {
        cadhost::clearGraphicsJournal();
        EXPECT_TRUE(run("DRAWINGENTITY\n" + answers));
        return cadhost::graphicsJournal().empty() ? std::wstring() : cadhost::graphicsJournal().back().handle;
    }
};

TEST_F(CustomEntityDrawing, TheHostDrawsItThroughItsWorldDrawing) {
    const std::wstring handle = add("5,5\n2\nWorld\n");
    ASSERT_FALSE(handle.empty());
    const std::string h = KrsWinToUtf8(handle.c_str());
    const std::vector<std::string> expected{
        "DrawingTestEntity " + h +
            " vp 2 polyline (4,4,0) (6,4,0) (6,6,0) (4,6,0) (4,4,0) | colour 7 layer 0 "
            "linetype Continuous lw -3",
        "DrawingTestEntity " + h +
            " vp 2 circle centre (5,5,0) radius 1.414214 normal (0,0,1) | colour 7 layer 0 "
            "linetype Continuous lw -3",
        "DrawingTestEntity " + h +
            " vp 2 text \"custom\" at (4,2,0) height 1 width 6 direction (1,0,0) font txt "
            "| colour 2 layer 0 linetype Continuous lw -3",
        // Its own line, drawn nested: by layer as a new entity is.
        "DrawingTestEntity " + h +
            " vp 2 polyline (4,4,0) (6,6,0) | colour 7 layer 0 linetype Continuous lw -3",
    };
    EXPECT_EQ(drawnBy(handle), expected);
    EXPECT_EQ(regenerate(), expected) << "a regeneration draws it the same";
    EXPECT_EQ(cadhost::graphicsJournal()[0].traits.color.colorIndex(), 256)
        << "the entity's own colour: by layer";
}

TEST_F(CustomEntityDrawing, AnEntityThatDrawsPerViewportIsAskedInEachViewport) {
    const std::wstring handle = add("1,1\n3\nViewport\n");
    const std::vector<cadhost::GiPrimitive> drawn = primitivesOf(handle);
    ASSERT_EQ(drawn.size(), 2u);
    for (const cadhost::GiPrimitive& p : drawn) {
        EXPECT_TRUE(p.viewportDraw);
        EXPECT_EQ(p.viewport, 2);
    }
    // Ten pixels wide at 80 pixels a unit.
    EXPECT_EQ(drawn[0].points, (std::vector<AcGePoint3d>{{0.9375, 1, 0}, {1.0625, 1, 0}}));
    // Zoomed in twice as far, the cross keeps its size on the screen.
    cadhost::clearGraphicsJournal();
    ASSERT_TRUE(run("ZOOM\n2x\n"));
    const std::vector<cadhost::GiPrimitive> zoomed = primitivesOf(handle);
    ASSERT_EQ(zoomed.size(), 2u);
    EXPECT_EQ(zoomed[0].points, (std::vector<AcGePoint3d>{{0.96875, 1, 0}, {1.03125, 1, 0}}));
}

TEST_F(CustomEntityDrawing, ItIsDrawnAgainAfterTheDrawingIsReadAndAsAProxyFromWhatItLeft) {
    add("5,5\n2\nWorld\n");
    const std::string file = (std::filesystem::path(::testing::TempDir()) /
                              ("krs_custom_drawing_" + std::to_string(::getpid()) + ".dxf"))
                                 .string();
    ASSERT_TRUE(run("SAVEAS\n" + file + "\nCLOSE\nOPEN\n" + file + "\n"));
    db = acDocManager->curDocument()->database();
    EXPECT_EQ(regenerate().size(), 4u);
    EXPECT_EQ(cadhost::graphicsJournal()[0].drawable, L"DrawingTestEntity");
    std::vector<std::string> drawn;
    for (const std::string& line : cadhost::graphicsJournalLines())
        drawn.push_back(line.substr(line.find(' ')));
    // Without its module the entity is a proxy: it draws what the entity left in the file for it.
    ASSERT_TRUE(run("CLOSE\n"));
    ASSERT_TRUE(acrxDynamicLinker()->unloadModule(L"HostDrawingModule.arx", false));
    ASSERT_TRUE(run("OPEN\n" + file + "\n"));
    std::vector<std::string> proxy;
    for (const std::string& line : regenerate()) {
        EXPECT_EQ(line.rfind("AcDbProxyEntity ", 0), 0u) << line;
        proxy.push_back(line.substr(line.find(' ')));
    }
    EXPECT_EQ(proxy, drawn);
    // Graphics the host cannot read (another program's form, a damaged record, text that is not
    // hexadecimal) draw nothing.
    ASSERT_TRUE(run("CLOSE\n"));
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t chunk = text.find("\n310\n");
    ASSERT_NE(chunk, std::string::npos);
    for (const char* damage : {"00FF00FF", "4348504701000000FFFFFFFF", "NOTHEX"}) {
        SCOPED_TRACE(damage);
        std::string damaged = text;
        const size_t start = chunk + 5, end = damaged.find('\n', start);
        damaged.replace(start, end - start, damage);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        ASSERT_TRUE(run("OPEN\n" + file + "\n"));
        EXPECT_TRUE(regenerate().empty());
        ASSERT_TRUE(run("CLOSE\n"));
    }
    std::remove(file.c_str());
}

} // namespace
} // namespace krs::test
