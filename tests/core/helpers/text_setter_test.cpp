// The change-tracked setters of the text record.
#include "KRSGeometry/krsText.h"

#include <gtest/gtest.h>

namespace {

TEST(TextSetters, EqualValuesLeaveAnUnchangedRecordUnchanged) {
    // The values set below are the defaults of a new record, apart from the null text, which
    // counts as empty, and the height, which is only close to its default.
    krsText t;
    t.setText(L"");
    t.setText(nullptr); // a null text is the empty text
    t.setTextStyleName(L"");
    t.setPosition(KrGePoint3d());
    t.setDirection(KrGeVector3d::kXAxis);
    t.setHorizontalMode(0);
    t.setVerticalMode(0);
    // The difference of 5e-5 lies within the 1e-4 tolerance, so the height is neither stored nor
    // marked as changed. The check at the end therefore expects exactly 1.0.
    t.setHeight(1.0 + 5e-5);
    t.setFitLength(0.0);
    t.setOblique(0.0);
    t.setWidthFactor(1.0);
    EXPECT_FALSE(t.isChanged());
    EXPECT_EQ(t.height(), 1.0);
}

TEST(TextSetters, DifferentValuesAreStoredAndMarkTheRecord) {
    // Each row pairs one setter with the getter that proves it. The lambdas capture nothing, which
    // is what lets them convert to plain function pointers. The height row uses 1.0002 because its
    // distance of 2e-4 from the default exceeds the 1e-4 tolerance.
    const struct Row {
        const char* name;
        void (*set)(krsText&);
        bool (*check)(const krsText&);
    } rows[] = {
        {"text", [](krsText& t) { t.setText(L"Note"); },
         [](const krsText& t) { return t.text() == L"Note"; }},
        {"style", [](krsText& t) { t.setTextStyleName(L"Bold"); },
         [](const krsText& t) { return t.textStyleName() == L"Bold"; }},
        {"position", [](krsText& t) { t.setPosition(KrGePoint3d(1, 2, 3)); },
         [](const krsText& t) { return t.position() == KrGePoint3d(1, 2, 3); }},
        {"direction", [](krsText& t) { t.setDirection(KrGeVector3d::kYAxis); },
         [](const krsText& t) { return t.direction() == KrGeVector3d::kYAxis; }},
        {"horizontal", [](krsText& t) { t.setHorizontalMode(2); },
         [](const krsText& t) { return t.horizontalMode() == 2; }},
        {"vertical", [](krsText& t) { t.setVerticalMode(1); },
         [](const krsText& t) { return t.verticalMode() == 1; }},
        {"fit", [](krsText& t) { t.setFitLength(5.0); },
         [](const krsText& t) { return t.fitLength() == 5.0; }},
        {"height", [](krsText& t) { t.setHeight(1.0002); },
         [](const krsText& t) { return t.height() == 1.0002; }},
        {"oblique", [](krsText& t) { t.setOblique(0.3); },
         [](const krsText& t) { return t.oblique() == 0.3; }},
        {"width", [](krsText& t) { t.setWidthFactor(0.8); },
         [](const krsText& t) { return t.widthFactor() == 0.8; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh record per row is needed because the changed mark stays set: on a shared record,
        // the first setter would hide a later one that fails to mark.
        krsText t;
        row.set(t);
        EXPECT_TRUE(t.isChanged());
        EXPECT_TRUE(row.check(t));
    }
}

TEST(TextSetters, AChangedRecordStoresEqualValuesAgainButNotSizesWithinTolerance) {
    krsText t;
    // The default mode is 0, so this first call is a real change and sets the mark that the rest
    // of the test relies on.
    t.setHorizontalMode(1);
    ASSERT_TRUE(t.isChanged());
    t.setHorizontalMode(1);
    EXPECT_EQ(t.horizontalMode(), 1);
    EXPECT_TRUE(t.isChanged());
    // The tolerance is tested even on a record already marked as changed, so small steps in height
    // are dropped there as well.
    t.setHeight(1.0 + 5e-5);
    EXPECT_EQ(t.height(), 1.0); // within 1e-4: nothing stored, whatever the changed bit says
    EXPECT_TRUE(t.isChanged());
}

TEST(TextSetters, FrameIsBit29) {
    krsText t;
    EXPECT_FALSE(t.hasFrame());
    // flags() returns a reference, so the bit is set in the record itself and hasFrame() reads it
    // back from there.
    t.flags() |= krsText::kFrameFlag;
    EXPECT_TRUE(t.hasFrame());
}

} // namespace
