// Fixture of the loaders' module tests: a fresh host, platform and krcore state per test, the folder of
// the modules (where the loaders, the gates and the demo application stand), the foreign modules of
// tests/loaders (another product's loaders, object enablers of another version), and what is loaded.
#pragma once

#include "IKrApplicationManager.h"
#include "common/host_fixture.h"
#include "krcore_control.h"
#include "krplatform_control.h"
#include "rotnctl_control.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace krs::test {

class LoaderModuleTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        resetPlatform();
        setenv("KRS_SETTINGS_FILE", "/nonexistent/krs-loader-tests/settings.ini", 1);
    }
    void TearDown() override {
        cadhost::reset();
        resetPlatform();
        unsetenv("KRS_SETTINGS_FILE");
        HostTest::TearDown();
    }
    static void resetPlatform() {
        krplatform::reset();
        rotnctl::reset();
        KrsMem_ResetValues();
        KrsWinClearMessageBoxes();
        KrsWinClearDebugOutput();
    }

    // The folder of the modules, in Windows form, and a module's full path there.
    static std::wstring modulesFolder() {
        const std::wstring loader = KrsWinResolveModule(L"KrsAcLoader.arx");
        return loader.substr(0, loader.rfind(L'\\'));
    }
    static std::wstring inModules(const wchar_t* file) { return modulesFolder() + L"\\" + file; }
    // A foreign module of tests/loaders (folder "foreign" or "foreign-same").
    static std::wstring foreign(const char* folder, const wchar_t* file) {
        return KrsWinToWindowsPath(std::string(KRS_FOREIGN_MODULES) + "/" + folder) + L"\\" + file;
    }

    static bool loaded(const wchar_t* name) { return acrxDynamicLinker()->isModuleLoaded(name); }
    static bool platformJournalHas(const std::string& entry) {
        const auto journal = krplatform::journal();
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }
    static bool transcriptHas(const std::wstring& text) {
        return cadhost::transcript().find(text) != std::wstring::npos;
    }
    static std::string narrow(const std::wstring& text) { return KrsWinToUtf8(text); }

    // The gate builds a loader may pick, by file name.
    static constexpr const wchar_t* kGateFiles[] = {L"dizEzovUded2010.dll", L"dizEzovUded2011.dll",
                                                    L"dizEzovUded2012.dll", L"dizEzovUded2013.dll",
                                                    L"dizEzovUded2014.dll"};
    // The gate files loaded in the host now.
    static std::vector<std::string> loadedGates() {
        std::vector<std::string> gates;
        for (const wchar_t* gate : kGateFiles)
            if (loaded(gate))
                gates.push_back(narrow(gate));
        return gates;
    }
};

} // namespace krs::test
