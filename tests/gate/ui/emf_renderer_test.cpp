// The metafile renderer's records: entities of a drawing drawn into an enhanced metafile and read
// back record by record (the Windows stand-in's metafile reading). One drawing unit is 1000 logical
// units with the default options, so the coordinates below are drawing units times 1000.
#include "ui/KrEmfRenderer.h"
#include "ui/KrsMetafileExport.h"

#include "kernel/CKrsTransactionManager.h"

#include "../documents/documents_fixture.h"
#include "db_all.h"
#include "krs_win_metafiles.h"
#include "winmetafile.h"

#include <algorithm>
#include <string>
#include <vector>

namespace krs::test {
namespace {

// Draws entities of a new drawing into an enhanced metafile and compares its records, read back as
// text, with the expected ones. append puts an entity into model space or a block and returns its
// id; drawn hands the ids to the renderer, keeps the full list in all and returns the part the
// entities produced; strokes narrows that to the geometry. Header checks read all, so they must
// follow the call of drawn they are about. TearDown also checks that no metafile is left alive and
// that the renderer's block stack is empty.
class EmfRenderer : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        document = cadhost::newDocument();
        ASSERT_TRUE(document);
        // kNone makes the drawing current without locking it, so each helper that writes takes its
        // own AcAxDocLock.
        ASSERT_EQ(acDocManager->setCurDocument(document, AcAp::kNone, true), Acad::eOk);
        // The count at the end is held against this one and not against zero, so metafiles from
        // elsewhere do not disturb the test.
        liveBefore = KrsWinLiveMetafiles();
    }
    void TearDown() override {
        EXPECT_EQ(KrsWinLiveMetafiles(), liveBefore);
        // Every block entered while drawing must have been left again, or the depth stays above
        // zero.
        EXPECT_EQ(krsEmfBlockStackDepth(), 0u);
        krsEndAllTransactions();
        DocumentsTest::TearDown();
    }

    AcDbDatabase* db() const { return document->database(); }

    // A null owner means model space; the block test passes its block's id instead. The database
    // takes the entity over and it is closed here, so callers go on with the id, not the pointer.
    AcDbObjectId append(AcDbEntity* entity, AcDbObjectId owner = AcDbObjectId()) {
        AcAxDocLock lock(db());
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, owner.isNull() ? db()->modelSpaceId() : owner, AcDb::kForWrite),
                  Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        space->close();
        return id;
    }
    // Properties set once the entity is in the drawing (appending gives it the drawing's defaults).
    template <class Change> void change(AcDbObjectId id, Change work) {
        AcAxDocLock lock(db());
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForWrite), Acad::eOk);
        work(entity);
        entity->close();
    }
    AcDbObjectId linetype(const wchar_t* name, const std::vector<double>& dashes) {
        AcAxDocLock lock(db());
        AcDbLinetypeTable* table = nullptr;
        EXPECT_EQ(db()->getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbLinetypeTableRecord;
        record->setName(name);
        // The number of dashes is set first, because a length can be stored only at an index that
        // already exists. Positive lengths are strokes, negative ones gaps.
        record->setNumDashes(static_cast<int>(dashes.size()));
        for (size_t i = 0; i < dashes.size(); ++i)
            record->setDashLengthAt(static_cast<int>(i), dashes[i]);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Acad::eOk);
        record->close();
        table->close();
        return id;
    }
    AcDbObjectId layer(const wchar_t* name) {
        AcAxDocLock lock(db());
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ(db()->getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbLayerTableRecord;
        record->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Acad::eOk);
        record->close();
        table->close();
        return id;
    }

    // The records of the ids drawn with the options, from the first record after the renderer's
    // opening (SAVEDC) up to its closing (RESTOREDC).
    std::vector<std::wstring> drawn(const AcDbObjectIdArray& ids, const KrEmfOptions& options = {}) {
        HENHMETAFILE metafile = nullptr;
        EXPECT_EQ(krsCreateEmfOfHostIds(&metafile, ids, options), S_OK);
        // Read before the metafile is deleted, and kept whole for the tests that check the header
        // and the closing records.
        all = KrsWinMetafileRecords(metafile);
        DeleteEnhMetaFile(metafile);
        auto begin = std::find(all.begin(), all.end(), L"SAVEDC");
        auto end = std::find(all.begin(), all.end(), L"RESTOREDC -1");
        // Without both ends there is no range to cut out, so the result is empty.
        if (begin == all.end() || end == all.end())
            return {};
        // begin + 1 leaves out SAVEDC itself, and RESTOREDC is left out as the open end of the
        // range.
        return {begin + 1, end};
    }
    // Only the drawing records (moves, lines, arcs, polylines, polygons).
    static std::vector<std::wstring> strokes(const std::vector<std::wstring>& records) {
        std::vector<std::wstring> kept;
        for (const std::wstring& r : records) {
            // "POLY" takes in polylines and polygons alike; pens, brushes and selections drop out,
            // and the order of the rest is kept.
            if (r.starts_with(L"MOVETOEX") || r.starts_with(L"LINETO") || r.starts_with(L"ANGLEARC") ||
                r.starts_with(L"POLY"))
                kept.push_back(r);
        }
        return kept;
    }

    AcApDocument* document = nullptr;
    std::vector<std::wstring> all;
    int liveBefore = 0;
};

TEST_F(EmfRenderer, FrameMappingAndPenOfALineWithDefaultOptions) {
    const AcDbObjectId id = append(new AcDbLine(AcGePoint3d(2, 3, 0), AcGePoint3d(4, 3, 0)));
    change(id, [](AcDbEntity* e) {
        e->setColorIndex(1);
        e->setLineWeight(AcDb::kLnWt025);
    });
    const std::vector<std::wstring> records = drawn(AcDbObjectIdArray{id});
    // Extents mode: the area is the line's extents (2 x at least one unit), drawn from its corner.
    ASSERT_GE(all.size(), 5u);
    // The frame leaves one unit around the area and counts y downwards. The line is 2 units wide
    // and its height of 0 is raised to 1, so x runs from -1 to 2 + 1 and y from -(1 + 1) to 1,
    // times 1000.
    EXPECT_EQ(all[0], L"HEADER frame (-1000,-2000)-(3000,1000) \"KRS_EMF\"");
    // Mode 3 is MM_HIMETRIC: one logical unit is a hundredth of a millimetre and y grows upwards.
    EXPECT_EQ(all[1], L"SETMAPMODE 3");
    EXPECT_EQ(all[2], L"SETBKCOLOR #FFFFFF");
    EXPECT_EQ(all.back(), L"EOF");
    // A weight of 0.25 mm is 25 hundredths, hence pen width 25. The line starts at 0 0 because the
    // corner (2, 3) is subtracted. A stock pen is selected before the deletion, since a pen still
    // selected must not be deleted.
    EXPECT_EQ(records, (std::vector<std::wstring>{L"CREATEPEN 1 PS_SOLID 25 #FF0000", L"SELECTOBJECT 1",
                                                  L"MOVETOEX 0 0", L"LINETO 2000 0", L"SELECTOBJECT STOCK 7",
                                                  L"DELETEOBJECT 1"}));
}

// The pattern is in drawing units; the strokes are the records expected for a line of 10 units
// from the origin.
struct DashCase {
    const char* name;
    std::vector<double> pattern;
    std::vector<std::wstring> strokes;
};

TEST_F(EmfRenderer, LineDashesAlternateStrokesAndGapsAndSkipShortElements) {
    // A stroke too short to draw is passed over without a gap becoming due. In {2, -1, 0.5, -1} 0
    // to 2 is drawn, 2 to 3 is the gap and 3 to 3.5 is skipped, so 3.5 to 4.5 is drawn although
    // its length is negative. Then 4.5 to 6.5 is a gap, 6.5 to 7.5 a stroke, 7.5 to 8 a gap and 8
    // to 9 a stroke.
    const std::vector<DashCase> cases = {
        {"dash and gap",
         {5, -2.5},
         {L"MOVETOEX 0 0", L"LINETO 5000 0", L"MOVETOEX 7500 0", L"LINETO 10000 0"}},
        {"gap first", {-2.5, 5}, {L"MOVETOEX 2500 0", L"LINETO 7500 0"}},
        {"dots only", {0.5, -0.5}, {}},
        {"long dashes among dots",
         {0.5, -0.5, 2, -1},
         {L"MOVETOEX 1000 0", L"LINETO 3000 0", L"MOVETOEX 5000 0", L"LINETO 7000 0", L"MOVETOEX 9000 0",
          L"LINETO 10000 0"}},
        {"signs after the first are not read",
         {2, -1, 0.5, -1},
         {L"MOVETOEX 0 0", L"LINETO 2000 0", L"MOVETOEX 3500 0", L"LINETO 4500 0", L"MOVETOEX 6500 0",
          L"LINETO 7500 0", L"MOVETOEX 8000 0", L"LINETO 9000 0"}},
    };
    int n = 0;
    for (const DashCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one drawing, and a linetype name can be added to its table only once.
        const std::wstring name = L"EMF_DASH_" + std::to_wstring(n++);
        // The line is longer than the patterns, so they repeat and the last element is cut at its
        // end: with {5, -2.5} the second dash would run from 7.5 to 12.5 but stops at 10.
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
        line->setLinetype(linetype(name.c_str(), c.pattern));
        const AcDbObjectId id = append(line);
        EXPECT_EQ(strokes(drawn(AcDbObjectIdArray{id})), c.strokes);
    }
}

TEST_F(EmfRenderer, ArcsAndCirclesAreAngleArcsFromTheEndAngle) {
    // The pen goes to the arc's end point, (0, 2) at 90 degrees. The start angle in the record is
    // 360 - 90 = 270 and the sweep is 90.
    const AcDbObjectId arc = append(new AcDbArc(AcGePoint3d(0, 0, 0), 2, 0, M_PI / 2));
    EXPECT_EQ(strokes(drawn(AcDbObjectIdArray{arc})),
              (std::vector<std::wstring>{L"MOVETOEX 0 2000", L"ANGLEARC 0 0 2000 270 90"}));
    // For the full circle the same sum gives 360 - 360 = 0 with a sweep of 360. The computed sine
    // of 2 pi is a hair below zero, so y falls just short of 1000 and is cut to 999.
    const AcDbObjectId circle = append(new AcDbCircle(AcGePoint3d(1, 1, 0), AcGeVector3d(0, 0, 1), 1));
    EXPECT_EQ(strokes(drawn(AcDbObjectIdArray{circle})),
              (std::vector<std::wstring>{L"MOVETOEX 2000 999", L"ANGLEARC 1000 1000 1000 0 360"}))
        << "the point at 2 pi, truncated";
}

TEST_F(EmfRenderer, SolidsArePolygonsAndTrianglesWithTheirOwnBrush) {
    // A solid stores its last two corners crosswise. They have to change places in the polygon, or
    // the outline would cross itself like a bow tie.
    const AcDbObjectId quad = append(new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0),
                                                   AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0)));
    std::vector<std::wstring> records = drawn(AcDbObjectIdArray{quad});
    EXPECT_EQ(strokes(records), (std::vector<std::wstring>{L"POLYGON 0,0 1000,0 1000,1000 0,1000"}));
    EXPECT_NE(std::find(records.begin(), records.end(), L"CREATEBRUSH 1 SOLID #000000"), records.end());
    // A solid made from three points must give three corners, with no doubled last point.
    const AcDbObjectId triangle =
        append(new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0)));
    EXPECT_EQ(strokes(drawn(AcDbObjectIdArray{triangle})),
              (std::vector<std::wstring>{L"POLYGON 0,0 1000,0 0,1000"}));
}

TEST_F(EmfRenderer, HiddenEntitiesAndEntitiesOutsideTheWindowAreNotDrawn) {
    // The layer is an ordinary one, neither switched off nor frozen, so it is the layer's name
    // that hides the line.
    layer(L"Vq_Invisible");
    auto* onHiddenLayer = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    onHiddenLayer->setLayer(L"Vq_Invisible");
    auto* invisible = new AcDbLine(AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0));
    invisible->setVisibility(AcDb::kInvisible);
    const AcDbObjectId hidden = append(onHiddenLayer);
    const AcDbObjectId unseen = append(invisible);
    const AcDbObjectId outside = append(new AcDbLine(AcGePoint3d(20, 20, 0), AcGePoint3d(21, 20, 0)));
    // Starts left of the window and ends right of it. It is drawn at its full length and not
    // clipped, since only entities wholly outside are dropped.
    const AcDbObjectId crossing = append(new AcDbLine(AcGePoint3d(-1, 2, 0), AcGePoint3d(3, 2, 0)));
    // Setting width and height replaces the extents mode, which both being -1 stands for; the
    // window then starts at the default origin.
    KrEmfOptions window;
    window.width = 2;
    window.height = 3;
    // -1000 + 0.5 is -999.5, which is cut towards zero to -999, while 3000.5 becomes 3000.
    // Negative coordinates can therefore end up one unit off.
    EXPECT_EQ(strokes(drawn(AcDbObjectIdArray{hidden, unseen, outside, crossing}, window)),
              (std::vector<std::wstring>{L"MOVETOEX -999 2000", L"LINETO 3000 2000"}))
        << "rounded by adding 0.5 and truncating";
    // The window's size sets the frame, not the entities: 2 + 1 units to the right and -(3 + 1) on
    // the other axis.
    EXPECT_EQ(all[0], L"HEADER frame (-1000,-4000)-(3000,1000) \"KRS_EMF\"");
}

TEST_F(EmfRenderer, WhiteIsDrawnBlackAndColoursCanBeSwitchedOff) {
    const AcDbObjectId whiteId = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    // Index 7 is white, which would not show on the white background set at the start of the
    // metafile.
    change(whiteId, [](AcDbEntity* e) { e->setColorIndex(7); });
    const AcDbObjectId redId = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    change(redId, [](AcDbEntity* e) {
        e->setColorIndex(1);
        e->setLineWeight(AcDb::kLnWt050);
    });
    EXPECT_EQ(drawn(AcDbObjectIdArray{whiteId})[0], L"CREATEPEN 1 PS_SOLID 1 #000000");
    // The weight of 0.50 mm gives width 50; the white line above has no weight of its own and gets
    // width 1.
    EXPECT_EQ(drawn(AcDbObjectIdArray{redId})[0], L"CREATEPEN 1 PS_SOLID 50 #FF0000");
    KrEmfOptions plain;
    // With both switches off the red line of weight 0.50 falls back to the black pen of width 1.
    plain.useColours = 0;
    plain.useLineWeights = 0;
    EXPECT_EQ(drawn(AcDbObjectIdArray{redId}, plain)[0], L"CREATEPEN 1 PS_SOLID 1 #000000");
}

TEST_F(EmfRenderer, BlockReferencesExplodeIntoTheirPieces) {
    AcDbObjectId block;
    {
        AcAxDocLock lock(db());
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(db()->getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbBlockTableRecord;
        record->setName(L"EMF_BLOCK");
        ASSERT_EQ(table->add(block, record), Acad::eOk);
        // Block and table are closed here because append below opens the block again for writing.
        record->close();
        table->close();
    }
    append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)), block);
    // The piece lies from (5, 5) to (6, 5) in the drawing. In extents mode the corner (5, 5) is
    // subtracted, so it is drawn from 0 to 1000.
    const AcDbObjectId reference = append(new AcDbBlockReference(AcGePoint3d(5, 5, 0), block));
    EXPECT_EQ(strokes(drawn(AcDbObjectIdArray{reference})),
              (std::vector<std::wstring>{L"MOVETOEX 0 0", L"LINETO 1000 0"}));
}

TEST_F(EmfRenderer, MarginDrawsCornerMarksInTheBackgroundColour) {
    const AcDbObjectId id = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0)));
    KrEmfOptions options;
    options.margin = 1;
    options.square = 1;
    const std::vector<std::wstring> records = drawn(AcDbObjectIdArray{id}, options);
    // The area (tolerances aside) is 2 x 0 units: widened to a square by one unit up and down.
    const std::vector<std::wstring> marks(records.end() - 12, records.end());
    // Twelve closing records belong to the marks: eight strokes, and four to create, select,
    // deselect and delete the pen. The pen has the background's white.
    EXPECT_EQ(marks[0], L"CREATEPEN 1 PS_SOLID 1 #FFFFFF");
    EXPECT_EQ(strokes(marks).size(), 8u);
    // The square reaches from -1 to 1 in y and starts at 0 in x; one unit of margin moves the
    // first mark to -1 and -2.
    EXPECT_EQ(strokes(marks)[0], L"MOVETOEX -1000 -2000");
}

TEST_F(EmfRenderer, EmptyListMakesNoMetafile) {
    // Starts with a value that is not null, so the check below proves that the failing call itself
    // cleared the handle.
    HENHMETAFILE metafile = reinterpret_cast<HENHMETAFILE>(1);
    EXPECT_EQ(krsCreateEmfOfHostIds(&metafile, AcDbObjectIdArray(), KrEmfOptions()), E_FAIL);
    EXPECT_EQ(metafile, nullptr);
}

TEST_F(EmfRenderer, PlaceholderTextDrawerDrawsNothing) {
    const AcDbObjectId text = append(new AcDbText(AcGePoint3d(0, 0, 0), L"EMF", AcDbObjectId(), 2.5));
    const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    EXPECT_EQ(strokes(drawn(AcDbObjectIdArray{text, line})),
              (std::vector<std::wstring>{L"MOVETOEX 0 0", L"LINETO 1000 0"}));
}

// Loop i has the type types[i], so both lists need the same length. The empty array of doubles
// gives no bulges, so the edges are straight. The caller owns the new hatch until it is appended.
AcDbHatch* solidHatch(const std::vector<std::vector<AcGePoint2d>>& loops, const std::vector<int>& types) {
    auto* hatch = new AcDbHatch;
    hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    for (size_t i = 0; i < loops.size(); ++i)
        hatch->appendLoop(types[i], AcGePoint2dArray(loops[i].begin(), loops[i].end()), AcGeDoubleArray());
    // Comes after all the loops, because the fill is worked out from them.
    hatch->evaluateHatch();
    return hatch;
}

TEST_F(EmfRenderer, SolidHatchLoopsArePolygonsWithAOneWidePen) {
    const AcDbObjectId id =
        append(solidHatch({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{3, 0}, {4, 0}, {4, 1}}}, {1, 1}));
    const std::vector<std::wstring> records = drawn(AcDbObjectIdArray{id});
    // Each loop gives a polygon of its own, in the order of the loops.
    EXPECT_EQ(strokes(records), (std::vector<std::wstring>{L"POLYGON 0,0 2000,0 2000,2000 0,2000",
                                                           L"POLYGON 3000,0 4000,0 4000,1000"}));
    // The pen has number 2, so another object is still in use when it is made. Only the presence
    // of the record is checked, not its place.
    EXPECT_NE(std::find(records.begin(), records.end(), L"CREATEPEN 2 PS_SOLID 1 #000000"), records.end());
}

TEST_F(EmfRenderer, PlaceholderSolidHatchWithHolesIsNotFilledYet) {
    const AcDbObjectId id =
        append(solidHatch({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {2, 1}, {2, 2}}}, {1, 22}));
    EXPECT_EQ(strokes(drawn(AcDbObjectIdArray{id})), std::vector<std::wstring>());
}

TEST_F(EmfRenderer, HatchWithASplineEdgeFallsBackToTheNetPatternAndStaysSolid) {
    auto* hatch = new AcDbHatch;
    hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    // The four edges run round the square in one direction, each starting where the one before it
    // ends.
    AcGeLineSeg2d bottom(AcGePoint2d(0, 0), AcGePoint2d(4, 0)), right(AcGePoint2d(4, 0), AcGePoint2d(4, 4));
    AcGeLineSeg2d left(AcGePoint2d(0, 4), AcGePoint2d(0, 0));
    // With degree 1 and two control points this spline is a straight line from (4, 4) to (0, 4).
    // The outline is a plain square, and only the kind of its top edge leads to the fallback.
    AcGeNurbCurve2d top(1, AcGeKnotVector({0, 0, 1, 1}), {AcGePoint2d(4, 4), AcGePoint2d(0, 4)});
    hatch->appendLoop(1, AcGeVoidPointerArray{&bottom, &right, &top, &left},
                      AcGeIntArray{AcDbHatch::kLine, AcDbHatch::kLine, AcDbHatch::kSpline, AcDbHatch::kLine});
    hatch->evaluateHatch();
    const AcDbObjectId id = append(hatch);
    // The loop gives no points, so no polygon; the "NET" lines are what the hatch explodes into, and
    // the host's hatches do not explode: nothing is drawn.
    EXPECT_EQ(strokes(drawn(AcDbObjectIdArray{id})), std::vector<std::wstring>());
    AcDbHatch* after = nullptr;
    // The fallback changes the pattern of the hatch in the drawing, so its name, type and scale
    // must be back afterwards. That it can be opened at all shows that drawing did not leave it
    // open for write.
    ASSERT_EQ(acdbOpenObject(after, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(std::wstring(after->patternName()), L"SOLID");
    EXPECT_EQ(after->patternType(), AcDbHatch::kPreDefined);
    EXPECT_EQ(after->patternScale(), 1.0);
    after->close();
}

TEST(EmfOptions, DefaultsOfTheRecord) {
    const KrEmfOptions options;
    uint16_t flags = 0;
    // Reads the first two bytes of the record as one number: 0x101 is a 1 in each of them.
    std::memcpy(&flags, &options, sizeof flags);
    EXPECT_EQ(flags, 0x101);
    EXPECT_EQ(options.background, 0u);
    // A width and height of -1 ask for the extents of the entities instead of a fixed window.
    EXPECT_EQ(options.width, -1.0);
    EXPECT_EQ(options.height, -1.0);
    // Ten per drawing unit, at a hundred logical units to the millimetre, makes the 1000 used in
    // the coordinates above.
    EXPECT_EQ(options.unitSize, 10.0);
    // Fixes the layout of the record: a field added or resized ahead of these two would move them
    // and fail here.
    EXPECT_EQ(offsetof(KrEmfOptions, origin), 8u);
    EXPECT_EQ(offsetof(KrEmfOptions, unitSize), 48u);
}

} // namespace
} // namespace krs::test
