// The dynamic linetype codes of a freshly loaded module: a program of its own, so that no other test
// has met a linetype before.
#include "geometry/KrsLinetypes.h"
#include "geometry_fixture.h"

namespace {

using DynamicLinetypeCodes = krs::test::GeometryTest;

TEST_F(DynamicLinetypeCodes, NewLinetypesCountFrom1001AndKeepTheirCodes) {
    const AcDbObjectId first = addLinetype(L"BORDER");
    const AcDbObjectId second = addLinetype(L"FENCE");
    AcDbDatabase side(true, true);
    const AcDbObjectId inSide = addLinetype(L"BORDER", &side);
    const struct {
        const char* what;
        AcDbObjectId id;
        int32_t code;
    } rows[] = {
        {"first new linetype", first, 1001},
        {"second new linetype", second, 1002},
        {"first again", first, 1001},
        {"a standard name is no dynamic code", addLinetype(L"Dashed"), 2},
        {"the same name in another drawing is another linetype", inSide, 1003},
        {"second again", second, 1002},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(krsGetLinetypeCode(row.id), row.code);
    }
    // Back from the codes: each drawing finds only its own records.
    AcDbObjectId id;
    EXPECT_EQ(krsGetLinetypeId(id, 1001, db.get()), first);
    EXPECT_EQ(krsGetLinetypeId(id, 1002, nullptr), second);
    EXPECT_EQ(krsGetLinetypeId(id, 1003, &side), inSide);
    EXPECT_TRUE(krsGetLinetypeId(id, 1001, &side).isNull());
    EXPECT_TRUE(krsGetLinetypeId(id, 1002, &side).isNull());
    EXPECT_TRUE(krsGetLinetypeId(id, 1004, db.get()).isNull());
}

} // namespace
