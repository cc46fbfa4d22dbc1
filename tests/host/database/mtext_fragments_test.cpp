// Multiline texts laid out into fragments: runs of one format, paragraphs and words wrapped to the
// width, stacks, underlines, attachment, the callback stopping the walk; and the plain text.
#include "db_fixture.h"

#include <memory>
#include <vector>

namespace krs::test {
namespace {

using MTextFragments = DbTest;

std::vector<AcDbMTextFragment> fragmentsOf(const AcDbMText& mtext, int stopAfter = 1000) {
    struct Walk {
        std::vector<AcDbMTextFragment> found;
        int left;
    } walk{{}, stopAfter};
    mtext.explodeFragments(
        [](AcDbMTextFragment* fragment, void* param) {
            auto* w = static_cast<Walk*>(param);
            w->found.push_back(*fragment);
            return --w->left > 0 ? 1 : 0;
        },
        &walk);
    return walk.found;
}

std::unique_ptr<AcDbMText> text(const wchar_t* contents, double width = 0,
                                AcDbMText::AttachmentPoint attachment = AcDbMText::kTopLeft) {
    auto mtext = std::make_unique<AcDbMText>();
    mtext->setLocation(AcGePoint3d(0, 0, 0));
    mtext->setTextHeight(1);
    mtext->setWidth(width);
    mtext->setAttachment(attachment);
    mtext->setContents(contents);
    return mtext;
}

TEST_F(MTextFragments, RunsOfOneFormatOnEachLine) {
    const auto mtext = text(L"{\\H2;Big} small\\P\\LUnder\\l done\\C1;red");
    const auto fragments = fragmentsOf(*mtext);
    struct Row {
        const wchar_t* text;
        double height;
        bool underlined;
        uint16_t color;
        AcGePoint3d location;
    };
    // Line one is as tall as its tallest run; line two one line spacing (5/3 of its height) below it.
    const Row rows[] = {
        {L"Big", 2, false, 256, {0, -2, 0}},
        {L" small", 1, false, 256, {6, -2, 0}},
        {L"Under", 1, true, 256, {0, -2 - 5.0 / 3, 0}},
        {L" done", 1, false, 256, {5, -2 - 5.0 / 3, 0}},
        {L"red", 1, false, 1, {10, -2 - 5.0 / 3, 0}},
    };
    ASSERT_EQ(fragments.size(), std::size(rows));
    for (size_t i = 0; i < fragments.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fragments[i].text, rows[i].text);
        EXPECT_DOUBLE_EQ(fragments[i].capsHeight, rows[i].height);
        EXPECT_EQ(fragments[i].underlined, rows[i].underlined);
        EXPECT_EQ(fragments[i].colorIndex, rows[i].color);
        EXPECT_TRUE(fragments[i].location.isEqualTo(rows[i].location, AcGeTol()))
            << fragments[i].location.x << "," << fragments[i].location.y;
    }
    // The underline runs under the run, a fifth of its height below the baseline.
    EXPECT_TRUE(fragments[2].underPoints[0].isEqualTo(AcGePoint3d(0, -2 - 5.0 / 3 - 0.2, 0), AcGeTol()));
    EXPECT_TRUE(fragments[2].underPoints[1].isEqualTo(AcGePoint3d(5, -2 - 5.0 / 3 - 0.2, 0), AcGeTol()));
    EXPECT_EQ(mtext->text(), L"Big small\nUnder donered");
}

TEST_F(MTextFragments, WordsWrapToTheWidthAndAttachmentPlacesTheBlock) {
    // Each character is one unit wide: "one two" fits in 7, "three" goes to the next line.
    const auto wrapped = text(L"one two three", 7.5, AcDbMText::kBottomRight);
    const auto fragments = fragmentsOf(*wrapped);
    ASSERT_EQ(fragments.size(), 2u);
    EXPECT_EQ(fragments[0].text, L"one two"); // the blank at the break goes
    EXPECT_EQ(fragments[1].text, L"three");
    // Bottom right: the last baseline on the location, each line ending there.
    EXPECT_TRUE(fragments[1].location.isEqualTo(AcGePoint3d(-5, 0, 0), AcGeTol()));
    EXPECT_TRUE(fragments[0].location.isEqualTo(AcGePoint3d(-7, 5.0 / 3, 0), AcGeTol()));
}

TEST_F(MTextFragments, StacksSpecialCharactersAndFontsAndTheWalkStops) {
    const auto mtext = text(L"1\\S1/2; %%c5 {\\fArial|b1|i0|c0|p34;bold}{\\Fromans|bigfont;shape}");
    const auto fragments = fragmentsOf(*mtext);
    ASSERT_EQ(fragments.size(), 6u);
    EXPECT_EQ(fragments[1].text, L"1");
    EXPECT_TRUE(fragments[1].stackTop);
    EXPECT_EQ(fragments[2].text, L"2");
    EXPECT_TRUE(fragments[2].stackBottom);
    EXPECT_DOUBLE_EQ(fragments[2].capsHeight, 0.7);
    EXPECT_EQ(fragments[3].text, L" \u22055 ");
    EXPECT_EQ(fragments[4].fontname, L"Arial");
    EXPECT_TRUE(fragments[4].bold);
    EXPECT_EQ(fragments[5].font, L"romans");
    EXPECT_EQ(fragments[5].bigfont, L"bigfont");
    EXPECT_EQ(fragmentsOf(*mtext, 2).size(), 2u);
}

} // namespace
} // namespace krs::test
