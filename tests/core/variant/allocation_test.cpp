// Heap contents and heap property values come from the platform allocator with their class's
// position and kind flag 0, and go back the same way.
#include "KRSGeometry/krsRepeatedShape.h"
#include "krcore_testing.h"
#include "variant_fixture.h"

namespace {

using variant_test::ReportingTest;

// Sets a checkpoint on the allocator, lets variants build, copy and drop their contents, and asks
// which blocks are still live. While a variant exists, its heap block must carry the expected
// file, line and flag 0; once it is cleared or destroyed, no block may remain. The checkpoint
// therefore comes before the variant, and inner scopes end the variant's life before the last
// count. One test makes an allocation fail instead and checks the variant that results.
class VariantAllocation : public ReportingTest {};

bool HasBlock(const std::vector<krcore_testing::LiveBlock>& blocks, const char* file, int line) {
    for (const auto& b : blocks)
        if (b.file == file && b.line == line && b.flag == 0)
            return true;
    return false;
}

TEST_F(VariantAllocation, HeapContentsUseTheirClassPositions) {
    // The line numbers are part of what is checked, so a position changed on the library side has
    // to be changed here too.
    const struct {
        int32_t kind;
        int line;
    } rows[] = {
        {kKrsDimArrow, 1807}, {kKrsRepeatedShape, 2438}, {kKrsMesh, 2653}, {kKrsTriangleSegment, 1487},
        {kKrsText, 1561},     {kKrsHatch, 1717},         {kKrsArrow, 1769}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        krcore_testing::MemoryCheckpoint checkpoint;
        {
            KrsEntityGeometry g;
            g.setGeometryType(row.kind);
            const auto live = checkpoint.LeaksSinceMark();
            ASSERT_EQ(live.size(), 1u);
            EXPECT_EQ(live[0].file, "KRSGeometry");
            EXPECT_EQ(live[0].line, row.line);
            EXPECT_EQ(live[0].flag, 0);
            g.clear();
            EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
            // Fills the variant again after clear, so that its destructor also has a block to
            // free; the count after the scope checks that path.
            g.setGeometryType(row.kind);
        }
        EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
        EXPECT_TRUE(checkpoint.NewFindings().empty());
    }
}

TEST_F(VariantAllocation, InPlaceContentsAllocateNothing) {
    for (int32_t kind :
         {kKrsPoint, kKrsLine, kKrsCircArc, kKrsObjGeomRef, kKrsCylinderSegment, kKrsSphereSegment}) {
        SCOPED_TRACE(kind);
        krcore_testing::MemoryCheckpoint checkpoint;
        // The variant itself is on the stack, so a count of 0 means that the content needed no
        // block.
        KrsEntityGeometry g;
        g.setGeometryType(kind);
        EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
    }
}

TEST_F(VariantAllocation, PropertyValuesUseTheStringAndGeometryPositions) {
    krcore_testing::MemoryCheckpoint checkpoint;
    {
        KrsEntityGeometry g;
        g.setSProperty(kKrGeomPropLayer, L"Layer with a long enough name");
        g.extendedProperties().setWProperty(kKrGeomPropObjectId, krsWorkID());
        const auto live = checkpoint.LeaksSinceMark();
        EXPECT_TRUE(HasBlock(live, "krstempl", 4510)) << krcore_testing::LeakReport(0);
        EXPECT_TRUE(HasBlock(live, "KRSGeometry", 1990)) << krcore_testing::LeakReport(0);
        KrsEntityGeometry copy(g);
        // Replacing the string in the copy has to free the copy's old block; one left behind would
        // show in the count after the scope.
        copy.setSProperty(kKrGeomPropLayer, L"other");
    }
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u) << krcore_testing::LeakReport(0);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

TEST_F(VariantAllocation, NestedContentsAreFreedWithTheirOwner) {
    krcore_testing::MemoryCheckpoint checkpoint;
    {
        KrsEntityGeometry g;
        g.setGeometryType(kKrsRepeatedShape);
        krsRepeatedShape* shape = g.getRepeatedShape();
        KrsEntityGeometry inner;
        inner.setText(variant_test::MakeText(L"x", L"y"));
        shape->elements.Add(inner);
        shape->path = inner;
        KrsEntityGeometry copy;
        // The copy goes down through the shape to the texts in its array and its path, so the
        // texts compared below have addresses of their own.
        copy = g;
        EXPECT_NE(copy.getRepeatedShape()->elements[0].text(), inner.text());
        EXPECT_NE(copy.getRepeatedShape()->path.text(), shape->path.text());
    }
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u) << krcore_testing::LeakReport(0);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

TEST_F(VariantAllocation, HeapKindWithoutMemoryKeepsTheKindAndNoContent) {
    KrsEntityGeometry g;
    // The variant is on the stack and has no content yet, so the first allocation to come, and to
    // fail, is that of the text.
    krcore_testing::FailNthAllocation(1);
    g.setGeometryType(kKrsText);
    krcore_testing::ClearAllocationFailures();
    EXPECT_EQ(g.geometryType(), kKrsText);
    ClearReports();
    EXPECT_EQ(g.text(), nullptr);
    // No report although the answer is null: the report is for a wrong kind, and the kind is still
    // text.
    EXPECT_TRUE(Reports().empty());
    // A variant with a kind but null content must also get through being copied and cleared.
    KrsEntityGeometry copy(g);
    EXPECT_EQ(copy.geometryType(), kKrsText);
    g.clear();
    EXPECT_EQ(g.geometryType(), 0);
}

TEST_F(VariantAllocation, VariantOnTheHeapUsesItsClassPosition) {
    krcore_testing::MemoryCheckpoint checkpoint;
    auto* g = new KrsEntityGeometry;
    const auto live = checkpoint.LeaksSinceMark();
    // Just one block: a variant without a kind has no heap content besides itself.
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].file, "KRSGeometry");
    EXPECT_EQ(live[0].line, 2271);
    delete g;
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

} // namespace
