// The transient graphics service: highlights and markers kept in memory and posted as one source item of
// the document's transient container, glyphs built by the platform's geometry builder at the zoom's
// size (limited by the object's size), the pick's hit test, and the free geometry.
#include "feature_object.h"
#include "graphics_fixture.h"

#include "events/CKrsGraphics3.h"
#include "events/KrDbGraphicsContainer3.h"
#include "geometry/KrsPickedGeometry.h"
#include "geometry/KrsViewHelpers.h"

#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrStdObject.h"
#include "KrTypGlobals.h"
#include "KrsGeometryInternal/KrsNamedProperty.h"
#include "support/plain_db_objects.h"

#include <algorithm>

namespace krs::test {
namespace {

class TransientGraphics : public GraphicsServicesTest {
protected:
    void SetUp() override {
        GraphicsServicesTest::SetUp();
        graphics = new CKrsGraphics3;
        object = new FeatureObject;
        ASSERT_EQ(gpKrObjManager->AddObject(object), S_OK);
    }
    void TearDown() override {
        graphics->Clear();
        graphics->Release();
        gpKrObjManager->RemoveObject(object);
        object->Release();
        GraphicsServicesTest::TearDown();
    }
    int newMarker(double x, int kind = 2) {
        const KrGePoint3d point(x, 0, 0);
        const KrGeVector3d direction(0, 1, 0);
        int handle = KRS_GRAPHICS_NEW_MARKER;
        EXPECT_EQ(graphics->SetMarker(&point, &direction, kind, &handle, 0x0000FF), S_OK);
        return handle;
    }
    static std::vector<std::string> builderCalls(const std::string& prefix) {
        std::vector<std::string> calls;
        for (const std::string& entry : krplatform::journal())
            if (entry.rfind(prefix, 0) == 0)
                calls.push_back(entry);
        return calls;
    }

    CKrsGraphics3* graphics = nullptr;
    FeatureObject* object = nullptr;
};

TEST_F(TransientGraphics, MarkersNumberFromOneAndShowWhileTheyLive) {
    EXPECT_EQ(newMarker(0), 1) << "the first marker of a fresh object";
    EXPECT_EQ(newMarker(5), 2);
    ASSERT_EQ(graphics->HighlightObject(object->id, 0x1, 0xFF00), S_OK);
    EXPECT_EQ(graphics->items()[2].m_nId, 3) << "highlights take the next number too";
    EXPECT_NE(graphics->sourceItem(), 0);
    EXPECT_FALSE(drawnByTransients().empty()) << "the glyphs are drawn while they live";

    // Free geometry goes to the manager with its own numbers.
    krsGeomEntArray geometry;
    geometry.Add(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(4, 4, 0))));
    int geometryId = 0;
    EXPECT_EQ(graphics->SetGeometry(&geometryId, &geometry), S_OK);
    EXPECT_EQ(geometryId, gKrsTransientGraphicsManager.lastId());
    EXPECT_EQ(gKrsTransientGraphicsManager.containerOf(document)->items().GetSize(), 2);

    EXPECT_EQ(graphics->RemoveMarker(1), S_OK);
    EXPECT_EQ(graphics->RemoveMarker(77), S_OK) << "an unknown handle is no error";
    EXPECT_EQ(graphics->UnhighlightObject(object->id), S_OK);
    EXPECT_EQ(graphics->RemoveMarker(2), S_OK);
    EXPECT_EQ(graphics->sourceItem(), 0) << "the source goes with the last item";
    EXPECT_NE(gKrsTransientGraphicsManager.containerOf(document), nullptr) << "the free geometry stays";
    EXPECT_EQ(graphics->RemoveGeometry(geometryId), S_OK);
    EXPECT_EQ(gKrsTransientGraphicsManager.containerOf(document), nullptr);
}

TEST_F(TransientGraphics, UnknownOrMissingHandlesPostNothing) {
    newMarker(0);
    cadhost::clearJournal();
    const KrGePoint3d point(1, 1, 0);
    int unknown = 99;
    EXPECT_EQ(graphics->SetMarker(&point, nullptr, 1, &unknown, 0), E_FAIL);
    EXPECT_EQ(graphics->SetMarker(&point, nullptr, 1, nullptr, 0), E_POINTER);
    int handle = KRS_GRAPHICS_NEW_MARKER;
    EXPECT_EQ(graphics->SetMarker(nullptr, nullptr, 1, &handle, 0), E_FAIL) << "neither point nor direction";
    krsGeomEntArray geometry;
    geometry.Add(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(1, 0, 0))));
    EXPECT_EQ(graphics->SetGeometry(nullptr, &geometry), E_POINTER);
    EXPECT_EQ(graphics->HighlightFeature(object->id, L"middle", 0x3, 0), E_FAIL) << "not a feature";
    EXPECT_EQ(graphics->HighlightFeature(object->id, nullptr, 0x3, 0), E_FAIL);
    EXPECT_TRUE(hostCalls({"addTransient", "updateTransient"}).empty());
    EXPECT_EQ(graphics->items().GetSize(), 1);
}

TEST_F(TransientGraphics, GlyphsAreLimitedByTheObjectsSize) {
    const double glyph = 75 * krsGetActiveViewScale();
    ASSERT_GT(glyph, 0.5);
    // A marker (size 0) draws its arrow at the glyph size; the object's "end" (size 0.5) at 0.5.
    krplatform::clearJournal();
    newMarker(0); // each posting draws the container, which builds the glyphs still to build
    ASSERT_EQ(graphics->HighlightFeature(object->id, L"END", 0x2, 0x00FF00), S_OK) << "names without case";
    krsGeomEntArray all;
    graphics->GetGeometry(all);
    char expected[2][64];
    std::snprintf(expected[0], sizeof expected[0], "GeometryBuilder.arrow(%g, -1)", 0.25 * glyph);
    std::snprintf(expected[1], sizeof expected[1], "GeometryBuilder.arrow(%g, -1)", 0.25 * 0.5);
    EXPECT_EQ(builderCalls("GeometryBuilder.arrow"), (std::vector<std::string>{expected[0], expected[1]}));
    EXPECT_FALSE(all.IsEmpty());
    krplatform::clearJournal();
    graphics->GetGeometry(all);
    EXPECT_TRUE(builderCalls("GeometryBuilder").empty()) << "kept while the zoom stays";
}

TEST_F(TransientGraphics, EquallyNearItemsGoToTheEarlierOne) {
    SetShortVariable(L"PICKBOX", 10);
    const double p = krsGetActiveViewScale();
    newMarker(0);
    newMarker(0); // the same glyph: exactly as near
    newMarker(30 * p);
    krsGeomEntArray glyphs;
    graphics->GetGeometry(glyphs);
    cadhost::typeScript("@key Esc\n");
    EXPECT_EQ(graphics->PickFeature(krsWorkID(), 0x1, L"Pick", 0), nullptr)
        << "a cancelled pick names nothing";
    KrsPickedGeometry picked;
    picked.m_snapPoint = KrGePoint3d(3 * p, 30 * p, 0);
    graphics->onPicked(picked, nullptr);
    EXPECT_EQ(graphics->items()[0].m_nHover, 0x1);
    EXPECT_EQ(graphics->items()[1].m_nHover, 0);
    EXPECT_EQ(graphics->items()[2].m_nHover, 0);
    picked.m_snapPoint = KrGePoint3d(27 * p, 30 * p, 0);
    graphics->GetGeometry(glyphs);
    graphics->onPicked(picked, nullptr);
    EXPECT_EQ(graphics->items()[0].m_nHover, 0) << "the previous hover is cleared";
    EXPECT_EQ(graphics->items()[2].m_nHover, 0x1);
    picked.m_snapPoint = KrGePoint3d(15 * p, 30 * p, 0);
    graphics->GetGeometry(glyphs);
    graphics->onPicked(picked, nullptr);
    EXPECT_EQ(graphics->items()[2].m_nHover, 0) << "nothing within the aperture";
}

// The feature under the pick is named after it with the pick mode's ending; the hover it had while the
// cursor was over it is gone when the prompt ends. A pick beside every feature names nothing.
TEST_F(TransientGraphics, PickFeatureNamesTheFeatureUnderThePick) {
    ASSERT_EQ(graphics->HighlightObject(object->id, 0x1, 0xFF00), S_OK);
    krsGeomEntArray glyphs;
    graphics->GetGeometry(glyphs);
    cadhost::typeScript("@pick 0,0\n");
    const wchar_t* name = graphics->PickFeature(object->id, 0x1, L"Pick a feature", 0);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, L"start:pnt") << "the point feature highlighted";
    for (int i = 0; i < graphics->items().GetSize(); ++i)
        EXPECT_EQ(graphics->items()[i].m_nHover, 0);
    cadhost::typeScript("@pick 4000,4000\n");
    EXPECT_EQ(graphics->PickFeature(object->id, 0x2, L"Pick a feature", 0), nullptr);
}

// Glyphs not drawn yet (the host has not drawn the transients since they were posted) are built for the
// hit test, so the pick finds the feature all the same.
TEST_F(TransientGraphics, PickFindsFeaturesWhoseGlyphsWereNotDrawnYet) {
    ASSERT_EQ(graphics->HighlightObject(object->id, 0x1, 0xFF00), S_OK);
    for (int i = 0; i < graphics->items().GetSize(); ++i)
        const_cast<krsGeomEntArray&>(graphics->items()[i].m_geometry).RemoveAll();
    cadhost::typeScript("@pick 0,0\n");
    const wchar_t* name = graphics->PickFeature(object->id, 0x1, L"Pick a feature", 0);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, L"start:pnt");
}

} // namespace
} // namespace krs::test
