// Dimensions: what each kind measures, the text it shows, the block the host makes for it (lines,
// arrowheads, the text as multiline text, definition points on "Defpoints"), the variables overridden in
// its extended data, and both filing forms.
#include "dimension_drawing.h"

#include <map>
#include <sstream>

namespace krs::test {
namespace {

using Dimensions = DbTest;

// The entities of a block by DXF type, "LINE*4 MTEXT POINT*3 SOLID*2".
std::string blockSummary(AcDbObjectId block) {
    Opened<AcDbBlockTableRecord> record(block, AcDb::kForRead);
    // The map sorts by type name, so the summary does not depend on the order of the entities in
    // the block.
    std::map<std::string, int> counts;
    if (record)
        for (const AcDbObjectId& id : record->entityIds()) {
            Opened<AcDbEntity> entity(id, AcDb::kForRead);
            if (entity) {
                // Copying the wide name character by character into a narrow string works because
                // DXF type names are plain ASCII.
                const std::wstring name = entity->isA()->dxfName();
                ++counts[std::string(name.begin(), name.end())];
            }
        }
    std::ostringstream out;
    // A type seen once gets no "*1". For the first type tellp() is still 0, so no space leads the
    // string.
    for (const auto& [type, count] : counts)
        out << (out.tellp() ? " " : "") << type << (count > 1 ? "*" + std::to_string(count) : "");
    return out.str();
}

// Both flags start true and can only turn false, so one entity on a wrong layer is enough to fail
// them. A block without points leaves pointsOnDefpoints true, so the number of points has to be
// checked through blockSummary().
struct Picture {
    std::wstring text;
    bool pointsOnDefpoints = true, restOnLayerZeroByBlock = true;
};
// Walks the block once. The text stays empty when no MTEXT opens, which the hidden text case below
// relies on; with several, the last one wins.
Picture pictureOf(AcDbObjectId block) {
    Picture p;
    Opened<AcDbBlockTableRecord> record(block, AcDb::kForRead);
    for (const AcDbObjectId& id : record->entityIds()) {
        Opened<AcDbEntity> entity(id, AcDb::kForRead); // the erased parts of an earlier picture do not open
        if (!entity)
            continue;
        if (auto* mtext = AcDbMText::cast(entity.object))
            p.text = mtext->contents();
        // Points must lie on "Defpoints". The rest must lie on layer 0 with color ByBlock, so that
        // it takes its layer and color from the dimension that shows the block.
        if (AcDbPoint::cast(entity.object))
            p.pointsOnDefpoints = p.pointsOnDefpoints && recordNameOf(entity->layerId()) == L"Defpoints";
        else
            p.restOnLayerZeroByBlock = p.restOnLayerZeroByBlock && recordNameOf(entity->layerId()) == L"0" &&
                                       entity->color().isByBlock();
    }
    return p;
}

TEST_F(Dimensions, EachKindMeasuresShowsAndDrawsItsBlock) {
    // The keys are the names in dimensionCases(). blocks.at() throws for a name missing here, so a
    // new kind needs a row in both places.
    const std::map<std::string, std::string> blocks = {
        {"rotated", "LINE*4 MTEXT POINT*3 SOLID*2"},
        {"aligned", "LINE*4 MTEXT POINT*3 SOLID*2"},
        {"radial", "LINE*4 MTEXT POINT SOLID"},
        {"radial_large", "LINE*4 MTEXT POINT*3 SOLID"},
        {"diametric", "LINE*2 MTEXT POINT*2 SOLID*2"},
        {"two_line_angular", "ARC LINE*2 MTEXT POINT*5 SOLID*2"},
        {"three_point_angular", "ARC LINE*2 MTEXT POINT*4 SOLID*2"},
        {"ordinate", "LINE MTEXT POINT*2"},
        {"arc", "ARC LINE*2 MTEXT POINT*3 SOLID*2"},
    };
    const std::vector<AcDbObjectId> ids = buildDimensionDrawing(db.get());
    const std::vector<DimensionCase> cases = dimensionCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const DimensionCase& c = cases[i];
        SCOPED_TRACE(c.name);
        Opened<AcDbDimension> d(ids[i], AcDb::kForRead);
        // Leaves the whole test if the dimension does not open, since d is used unchecked from
        // here on.
        ASSERT_TRUE(d);
        EXPECT_EQ(std::wstring(d->isA()->name()), c.className);
        double value = 0;
        ASSERT_EQ(d->measurement(value), Acad::eOk);
        // The rotated case has points 10 apart in x and 3 in y at angle 0, so it measures 10 and
        // not the slanted distance. The arc has radius 2 over a quarter turn: 2 * pi / 2 = pi.
        EXPECT_NEAR(value, c.measurement, 1e-12);
        EXPECT_NEAR(d->storedMeasurement(), c.measurement, 1e-12);
        ASSERT_FALSE(d->dimBlockId().isNull());
        // The block names count up from *D1 in the order the dimensions were appended, so the case
        // at index i has number i + 1. This holds as long as nothing earlier in the test makes
        // such a block.
        EXPECT_EQ(recordNameOf(d->dimBlockId()), L"*D" + std::to_wstring(i + 1));
        EXPECT_EQ(blockSummary(d->dimBlockId()), blocks.at(c.name));
        const Picture picture = pictureOf(d->dimBlockId());
        // The arc's text is the escape \U+2312 followed by 3.1416: the escape takes four
        // hexadecimal digits, so the 3 after them already belongs to the number.
        EXPECT_EQ(picture.text, c.text);
        EXPECT_TRUE(picture.pointsOnDefpoints);
        EXPECT_TRUE(picture.restOnLayerZeroByBlock);
        EXPECT_TRUE(d->isUsingDefaultTextPosition());
        AcDbExtents extents;
        EXPECT_EQ(d->getGeomExtents(extents), Acad::eOk);
    }
}

TEST_F(Dimensions, BothFormsKeepEveryKind) {
    buildDimensionDrawing(db.get());
    std::string bytes, text;
    ASSERT_EQ(db->writeDwgBytes(bytes), Acad::eOk);
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    // The first argument, false, leaves out the default drawing, because the read has to fill an
    // empty database; the second, true, ties the database to no document.
    AcDbDatabase fromDwg(false, true), fromDxf(false, true);
    ASSERT_EQ(fromDwg.readDwgBytes(bytes), Acad::eOk);
    // The binary form must give back each real exactly. DXF writes reals as decimal text, so its
    // comparisons allow 1e-12.
    expectSameDrawing(db.get(), &fromDwg);
    ASSERT_EQ(fromDxf.readDxfText(text), Acad::eOk);
    expectSameDrawing(db.get(), &fromDxf, 1e-12);
    // Read back, each is of its class again, with its block.
    std::string again;
    ASSERT_EQ(fromDxf.writeDxfText(again), Acad::eOk);
    AcDbDatabase twice(false, true);
    ASSERT_EQ(twice.readDxfText(again), Acad::eOk);
    // The second trip is compared with the first copy, which shows whether a drawing that was
    // itself read from DXF can be written again without loss.
    expectSameDrawing(&fromDxf, &twice, 1e-12);
}

TEST_F(Dimensions, OverridesLiveInTheExtendedDataAndMakeTheBlockAnew) {
    const AcDbObjectId id = append(
        new AcDbRotatedDimension(0, AcGePoint3d(0, 0, 0), AcGePoint3d(12.5, 0, 0), AcGePoint3d(5, 5, 0)));
    {
        Opened<AcDbRotatedDimension> d(id, AcDb::kForWrite);
        EXPECT_EQ(d->dimdec(), 4);
        EXPECT_EQ(d->setDimdec(1), Acad::eOk);
        EXPECT_EQ(d->setDimpost(L"<> mm"), Acad::eOk);
        // A negative arrow size is refused and must leave no override behind: DIMASZ is missing
        // from the list below.
        EXPECT_EQ(d->setDimasz(-1), Acad::eInvalidInput);
        AcCmColor red;
        red.setColorIndex(1);
        EXPECT_EQ(d->setDimclrd(red), Acad::eOk);
        // The names come back in the order they were set above.
        EXPECT_EQ(d->overriddenVariables(), (std::vector<std::wstring>{L"DIMDEC", L"DIMPOST", L"DIMCLRD"}));
    }
    {
        // The write open has ended with its scope, so the dimension can be opened for read and its
        // block shows the new overrides.
        Opened<AcDbRotatedDimension> d(id, AcDb::kForRead);
        // 12.5 with one decimal gives "12.5", and DIMPOST puts it in place of <>.
        EXPECT_EQ(pictureOf(d->dimBlockId()).text, L"12.5 mm");
        resbuf* xdata = d->xData(L"ACAD");
        ASSERT_NE(xdata, nullptr);
        // The chain starts with the application name, so the DSTYLE mark that opens the overrides
        // is its second group.
        EXPECT_STREQ(xdata->rbnext->resval.rstring, L"DSTYLE");
        acutRelRb(xdata);
        std::wstring text;
        // The two patterns nest: 3.14159 becomes "3.1", DIMPOST makes it "3.1 mm", and that
        // replaces the <> in "about <>".
        EXPECT_EQ(d->formatMeasurement(text, 3.14159, L"about <>"), Acad::eOk);
        EXPECT_EQ(text, L"about 3.1 mm");
    }
    {
        Opened<AcDbRotatedDimension> d(id, AcDb::kForWrite);
        EXPECT_EQ(d->removeOverrides(), Acad::eOk);
        // The overrides were the only data under ACAD, so nothing is left there once they go.
        EXPECT_EQ(d->xData(L"ACAD"), nullptr);
        EXPECT_EQ(d->setDimensionText(L" "), Acad::eOk); // a blank hides the text
    }
    Opened<AcDbRotatedDimension> d(id, AcDb::kForRead);
    EXPECT_EQ(pictureOf(d->dimBlockId()).text, L"");
    // Without its text the block loses the MTEXT and also has one LINE fewer than the rotated case
    // with text.
    EXPECT_EQ(blockSummary(d->dimBlockId()), "LINE*3 POINT*3 SOLID*2");
}

TEST_F(Dimensions, ExplodeIntoTheirBlocksEntitiesAndGripAtTheirPoints) {
    const AcDbObjectId id = append(
        new AcDbRotatedDimension(0, AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcGePoint3d(5, 4, 0)));
    Opened<AcDbRotatedDimension> d(id, AcDb::kForRead);
    AcDbVoidPtrArray parts;
    ASSERT_EQ(d->explode(parts), Acad::eOk);
    std::map<std::wstring, int> kinds;
    for (void* part : parts) {
        // explode() hands out new entities that belong to the caller and to no database, so each
        // is deleted here after it is counted.
        auto* entity = static_cast<AcDbEntity*>(part);
        ++kinds[entity->isA()->name()];
        delete entity;
    }
    // The same parts as "LINE*4 MTEXT POINT*3 SOLID*2" of the rotated case, here by class name
    // instead of DXF type.
    EXPECT_EQ(kinds, (std::map<std::wstring, int>{
                         {L"AcDbLine", 4}, {L"AcDbMText", 1}, {L"AcDbPoint", 3}, {L"AcDbSolid", 2}}));
    AcGePoint3dArray grips;
    AcDbIntArray modes, geometry;
    ASSERT_EQ(d->getGripPoints(grips, modes, geometry), Acad::eOk);
    ASSERT_EQ(grips.size(), 2u);
    EXPECT_EQ(grips[0], AcGePoint3d(5, 4, 0)); // the dimension line's point
    EXPECT_EQ(grips[1], d->textPosition());
}

TEST_F(Dimensions, BadPointsMeasureNothing) {
    // Both lines run along (1, 0), one at y = 0 and one at y = 1, so they never meet and have no
    // vertex to measure an angle at.
    AcDb2LineAngularDimension parallel(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0),
                                       AcGePoint3d(1, 1, 0), AcGePoint3d(0.5, 0.5, 0));
    double value = 0;
    EXPECT_EQ(parallel.measurement(value), Acad::eInvalidInput);
    // The first extension line's point coincides with the center, so that side of the angle has no
    // direction.
    AcDb3PointAngularDimension onCenter(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0),
                                        AcGePoint3d(1, 1, 0));
    EXPECT_EQ(onCenter.measurement(value), Acad::eInvalidInput);
    // Without a database there is no block to make.
    EXPECT_EQ(parallel.recomputeDimensionBlock(), Acad::eNoDatabase);
}

TEST_F(Dimensions, ArrowBlocksByName) {
    AcDbObjectId block;
    // The empty name succeeds with a null id: it stands for the default arrowhead, which needs no
    // block.
    EXPECT_EQ(acdbGetDimArrowBlock(db.get(), L"", block), Acad::eOk);
    EXPECT_TRUE(block.isNull());
    EXPECT_EQ(acdbGetDimArrowBlock(db.get(), L"oblique", block), Acad::eOk);
    EXPECT_EQ(recordNameOf(block), L"_OBLIQUE");
    AcDbObjectId again;
    // Case and the leading underscore do not matter, and the second call must find the first block
    // instead of making another.
    EXPECT_EQ(acdbGetDimArrowBlock(db.get(), L"_Oblique", again), Acad::eOk);
    EXPECT_EQ(again, block);
    EXPECT_EQ(acdbDimArrowName(block), L"_OBLIQUE");
    EXPECT_EQ(acdbGetDimArrowBlock(db.get(), L"NoSuchArrow", block), Acad::eKeyNotFound);
}

} // namespace
} // namespace krs::test
