// Fixture of the gate's module tests: a fresh host and platform per test, loading and unloading a gate
// deliverable under its profile, and snapshots of what the host holds (its class dictionary and the
// command stack's groups and commands) to compare before loading and after unloading.
#pragma once

#include "common/host_fixture.h"
#include "gate_deliverables.h"
#include "krplatform_control.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <unistd.h>

namespace krs::test {

struct HostSnapshot {
    std::map<std::wstring, AcRxObject*> classes;
    std::vector<std::wstring> commands; // "stack/group/global name/flags"
    bool operator==(const HostSnapshot&) const = default;
};

inline void PrintTo(const HostSnapshot& snapshot, std::ostream* out) {
    *out << snapshot.classes.size() << " classes, commands:";
    for (const std::wstring& command : snapshot.commands)
        *out << " " << KrsWinToUtf8(command);
}

class GateModuleTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        krplatform::reset();
        settingsFile_ = temporaryFolder() + "/settings.ini";
        writeSettings("ZizeRive", -1);
        setenv("KRS_SETTINGS_FILE", settingsFile_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("KRS_SETTINGS_FILE");
        krplatform::reset();
        HostTest::TearDown();
    }

    static void resetHost() {
        cadhost::reset();
        krplatform::reset();
    }
    static void clearJournal() { cadhost::clearJournal(); }
    // The host as the deliverable expects it: its product and the release it is built for.
    static void prepareHost(const GateDeliverable& gate) {
        cadhost::setProfile(gate.host);
        cadhost::setRelease(gate.releaseMajor, gate.releaseMinor);
    }
    static bool load(const GateDeliverable& gate) {
        return acrxDynamicLinker()->loadModule(gate.fileName, false);
    }
    static bool unload(const GateDeliverable& gate) {
        return acrxDynamicLinker()->unloadModule(gate.fileName) &&
               !acrxDynamicLinker()->isModuleLoaded(gate.fileName);
    }
    static const GateDeliverable* autocadGate() { return builtGateFor(cadhost::Profile::AutoCAD); }
    static const GateDeliverable* zwcadGate() { return builtGateFor(cadhost::Profile::ZWCAD); }

    static HostSnapshot snapshot() {
        HostSnapshot result;
        AcRxDictionary* classes = acrxClassDictionary();
        for (uint32_t i = 0; i < classes->numEntries(); ++i)
            result.classes[classes->keyAt(i)] = classes->at(classes->keyAt(i));
        AcEdCommandStack* stack = acedRegCmds();
        for (int g = 0; g < stack->groupCount(); ++g) {
            const std::wstring group = stack->groupNameAt(g);
            for (int c = 0; c < stack->commandCount(group.c_str()); ++c) {
                AcEdCommand* command = stack->commandAt(group.c_str(), c);
                result.commands.push_back(std::wstring(stack->stackName()) + L"/" + group + L"/" +
                                          command->globalName() + L"/" +
                                          std::to_wstring(command->commandFlags()));
            }
        }
        return result;
    }

    static bool hasApplication(AcDbDatabase* database, const wchar_t* name) {
        AcDbRegAppTable* table = nullptr;
        if (!database || database->getSymbolTable(table, AcDb::kForRead) != Acad::eOk)
            return false;
        const bool has = table->has(name);
        table->close();
        return has;
    }

    // Loads the gate, checks the switches by what they register, unloads it and checks that the host
    // is as before.
    struct Switches {
        int major; // the host release (set by the caller)
        int minor;
        bool tables;
        bool arcDimensions;
        bool tableCommand;
    };
    void expectSwitches(const GateDeliverable& gate, const Switches& row) {
        const HostSnapshot before = snapshot();
        ASSERT_TRUE(load(gate));
        const auto replaced = [&](const wchar_t* name) {
            return acrxClassDictionary()->at(name) != before.classes.at(name);
        };
        EXPECT_EQ(replaced(L"AcDbTable"), row.tables);
        EXPECT_EQ(replaced(L"AcDbArcDimension"), row.arcDimensions);
        if (row.arcDimensions) {
            auto* stub = AcRxClass::cast(acrxClassDictionary()->at(L"AcDbArcDimension"));
            ASSERT_NE(stub, nullptr);
            EXPECT_EQ(stub->dwgVersion(), gate.dwgVersion);
        }
        EXPECT_EQ(acedRegCmds()->commandCount(L"DUMB_COMMANDS"), row.tableCommand ? 1 : 0);
        ASSERT_TRUE(unload(gate));
        EXPECT_EQ(snapshot(), before) << "the host is whole again after unload";
    }

    static std::string temporaryFolder() {
        char pattern[] = "/tmp/krs_gate_XXXXXX";
        const char* folder = mkdtemp(pattern);
        return folder ? folder : "/tmp";
    }
    // The platform's settings file with "BuildInOptions" in the section (value -1: not set).
    void writeSettings(const char* section, int buildInOptions) const {
        std::ofstream file(settingsFile_, std::ios::trunc);
        if (buildInOptions >= 0)
            file << "[" << section << "]\nBuildInOptions=" << buildInOptions << "\n";
    }

private:
    std::string settingsFile_;
};

} // namespace krs::test
