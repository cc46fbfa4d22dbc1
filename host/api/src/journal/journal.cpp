// The call journal, fault injection, the host profile and release, and the reset of the whole host.
#include "host_state.h"

#include "krs_win.h"

#include <map>

namespace cadhost {

namespace {

// Holds the host's process-wide test state in one Control object: the call journal, planned
// faults, profile and release. Host calls append to the journal through record and ask takeFault
// whether to fail; reset returns everything to the starting state.
struct Fault {
    int status;
    int remaining;
};

struct Control {
    std::vector<std::string> journal;
    // A depth, so JournalPause objects may nest; recording resumes when the last one ends.
    int paused = 0;
    std::map<std::string, Fault> faults;
    Profile profile = Profile::AutoCAD;
    int major = 19;
    int minor = 0;
    std::wstring version = L"19.0";
};

Control& control() {
    static Control& c = *new Control; // lives as long as the process: modules may call at exit
    return c;
}

// The host's executable answers to its product's name, as acad.exe or zwcad.exe does.
void nameTheExecutable(Profile profile) {
    KrsWinSetProcessImageName(profile == Profile::ZWCAD ? L"zwcad.exe" : L"acad.exe");
}
// Its initializer names the executable during static initialization, before any setProfile call.
[[maybe_unused]] const bool gExecutableNamed = (nameTheExecutable(Profile::AutoCAD), true);

} // namespace

const std::vector<std::string>& journal() {
    return control().journal;
}
void clearJournal() {
    control().journal.clear();
}
void record(std::string entry) {
    if (control().paused == 0)
        control().journal.push_back(std::move(entry));
}

detail::JournalPause::JournalPause() {
    ++control().paused;
}
detail::JournalPause::~JournalPause() {
    --control().paused;
}

void injectFault(const std::string& call, int status, int times) {
    // A count of zero or less is ignored; a second fault for the same call replaces the first.
    if (times > 0)
        control().faults[call] = Fault{status, times};
}

void clearFaults() {
    control().faults.clear();
}

std::optional<int> takeFault(const std::string& call, const std::wstring& argument) {
    auto& faults = control().faults;
    if (faults.empty())
        return std::nullopt;
    // The key with the argument is tried first: for call "open" and argument "a.dwg", "open:a.dwg"
    // wins over "open", and only the matched one is used up.
    for (const std::string& key : {call + ":" + detail::narrow(argument), call}) {
        auto it = faults.find(key);
        if (it == faults.end())
            continue;
        int status = it->second.status;
        // A fault injected with times 2 answers twice, then is gone.
        if (--it->second.remaining <= 0)
            faults.erase(it);
        record("fault(" + key + ") = " + std::to_string(status));
        return status;
    }
    return std::nullopt;
}

void setProfile(Profile profile) {
    control().profile = profile;
    nameTheExecutable(profile);
    detail::resetRegistryProfile();
}

Profile profile() {
    return control().profile;
}

void setRelease(int major, int minor) {
    control().major = major;
    control().minor = minor;
    control().version = std::to_wstring(major) + L"." + std::to_wstring(minor);
}

void reset() {
    unloadAllModules();
    detail::closeAllDocuments();
    detail::resetDocumentManager();
    detail::resetCommandStacks();
    detail::resetEngine();
    detail::resetVariables();
    clearFaults();
    detail::clearAborts();
    setRelease(19, 0);
    setProfile(Profile::AutoCAD);
    detail::registerBuiltinCommands();
    detail::resetScreen();
    clearTranscript();
    setTranscriptWriter(nullptr);
    // Cleared last, so entries recorded by the steps above do not remain.
    clearJournal();
}

namespace detail {
int releaseMajor() {
    return control().major;
}
int releaseMinor() {
    return control().minor;
}
} // namespace detail

} // namespace cadhost

const ACHAR* acrxProductVersion() {
    // The pointer is into the stored string, so it holds only until the next setRelease.
    return cadhost::control().version.c_str();
}
