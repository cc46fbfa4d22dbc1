// The gate's exported host wrappers and parser functions, called from another module through
// GetProcAddress, and their absence from the ZWCAD build.
#include "gate_module_fixture.h"

namespace {

using krs::test::GateDeliverable;
using krs::test::GateModuleTest;

using Report = std::vector<std::string> (*)(const wchar_t*);
using WrapperReport = std::vector<std::string> (*)(const wchar_t*, const wchar_t*);
using Names = std::vector<std::string> (*)();

// The calls come from a second module, GateWrapperCaller.dll, so each wrapper is exercised across
// a module boundary and not linked into the test. That module is loaded after the base fixture is
// set up and freed before the base fixture is torn down.
class ExportedWrappers : public GateModuleTest {
protected:
    void SetUp() override {
        GateModuleTest::SetUp();
        caller_ = LoadLibraryW(L"GateWrapperCaller.dll");
        ASSERT_NE(caller_, nullptr);
    }
    void TearDown() override {
        FreeLibrary(caller_);
        GateModuleTest::TearDown();
    }
    // F must match the export's signature exactly, because the cast checks nothing, and the name
    // must be the plain one that an extern "C" export has.
    template <class F> F callerExport(const char* name) {
        return reinterpret_cast<F>(GetProcAddress(caller_, name));
    }

    HMODULE caller_ = nullptr;
};

TEST_F(ExportedWrappers, ForwardToTheHostWithNullMeaningTheWorkingDrawing) {
    const GateDeliverable* gate = autocadGate();
    if (!gate)
        GTEST_SKIP() << "no AutoCAD gate in this build";
    prepareHost(*gate);
    // The document has to exist before the wrappers run, since a null database stands for its
    // drawing.
    cadhost::newDocument();
    ASSERT_TRUE(load(*gate));
    const std::wstring drawing = KrsWinToWindowsPath(temporaryFolder() + "/part.dwg");
    // Status 0 is Acad::eOk, 3 is eInvalidInput and 5100 is RTNORM. The single entity is the line
    // the caller draws into its new drawing: it is counted once after save and read, and again
    // after insert and wblock.
    const std::vector<std::string> seen =
        callerExport<WrapperReport>("callGateWrappers")(gate->fileName, drawing.c_str());
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "new database: made",
                        "save as: 0",
                        "read: 0",
                        "entities read: 1",
                        "layer iterator: 0",
                        "insert: 0",
                        "inserted into the working drawing: yes",
                        "wblock of the block: 0",
                        "entities of the written block: 1",
                        "wblock of the drawing: 0",
                        "select all: 5100",
                        "send null text: 3",
                        "send: 0",
                        "execute: 0",
                    }));
    // The sent texts run as typed input of the current document, heard by the reactor added through the
    // gate; the null reactor was ignored.
    cadhost::runPendingInput();
    // One REGEN comes from the send wrapper and one from the execute wrapper, which makes 2. The
    // call also removes the reactor through the gate, so it has to come before the unload.
    EXPECT_EQ(callerExport<int (*)(const wchar_t*)>("finishGateWrappers")(gate->fileName), 2);
    ASSERT_TRUE(unload(*gate));
}

TEST_F(ExportedWrappers, TheParserFunctionsSwitchTheWorkingDrawingsOrthogonalMode) {
    for (const GateDeliverable& gate : krs::test::builtGateDeliverables()) {
        SCOPED_TRACE(gate.target);
        resetHost();
        prepareHost(gate);
        cadhost::newDocument();
        ASSERT_TRUE(load(gate));
        // Save is called while the mode is on, so restore brings back on although disable switched
        // it off in between.
        EXPECT_EQ(callerExport<Report>("callGateParserFunctions")(gate.fileName),
                  (std::vector<std::string>{"enable with two arguments: 0, off", "enable: 1, on",
                                            "save: 1, on", "disable: 1, off", "restore: 1, on"}));
        ASSERT_TRUE(unload(gate));
    }
}

TEST_F(ExportedWrappers, AreAbsentFromTheZwcadBuild) {
    const GateDeliverable* gate = zwcadGate();
    if (!gate)
        GTEST_SKIP() << "no ZWCAD gate in this build";
    prepareHost(*gate);
    ASSERT_TRUE(load(*gate));
    HMODULE module = GetModuleHandleW(gate->fileName);
    ASSERT_NE(module, nullptr);
    // The caller module answers this list from its own constants, so it can be read although the
    // gate exports none of the names.
    for (const std::string& name : callerExport<Names>("gateWrapperNames")()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetProcAddress(module, name.c_str()), nullptr);
    }
    // The parser functions are there in every build.
    EXPECT_NE(GetProcAddress(module, "EnableORTOMode"), nullptr);
    ASSERT_TRUE(unload(*gate));
}

} // namespace
