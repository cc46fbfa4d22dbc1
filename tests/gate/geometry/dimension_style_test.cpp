// A host dimension's style by name: the style itself, the parent of a missing child style, nothing.
#include "geometry/KrsSetDimensionStyle.h"
#include "geometry_fixture.h"

namespace {

using DimensionStyleByName = krs::test::GeometryTest;

TEST_F(DimensionStyleByName, TheStyleOrTheParentOfAMissingChildStyle) {
    const AcDbObjectId parent = addRecord<AcDbDimStyleTable, AcDbDimStyleTableRecord>(db.get(), L"S");
    const AcDbObjectId child = addRecord<AcDbDimStyleTable, AcDbDimStyleTableRecord>(db.get(), L"T$0");
    addRecord<AcDbDimStyleTable, AcDbDimStyleTableRecord>(db.get(), L"T");
    // S$0 does not exist and falls back to S, the part before the dollar sign. T$0 exists and must
    // win over its parent T, which is in the table as well. U$0 has neither a style nor a parent.
    const struct {
        const wchar_t* name;
        AcDbObjectId expected; // null: unchanged
    } rows[] = {
        {L"S", parent}, {L"S$0", parent}, {L"T$0", child}, {L"U$0", {}}, {L"$S", {}}, {L"", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::wstring(row.name).size() << " " << row.expected.isNull());
        AcDbRotatedDimension dimension;
        dimension.setDatabaseDefaults(db.get());
        // Each row has a fresh dimension, so the style noted here comes from the database defaults
        // and not from an earlier row.
        const AcDbObjectId before = dimension.dimensionStyle();
        KrSetDimensionStyle(&dimension, KrsStringW(row.name));
        EXPECT_EQ(dimension.dimensionStyle(), row.expected.isNull() ? before : row.expected);
    }
}

} // namespace
