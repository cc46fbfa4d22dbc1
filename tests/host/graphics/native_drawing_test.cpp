// The world drawing of the host's native classes: a table of entities and the primitives each draws.
#include "graphics_fixture.h"

#include <functional>
#include <numbers>

namespace krs::test {
namespace {

using NativeDrawing = GraphicsTest;

// What an entity drew, without the class, handle and view at the front of each line.
std::vector<std::string> shapes(const std::wstring& handle) {
    std::vector<std::string> lines;
    for (const cadhost::GiPrimitive& p : cadhost::graphicsJournal())
        if (p.handle == handle) {
            const std::string line = p.describe();
            // Six characters cover " vp ", a one-digit viewport number and the space after it, so
            // "... vp 2 circle" leaves "circle"; a two-digit number would shift the cut.
            lines.push_back(line.substr(line.find(" vp ") + 6));
        }
    return lines;
}

AcDbPolyline* widePolyline() {
    auto* polyline = new AcDbPolyline;
    // Only this vertex has a bulge (0.5) and widths (0.1 to 0.2), so in the expected line they
    // follow the first point alone. The elevation becomes the z of all three points.
    polyline->addVertexAt(0, AcGePoint2d(0, 0), 0.5, 0.1, 0.2);
    polyline->addVertexAt(1, AcGePoint2d(4, 0));
    polyline->addVertexAt(2, AcGePoint2d(4, 3));
    polyline->setClosed(true);
    polyline->setElevation(1);
    return polyline;
}

AcDbHatch* hatch(const wchar_t* pattern, double scale = 1) {
    auto* hatch = new AcDbHatch;
    hatch->setPattern(AcDbHatch::kPreDefined, pattern);
    hatch->setPatternScale(scale);
    // The loop is a unit square with no bulges, so its edges are straight. LINE at scale 2 crosses
    // it at steps of 0.25, which makes four lines.
    hatch->appendLoop(AcDbHatch::kExternal,
                      {AcGePoint2d(0, 0), AcGePoint2d(1, 0), AcGePoint2d(1, 1), AcGePoint2d(0, 1)}, {});
    return hatch;
}

TEST_F(NativeDrawing, EachClassDrawsItsGeometry) {
    // The rows leave colour, layer, linetype and lineweight at their defaults, so they share this
    // ending; a filled shell adds its own word after it.
    const std::string shown = " | colour 7 layer 0 linetype Continuous lw -3";
    struct Row {
        const char* name;
        // A function rather than an entity, so that nothing is constructed until the row's turn
        // comes.
        std::function<AcDbEntity*()> make;
        std::vector<std::string> drawn;
    };
    const Row rows[] = {
        {"line",
         [] { return new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0)); },
         {"polyline (0,0,0) (3,4,0)" + shown}},
        {"line with thickness",
         [] {
             // Thickness 2 raises a copy of the line to z 2 and joins the ends, hence four
             // polylines: bottom, top and two uprights.
             auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
             line->setThickness(2);
             return line;
         },
         {"polyline (0,0,0) (1,0,0)" + shown, "polyline (0,0,2) (1,0,2)" + shown,
          "polyline (0,0,0) (0,0,2)" + shown, "polyline (1,0,0) (1,0,2)" + shown}},
        {"circle",
         [] { return new AcDbCircle(AcGePoint3d(1, 2, 3), AcGeVector3d(0, 0, -1), 4); },
         {"circle centre (1,2,3) radius 4 normal (0,0,-1)" + shown}},
        {"arc",
         [] { return new AcDbArc(AcGePoint3d(0, 0, 0), 2, 0, std::numbers::pi / 2); },
         {"arc centre (0,0,0) radius 2 normal (0,0,1) start (2,0,0) sweep 1.570796" + shown}},
        {"arc across zero",
         [] { return new AcDbArc(AcGePoint3d(0, 0, 0), 1, 1.5 * std::numbers::pi, 0.5 * std::numbers::pi); },
         {"arc centre (0,0,0) radius 1 normal (0,0,1) start (0,-1,0) sweep 3.141593" + shown}},
        {"polyline with bulges and widths",
         [] { return widePolyline(); },
         {"pline closed (0,0,1) bulge 0.5 width 0.1/0.2 (4,0,1) (4,3,1)" + shown}},
        {"ray",
         [] {
             // The second point printed is the base point plus the unit direction: (1,1,0) and
             // (0,1,0) give (1,2,0).
             auto* ray = new AcDbRay;
             ray->setBasePoint(AcGePoint3d(1, 1, 0));
             ray->setUnitDir(AcGeVector3d(0, 1, 0));
             return ray;
         },
         {"ray (1,1,0) (1,2,0)" + shown}},
        {"construction line",
         [] {
             // No direction is set, so the expected second point shows the default one, along x.
             auto* xline = new AcDbXline;
             xline->setBasePoint(AcGePoint3d(1, 1, 0));
             return xline;
         },
         {"xline (1,1,0) (2,1,0)" + shown}},
        {"point", [] { return new AcDbPoint(AcGePoint3d(7, 8, 9)); }, {"polyline (7,8,9)" + shown}},
        {"text",
         [] { return new AcDbText(AcGePoint3d(1, 1, 0), L"Room", AcDbObjectId(), 0.5, 0); },
         {"text \"Room\" at (1,1,0) height 0.5 width 2 direction (1,0,0) font txt" + shown}},
        {"centred text",
         [] {
             // The alignment point (5,5) places the text, not the position passed here. Turned a
             // quarter, its width of 2 runs along y, so it starts at 5 - 1 = 4; its height of 1
             // runs toward negative x, so the baseline lies at 5 + 0.5 = 5.5.
             auto* text = new AcDbText(AcGePoint3d(0, 0, 0), L"Ab", AcDbObjectId(), 1, std::numbers::pi / 2);
             text->setHorizontalMode(AcDb::kTextMid);
             text->setAlignmentPoint(AcGePoint3d(5, 5, 0));
             return text;
         },
         {"text \"Ab\" at (5.5,4,0) height 1 width 2 direction (0,1,0) font txt" + shown}},
        {"multiline text",
         [] {
             auto* text = new AcDbMText;
             text->setLocation(AcGePoint3d(0, 10, 0));
             text->setTextHeight(0.3);
             // The font switch leaves no text, \P starts a new line and the stacked 1^2 is drawn
             // as 1/2. The location is the top left, so the first baseline is 10 - 0.3 = 9.7 and
             // the next is 5/3 of the height lower, at 9.2.
             text->setContents(L"{\\fArial|b1;Bold} one\\Ptwo \\S1^2;");
             return text;
         },
         {"text \"Bold one\" at (0,9.7,0) height 0.3 width 2.4 direction (1,0,0) font txt" + shown,
          "text \"two 1/2\" at (0,9.2,0) height 0.3 width 2.1 direction (1,0,0) font txt" + shown}},
        {"multiline text wrapped to its width",
         [] {
             auto* text = new AcDbMText;
             text->setTextHeight(1);
             // Characters are 1 wide here, so "ab cd" just fills the width of 5 and "ef" wraps.
             // Bottom right attachment at the origin puts the last baseline at y 0 and both right
             // ends at x 0, so the lines start at -5 and -2.
             text->setWidth(5);
             text->setAttachment(AcDbMText::kBottomRight);
             text->setContents(L"ab cd ef");
             return text;
         },
         {"text \"ab cd\" at (-5,1.666667,0) height 1 width 5 direction (1,0,0) font txt" + shown,
          "text \"ef\" at (-2,0,0) height 1 width 2 direction (1,0,0) font txt" + shown}},
        {"solid",
         [] {
             // A solid names its last two corners crosswise; the shell swaps them, so the outline
             // goes round the square instead of crossing itself.
             return new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0),
                                  AcGePoint3d(1, 1, 0));
         },
         {"shell 4 vertices 1 faces (0,0,0) (1,0,0) (1,1,0) (0,1,0)" + shown + " filled"}},
        {"triangular solid",
         [] { return new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0)); },
         {"shell 3 vertices 1 faces (0,0,0) (1,0,0) (0,1,0)" + shown + " filled"}},
        {"face",
         [] {
             // A face gives its corners in outline order, so the shell keeps them as they are, and
             // it is not filled.
             return new AcDbFace(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 1),
                                 AcGePoint3d(0, 1, 1), true, false);
         },
         {"shell 4 vertices 1 faces (0,0,0) (1,0,0) (1,1,1) (0,1,1)" + shown}},
        {"solid hatch",
         [] { return hatch(L"SOLID"); },
         {"shell 4 vertices 1 faces (0,0,0) (1,0,0) (1,1,0) (0,1,0)" + shown + " filled"}},
        {"pattern hatch",
         [] { return hatch(L"LINE", 2); },
         // A line along the loop's lower edge is inside, one along its upper edge outside.
         {"polyline (0,0,0) (1,0,0)" + shown, "polyline (0,0.25,0) (1,0.25,0)" + shown,
          "polyline (0,0.5,0) (1,0.5,0)" + shown, "polyline (0,0.75,0) (1,0.75,0)" + shown}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cadhost::clearGraphicsJournal();
        // Appending alone draws the entity into the journal, so no regeneration is needed before
        // the shapes are compared.
        const AcDbObjectId id = append(row.make());
        EXPECT_EQ(shapes(handleOf(id)), row.drawn);
    }
}

TEST_F(NativeDrawing, OldStylePolylinesDrawThroughTheirVertices) {
    // Both polylines enter the drawing empty and get their vertices through edit; a vertex
    // appended to a polyline in the database stays open until it is closed.
    const AcDbObjectId flatId = append(new AcDb2dPolyline);
    const AcDbObjectId spatialId = append(new AcDb3dPolyline);
    edit<AcDb2dPolyline>(flatId, [](AcDb2dPolyline* polyline) {
        polyline->setElevation(2);
        polyline->setDefaultStartWidth(0.3);
        polyline->setDefaultEndWidth(0.3);
        // The second vertex's width of 0.5 does not show in the expected line: the polyline is
        // open, so no segment starts there.
        for (const auto& [x, bulge, width] : {std::tuple{0.0, 1.0, 0.0}, {2.0, 0.0, 0.5}}) {
            auto* vertex = new AcDb2dVertex(AcGePoint3d(x, 0, 2), bulge, width, width);
            polyline->appendVertex(vertex);
            vertex->close();
        }
    });
    edit<AcDb3dPolyline>(spatialId, [](AcDb3dPolyline* polyline) {
        // Closing shows in the drawn points, where the first one comes again at the end.
        polyline->makeClosed();
        for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 1), AcGePoint3d(2, 0, 3)}) {
            auto* vertex = new AcDb3dPolylineVertex(p);
            polyline->appendVertex(vertex);
            vertex->close();
        }
    });
    // This empties the journal of what was drawn while the polylines were still being built, so
    // one complete line is left for each.
    regenerate();
    const std::string shown = " | colour 7 layer 0 linetype Continuous lw -3";
    // A vertex without widths takes the polyline's default widths.
    EXPECT_EQ(shapes(handleOf(flatId)),
              std::vector<std::string>{"pline (0,0,2) bulge 1 width 0.3/0.3 (2,0,2)" + shown});
    EXPECT_EQ(shapes(handleOf(spatialId)),
              std::vector<std::string>{"polyline (0,0,0) (1,1,1) (2,0,3) (0,0,0)" + shown});
}

TEST_F(NativeDrawing, CurvesAreDrawnAsFinelyAsThePixelsOfTheViewAsk) {
    auto* ellipse = new AcDbEllipse;
    // The major axis (2,0,0) is also where the curve starts and ends, which the first and last
    // points confirm.
    ellipse->set(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0), 0.5);
    const AcDbObjectId ellipseId = append(ellipse);
    const AcDbObjectId splineId = append(new AcDbSpline(
        {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 0), AcGePoint3d(3, 1, 0)}, AcGeVector3d(), AcGeVector3d()));
    regenerate();
    const std::vector<cadhost::GiPrimitive> curve = primitivesOf(handleOf(ellipseId));
    ASSERT_EQ(curve.size(), 1u);
    EXPECT_EQ(curve[0].points.front(), AcGePoint3d(2, 0, 0));
    EXPECT_EQ(curve[0].points.back(), AcGePoint3d(2, 0, 0));
    // At 80 pixels a unit no chord of a circle of its major radius strays half a pixel from it: pieces of
    // at most 2 acos(1 - (1 / 160) / 2), forty of them.
    const size_t fine = curve[0].points.size();
    // That angle is about 0.158, and a full turn divided by it is 39.7, rounded up to 40 pieces;
    // the repeated start makes 41 points.
    EXPECT_EQ(fine, 41u);
    const std::vector<cadhost::GiPrimitive> spline = primitivesOf(handleOf(splineId));
    ASSERT_EQ(spline.size(), 1u);
    EXPECT_EQ(spline[0].points.front(), AcGePoint3d(0, 0, 0));
    EXPECT_EQ(spline[0].points.back(), AcGePoint3d(3, 1, 0));
    // Through its fit points.
    bool passes = false;
    // The sampled points need not fall exactly on the middle fit point, so one within 0.05 units,
    // four pixels at this zoom, is enough.
    for (const AcGePoint3d& p : spline[0].points)
        passes = passes || p.distanceTo(AcGePoint3d(1, 2, 0)) < 0.05;
    EXPECT_TRUE(passes);
    // Zoomed out ten times, fewer points do.
    ASSERT_TRUE(run("ZOOM\n0.1x\n"));
    // The journal was not emptied before the zoom, so the newest drawing is the last one. The
    // major radius now covers 16 pixels instead of 160, and a coarser curve stays within the same
    // half pixel.
    EXPECT_LT(primitivesOf(handleOf(ellipseId)).back().points.size(), fine);
}

TEST_F(NativeDrawing, HatchesFillByTheirStyleAndGradientsInBands) {
    auto* islands = new AcDbHatch;
    islands->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    islands->appendLoop(AcDbHatch::kExternal,
                        {AcGePoint2d(0, 0), AcGePoint2d(4, 0), AcGePoint2d(4, 4), AcGePoint2d(0, 4)}, {});
    // A triangle inside the square; its points are numbered on from the square's, as 4 to 6.
    islands->appendLoop(AcDbHatch::kDefault, {AcGePoint2d(1, 1), AcGePoint2d(2, 1), AcGePoint2d(2, 2)}, {});
    const AcDbObjectId islandsId = append(islands);
    std::vector<cadhost::GiPrimitive> drawn = primitivesOf(handleOf(islandsId));
    ASSERT_EQ(drawn.size(), 1u);
    // The list holds a count and then that many point indices; a negative count marks a hole in
    // the face before it, here the triangle.
    EXPECT_EQ(drawn[0].faces, (std::vector<int32_t>{4, 0, 1, 2, 3, -3, 4, 5, 6})) << "the island is a hole";
    edit<AcDbHatch>(islandsId, [](AcDbHatch* hatch) { hatch->setHatchStyle(AcDbHatch::kIgnore); });
    // The edit redraws the hatch and the journal still holds the first drawing, so the second
    // entry is the one made with the new style.
    drawn = primitivesOf(handleOf(islandsId));
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].faces, (std::vector<int32_t>{4, 0, 1, 2, 3})) << "ignored islands";

    // Starts as a solid fill of the unit square; the object type set next is what turns it into a
    // gradient.
    auto* gradient = hatch(L"SOLID");
    gradient->setHatchObjectType(AcDbHatch::kGradientObject);
    gradient->setGradient(AcDbHatch::kPreDefinedGradient, L"LINEAR");
    AcCmColor blue, yellow;
    blue.setColorIndex(5);
    yellow.setColorIndex(2);
    gradient->setGradientColors({blue, yellow}, {0, 1});
    const AcDbObjectId gradientId = append(gradient);
    drawn = primitivesOf(handleOf(gradientId));
    ASSERT_EQ(drawn.size(), 16u) << "sixteen bands across the fill";
    // A band has the colour of its middle. The first lies 1/32 of the way from blue to yellow, and
    // 255 / 32 rounds to 8, giving 08 08 F7; the last lies at 31/32, giving F7 F7 08.
    EXPECT_EQ(drawn.front().rgb, 0x0808F7u) << "blue, a sixteenth toward yellow";
    EXPECT_EQ(drawn.back().rgb, 0xF7F708u);
    EXPECT_EQ(drawn.front().colorIndex, 0) << "bands are true colours";
    // Point 1 is the far lower corner of the first band, so its x is the width of one band of
    // sixteen across the unit square.
    EXPECT_NEAR(drawn.front().points[1].x, 1.0 / 16, 1e-12);
}

TEST_F(NativeDrawing, ABlockReferenceDrawsItsBlockThenItsAttributes) {
    const AcDbObjectId block = addRecord(db->blockTableId(), L"TAG", new AcDbBlockTableRecord);
    append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)), block);
    // Neither constant nor an attribute of the reference, so this definition adds nothing to what
    // the reference draws.
    append(new AcDbAttributeDefinition(AcGePoint3d(0, 1, 0), L"?", L"NAME", L"Name?"), block);
    auto* constant = new AcDbAttributeDefinition(AcGePoint3d(0, 2, 0), L"fixed", L"KIND", L"");
    constant->setConstant(true);
    append(constant, block);
    auto* reference = new AcDbBlockReference(AcGePoint3d(10, 0, 0), block);
    // Scale 2 and the insertion at x 10 act on all the block's contents: the line's end goes from
    // 1 to 12, and the constant text from (0,2) to (10,4), with its height doubled from 0.2 to
    // 0.4.
    reference->setScaleFactors(AcGeVector3d(2, 2, 1));
    const AcDbObjectId referenceId = append(reference);
    edit<AcDbBlockReference>(referenceId, [](AcDbBlockReference* opened) {
        for (bool invisible : {false, true}) {
            // Attributes are placed in the drawing's coordinates, not the block's, so the position
            // and the height of 0.2 come out unscaled. The invisible one leaves no line.
            auto* attribute =
                new AcDbAttribute(AcGePoint3d(10, 2, 0), invisible ? L"hidden" : L"Door", L"NAME");
            attribute->setInvisible(invisible);
            opened->appendAttribute(attribute);
            attribute->close();
        }
    });
    // The reference was first drawn before it had attributes; starting the journal afresh leaves
    // just the finished drawing to compare.
    regenerate();
    const std::string shown = " | colour 7 layer 0 linetype Continuous lw -3";
    EXPECT_EQ(shapes(handleOf(referenceId)),
              (std::vector<std::string>{
                  "polyline (10,0,0) (12,0,0)" + shown,
                  // Of the definitions only the constant one shows, with its value.
                  "text \"fixed\" at (10,4,0) height 0.4 width 2 direction (1,0,0) font txt" + shown,
                  "text \"Door\" at (10,2,0) height 0.2 width 0.8 direction (1,0,0) font txt" + shown,
              }));
    // A definition outside a block shows its tag.
    cadhost::clearGraphicsJournal();
    const AcDbObjectId definitionId =
        append(new AcDbAttributeDefinition(AcGePoint3d(0, 0, 0), L"value", L"TAG", L"Tag?"));
    EXPECT_EQ(shapes(handleOf(definitionId)),
              std::vector<std::string>{
                  "text \"TAG\" at (0,0,0) height 0.2 width 0.6 direction (1,0,0) font txt" + shown});
}

TEST_F(NativeDrawing, AWipeoutFillsWithTheBackgroundAndFramesInItsColour) {
    auto* wipeout = new AcDbWipeout;
    wipeout->setOrientation(AcGePoint3d(0, 0, 0), AcGeVector3d(2, 0, 0), AcGeVector3d(0, 2, 0));
    wipeout->setClipBoundary({AcGePoint2d(0, 0), AcGePoint2d(1, 0), AcGePoint2d(1, 1), AcGePoint2d(0, 1)});
    const AcDbObjectId id = append(wipeout);
    const std::vector<cadhost::GiPrimitive> drawn = primitivesOf(handleOf(id));
    ASSERT_EQ(drawn.size(), 2u);
    // The fill has to come before the frame, or it would cover it.
    EXPECT_EQ(drawn[0].kind, cadhost::GiKind::Shell);
    EXPECT_EQ(drawn[0].rgb, 0x000000u) << "the model's background";
    // The fill is asked for in the traits themselves, so the shell is drawn as an area and not as
    // an outline.
    EXPECT_EQ(drawn[0].traits.fillType, kAcGiFillAlways);
    EXPECT_EQ(drawn[1].kind, cadhost::GiKind::Polyline);
    EXPECT_EQ(drawn[1].colorIndex, 7);
    // Four corners, with the first repeated to close the frame.
    EXPECT_EQ(drawn[1].points.size(), 5u);
}

} // namespace
} // namespace krs::test
