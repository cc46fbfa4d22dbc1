// A gate deliverable started by the platform with the sample platform module, as a loader starts
// them: the gate's commands and factories while it runs, the platform's commands through the gate,
// and nothing of the gate left in the host's command stack or the object manager once the platform
// has stopped and the modules are unloaded.
#include "IKrApplicationManager.h"
#include "gate_module_fixture.h"
#include "support/host_modules_callback.h"

#include <algorithm>

namespace krs::test {
namespace {

void loadThroughHost(const std::wstring& name, bool load) {
    if (load)
        acrxDynamicLinker()->loadModule(name.c_str(), false);
    else
        acrxDynamicLinker()->unloadModule(name.c_str());
}

// Starts a gate together with the sample module through the application manager. The tests call
// stop() themselves, while m_list and m_records still describe the modules that start() loaded.
class GatePlatformStart : public GateModuleTest {
protected:
    void SetUp() override {
        GateModuleTest::SetUp();
#ifndef KRS_HAVE_PLATFORM_SAMPLE
        // A skip raised in SetUp keeps the test body from running, so no test tries to load the
        // absent sample.
        GTEST_SKIP() << "this build makes no sample platform module";
#endif
    }

    void start(const GateDeliverable& gate) {
        prepareHost(gate);
        ASSERT_NE(cadhost::newDocument(), nullptr);
        // The gate stands before the sample because the sample's commands become host commands
        // through the gate, which must already be running when the sample registers them.
        HostModules::names = {gate.fileName, L"PlatformSample.arx"};
        HostModules::loader = loadThroughHost;
        m_records.clear();
        // Each record keeps only a pointer into HostModules::names, so that list must stay
        // unchanged until stop() has used the records.
        for (const auto& name : HostModules::names)
            m_records.push_back({name.c_str(), KRS_MODULE_HOST_APPLICATION, 0, {}});
        // The record with a null name ends the array; no count is passed to LoadModules.
        m_records.push_back({nullptr, 0, 0, {}});
        ASSERT_EQ(krplatform::applicationManager()->LoadModules(&m_list, m_records.data(), nullptr, false,
                                                                HostModules::callback, true, false),
                  S_OK);
    }
    void stop() {
        krplatform::applicationManager()->ReleaseModules(m_list, m_records.data(), 0, HostModules::callback,
                                                         0);
    }

    static bool hostHas(const wchar_t* name) {
        return acedRegCmds()->lookupGlobalCmd(name) != nullptr;
    }

    std::vector<KrsModuleRecord> m_records;
    intptr_t m_list = 0;
};

TEST_F(GatePlatformStart, RunsThePlatformsCommandsAndLeavesNothingOfTheGateBehind) {
    // Either gate may be missing from a build, and then its pass is left out. The other pass
    // begins with a reset host and sets the product id again.
    for (const GateDeliverable* gate : {autocadGate(), zwcadGate()}) {
        if (!gate)
            continue;
        SCOPED_TRACE(gate->target);
        resetHost();
        krplatform::setProductId(1);
        prepareHost(*gate);
        // Taken after prepareHost and before any module is loaded, so that the comparison after
        // stop() shows only what starting and stopping left behind.
        const HostSnapshot before = snapshot();
        start(*gate);
        EXPECT_TRUE(hostHas(L"krSAMPLE")) << "the sample's command became a host command through the gate";
        EXPECT_TRUE(hostHas(L"krREDIT"));
        EXPECT_TRUE(hostHas(L"krEDITFROMTAB"));
        EXPECT_TRUE(hostHas(L"mctcsketch"));
        const bool zwcad = gate->host == cadhost::Profile::ZWCAD;
        // These three commands are expected with the AutoCAD gate and must be missing with the
        // ZWCAD gate.
        for (const wchar_t* name : {L"krTABS", L"krTABS2", L"krBROWSER"})
            EXPECT_EQ(hostHas(name), !zwcad) << KrsWinToUtf8(name);
        EXPECT_FALSE(hostHas(L"krMANAGER"));
        EXPECT_EQ(krplatform::registeredClasses().size(), 18u)
            << "ten of the gate and the sample's eight (its tab editor type too)";

        // Emptied so that the text found below can only come from this run of the command.
        cadhost::clearTranscript();
        // The spelling differs in case from the krSAMPLE looked up above; the host finds the
        // command all the same.
        EXPECT_EQ(cadhost::runCommand(L"krSample"), RTNORM);
        EXPECT_NE(cadhost::transcript().find(L"Sample object 1 is created"), std::wstring::npos);

        stop();
        EXPECT_TRUE(krplatform::registeredClasses().empty());
        EXPECT_EQ(krplatform::sinkCount(), 0u);
        EXPECT_EQ(snapshot(), before) << "no command or class of the gate is left";
    }
}

TEST_F(GatePlatformStart, LotwiseProductsHaveManagerAndNoForcedDraw) {
    const GateDeliverable* gate = autocadGate();
    if (!gate)
        GTEST_SKIP() << "no AutoCAD gate in this build";
    // The product id must be set before start(), because the gate chooses its commands while it
    // starts.
    krplatform::setProductId(8);
    start(*gate);
    EXPECT_TRUE(hostHas(L"krMANAGER"));
    EXPECT_FALSE(hostHas(L"krBROWSER"));
    EXPECT_FALSE(hostHas(L"krFORCEDRAW"));
    EXPECT_FALSE(hostHas(L"krFIX266"));
    stop();
}

} // namespace
} // namespace krs::test
