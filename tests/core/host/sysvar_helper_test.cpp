// System variables read through the host, and host geometry values as platform values.
#include "KrsHost/KrsAcGeConvert.h"
#include "KrsHost/KrsSysVars.h"
#include "common/host_fixture.h"

namespace {

using HostHelpers = krs::test::HostTest;

TEST_F(HostHelpers, PaperSpaceIsTheLayoutItself) {
    // Only TILEMODE 0 together with CVPORT 1 counts as paper space. Any other viewport number, or
    // TILEMODE 1, gives 0.
    const struct { int tilemode, cvport, paper; } rows[] = {{0, 1, 1}, {0, 2, 0}, {1, 1, 0}, {1, 2, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.tilemode << " " << row.cvport);
        SetShortVariable(L"TILEMODE", row.tilemode);
        SetShortVariable(L"CVPORT", row.cvport);
        EXPECT_EQ(KrIsPaperSpace(), row.paper);
    }
}

TEST_F(HostHelpers, ModelSpaceDoesNotReadTheViewport) {
    SetShortVariable(L"TILEMODE", 1);
    // CVPORT is set to the value that would mean paper space, so the 0 below comes from TILEMODE
    // alone. The journal confirms that the viewport was not read.
    SetShortVariable(L"CVPORT", 1);
    EXPECT_EQ(KrIsPaperSpace(), 0);
    EXPECT_JOURNAL(hostJournal({"acedGetVar"}), {"acedGetVar(TILEMODE)"});
}

TEST_F(HostHelpers, LayoutReadsTileModeThenViewport) {
    SetShortVariable(L"TILEMODE", 0);
    SetShortVariable(L"CVPORT", 1);
    EXPECT_EQ(KrIsPaperSpace(), 1);
    // The journal fixes the order as well as the calls: TILEMODE comes first because its value
    // decides whether CVPORT is needed.
    EXPECT_JOURNAL(hostJournal({"acedGetVar"}), {"acedGetVar(TILEMODE)", "acedGetVar(CVPORT)"});
}

// The readers convert nothing: an integer read of a real gives 0, and a real read of a short gives
// 0.0. A caller cannot tell these cases, or an unknown name, from a variable that really holds
// zero.
TEST_F(HostHelpers, VariablesOfOtherTypesOrUnknownReadZero) {
    SetShortVariable(L"USERI1", -5);
    EXPECT_EQ(KrGetSysVarInt(L"USERI1"), -5);
    EXPECT_EQ(KrGetSysVarInt(L"NOSUCHVAR"), 0);
    EXPECT_EQ(KrGetSysVarInt(L"TEXTSIZE"), 0);  // a real
    EXPECT_EQ(KrGetSysVarInt(L"WSCURRENT"), 0); // a text, freed
    EXPECT_EQ(KrGetSysVarReal(L"NOSUCHVAR"), 0.0);
    EXPECT_EQ(KrGetSysVarReal(L"TILEMODE"), 0.0);
    resbuf size{};
    // resval is a union, so restype must name the member that is filled in on the next line.
    size.restype = RTREAL;
    size.resval.rreal = 2.5;
    ASSERT_EQ(acedSetVar(L"TEXTSIZE", &size), RTNORM);
    EXPECT_EQ(KrGetSysVarReal(L"TEXTSIZE"), 2.5);
    // The variable still exists here but the host refuses to read it, and that failure also reads
    // as 0.
    cadhost::setVariableUnreadable(L"TILEMODE", true);
    EXPECT_EQ(KrGetSysVarInt(L"TILEMODE"), 0);
}

TEST_F(HostHelpers, HostGeometryValuesBecomePlatformValues) {
    // The platform side has only three-dimensional targets for these, so a 2D point or vector gets
    // z = 0.
    EXPECT_EQ(krsAcPoint2dToKrPoint3d(AcGePoint2d(1, 2)), KrGePoint3d(1, 2, 0));
    EXPECT_EQ(krsAcVector2dToKrVector3d(AcGeVector2d(3, 4)), KrGeVector3d(3, 4, 0));
    EXPECT_EQ(krsAcPoint3dToKrPoint3d(AcGePoint3d(1, 2, 3)), KrGePoint3d(1, 2, 3));
    EXPECT_EQ(krsAcVector3dToKrVector3d(AcGeVector3d(4, 5, 6)), KrGeVector3d(4, 5, 6));
}

} // namespace
