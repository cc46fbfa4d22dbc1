// Hatch primitives: the solid shortcut, host hatches kept in the entity's hatch cache (built once per
// id and description, rebuilt when the description changes, never kept for id -1), and the background
// fill of hidden parts.
#include "entities/KrHatchCache.h"
#include "entities/KrsDrawGeometry.h"

#include "KRSGeometry/krsHatch.h"
#include "kernel/KrsGateSwitches.h"
#include "KrGeomExtendedProp.h"
#include "database/db_fixture.h"
#include "recording_draw.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using krs::test::RecordingDraw;

// Builds regular polygon hatches, wraps them as drawing primitives and sends them through
// krsDrawGeometry, so that each test can compare what the recorder received with what the hatch
// cache holds afterwards. Each outline has its corners on a circle of radius 4, and further loops
// are shifted by 10 in x: loop 0 spans x from -4 to 4 and loop 1 from 6 to 14, so they do not
// overlap. Draws add up in the fixture's recorder until a test clears it, while the cache belongs
// to the test and is passed in.
krsHatch hatchOf(int vertices, const wchar_t* pattern, int loops = 1) {
    krsHatch hatch;
    for (int loop = 0; loop < loops; ++loop) {
        KrsArray<KrGePoint3d> points;
        for (int i = 0; i < vertices; ++i) {
            const double angle = 6.283185307179586 * i / vertices;
            points.Add(KrGePoint3d(10 * loop + 4 * std::cos(angle), 4 * std::sin(angle), 0));
        }
        krsPline3d outline;
        outline.set(points, KrsArray<double>(), KrGeVector3d::kZAxis);
        // The last corner does not repeat the first, so this flag is what supplies the edge
        // between them.
        outline.setClosed(true);
        krsGeomEntArray boundary;
        boundary.Add(KrsEntityGeometry(outline));
        hatch.addLoop(boundary);
        hatch.loops().Add(outline);
    }
    hatch.patternName() = pattern;
    return hatch;
}

KrsEntityGeometry primitiveOf(const krsHatch& hatch, int32_t id) {
    KrsEntityGeometry geometry;
    geometry.setGeometryType(kKrsHatch);
    *geometry.hatch() = hatch;
    // With id -1 the part number property stays unset, which is how a primitive without an id is
    // made.
    if (id != -1)
        geometry.setIProperty(kKrGeomPropPartNumber, id);
    return geometry;
}

class HatchDrawingTest : public krs::test::DbTest {
protected:
    void draw(const KrsEntityGeometry& primitive, KrHatchCache* cache,
              const KrGeomPartStateArray* parts = nullptr) {
        krsGeomEntArray list;
        list.Add(primitive);
        krsDrawGeometry(recorder.world(), list, KRS_DRAW_NUMBERED, 1, parts, cache, nullptr, db.get(),
                        nullptr, 1.0);
    }
    RecordingDraw recorder;
};

TEST_F(HatchDrawingTest, SmallSolidFillsTakeTheShortcut) {
    struct Row {
        const char* name;
        int vertices, loops;
        const wchar_t* pattern;
        bool shortcut;
    } rows[] = {
        {"eight vertices", 8, 1, L"SOLID", true}, {"solid in any case", 4, 1, L"solid", true},
        {"nine vertices", 9, 1, L"SOLID", false}, {"two loops", 4, 2, L"SOLID", false},
        {"a pattern", 4, 1, L"ANSI31", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The recorder serves all rows; without clearing it, the check for exactly one drawn item
        // would count the output of earlier rows too.
        recorder.drawn.clear();
        KrHatchCache cache;
        draw(primitiveOf(hatchOf(row.vertices, row.pattern, row.loops), 3), &cache);
        EXPECT_EQ(cache.size(), row.shortcut ? 0 : 1);
        if (row.shortcut) {
            ASSERT_EQ(recorder.drawn.size(), 1u);
            EXPECT_EQ(recorder.drawn[0].kind, "shell");
            EXPECT_EQ(recorder.drawn[0].points.size(), static_cast<size_t>(row.vertices));
            EXPECT_EQ(recorder.drawn[0].fill, kAcGiFillAlways);
        }
    }
}

TEST_F(HatchDrawingTest, TheCacheBuildsOnceAndRebuildsForAnotherDescription) {
    KrHatchCache cache;
    const krsHatch hatch = hatchOf(4, L"ANSI31");
    draw(primitiveOf(hatch, 3), &cache);
    AcDbHatch* first = cache.lookup(3, hatch);
    ASSERT_NE(first, nullptr);
    const size_t drawnOnce = recorder.drawn.size();
    EXPECT_GT(drawnOnce, 0u);
    draw(primitiveOf(hatch, 3), &cache);
    EXPECT_EQ(cache.lookup(3, hatch), first); // the same host hatch drew again
    EXPECT_EQ(cache.size(), 1);
    // The recorder was not cleared between the draws, so a second draw with the same output
    // doubles the count, for example from n to 2n items.
    EXPECT_EQ(recorder.drawn.size(), 2 * drawnOnce);

    krsHatch turned = hatch;
    turned.patternAngle() = 0.5;
    EXPECT_EQ(cache.lookup(3, turned), nullptr);
    draw(primitiveOf(turned, 3), &cache);
    EXPECT_EQ(cache.size(), 1); // replaced, not added
    EXPECT_EQ(cache.lookup(3, hatch), nullptr);
    EXPECT_NE(cache.lookup(3, turned), nullptr);
}

TEST_F(HatchDrawingTest, WithoutAnIdNothingIsKept) {
    KrHatchCache cache;
    draw(primitiveOf(hatchOf(4, L"ANSI31"), -1), &cache);
    EXPECT_EQ(cache.size(), 0);
    EXPECT_FALSE(recorder.drawn.empty());
    // The draw above still has to show the pattern; only keeping it is refused, here also for a
    // direct insert.
    EXPECT_EQ(cache.insert(-1, hatchOf(4, L"ANSI31"), nullptr, nullptr), E_FAIL);
}

TEST_F(HatchDrawingTest, PartStatesTurnAndSpaceThePatternAndHiddenPartsHaveNoBackground) {
    KrHatchCache cache;
    krsHatch hatch = hatchOf(4, L"ANSI31");
    hatch.fillColor() = 0x00FFFF;
    KrGeomPartStateArray parts;
    KrGeomPartState part;
    part.part = 3;
    part.flags = 0x4;
    part.hatchAngle = 0.25;
    parts.Add(part);
    draw(primitiveOf(hatch, 3), &cache, &parts);
    // The lookup uses the hatch with the angle of the part state, 0.25, because the cache entry is
    // filed under the description after the state has been applied.
    krsHatch turned = hatch;
    turned.patternAngle() = 0.25;
    AcDbHatch* background = nullptr;
    EXPECT_NE(cache.lookup(3, turned, &background), nullptr);
    EXPECT_NE(background, nullptr);
    const size_t withBackground = recorder.drawn.size();

    // Shown hidden: the hatch without its background fill.
    recorder.drawn.clear();
    parts[0].visible = 0;
    gbKrsShowInvisibleLines = true;
    draw(primitiveOf(hatch, 3), &cache, &parts);
    // The switch is global, so it is set back before the check and does not reach later tests.
    gbKrsShowInvisibleLines = false;
    EXPECT_LT(recorder.drawn.size(), withBackground);
}

TEST_F(HatchDrawingTest, AHatchWithoutLoopsDrawsNothing) {
    KrHatchCache cache;
    // The id 3 could be cached, so the empty cache comes from the missing loops and not from a
    // missing id.
    draw(primitiveOf(krsHatch(), 3), &cache);
    EXPECT_TRUE(recorder.drawn.empty());
    EXPECT_EQ(cache.size(), 0);
}

} // namespace
