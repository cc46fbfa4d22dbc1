// The transient manager: drawables shown over the drawing by drawing mode in the viewports listed,
// drawn when added and updated and with every regeneration, until they are erased.
#include "graphics_fixture.h"

namespace krs::test {
namespace {

using Transients = GraphicsTest;

// A transient that draws one point at its place.
struct Marker : ScriptedDrawable {
    // The lambda takes x by value because it runs long after the constructor has returned.
    explicit Marker(double x) {
        world = [x](AcGiWorldDraw* wd) {
            const AcGePoint3d at(x, 0, 0);
            wd->geometry().polyline(1, &at);
            return true;
        };
    }
};

// Lists the modes in the order of drawing. What belongs to the drawing itself appears as -1, apart
// from the transients' own modes.
std::vector<int> modesDrawn() {
    std::vector<int> modes;
    for (const cadhost::GiPrimitive& p : cadhost::graphicsJournal())
        modes.push_back(p.mode);
    return modes;
}

// Follows two transients of different modes from being added to being erased, with a line in the
// drawing to show where they come in a regeneration.
TEST_F(Transients, TransientsAreDrawnWhenAddedUpdatedAndRegeneratedUntilErased) {
    AcGiTransientManager* manager = acgiGetTransientManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager, acgiGetTransientManager());
    Marker topmost(1), main(2);
    line(0, 0, 1, 1);
    cadhost::clearGraphicsJournal();
    // Adding the line has already drawn it and may have logged calls. Both journals are emptied so
    // that the expected lists start with the first transient.
    cadhost::clearJournal();
    // The list names the viewports to show it in, and 2 is the model's view. The empty list given
    // for the other transient sets no such limit.
    EXPECT_TRUE(manager->addTransient(&topmost, kAcGiDirectTopmost, 0, {2}));
    EXPECT_TRUE(manager->addTransient(&main, kAcGiMain, 0, {}));
    EXPECT_EQ(modesDrawn(), (std::vector<int>{4, 0})) << "each drawn as it is added";
    // Refused although the mode differs from the one it was added with: a drawable can be added
    // only once.
    EXPECT_FALSE(manager->addTransient(&main, kAcGiSprite, 0, {})) << "already shown";
    EXPECT_FALSE(manager->addTransient(nullptr, kAcGiMain, 0, {}));
    // The count lies one past the last real mode and so is no mode itself.
    EXPECT_FALSE(manager->addTransient(&main, kAcGiDrawingModeCount, 0, {}));

    // A regeneration draws the drawing, then the transients by mode.
    regenerate();
    // The order is that of the modes, 0 before 4, although the topmost transient was added first.
    EXPECT_EQ(modesDrawn(), (std::vector<int>{-1, 0, 4}));
    cadhost::clearGraphicsJournal();
    EXPECT_TRUE(manager->updateTransient(&topmost, {3})); // a viewport the model view is not
    EXPECT_TRUE(cadhost::graphicsJournal().empty());
    regenerate();
    EXPECT_EQ(modesDrawn(), (std::vector<int>{-1, 0}));

    EXPECT_TRUE(manager->eraseTransient(&main, {}));
    EXPECT_FALSE(manager->eraseTransient(&main, {}));
    EXPECT_FALSE(manager->updateTransient(&main, {}));
    manager->eraseTransients(kAcGiDirectTopmost, 0, {});
    regenerate();
    EXPECT_EQ(modesDrawn(), (std::vector<int>{-1}));
    // Refused calls are logged like successful ones, so the list holds all five attempts to add
    // and both attempts to erase the same transient.
    EXPECT_EQ(hostJournal({"addTransient", "updateTransient", "eraseTransient"}).entries(),
              (std::vector<std::string>{
                  "addTransient(AcRxObject, 4, 0, [2])",
                  "addTransient(AcRxObject, 0, 0, [])",
                  "addTransient(AcRxObject, 1, 0, [])",
                  "addTransient(AcGiDrawable, 0, 0, [])",
                  "addTransient(AcRxObject, 6, 0, [])",
                  "updateTransient(AcRxObject, [3])",
                  "eraseTransient(AcRxObject, [])",
                  "eraseTransient(AcRxObject, [])",
                  "updateTransient(AcRxObject, [])",
                  "eraseTransients(4, 0, [])",
              }));
}

TEST_F(Transients, AFreeSubModeIsOneNoTransientOfTheModeUses) {
    AcGiTransientManager* manager = acgiGetTransientManager();
    Marker a(1), b(2);
    ASSERT_TRUE(manager->addTransient(&a, kAcGiHighlight, 0, {}));
    ASSERT_TRUE(manager->addTransient(&b, kAcGiHighlight, 1, {}));
    int subMode = 0;
    // Sub-modes 0 and 1 are taken, so the search that starts at 0 ends at 2.
    EXPECT_EQ(manager->getFreeSubDrawingMode(kAcGiHighlight, subMode, {}), 0);
    EXPECT_EQ(subMode, 2);
    subMode = 0;
    // Sub-modes are counted for each mode separately, so 0 is still free in a mode without
    // transients.
    manager->getFreeSubDrawingMode(kAcGiMain, subMode, {});
    EXPECT_EQ(subMode, 0);
    // Removes b alone, which makes 1 the lowest free number while a still holds 0.
    manager->eraseTransients(kAcGiHighlight, 1, {});
    subMode = 0;
    manager->getFreeSubDrawingMode(kAcGiHighlight, subMode, {});
    EXPECT_EQ(subMode, 1);
    // The marker is a local object, so it is taken out of the manager before it goes out of scope.
    manager->eraseTransient(&a, {});
}

TEST_F(Transients, AResetForgetsTheTransients) {
    Marker marker(1);
    ASSERT_TRUE(acgiGetTransientManager()->addTransient(&marker, kAcGiMain, 0, {}));
    cadhost::reset();
    // The fixture's document and database belong to the time before the reset, so both are
    // replaced before anything is drawn.
    document = cadhost::newDocument();
    db = document->database();
    // A reset switches the journal off. Without this line the result would be empty even if the
    // marker had survived.
    cadhost::setGraphicsJournal(true);
    EXPECT_TRUE(regenerate().empty());
}

} // namespace
} // namespace krs::test
