// A hatch's associative boundaries: the loops keep the ids of the objects they were made from, each
// boundary has the hatch as its persistent reactor, the ids translate through deep clone (the table
// below), insert and both file forms, and a hatch copied without its boundaries is no longer
// associative.
#include "host/database/associative_hatch_drawing.h"
#include "host/database/db_fixture.h"

namespace krs::test {
namespace {

using HatchBoundaries = DbTest;

// Checks both directions of the link between an associative hatch and its boundary curves: the ids
// that the hatch keeps, and the hatch's id among the curves' persistent reactors. The helpers open
// an object briefly for read and hand back plain ids, so a test can compare them before and after
// an operation. The tests build the same hatch first, then remove the link, clone, file or insert,
// and look at both directions in the database that results. An id that does not open gives an
// empty array or false, not a failure.
AcDbObjectIdArray boundariesOf(AcDbObjectId hatch) {
    Opened<AcDbHatch> opened(hatch, AcDb::kForRead);
    AcDbObjectIdArray ids;
    if (opened) {
        EXPECT_EQ(opened->getAssocObjIds(ids), Acad::eOk);
    }
    return ids;
}

// False also comes back when the id does not open, so a test that expects false has to check
// separately that the hatch exists.
bool isAssociative(AcDbObjectId hatch) {
    Opened<AcDbHatch> opened(hatch, AcDb::kForRead);
    return opened && opened->associative();
}

AcDbObjectIdArray reactorsOf(AcDbObjectId id) {
    Opened<AcDbObject> opened(id, AcDb::kForRead);
    return opened ? opened->getPersistentReactors() : AcDbObjectIdArray();
}

// The pair goes in with its key and a null value, and compute fills in the value. A key that the
// map does not hold gives a null id, which here means that the object was not cloned.
AcDbObjectId cloneOf(const AcDbIdMapping& map, AcDbObjectId key) {
    AcDbIdPair pair(key, {}, false);
    return map.compute(pair) ? pair.value() : AcDbObjectId();
}

TEST_F(HatchBoundaries, LoopsKeepTheirObjectsAndTheObjectsTheirHatch) {
    const AssociativeHatch made = buildAssociativeHatch(db.get());
    EXPECT_TRUE(isAssociative(made.hatch));
    EXPECT_EQ(boundariesOf(made.hatch), (AcDbObjectIdArray{made.square, made.circle}));
    EXPECT_EQ(reactorsOf(made.circle), AcDbObjectIdArray{made.hatch});
    EXPECT_EQ(reactorsOf(made.square), AcDbObjectIdArray{made.hatch});
    {
        // The scope ends this read before the same hatch is opened for write further down.
        Opened<AcDbHatch> hatch(made.hatch, AcDb::kForRead);
        int type = 0;
        AcGePoint2dArray vertices;
        AcGeDoubleArray bulges;
        // Loop 1 is the circle, as the square was put in first. Its arcs come as vertices with
        // bulges, so two points are enough for a full circle.
        ASSERT_EQ(hatch->getLoopAt(1, type, vertices, bulges), Acad::eOk);
        EXPECT_EQ(vertices.size(), 2u); // the circle as two half circles
        AcDbObjectIdArray ids;
        // The hatch has loops 0 and 1, so 2 is the first index past the end.
        EXPECT_EQ(hatch->getAssocObjIdsAt(2, ids), Acad::eOutOfRange);
    }
    // An open curve makes no loop.
    const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    {
        Opened<AcDbHatch> hatch(made.hatch, AcDb::kForWrite);
        EXPECT_EQ(hatch->appendLoop(AcDbHatch::kDefault, AcDbObjectIdArray{line}), Acad::eInvalidInput);
        // The refused loop must leave nothing behind: still the square and the circle.
        EXPECT_EQ(hatch->numLoops(), 2);
        EXPECT_EQ(hatch->removeAssocObjIds(), Acad::eOk);
        EXPECT_FALSE(hatch->associative());
    }
    // Both directions have to be gone. They are read after the scope above, because the helpers
    // open the objects again themselves.
    EXPECT_TRUE(boundariesOf(made.hatch).empty());
    EXPECT_TRUE(reactorsOf(made.circle).empty());
}

// Deep clone table: what is cloned together keeps its links to the clones; a hatch without its
// boundaries is no longer associative, a boundary without its hatch forgets it.
TEST_F(HatchBoundaries, DeepCloneTranslatesTheBoundaryIds) {
    const AssociativeHatch made = buildAssociativeHatch(db.get());
    struct Row {
        const char* name;
        bool anotherDrawing;
        bool withHatch, withBoundaries;
    };
    // The three choices of what to clone (both, hatch alone, boundaries alone), once within the
    // drawing and once into another.
    for (const Row& row : {Row{"hatch and boundaries within the drawing", false, true, true},
                           Row{"hatch alone within the drawing", false, true, false},
                           Row{"boundaries alone within the drawing", false, false, true},
                           Row{"hatch and boundaries into another drawing", true, true, true},
                           Row{"hatch alone into another drawing", true, true, false},
                           Row{"boundaries alone into another drawing", true, false, true}}) {
        SCOPED_TRACE(row.name);
        // A new target for each row keeps the clones of one row out of the next. It is built with
        // the default drawing, because the clones need a model space to go into.
        AcDbDatabase target(true, true);
        AcDbObjectIdArray ids;
        if (row.withHatch)
            ids.append(made.hatch);
        if (row.withBoundaries)
            ids.append(made.square).append(made.circle);
        AcDbIdMapping map;
        ASSERT_EQ(row.anotherDrawing
                      ? db->wblockCloneObjects(ids, target.modelSpaceId(), map, AcDb::kDrcIgnore)
                      : db->deepCloneObjects(ids, db->modelSpaceId(), map),
                  Acad::eOk);
        const AcDbObjectId hatch = cloneOf(map, made.hatch);
        const AcDbObjectId square = cloneOf(map, made.square), circle = cloneOf(map, made.circle);
        if (row.withHatch) {
            ASSERT_FALSE(hatch.isNull());
            // A cloned hatch is associative exactly when its boundaries came along, so the flag of
            // the row is also the expected result.
            EXPECT_EQ(isAssociative(hatch), row.withBoundaries);
            const AcDbObjectIdArray expected =
                row.withBoundaries ? AcDbObjectIdArray{square, circle} : AcDbObjectIdArray();
            EXPECT_EQ(boundariesOf(hatch), expected);
        }
        if (row.withBoundaries) {
            ASSERT_FALSE(square.isNull());
            EXPECT_EQ(square.database(), row.anotherDrawing ? &target : db.get());
            // With the hatch left out the list must be empty: the clone must not carry over the id
            // of the original hatch.
            const AcDbObjectIdArray expected = row.withHatch ? AcDbObjectIdArray{hatch} : AcDbObjectIdArray();
            EXPECT_EQ(reactorsOf(square), expected);
            EXPECT_EQ(reactorsOf(circle), expected);
        }
        // The originals keep their links.
        EXPECT_EQ(boundariesOf(made.hatch), (AcDbObjectIdArray{made.square, made.circle}));
        // Cloning within the drawing must not add the new hatch to the original circle's reactors.
        EXPECT_EQ(reactorsOf(made.circle), AcDbObjectIdArray{made.hatch});
    }
}

TEST_F(HatchBoundaries, BothFileFormsKeepTheLinks) {
    const AssociativeHatch made = buildAssociativeHatch(db.get());
    for (const bool dxf : {false, true}) {
        SCOPED_TRACE(dxf ? "DXF" : "DWG");
        const std::unique_ptr<AcDbDatabase> copy = readBack(dxf);
        // The copy is a database of its own, so the ids of the original have to be translated
        // before they can be compared.
        const AcDbObjectId hatch = idIn(copy.get(), made.hatch);
        EXPECT_TRUE(isAssociative(hatch));
        EXPECT_EQ(boundariesOf(hatch),
                  (AcDbObjectIdArray{idIn(copy.get(), made.square), idIn(copy.get(), made.circle)}));
        EXPECT_EQ(reactorsOf(idIn(copy.get(), made.circle)), AcDbObjectIdArray{hatch});
    }
}

// An insert of a drawing with an associative hatch: the inserted hatch's boundaries are the inserted
// objects, which know it.
TEST_F(HatchBoundaries, InsertKeepsTheLinksInTheTarget) {
    const AssociativeHatch made = buildAssociativeHatch(db.get());
    AcDbDatabase target(true, true);
    ASSERT_EQ(target.insert(AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0)), db.get()), Acad::eOk);
    AcDbObjectId hatch;
    {
        Opened<AcDbBlockTableRecord> space(target.modelSpaceId(), AcDb::kForRead);
        // Insert hands back no id map here, so the hatch is found by its class: the open succeeds
        // for a hatch and fails for other entities.
        for (const AcDbObjectId& id : space->entityIds())
            if (Opened<AcDbHatch>(id, AcDb::kForRead))
                hatch = id;
    }
    ASSERT_FALSE(hatch.isNull());
    const AcDbObjectIdArray boundaries = boundariesOf(hatch);
    // Without this check an empty list would pass, as the loop below would have nothing to look
    // at.
    ASSERT_EQ(boundaries.size(), 2u);
    for (const AcDbObjectId& boundary : boundaries) {
        EXPECT_EQ(boundary.database(), &target);
        EXPECT_EQ(reactorsOf(boundary), AcDbObjectIdArray{hatch});
    }
    (void)made;
}

} // namespace
} // namespace krs::test
