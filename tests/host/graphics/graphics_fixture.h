// Fixture of the graphics tests: a fresh host with one drawing open and the graphics journal on; helpers
// that add entities and read what the graphics drew of them; a drawable whose drawing a test writes.
#pragma once

#include "cadhost_graphics.h"
#include "common/screen_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace krs::test {

// A drawable outside any drawing: its attributes and drawings are what the test gives it.
class ScriptedDrawable : public AcGiDrawable {
public:
    std::function<uint32_t(AcGiDrawableTraits*)> attributes;
    std::function<bool(AcGiWorldDraw*)> world;
    std::function<void(AcGiViewportDraw*)> perViewport;
    uint32_t subSetAttributes(AcGiDrawableTraits* traits) override {
        return attributes ? attributes(traits) : kDrawableNone;
    }
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override { return world ? world(worldDraw) : true; }
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override {
        if (perViewport)
            perViewport(viewportDraw);
    }
};

class GraphicsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        cadhost::setGraphicsJournal(true);
    }

    // A record added to a symbol table under the document's lock.
    AcDbObjectId addRecord(AcDbObjectId table, const ACHAR* name, AcDbSymbolTableRecord* record) {
        AcAxDocLock lock(db);
        AcDbSymbolTable* opened = nullptr;
        EXPECT_EQ(acdbOpenObject(opened, table, AcDb::kForWrite), Acad::eOk);
        record->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(opened->add(id, record), Acad::eOk);
        record->close();
        opened->close();
        return id;
    }
    // A layer of a colour index.
    AcDbObjectId addLayerRecord(const ACHAR* name, int color) {
        auto* layer = new AcDbLayerTableRecord;
        AcCmColor c;
        c.setColorIndex(color);
        layer->setColor(c);
        return addRecord(db->layerTableId(), name, layer);
    }
    // An object opened for write under the document's lock, changed by `change`, and closed.
    template <class T, class Change> void edit(AcDbObjectId id, Change change) {
        AcAxDocLock lock(db);
        T* opened = nullptr;
        ASSERT_EQ(acdbOpenObject(opened, id, AcDb::kForWrite), Acad::eOk);
        change(opened);
        opened->close();
    }

    // The journal's lines of what an entity (by handle) or a drawable class drew, in order.
    static std::vector<std::string> drawnBy(const std::wstring& handleOrClass) {
        std::vector<std::string> lines;
        for (const cadhost::GiPrimitive& p : cadhost::graphicsJournal())
            if (p.handle == handleOrClass || (p.handle.empty() && p.drawable == handleOrClass))
                lines.push_back(p.describe());
        return lines;
    }
    static std::vector<cadhost::GiPrimitive> primitivesOf(const std::wstring& handle) {
        std::vector<cadhost::GiPrimitive> list;
        for (const cadhost::GiPrimitive& p : cadhost::graphicsJournal())
            if (p.handle == handle)
                list.push_back(p);
        return list;
    }
    // Regenerates the view with the journal emptied first; answers the journal's lines.
    static std::vector<std::string> regenerate() {
        cadhost::clearGraphicsJournal();
        EXPECT_TRUE(run("REGEN\n"));
        return cadhost::graphicsJournalLines();
    }
    // Draws a drawable once as a transient of the current view and takes it away again; answers what
    // it drew.
    static std::vector<cadhost::GiPrimitive> drawOnce(AcGiDrawable& drawable) {
        cadhost::clearGraphicsJournal();
        acgiGetTransientManager()->addTransient(&drawable, kAcGiMain, 0, {});
        acgiGetTransientManager()->eraseTransient(&drawable, {});
        return cadhost::graphicsJournal();
    }
};

} // namespace krs::test
