// The recording graphics: primitives with their traits in the journal, model transforms, nested
// drawables and what they take from what holds them, layers and visibility, the regeneration abort,
// the viewport's queries, clip boundaries, what is drawn when, and the journal switch.
#include "graphics_fixture.h"

#include <cmath>
#include <numbers>

namespace krs::test {
namespace {

using RecordingGraphics = GraphicsTest;

// Keeps the order of the primitives, so comparing the result with a list of expected lines also
// checks the order of drawing.
std::vector<std::string> described(const std::vector<cadhost::GiPrimitive>& primitives) {
    std::vector<std::string> lines;
    for (const cadhost::GiPrimitive& p : primitives)
        lines.push_back(p.describe());
    return lines;
}

// The attributes callback sets the traits that all fourteen primitives share, and the world
// callback then changes fill and transparency between primitives. The expected lines therefore
// differ only in the geometry and in the "filled" and "alpha" marks.
TEST_F(RecordingGraphics, EveryPrimitiveLandsInTheJournalWithItsTraits) {
    const AcDbObjectId layerZero = db->layerZero();
    ScriptedDrawable drawable;
    // Nothing in the world callback touches these four traits again, so colour 1, layer 0,
    // lineweight 50 and marker 5 must appear in every expected line.
    drawable.attributes = [&](AcGiDrawableTraits* traits) {
        traits->setColor(1);
        traits->setLayer(layerZero);
        traits->setLineWeight(AcDb::kLnWt050);
        traits->setSelectionMarker(5);
        return AcGiDrawable::kDrawableNone;
    };
    drawable.world = [](AcGiWorldDraw* wd) {
        AcGiWorldGeometry& g = wd->geometry();
        const AcGePoint3d line[2] = {{0, 0, 0}, {1, 2, 0}};
        g.polyline(2, line);
        // Traits hold for what is drawn after they are set. The fill is switched on after the
        // polyline and off again after the polygon, so only the polygon's line says "filled".
        wd->subEntityTraits().setFillType(kAcGiFillAlways);
        const AcGePoint3d triangle[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        g.polygon(3, triangle);
        wd->subEntityTraits().setFillType(kAcGiFillNever);
        // Applies to the next circle alone: the default-constructed transparency set after it
        // takes the alpha away, and later lines carry no "alpha".
        wd->subEntityTraits().setTransparency(AcCmTransparency(uint8_t{128}));
        g.circle(AcGePoint3d(5, 5, 0), 2, AcGeVector3d::kZAxis);
        wd->subEntityTraits().setTransparency(AcCmTransparency());
        // The circle through three points is recorded by centre and radius: these three lie at
        // distance 1 from the origin, which gives centre (0,0,0) and radius 1.
        g.circle(AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0), AcGePoint3d(-1, 0, 0));
        g.circularArc(AcGePoint3d::kOrigin, 2, AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0),
                      std::numbers::pi / 2);
        // The arc runs from the first point through the second to the third, half a turn here, so
        // the sweep is pi (3.141593). The arc type adds "chord" to the line.
        g.circularArc(AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0), AcGePoint3d(-1, 0, 0), kAcGiArcChord);
        // A quarter turn clockwise from (1,0,0) ends at (0,-1,0). The journal starts the arc there
        // and gives the sweep as a positive 1.570796.
        g.circularArc(AcGePoint3d::kOrigin, 1, AcGeVector3d::kZAxis, AcGeVector3d(1, 0, 0),
                      -std::numbers::pi / 2);
        g.xline(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
        g.ray(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0));
        const AcGePoint3d square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        // A face list gives the number of corners of a face and then their indices into the
        // vertices. The 5 passed to shell is the length of this list, while the 4 before it counts
        // the vertices.
        const int32_t face[5] = {4, 0, 1, 2, 3};
        g.shell(4, square, 5, face);
        // Two rows of two points take the same four points in their given order, so the mesh lists
        // them as the shell does.
        g.mesh(2, 2, square);
        // The code %%d is recorded as the degree sign and counts as one character. That leaves
        // three characters, each 0.5 wide, for a width of 1.5.
        g.text(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 0.5, 1, 0, L"A%%dB");
        AcGiTextStyle arial;
        arial.setFileName(L"arial.ttf");
        arial.setTextSize(1);
        // The length -1 takes the whole string, and the false asks for control codes to be
        // expanded. The width is (0.944 + 0.222) / 0.716 = 1.628492 at a text size of 1.
        g.text(AcGePoint3d(0, 3, 0), AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, L"Wi", -1, false, arial);
        AcDbPolyline wide;
        // Bulge 1 and the widths 0.1 and 0.2 belong to the segment that starts at this vertex. The
        // second vertex leaves them at their defaults, and the expected line prints none for it.
        wide.addVertexAt(0, AcGePoint2d(0, 0), 1, 0.1, 0.2);
        wide.addVertexAt(1, AcGePoint2d(2, 0));
        g.pline(wide);
        return true;
    };
    const std::string traits = " | colour 1 layer 0 linetype Continuous lw 50";
    // In the text with the degree sign the literal is split before the B. B is a hexadecimal
    // digit, and without the split the compiler would read it as part of the \xb0 escape.
    const std::vector<std::string> expected{
        "AcRxObject - mode 0 vp 2 polyline (0,0,0) (1,2,0)" + traits + " marker 5",
        "AcRxObject - mode 0 vp 2 polygon (0,0,0) (1,0,0) (0,1,0)" + traits + " filled marker 5",
        "AcRxObject - mode 0 vp 2 circle centre (5,5,0) radius 2 normal (0,0,1)" + traits +
            " marker 5 alpha 128",
        "AcRxObject - mode 0 vp 2 circle centre (0,0,0) radius 1 normal (0,0,1)" + traits + " marker 5",
        "AcRxObject - mode 0 vp 2 arc centre (0,0,0) radius 2 normal (0,0,1) start (2,0,0) sweep 1.570796" +
            traits + " marker 5",
        "AcRxObject - mode 0 vp 2 arc centre (0,0,0) radius 1 normal (0,0,1) start (1,0,0) sweep 3.141593 "
        "chord" +
            traits + " marker 5",
        // A clockwise sweep is the same arc counterclockwise from its other end.
        "AcRxObject - mode 0 vp 2 arc centre (0,0,0) radius 1 normal (0,0,1) start (0,-1,0) sweep 1.570796" +
            traits + " marker 5",
        "AcRxObject - mode 0 vp 2 xline (0,0,0) (1,1,0)" + traits + " marker 5",
        "AcRxObject - mode 0 vp 2 ray (0,0,0) (0,1,0)" + traits + " marker 5",
        "AcRxObject - mode 0 vp 2 shell 4 vertices 1 faces (0,0,0) (1,0,0) (1,1,0) (0,1,0)" + traits +
            " marker 5",
        "AcRxObject - mode 0 vp 2 mesh 2x2 (0,0,0) (1,0,0) (1,1,0) (0,1,0)" + traits + " marker 5",
        // The host's text font: a shape-file font, each character as wide as the text is high.
        "AcRxObject - mode 0 vp 2 text \"A\xc2\xb0"
        "B\" at (1,1,0) height 0.5 width 1.5 direction (1,0,0) font txt" +
            traits + " marker 5",
        // A TrueType font: "W" and "i" of the host's table (0.944 and 0.222 of an em whose capitals are
        // 0.716).
        "AcRxObject - mode 0 vp 2 text \"Wi\" at (0,3,0) height 1 width 1.628492 direction (0,1,0) font "
        "arial" +
            traits + " marker 5",
        "AcRxObject - mode 0 vp 2 pline (0,0,0) bulge 1 width 0.1/0.2 (2,0,0)" + traits + " marker 5",
    };
    // Comparing the whole lists also fails when a primitive is missing, recorded twice or out of
    // order.
    EXPECT_EQ(described(drawOnce(drawable)), expected);
}

// Draws under three kinds of transform in one callback and checks the recorded points, which are
// world coordinates. Each push is popped before the next case, so the cases do not affect one
// another.
TEST_F(RecordingGraphics, ModelTransformsCarryWhatFollowsIntoTheWorld) {
    AcGeMatrix3d seen;
    // Starts as true so that the check for false below passes only if the surplus pop really ran
    // and was refused.
    bool poppedTooFar = true;
    ScriptedDrawable drawable;
    drawable.world = [&](AcGiWorldDraw* wd) {
        AcGiWorldGeometry& g = wd->geometry();
        g.pushModelTransform(AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0)));
        // The transform pushed last applies first. The point (1,0,0) turns to (0,1,0) and then
        // moves to (10,1,0); (2,0,0) ends at (10,2,0) in the same way.
        g.pushModelTransform(AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis));
        const AcGePoint3d line[2] = {{1, 0, 0}, {2, 0, 0}};
        g.polyline(2, line);
        // Must be asked while both transforms are pushed, since it returns their product at that
        // moment. The check below applies it to (1,0,0) and expects (10,1,0).
        g.getModelToWorldTransform(seen);
        g.popModelTransform();
        g.popModelTransform();
        poppedTooFar = g.popModelTransform(); // nothing pushed any more: refused, drawing goes on
        // The plane of a normal: its X axis by the arbitrary-axis rule.
        g.pushModelTransform(AcGeVector3d(0, 0, -1));
        // For a normal along the Z axis the rule takes world Y cross the normal as the X axis.
        // With (0,0,-1) that is (-1,0,0), so the points land at (-1,0,0) and (-2,0,0).
        g.polyline(2, line);
        g.popModelTransform();
        // A transform that stretches a circle draws points of the ellipse it becomes.
        AcGeMatrix3d stretch;
        // The matrix starts as the identity, so only X is doubled. A circle of radius 1 becomes an
        // ellipse reaching 2 in X and 1 in Y, which a circle's single radius cannot describe.
        stretch(0, 0) = 2;
        g.pushModelTransform(stretch);
        g.circle(AcGePoint3d::kOrigin, 1, AcGeVector3d::kZAxis);
        g.popModelTransform();
        return true;
    };
    const std::vector<cadhost::GiPrimitive> drawn = drawOnce(drawable);
    // An assertion rather than an expectation, because the checks below index the three
    // primitives.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].points, (std::vector<AcGePoint3d>{{10, 1, 0}, {10, 2, 0}}));
    EXPECT_EQ(seen * AcGePoint3d(1, 0, 0), AcGePoint3d(10, 1, 0));
    EXPECT_FALSE(poppedTooFar);
    EXPECT_EQ(drawn[1].points, (std::vector<AcGePoint3d>{{-1, 0, 0}, {-2, 0, 0}}));
    EXPECT_EQ(drawn[2].kind, cadhost::GiKind::Polygon);
    // The ellipse is checked by its extremes instead of its points, so the test does not depend on
    // how many points the polygon has.
    double widest = 0, highest = 0;
    for (const AcGePoint3d& p : drawn[2].points)
        widest = std::max(widest, p.x), highest = std::max(highest, p.y);
    EXPECT_NEAR(widest, 2, 1e-9);
    // Looser than the check in X, which leaves room for a polygon that has no vertex exactly at
    // the top of the ellipse.
    EXPECT_NEAR(highest, 1, 1e-3);
}

// A block holds a line that leaves everything to its reference and a circle on a layer of its own.
// The reference has explicit values, so each expected line shows whether a trait came from the
// reference, from the entity or from the layer.
TEST_F(RecordingGraphics, NestedEntitiesTakeWhatIsByBlockAndLayerZeroFromTheReference) {
    addLayerRecord(L"Walls", 5);
    addLayerRecord(L"Doors", 6);
    const AcDbObjectId block = addRecord(db->blockTableId(), L"FRAME", new AcDbBlockTableRecord);
    edit<AcDbLine>(append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)), block),
                   [&](AcDbLine* line) {
                       // Colour index 0 means ByBlock. The line also stays on layer 0, so it must
                       // take colour 3, layer Doors and lineweight 30 from the reference.
                       line->setColorIndex(0);
                       line->setLinetype(db->byBlockLinetype());
                       line->setLineWeight(AcDb::kLnWtByBlock);
                   });
    // Only the layer is given, so the colour follows the layer: 5 from Walls. Being on a layer
    // other than 0, the circle does not move to Doors.
    append(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1), block, L"Walls");
    const AcDbObjectId referenceId =
        append(new AcDbBlockReference(AcGePoint3d(5, 5, 0), block), {}, L"Doors");
    // The explicit colour 3 outranks the 6 of layer Doors, and a 6 in the output would mean that
    // the reference's own colour was passed over.
    edit<AcDbBlockReference>(referenceId, [](AcDbBlockReference* reference) {
        reference->setColorIndex(3);
        reference->setLineWeight(AcDb::kLnWt030);
    });
    regenerate();
    const std::wstring handle = handleOf(referenceId);
    EXPECT_EQ(drawnBy(handle),
              (std::vector<std::string>{
                  "AcDbBlockReference " + KrsWinToUtf8(handle.c_str()) +
                      " vp 2 polyline (5,5,0) (6,5,0) | colour 3 layer Doors linetype Continuous lw 30",
                  "AcDbBlockReference " + KrsWinToUtf8(handle.c_str()) +
                      " vp 2 circle centre (5,5,0) radius 1 normal (0,0,1) | colour 5 layer Walls linetype "
                      "Continuous lw -3",
              }));
    // The primitives keep the traits as they were set, while their descriptions show them
    // resolved. The same line is thus ByBlock on layer 0 here and colour 3 on Doors above.
    const std::vector<cadhost::GiPrimitive> primitives = primitivesOf(handle);
    ASSERT_EQ(primitives.size(), 2u);
    EXPECT_TRUE(primitives[0].traits.color.isByBlock()) << "the traits as the line set them";
    EXPECT_EQ(primitives[0].traits.layer, db->layerZero());
}

TEST_F(RecordingGraphics, EntitiesOnLayersOffOrFrozenAndInvisibleOnesAreNotDrawn) {
    // One case per row: the state of the layer, the visibility of the entity, and in the last
    // field whether the line is expected to be drawn.
    struct Row {
        const wchar_t* layer;
        bool off, frozen, invisible, drawn;
    };
    const Row rows[] = {
        {L"Shown", false, false, false, true},
        {L"Off", true, false, false, false},
        {L"Frozen", false, true, false, false},
        {L"Shown2", false, false, true, false},
    };
    std::vector<AcDbObjectId> ids;
    for (const Row& row : rows) {
        // Each row has a layer of its own, so switching one off or freezing it cannot hide the
        // line of another row.
        const AcDbObjectId layerId = addLayerRecord(row.layer, 1);
        edit<AcDbLayerTableRecord>(layerId, [&](AcDbLayerTableRecord* layer) {
            layer->setIsOff(row.off);
            layer->setIsFrozen(row.frozen);
        });
        const AcDbObjectId id =
            append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)), {}, row.layer);
        edit<AcDbLine>(id, [&](AcDbLine* line) {
            line->setVisibility(row.invisible ? AcDb::kInvisible : AcDb::kVisible);
        });
        ids.push_back(id);
    }
    // A line is also drawn when it is added or changed, yet exactly one entry is expected for the
    // visible one. The count works because regenerate() starts from an empty journal.
    regenerate();
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(KrsWinToUtf8(rows[i].layer));
        EXPECT_EQ(drawnBy(handleOf(ids[i])).size(), rows[i].drawn ? 1u : 0u);
    }
}

// Covers an abort raised before a regeneration starts and one raised in the middle of a drawable's
// callback.
TEST_F(RecordingGraphics, AnAbortedRegenerationDrawsNothingMore) {
    line(0, 0, 1, 1);
    line(1, 1, 2, 2);
    cadhost::setRegenAbort(true);
    EXPECT_TRUE(regenerate().empty());
    // The flag stays set until it is cleared here. The regeneration after it records both lines,
    // so the abort has not removed anything from the drawing.
    cadhost::setRegenAbort(false);
    EXPECT_EQ(regenerate().size(), 2u);
    // Aborted while a drawable draws (ESC pressed): it is told, and what it draws after is not recorded.
    bool told = false, stopped = false;
    ScriptedDrawable drawable;
    drawable.world = [&](AcGiWorldDraw* wd) {
        const AcGePoint3d point(0, 0, 0);
        // A primitive answers false as long as drawing should go on. This point comes before the
        // abort and is the one entry counted below.
        EXPECT_FALSE(wd->geometry().polyline(1, &point));
        cadhost::setRegenAbort(true);
        told = wd->regenAbort();
        // The same call as before the abort now answers true and records nothing, which is why
        // drawOnce() still returns one primitive.
        stopped = wd->geometry().polyline(1, &point);
        return true;
    };
    EXPECT_EQ(drawOnce(drawable).size(), 1u);
    EXPECT_TRUE(told);
    EXPECT_TRUE(stopped) << "the primitive answers that drawing should stop";
}

// Runs the queries inside the viewport callback, copies the answers into a local struct and
// compares them once drawing is over.
TEST_F(RecordingGraphics, TheViewportDrawingAsksTheViewWhatItShows) {
    cadhost::setDragging(true);
    // Several fields start with a value the checks reject, such as plotting as true and the
    // regeneration type as invalid. A callback that never ran would therefore fail the test.
    struct Seen {
        int16_t number = 0;
        AcDbObjectId viewportId{};
        AcGeVector3d direction, up;
        AcGePoint2d pixels, lowerLeft, upperRight;
        AcGeMatrix3d modelToEye;
        double deviation = 0;
        bool dragging = false;
        AcGiRegenType regenType = eAcGiRegenTypeInvalid;
        bool viewportIdMatches = false, plotting = true;
        AcDbDatabase* database = nullptr;
    } seen;
    ScriptedDrawable drawable;
    // Returning false from the world drawing is what makes the host call the viewport drawing
    // below.
    drawable.world = [](AcGiWorldDraw*) { return false; }; // the drawing differs by viewport
    drawable.perViewport = [&](AcGiViewportDraw* vd) {
        AcGiViewport& viewport = vd->viewport();
        // Pushed ahead of the queries, so that the model-to-eye transform and the point drawn at
        // the end both include it and come out at (1,2,3).
        vd->geometry().pushModelTransform(AcGeMatrix3d::translation(AcGeVector3d(1, 2, 3)));
        seen.number = viewport.acadWindowId();
        seen.viewportId = viewport.viewportObjectId();
        seen.direction = viewport.viewDir();
        viewport.getCameraUpVector(seen.up);
        viewport.getNumPixelsInUnitSquare(AcGePoint3d::kOrigin, seen.pixels);
        viewport.getViewportDcCorners(seen.lowerLeft, seen.upperRight);
        viewport.getModelToEyeTransform(seen.modelToEye);
        seen.deviation = vd->deviation(kAcGiMaxDevForCircle, AcGePoint3d::kOrigin);
        seen.dragging = vd->isDragging();
        seen.regenType = vd->regenType();
        seen.viewportIdMatches = viewport.viewportId() == 2;
        seen.database = vd->context()->database();
        seen.plotting = vd->context()->isPlotGeneration();
        const AcGePoint3d point(0, 0, 0);
        vd->geometry().polyline(1, &point);
    };
    const std::vector<cadhost::GiPrimitive> drawn = drawOnce(drawable);
    // The model's view: 10 units high in a window of 1280 x 800 pixels, looking down Z.
    EXPECT_EQ(seen.number, 2);
    // The model's view has the number 2 but no viewport entity in the drawing, so its object id is
    // null.
    EXPECT_TRUE(seen.viewportId.isNull());
    EXPECT_EQ(seen.direction, AcGeVector3d::kZAxis);
    EXPECT_EQ(seen.up, AcGeVector3d::kYAxis);
    // 800 pixels over a height of 10 units make 80 pixels per unit, and the same holds across.
    EXPECT_DOUBLE_EQ(seen.pixels.x, 80);
    EXPECT_DOUBLE_EQ(seen.pixels.y, 80);
    EXPECT_EQ(seen.lowerLeft, AcGePoint2d(-8, -5)); // display coordinates of the view's corners
    // The width follows the window: 10 * 1280 / 800 = 16 units, so the view centred on the origin
    // reaches 8 to each side and 5 up and down.
    EXPECT_EQ(seen.upperRight, AcGePoint2d(8, 5));
    EXPECT_EQ(seen.modelToEye * AcGePoint3d::kOrigin, AcGePoint3d(1, 2, 3));
    // Half a pixel: a pixel is 1/80 of a unit here, which makes the largest deviation 1/160.
    EXPECT_DOUBLE_EQ(seen.deviation, 1.0 / 160);
    EXPECT_TRUE(seen.dragging);
    EXPECT_EQ(seen.regenType, kAcGiStandardDisplay);
    EXPECT_TRUE(seen.viewportIdMatches);
    EXPECT_EQ(seen.database, db) << "the drawing drawn";
    EXPECT_FALSE(seen.plotting);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(drawn[0].viewportDraw);
    EXPECT_EQ(drawn[0].points[0], AcGePoint3d(1, 2, 3));
}

// Draws one line in the model and one on the paper, and tells by the recorded viewport numbers
// through which view each was drawn.
TEST_F(RecordingGraphics, ALayoutDrawsItsPaperThenTheModelThroughEachViewport) {
    const AcDbObjectId modelLine = line(0, 0, 200, 100);
    // Makes Layout1 current, adds a viewport between two paper corners, enters it to zoom to the
    // model's extents and goes back to the paper. The zoom brings the model line into the
    // viewport's view.
    ASSERT_TRUE(run("LAYOUT\nSet\nLayout1\nMVIEW\n10,10\n110,60\nMSPACE\nZOOM\nE\nPSPACE\n"));
    const AcDbObjectId paperLine = line(0, 0, 5, 5, db->paperSpaceId());
    regenerate();
    ASSERT_EQ(drawnBy(handleOf(paperLine)).size(), 1u);
    EXPECT_EQ(primitivesOf(handleOf(paperLine))[0].viewport, 1);
    const std::vector<cadhost::GiPrimitive> model = primitivesOf(handleOf(modelLine));
    // Exactly one entry: the model line is drawn through the viewport and not a second time with
    // the paper.
    ASSERT_EQ(model.size(), 1u);
    EXPECT_EQ(model[0].viewport, 2);
    // The viewport's frame on the paper.
    bool frame = false;
    // The frame is looked for by class, by viewport 1 and by its five points, as many as a
    // rectangle needs when it returns to its first corner.
    for (const cadhost::GiPrimitive& p : cadhost::graphicsJournal())
        frame = frame || (p.drawable == L"AcDbViewport" && p.viewport == 1 && p.points.size() == 5);
    EXPECT_TRUE(frame);
}

// Draws the same point with the boundary pushed and after it is popped. Each primitive carries the
// boundary it was drawn under, given in world coordinates.
TEST_F(RecordingGraphics, AClipBoundaryHoldsForWhatIsDrawnWhileItIsPushed) {
    ScriptedDrawable drawable;
    drawable.world = [](AcGiWorldDraw* wd) {
        AcGiClipBoundary boundary;
        boundary.m_aptPoints = {AcGePoint2d(0, 0), AcGePoint2d(2, 0), AcGePoint2d(2, 2)};
        // This transform leads into the clip space, so the boundary's points take the way back and
        // move by +1 in X. The model transform pushed below adds 5 in Y: (0,0) becomes (1,5,0) and
        // (2,2) becomes (3,7,0).
        boundary.m_xToClipSpace = AcGeMatrix3d::translation(AcGeVector3d(-1, 0, 0));
        wd->geometry().pushModelTransform(AcGeMatrix3d::translation(AcGeVector3d(0, 5, 0)));
        EXPECT_TRUE(wd->geometry().pushClipBoundary(&boundary));
        const AcGePoint3d point(0, 0, 0);
        wd->geometry().polyline(1, &point);
        wd->geometry().popClipBoundary();
        wd->geometry().polyline(1, &point);
        AcGiClipBoundary tooSmall;
        tooSmall.m_aptPoints = {AcGePoint2d(0, 0), AcGePoint2d(1, 0)};
        // Two points are refused as a boundary. The push failed, so there is no matching pop.
        EXPECT_FALSE(wd->geometry().pushClipBoundary(&tooSmall));
        return true;
    };
    const std::vector<cadhost::GiPrimitive> drawn = drawOnce(drawable);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].clip, (std::vector<AcGePoint3d>{{1, 5, 0}, {3, 5, 0}, {3, 7, 0}}));
    EXPECT_TRUE(drawn[1].clip.empty());
}

// Follows one line through being added, changed, opened without a change, drawn on request and
// shown in a new view. The graphics journal is cleared between the steps so that each count covers
// one step.
TEST_F(RecordingGraphics, NewChangedAndExplicitlyDrawnEntitiesAreDrawnAgain) {
    const AcDbObjectId id = line(0, 0, 1, 0);
    EXPECT_EQ(drawnBy(handleOf(id)).size(), 1u) << "a new entity shows once it is closed";
    cadhost::clearGraphicsJournal();
    {
        // The lock covers the change and ends with this block, before the journal is examined.
        AcAxDocLock lock(db);
        AcDbLine* opened = nullptr;
        ASSERT_EQ(acdbOpenObject(opened, id, AcDb::kForWrite), Acad::eOk);
        opened->setEndPoint(AcGePoint3d(3, 0, 0));
        EXPECT_TRUE(cadhost::graphicsJournal().empty()) << "not while it is open";
        // Closing the entity is what draws it with its new end point; until then the journal stays
        // empty.
        opened->close();
    }
    ASSERT_EQ(primitivesOf(handleOf(id)).size(), 1u);
    EXPECT_EQ(primitivesOf(handleOf(id))[0].points[1], AcGePoint3d(3, 0, 0));
    // Opened for write without a change: drawn again only when its graphics are said to have changed.
    for (bool graphicsChanged : {false, true}) {
        cadhost::clearGraphicsJournal();
        edit<AcDbLine>(id, [&](AcDbLine* line) {
            if (graphicsChanged)
                line->recordGraphicsModified();
        });
        EXPECT_EQ(drawnBy(handleOf(id)).size(), graphicsChanged ? 1u : 0u);
    }
    cadhost::clearGraphicsJournal();
    // The host's journal of calls is separate from the graphics journal, and clearing it here
    // leaves only the draw() call to be found below.
    cadhost::clearJournal();
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForRead), Acad::eOk);
    // Draws at once although the entity is open only for read and has not changed.
    EXPECT_EQ(entity->draw(), Acad::eOk);
    // Read before close(), because the pointer must not be used after it.
    const int draws = entity->drawCount();
    entity->close();
    EXPECT_EQ(drawnBy(handleOf(id)).size(), 1u);
    EXPECT_EQ(hostJournal({"draw("}).entries(),
              std::vector<std::string>{"draw(AcDbLine, " + KrsWinToUtf8(handleOf(id).c_str()) + ")"});
    // The opening for write that changed nothing adds no draw, so there are four draws and not
    // five. The count was taken before the ZOOM below.
    EXPECT_EQ(draws, 4) << "added, changed, its graphics changed, drawn";
    // A ZOOM shows the new view: everything is drawn again.
    cadhost::clearGraphicsJournal();
    EXPECT_TRUE(run("ZOOM\n2x\n"));
    EXPECT_EQ(drawnBy(handleOf(id)).size(), 1u);
}

TEST_F(RecordingGraphics, WithTheJournalOffNothingIsKeptAndAResetSwitchesItOff) {
    line(0, 0, 1, 1);
    EXPECT_FALSE(cadhost::graphicsJournal().empty());
    cadhost::setGraphicsJournal(false);
    // The line was recorded when it was added. Without this clearing, the check for an empty
    // journal after REGEN would fail on that old entry.
    cadhost::clearGraphicsJournal();
    EXPECT_TRUE(run("REGEN\n"));
    EXPECT_TRUE(cadhost::graphicsJournal().empty());
    // drawCurrentView() returns what it drew, so the line can be counted even while the journal
    // keeps nothing.
    EXPECT_EQ(cadhost::drawCurrentView().size(), 1u) << "the view is drawn all the same";
    cadhost::setGraphicsJournal(true);
    EXPECT_TRUE(run("REGEN\n"));
    // One entry means that only this REGEN was recorded and the one run with the journal off left
    // nothing behind.
    EXPECT_EQ(cadhost::graphicsJournal().size(), 1u);
    cadhost::reset();
    EXPECT_FALSE(cadhost::graphicsJournalOn());
    EXPECT_TRUE(cadhost::graphicsJournal().empty());
}

TEST_F(RecordingGraphics, ContextsThatAreNotTheHostsDrawNothing) {
    // A context an application makes itself (a test's viewport, say) gets geometry that records nothing.
    struct OwnContext : AcGiViewportDraw, AcGiViewport {
        // The context serves as its own viewport. The method is const but has to return a
        // reference that is not, hence the cast.
        AcGiViewport& viewport() const override { return const_cast<OwnContext&>(*this); }
        // One pixel per unit at every point, a fixed answer for entities that ask how finely to
        // draw.
        void getNumPixelsInUnitSquare(const AcGePoint3d&, AcGePoint2d& pixels, bool) const override {
            pixels.set(1, 1);
        }
    } context;
    // The circle is not added to a database, so the test owns it and deletes it at the end.
    auto* circle = new AcDbCircle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 1);
    cadhost::clearGraphicsJournal();
    circle->viewportDraw(&context);
    // Called without a traits object, which setAttributes() has to accept.
    circle->setAttributes(nullptr);
    AcGiWorldDraw own;
    EXPECT_TRUE(circle->worldDraw(&own));
    // Such a context records no geometry, but its traits still keep what is set on them.
    context.subEntityTraits().setColor(3);
    EXPECT_EQ(context.subEntityTraits().color(), 3);
    EXPECT_EQ(context.regenType(), kAcGiStandardDisplay);
    EXPECT_TRUE(cadhost::graphicsJournal().empty());
    delete circle;
}

} // namespace
} // namespace krs::test

namespace krs::test {
namespace {

// The view's corners in display coordinates are where acedTrans takes DCS from: converted to the world
// they are the world points at the window's corners, in the first view and after zooms and in a
// viewport's view alike.
TEST_F(RecordingGraphics, ViewportDcCornersAreTheDisplayCoordinatesAcedTransConverts) {
    // An empty script leaves the view as the document opens with it. The rows run in one document,
    // so each zoom starts from the view the row before it left.
    const struct {
        const char* what;
        std::string script;
    } rows[] = {{"the first view", ""},
                {"a window zoomed to", "ZOOM\nW\n100,40\n140,50\n"},
                {"a centre and height", "ZOOM\nC\n-30,7\n2\n"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (!row.script.empty()) {
            ASSERT_TRUE(run(row.script));
        }
        AcGePoint2d lowerLeft, upperRight;
        ScriptedDrawable drawable;
        drawable.world = [](AcGiWorldDraw*) { return false; };
        // The corners can be asked only while a viewport is being drawn, so they are copied out
        // here and compared after drawOnce() returns.
        drawable.perViewport = [&](AcGiViewportDraw* vd) {
            vd->viewport().getViewportDcCorners(lowerLeft, upperRight);
        };
        drawOnce(drawable);
        resbuf display{}, world{};
        display.restype = world.restype = RTSHORT;
        // The codes name coordinate systems: 2 is the display coordinates of the current view, 0
        // the world.
        display.resval.rint = 2;
        world.resval.rint = 0;
        const ads_point corners[2] = {{lowerLeft.x, lowerLeft.y, 0}, {upperRight.x, upperRight.y, 0}};
        // Pixel rows count downwards from the top of the 1280 x 800 window, so the lower left
        // corner is (0,800) and the upper right one (1280,0).
        const POINT pixels[2] = {{0, 800}, {1280, 0}};
        for (int i = 0; i < 2; ++i) {
            ads_point converted{}, expected{};
            // The 0 before the result marks the input as a point and not a displacement, so the
            // view's offset is applied as well.
            ASSERT_EQ(acedTrans(corners[i], &display, &world, 0, converted), RTNORM);
            ASSERT_TRUE(acedCoordFromPixelToWorld(0, pixels[i], expected));
            EXPECT_NEAR(converted[0], expected[0], 1e-9);
            EXPECT_NEAR(converted[1], expected[1], 1e-9);
        }
    }
}

} // namespace
} // namespace krs::test
