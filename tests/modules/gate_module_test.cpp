// The gate deliverables loaded into the host: start-up and unload of each with the host release its
// profile expects, its class registrations, the conversion switches, the application names of the
// drawings, the Options tab's decision, the product command group, and the host left as it was found.
#include "gate_module_fixture.h"
#include "support/trace_capture.h"

#include <fstream>

namespace {

using krs::test::GateDeliverable;
using krs::test::GateModuleTest;
using krs::test::HostSnapshot;

// The 19 classes in their order of registration, with their parents and proxy flags.
struct ClassRow {
    const char* name;
    const char* parent;
    int proxyFlags;
};
constexpr ClassRow kClassRows[] = {
    {"KrArcDimension", "AcDb3PointAngularDimension", 893},
    {"KrHugeRadius", "AcDbRadialDimension", 893},
    {"KrDbMarker", "AcDbMText", 893},
    {"KRSHLPrimitive", "AcDbEntity", 893},
    {"krsPseudoLine", "AcDbLine", 893},
    {"krsPseudoCircle", "AcDbCircle", 893},
    {"krsPseudoArc", "AcDbArc", 893},
    {"krsPseudoPolyline", "AcDbPolyline", 893},
    {"krsPseudoEllipse", "AcDbEllipse", 893},
    {"krsPseudoHatch", "AcDbHatch", 893},
    {"krsDbObject", "AcDbCurve", 893},
    {"KrDbContainer2", "AcDbObject", 3071},
    {"KrDbGraphicsContainer", "AcDbEntity", 893},
    {"KrDbGraphicsContainer3", "AcDbEntity", 893},
    {"KrRxObjectExtension", "AcRxObject", 0},
    {"AcDbRotnParams", "AcDbObject", 0},
    {"AcDbHugeRadius", "AcDbRadialDimension", 893},
    {"AcDbMarker", "AcDbMText", 893},
    {"KrDbContainer", "AcDbObject", 893},
};

std::vector<std::string> expectedRegistrations(const GateDeliverable& gate) {
    std::vector<std::string> expected;
    for (const ClassRow& row : kClassRows) {
        const bool bare = std::string(row.name) == "KrRxObjectExtension";
        expected.push_back(std::string("newAcRxClass(") + row.name + ", " + row.parent + ", " +
                           std::to_string(bare ? 0 : gate.dwgVersion) + ", " +
                           std::to_string(bare ? 0 : gate.maintenanceVersion) + ", " +
                           std::to_string(row.proxyFlags) + ")");
    }
    return expected;
}

class EachGate : public GateModuleTest, public ::testing::WithParamInterface<GateDeliverable> {};

TEST_P(EachGate, StartsWithItsClassesInOrderAndUnloadsToTheHostItFound) {
    const GateDeliverable& gate = GetParam();
    krplatform::setProductString(5, L"KrsApplication");
    prepareHost(gate);
    const HostSnapshot before = snapshot();
    ASSERT_TRUE(load(gate));

    EXPECT_JOURNAL(hostJournal({"newAcRxClass("}), expectedRegistrations(gate));
    AcRxClass* entityClass = AcRxClass::cast(acrxClassDictionary()->at(L"krsDbObject"));
    ASSERT_NE(entityClass, nullptr);
    EXPECT_STREQ(entityClass->appName(), L"KrsApplication");
    EXPECT_EQ(entityClass->dwgVersion(), gate.dwgVersion);
    // The match-properties extension sits on the platform entity class.
    EXPECT_NE(entityClass->queryX(AcDbMatchProperties::desc()), nullptr);
    // No conversion on the release the gate is built for: the host's own classes stay.
    EXPECT_EQ(acrxClassDictionary()->at(L"AcDbTable"), before.classes.at(L"AcDbTable"));
    EXPECT_FALSE(acrxClassDictionary()->has(L"KrStubAcDbArcDimension"));
    const std::string wstest = std::string("addCommand(Rotana, wstest, wstest, 4) = 0");
    EXPECT_EQ(hostJournal({"addCommand("}).count(wstest), gate.optionsTab ? 1u : 0u);
    EXPECT_EQ(hostJournal({"acedRegisterExtendedTab("}).entries().size(), gate.optionsTab ? 1u : 0u);

    ASSERT_TRUE(unload(gate));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(cadhost::aborts().empty());
}

TEST_P(EachGate, GivesEveryDrawingItsApplicationNames) {
    const GateDeliverable& gate = GetParam();
    prepareHost(gate);
    AcApDocument* openedBefore = cadhost::newDocument();
    ASSERT_TRUE(load(gate));
    AcApDocument* openedAfter = cadhost::newDocument();
    for (AcApDocument* document : {openedBefore, openedAfter}) {
        SCOPED_TRACE(KrsWinToUtf8(document->docTitle()));
        EXPECT_TRUE(hasApplication(document->database(), L"KRS_DIM1"));
        EXPECT_TRUE(hasApplication(document->database(), L"KrsXdata5"));
    }
    // The ZWCAD build hands the names over as narrow strings.
    const size_t narrow = hostJournal({"acdbRegApp(narrow KRS_DIM1)"}).entries().size();
    EXPECT_EQ(narrow > 0, gate.host == cadhost::Profile::ZWCAD);
    ASSERT_TRUE(unload(gate));
}

// A different class already registered under the name of the gate's protocol-extension class is
// reported and the gate's registration refused; the host goes on (it is not aborted, which would
// throw away the user's unsaved drawings), and the other class stays after the gate unloads.
TEST_P(EachGate, AnotherClassNamedKrRxObjectExtensionIsReportedAndTheHostGoesOn) {
    const GateDeliverable& gate = GetParam();
    prepareHost(gate);
    AcRxClass* other = newAcRxClass(L"KrRxObjectExtension", L"AcRxObject");
    ASSERT_NE(other, nullptr);
    krs::test::SharedMonitor().Clear();
    ASSERT_TRUE(load(gate));
    EXPECT_TRUE(cadhost::aborts().empty());
    EXPECT_EQ(acrxClassDictionary()->at(L"KrRxObjectExtension"), other);
    bool reported = false;
    for (const std::wstring& text : krs::test::SharedMonitor().Texts())
        reported = reported || text.find(L"Class mismatch") != std::wstring::npos;
    EXPECT_TRUE(reported);
    ASSERT_TRUE(unload(gate));
    EXPECT_EQ(acrxClassDictionary()->at(L"KrRxObjectExtension"), other);
    EXPECT_TRUE(cadhost::aborts().empty());
    deleteAcRxClass(other);
}

std::string gateName(const ::testing::TestParamInfo<GateDeliverable>& info) {
    return info.param.target;
}

INSTANTIATE_TEST_SUITE_P(Built, EachGate, ::testing::ValuesIn(krs::test::builtGateDeliverables()), gateName);

// ---- the conversion switches ---------------------------------------------------------------------

using ConversionSwitches = GateModuleTest;

TEST_F(ConversionSwitches, FollowTheHostRelease) {
    const Switches rows[] = {
        {15, 6, true, true, false},   {16, 0, true, true, false},   {16, 1, false, true, false},
        {16, 2, false, false, false}, {17, 2, false, false, false}, {18, 1, false, false, false},
        {19, 1, false, false, false},
    };
    for (const GateDeliverable* gate : {autocadGate(), zwcadGate()}) {
        if (!gate)
            continue;
        for (const Switches& row : rows) {
            SCOPED_TRACE(std::string(gate->target) + " on " + std::to_string(row.major) + "." +
                         std::to_string(row.minor));
            resetHost();
            prepareHost(*gate);
            cadhost::setRelease(row.major, row.minor);
            expectSwitches(*gate, row);
        }
    }
}

TEST_F(ConversionSwitches, TheMarkerFileTurnsBothOnOnce) {
    const GateDeliverable* gate = autocadGate() ? autocadGate() : zwcadGate();
    ASSERT_NE(gate, nullptr);
    const std::string folder = temporaryFolder();
    krplatform::setText(4, KrsWinToWindowsPath(folder));
    const std::string marker = folder + "/krsConvert.dat";
    std::ofstream(marker) << "convert\n";
    prepareHost(*gate);
    expectSwitches(*gate, Switches{19, 0, true, true, true});
    EXPECT_NE(access(marker.c_str(), F_OK), 0) << "the marker file is consumed";
    clearJournal();
    expectSwitches(*gate, Switches{19, 0, false, false, false});
}

TEST_F(ConversionSwitches, TheEnvironmentVariableTurnsBothOn) {
    const GateDeliverable* gate = autocadGate() ? autocadGate() : zwcadGate();
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(SetEnvironmentVariableW(L"KrConvertOldObjects", L""));
    prepareHost(*gate);
    expectSwitches(*gate, Switches{19, 0, true, true, true});
    SetEnvironmentVariableW(L"KrConvertOldObjects", nullptr);
}

// ---- the Options dialog --------------------------------------------------------------------------

struct OptionsRow {
    const char* what;
    int buildInOptions; // -1: not set
    uint32_t flags;
    int32_t productMode;
    bool tabAdded;
};

using OptionsDialog = GateModuleTest;

TEST_F(OptionsDialog, TheTabIsAddedOnlyWhereTheSettingsTheContextAndTheProductAllowIt) {
    const OptionsRow rows[] = {
        {"defaults", -1, 0, 0, true},        {"setting on", 1, 0, 2, true},
        {"setting off", 0, 0, 0, false},     {"host features off", -1, 0x1000000, 0, false},
        {"product mode 8", -1, 0, 8, false}, {"product mode 32", -1, 0, 32, false},
    };
    for (const GateDeliverable* gate : {autocadGate(), zwcadGate()}) {
        if (!gate)
            continue;
        for (const OptionsRow& row : rows) {
            SCOPED_TRACE(std::string(gate->target) + ": " + row.what);
            resetHost();
            writeSettings(gate->host == cadhost::Profile::ZWCAD ? "ZeeGate" : "ZizeRive", row.buildInOptions);
            krplatform::setFlags(row.flags);
            krplatform::setProductId(row.productMode);
            prepareHost(*gate);
            ASSERT_TRUE(load(*gate));
            clearJournal();
            // Without the host's tab extension object the decision is still taken: the tab would be
            // added inside the module resource override; the ZWCAD build has no tab. (The tab page
            // itself, added through the host's real Options dialog, is the console scenario
            // gate_options_tab's.)
            cadhost::openOptionsDialog(nullptr);
            const bool added = hostJournal({"pushResourceHandle("}).entries().size() == 1;
            EXPECT_EQ(added, row.tabAdded && gate->optionsTab);
            ASSERT_TRUE(unload(*gate));
        }
    }
}

// ---- the product command group -------------------------------------------------------------------

using ProductCommandGroup = GateModuleTest;

TEST_F(ProductCommandGroup, NamesTheGroupOfTheGatesCommandsAndGoesAtUnload) {
    const GateDeliverable* gate = autocadGate();
    if (!gate)
        GTEST_SKIP() << "no AutoCAD gate in this build";
    const std::pair<int32_t, const wchar_t*> rows[] = {
        {2, L"Draftora"}, {8, L"Lotwise"}, {32, L"LotwiseADT"}, {0, L"Rotana"}, {1, L"Rotana"}};
    for (const auto& [mode, group] : rows) {
        SCOPED_TRACE(mode);
        resetHost();
        krplatform::setProductId(mode);
        prepareHost(*gate);
        ASSERT_TRUE(load(*gate));
        EXPECT_EQ(acedRegCmds()->commandCount(group), 1);
        AcEdCommand* command = acedRegCmds()->lookupGlobalCmd(L"wstest");
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->commandFlags(), 4);
        ASSERT_TRUE(unload(*gate));
        EXPECT_EQ(acedRegCmds()->commandCount(group), 0);
    }
}

} // namespace
