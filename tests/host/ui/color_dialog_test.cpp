// The host's colour dialog answered on the command line: the colours an answer names, the refusals
// that ask again, and cancelling with the colour left as it was.
#include "common/host_fixture.h"

namespace krs::test {
namespace {

using ColorDialog = HostTest;

AcCmColor indexColor(int index) {
    AcCmColor color;
    color.setColorIndex(index);
    return color;
}

TEST_F(ColorDialog, AnswersNameColoursAndCancelKeepsTheColour) {
    struct Row {
        const char* input;
        bool allowMetaColor;
        bool confirmed;
        AcCmColor::Method method;
        int index;
        uint32_t rgb;
    } rows[] = {
        {"5\n", true, true, AcCmColor::kByACI, 5, 0},
        {"bylayer\n", true, true, AcCmColor::kByLayer, 256, 0},
        {"ByBlock\n", true, true, AcCmColor::kByBlock, 0, 0},
        {"1,2,3\n", false, true, AcCmColor::kByColor, -1, 0x010203},
        {"\n", false, true, AcCmColor::kByACI, 7, 0},
        {"Cancel\n", true, false, AcCmColor::kByACI, 7, 0},
        {"\x03", true, false, AcCmColor::kByACI, 7, 0},
        {"", true, false, AcCmColor::kByACI, 7, 0},
        // Refused, then answered: metacolours when they are not allowed, indexes outside 1-255, triples
        // that are not three numbers up to 255.
        {"ByLayer\n2\n", false, true, AcCmColor::kByACI, 2, 0},
        {"0\n256\n-1\n3\n", true, true, AcCmColor::kByACI, 3, 0},
        {"1,2\n1,2,256\n1,,2\n1,2,3,4\n4\n", true, true, AcCmColor::kByACI, 4, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        cadhost::reset();
        cadhost::type(KrsWinFromUtf8(row.input));
        AcCmColor color = indexColor(7);
        EXPECT_EQ(acedSetColorDialogTrueColor(color, row.allowMetaColor, indexColor(3)), row.confirmed);
        EXPECT_EQ(color.colorMethod(), row.method);
        if (row.index >= 0)
            EXPECT_EQ(color.colorIndex(), row.index);
        else
            EXPECT_EQ(color.rgb(), row.rgb);
    }
}

TEST_F(ColorDialog, ThePromptShowsTheColoursAndTheJournalTheAnswer) {
    cadhost::type(L"x\n9\n");
    AcCmColor color;
    color.setRGB(255, 0, 0);
    EXPECT_TRUE(acedSetColorDialogTrueColor(color, false, indexColor(3), 3));
    const std::wstring& shown = cadhost::transcript();
    EXPECT_NE(shown.find(L"Select Color (layer color 3)"), std::wstring::npos);
    EXPECT_NE(shown.find(L"Color [Cancel] or index or red,green,blue <255,0,0>: "), std::wstring::npos);
    EXPECT_NE(shown.find(L"Not a color: x"), std::wstring::npos);
    EXPECT_EQ(cadhost::errorCount(), 1);
    EXPECT_EQ(hostJournal({"colorDialog"}).entries(), (std::vector<std::string>{"colorDialog(3) = 9"}));
}

} // namespace
} // namespace krs::test
