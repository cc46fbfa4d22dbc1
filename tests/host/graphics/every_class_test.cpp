// The graphics journal of REGEN over the drawing with an object of every class the host files (the
// committed tests/host/database/golden/every_class.dwg): the model, and the layout with its clipped
// viewport. Compared line by line with golden/every_class_regen.journal; KRS_GRAPHICS_UPDATE=1 writes
// that file from the run instead (review the difference before keeping it).
#include "graphics_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace krs::test {
namespace {

using EveryClassJournal = GraphicsTest;

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(EveryClassJournal, RegenOverTheDrawingOfEveryClass) {
    ASSERT_TRUE(cadhost::closeDocument(document));
    document = cadhost::openDocument(KrsWinToWindowsPath(KRS_DATABASE_GOLDEN_DIR "/every_class.dwg"));
    ASSERT_NE(document, nullptr);
    db = document->database();
    std::vector<std::string> journal{"# the model"};
    for (const std::string& line : regenerate())
        journal.push_back(line);
    ASSERT_TRUE(run("LAYOUT\nSet\nLayout1\n"));
    journal.push_back("# Layout1: the paper, then the model through its viewport");
    for (const std::string& line : regenerate())
        journal.push_back(line);

    const std::string expectedFile = KRS_GRAPHICS_GOLDEN_DIR "/every_class_regen.journal";
    if (const char* update = std::getenv("KRS_GRAPHICS_UPDATE"); update && std::string(update) == "1") {
        std::ofstream out(expectedFile);
        for (const std::string& line : journal)
            out << line << "\n";
        GTEST_SKIP() << "wrote " << expectedFile;
    }
    EXPECT_EQ(journal, readLines(expectedFile));
}

} // namespace
} // namespace krs::test
