// The platform context and its settings nodes.
#include "platform_internal.h"

#include "IKrObjects/IKrNativeGate.h"
#include "KRSTypes/KrsEventSinks.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "krcore_control.h"
#include "krs_win.h"

#include <cstdlib>
#include <cstdarg>
#include <cstdio>
#include <filesystem>

namespace krplatform {

using detail::hresultText;
using detail::JournalEntry;
using detail::record;
using detail::utf8;

namespace {

// Gives the key under which component names are stored and looked up. Both sides must pass through
// here, or names differing only in case would not meet. Null gives an empty text.
std::wstring folded(const wchar_t* text) {
    std::wstring out;
    for (; text && *text; ++text)
        out += KrsWinFoldCase(*text);
    return out;
}

// One section of the per-user settings file. Reads go to the file each time, so a change made by
// another node (or by hand) is seen at once.
class CKrSettingsNode final : public IKrSettingsNode {
public:
    explicit CKrSettingsNode(const wchar_t* section) : m_section(section) {}

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        // The count is copied first because the member no longer exists after the delete.
        ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    int32_t GetInt(const wchar_t* key, int32_t defaultValue) override {
        int32_t value = KrsSettings_GetProfileInt(m_section.c_str(), key, defaultValue, 0);
        (JournalEntry("settings(") << m_section.c_str() << ").GetInt(" << key << ", " << defaultValue
                                   << ") = " << value)
            .record();
        return value;
    }
    // The number is stored as decimal text, so 7 is written as "7" and GetString can read it too.
    HRESULT SetInt(const wchar_t* key, int32_t value) override {
        HRESULT hr = write(key, std::to_wstring(value).c_str());
        record(prefix() + "SetInt(" + utf8(key) + ", " + std::to_string(value) + ") = " + hresultText(hr));
        return hr;
    }
    HRESULT GetString(const wchar_t* key, KrsStringW* value) override {
        // S_FALSE stands for "no value": a null key, no settings file name, or a key the section
        // lacks. In these cases the caller's text is set to empty.
        HRESULT hr = S_FALSE;
        std::wstring text;
        const std::wstring file = KrsSettings_File();
        if (key && !file.empty()) {
            // The value of a key that is missing differs from every value a file can hold.
            const wchar_t* missing = L"\x1\x2missing";
            // A value longer than 4095 characters is cut to fit the buffer with its terminator.
            wchar_t buffer[4096] = {};
            GetPrivateProfileStringW(m_section.c_str(), key, missing, buffer, 4096, file.c_str());
            // An empty value in the file differs from the marker, so it answers S_OK with an empty
            // text, unlike a missing key.
            if (std::wstring(buffer) != missing) {
                text = buffer;
                hr = S_OK;
            }
        }
        // The target may be null, when a caller only wants to know from the answer whether the key
        // exists.
        if (value)
            *value = text.c_str();
        record(prefix() + "GetString(" + utf8(key) + ") = " + hresultText(hr));
        return hr;
    }
    HRESULT SetString(const wchar_t* key, const wchar_t* value) override {
        HRESULT hr = write(key, value);
        record(prefix() + "SetString(" + utf8(key) + ") = " + hresultText(hr));
        return hr;
    }

private:
    std::string prefix() const { return "settings(" + utf8(m_section) + ")."; }

    HRESULT write(const wchar_t* key, const wchar_t* value) {
        // Refused before the file is looked at, so no folder is made for a call that cannot write
        // anything.
        if (!key || !*key)
            return E_INVALIDARG;
        const std::wstring file = KrsSettings_File();
        if (file.empty())
            return E_FAIL;
        // The user's settings folder is made on the first write.
        std::error_code ignored;
        // The error needs no check of its own: if the folder cannot be made, the write below fails
        // and answers E_FAIL.
        std::filesystem::create_directories(std::filesystem::path(KrsWinToPosixPath(file)).parent_path(),
                                            ignored);
        return WritePrivateProfileStringW(m_section.c_str(), key, value, file.c_str()) ? S_OK : E_FAIL;
    }

    std::wstring m_section;
    // The first reference belongs to whoever asked GetSettingsNode for the node; their Release
    // deletes it unless AddRef was called in between.
    ULONG m_refs = 1;
};

// Keeps the journal usable for a null command, which RegisterCommand records after refusing it.
std::string commandName(const krsCmd* command) {
    return command ? utf8(command->m_szGlobalName) : std::string("(null)");
}

// The product mode a run starts with: KRS_PLATFORM_PRODUCT (a decimal number) when set, else 0. The
// console has no other way to say which product runs.
int32_t startProductId() {
    const char* value = std::getenv("KRS_PLATFORM_PRODUCT");
    if (!value || !*value)
        return 0;
    char* end = nullptr;
    const long mode = std::strtol(value, &end, 10);
    // The whole text must be a number in range: "12" gives 12, while "12x" and "-1" give 0. The
    // test of *end is what refuses trailing characters, since strtol alone would accept "12x" as
    // 12.
    return (end && *end == '\0' && mode >= 0 && mode <= 0x7FFFFFFF) ? static_cast<int32_t>(mode) : 0;
}

// The platform data folder a run names in KRS_PLATFORM_DATA (in Windows form, ending with its
// separator, as the platform gives it); empty when unset.
std::wstring startDataFolder() {
    const char* value = std::getenv("KRS_PLATFORM_DATA");
    if (!value || !*value)
        return {};
    std::wstring folder = KrsWinToWindowsPath(value);
    // The separator is added only when absent, so "D:\data" and "D:\data\" both end with exactly
    // one. Reading back() relies on the check above that the value is not empty.
    if (folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

} // namespace

// Reads the environment afresh each time, so a variable changed during a run takes effect at the
// next reset. Subscribed sinks are forgotten without being told.
void CKrContext::resetConfiguration() {
    mainWindow = nullptr;
    productId = startProductId();
    flags = 0;
    productStrings = {{0, L"Rotana"}, {5, L"Rotana"}};
    texts = {{KRS_TEXT_HELP_FILE, L"Rotana.chm"},
             {KRS_TEXT_GLOBAL_PREFIX, L"kr"},
             {KRS_TEXT_LOCAL_PREFIX, L"kr"},
             {KRS_TEXT_MENU_GROUP, L"Rotana"}};
    // Without a data folder no entry is made, and GetText then answers an empty text for that
    // index.
    if (std::wstring folder = startDataFolder(); !folder.empty())
        texts[KRS_TEXT_DATA_FOLDER] = folder;
    // Stored in folded form, because HasComponent folds the name it is asked about before looking
    // it up.
    components = {folded(L"std")};
    menuSource = L"Rotana.mnu";
    resourceModule = L"RotanaRes.dll";
    monitorFactory = nullptr;
    progressFactory = nullptr;
    printer = nullptr;
    logs.clear();
    sinks.clear();
}

HWND CKrContext::GetMainWindow() {
    record("GetMainWindow()");
    return mainWindow;
}

int32_t CKrContext::GetProductId() {
    (JournalEntry("GetProductId() = ") << productId).record();
    return productId;
}

uint32_t CKrContext::GetFlags() {
    JournalEntry("GetFlags() = ").hex(flags).record();
    return flags;
}

KrsStringW CKrContext::GetProductString(int index) {
    // Looked up with find() because operator[] would add an empty entry for each index asked
    // about.
    auto found = productStrings.find(index);
    std::wstring text = found == productStrings.end() ? std::wstring() : found->second;
    record("GetProductString(" + std::to_string(index) + ") = " + utf8(text));
    return KrsStringW(text.c_str());
}

IKrSettingsNode* CKrContext::GetSettingsNode(const wchar_t* section) {
    const bool usable = section && *section;
    (JournalEntry("GetSettingsNode(") << section << (usable ? ")" : ") = null")).record();
    // Each call makes a new node, even for the same section, and the caller must release it. A
    // null or empty section gives null, so callers have to check the answer.
    return usable ? new CKrSettingsNode(section) : nullptr;
}

KrsStringW CKrContext::GetText(int index) {
    auto found = texts.find(index);
    std::wstring text = found == texts.end() ? std::wstring() : found->second;
    (JournalEntry("GetText(") << index << ") = " << text.c_str()).record();
    return KrsStringW(text.c_str());
}

// Kept as a report: the platform tells the user that the drawing holds objects of a newer version.
void CKrContext::ReportUnsupportedVersion(const wchar_t* className, int32_t version) {
    // A null class name is replaced by an empty text here and below, since building a std::wstring
    // from null is undefined.
    record("ReportUnsupportedVersion(" + utf8(className ? className : L"") + ", " + std::to_string(version) +
           ")");
    detail::report(L"The object of class " + std::wstring(className ? className : L"") +
                   L" has the unsupported version " + std::to_wstring(version) + L".");
}

// The platform hands out its host's input service (the native gate's slot 11) unless a test put a
// factory of its own in place.
IEntityMonitor* CKrContext::CreateEntityMonitor() {
    // A factory that is set decides alone: if it answers null, the gate is not asked. Without a
    // factory or a gate the answer is null as well, so callers must be ready for that.
    IEntityMonitor* monitor = monitorFactory              ? monitorFactory()
                              : gpKrNativeGate != nullptr ? gpKrNativeGate->GetEntityMonitor()
                                                          : nullptr;
    record(std::string("CreateEntityMonitor()") + (monitor ? "" : " = null"));
    return monitor;
}

IKrsProgress* CKrContext::CreateProgress(int32_t first, int32_t second) {
    // Unlike the entity monitor there is no gate to fall back on: without a factory the answer is
    // null.
    IKrsProgress* progress = progressFactory ? progressFactory(first, second) : nullptr;
    record("CreateProgress(" + std::to_string(first) + ", " + std::to_string(second) + ")" +
           (progress ? "" : " = null"));
    return progress;
}

void CKrContext::LogMessage(const wchar_t* format, ...) {
    // Stays empty for a null format, which is still logged and journaled, so the number of entries
    // matches the number of calls.
    KrsStringW text;
    if (format) {
        va_list args;
        va_start(args, format);
        text.FormatV(format, args);
        va_end(args);
    }
    logs.emplace_back(static_cast<const wchar_t*>(text));
    record("LogMessage(" + utf8(text) + ")");
}

void CKrContext::PrintMessage(const wchar_t* text, int32_t printFlags) {
    record("PrintMessage(" + utf8(text) + ", " + std::to_string(printFlags) + ")");
    // Null is shown as an empty text. The flags go to the journal only and do not change where or
    // how the text appears.
    const wchar_t* shown = text ? text : L"";
    // The host's command line is the native gate's; without a gate the text goes to the printer.
    if (IKrNativeGate* gate = gpKrNativeGate) {
        gate->Message(shown);
    } else if (printer) {
        printer(shown);
    } else {
        // One line of its own on standard output.
        std::printf("%s\n", KrsWinToUtf8(shown).c_str());
        // Flushed at once so that the line shows up in step with other output even when standard
        // output is a pipe or a file, where it would otherwise wait in the buffer.
        std::fflush(stdout);
    }
}

HRESULT CKrContext::RegisterCommand(krsCmd* command) {
    // Answers E_POINTER for a null command, E_NOINTERFACE without a gate, and otherwise whatever
    // the gate says. The journal entry is written after the gate returns, so calls made to the
    // context meanwhile stand before it.
    HRESULT hr = E_POINTER;
    if (command) {
        // The context keeps no commands: the native gate makes them known to the host.
        IKrNativeGate* gate = gpKrNativeGate;
        hr = gate ? gate->RegisterCommand(command) : E_NOINTERFACE;
    }
    record("RegisterCommand(" + commandName(command) + ") = " + hresultText(hr) +
           (hr == E_NOINTERFACE ? " (no native gate)" : ""));
    return hr;
}

HRESULT CKrContext::RunCommand(const wchar_t* name, bool usePrefix, void* data, bool raw) {
    // Same scheme as RegisterCommand: E_POINTER for a null name, E_NOINTERFACE without a gate. A
    // command that runs inside ExecuteCommand therefore leaves its own journal entries ahead of
    // this one.
    HRESULT hr = E_POINTER;
    if (name) {
        IKrNativeGate* gate = gpKrNativeGate;
        hr = gate ? gate->ExecuteCommand(name, usePrefix, data, raw) : E_NOINTERFACE;
    }
    record("RunCommand(" + utf8(name) + ", " + std::to_string(usePrefix) + ", " + std::to_string(raw) +
           ") = " + hresultText(hr) + (hr == E_NOINTERFACE ? " (no native gate)" : ""));
    return hr;
}

HRESULT CKrContext::Advise(IKrEventsSink* sink, int32_t kind, intptr_t cookie) {
    HRESULT hr = S_OK;
    if (!sink) {
        hr = E_POINTER;
    } else {
        // A subscription is identified by sink and kind together, so one sink may subscribe to
        // several kinds. The cookie is not compared: subscribing the same pair again with another
        // cookie answers S_FALSE and keeps the first cookie.
        for (const auto& s : sinks)
            if (s.sink == sink && s.kind == kind)
                hr = S_FALSE; // already subscribed
        if (hr == S_OK)
            sinks.push_back({sink, kind, cookie});
    }
    record("Advise(" + std::to_string(kind) + ", " + detail::moduleName(reinterpret_cast<HMODULE>(cookie)) +
           ") = " + hresultText(hr));
    return hr;
}

HRESULT CKrContext::Unadvise(IKrEventsSink* sink, int32_t kind) {
    HRESULT hr = E_INVALIDARG;
    // Stopping at the first match is enough, as Advise never stores the same pair twice. It is
    // also needed, because erase makes the iterator unusable.
    for (auto it = sinks.begin(); it != sinks.end(); ++it)
        if (it->sink == sink && it->kind == kind) {
            sinks.erase(it);
            hr = S_OK;
            break;
        }
    record("Unadvise(" + std::to_string(kind) + ") = " + hresultText(hr));
    return hr;
}

// Called by the application manager while the module is still loaded. A sink belongs to the module
// if its cookie is the module's handle or if its first word, the pointer to its virtual table,
// lies inside the module. The second test finds sinks subscribed with some other cookie, and it
// reads the object, so the sink must still exist.
void CKrContext::dropSinksOf(HMODULE module) {
    for (auto it = sinks.begin(); it != sinks.end();) {
        if (reinterpret_cast<HMODULE>(it->cookie) == module ||
            detail::moduleOfAddress(*reinterpret_cast<void* const*>(it->sink)) == module) {
            detail::report(L"An event sink of " + KrsWinFromUtf8(detail::moduleName(module)) +
                           L" was still subscribed when the module stopped; it is dropped.");
            // erase answers the next element, so the loop moves on only in the other branch; doing
            // both would skip a sink.
            it = sinks.erase(it);
        } else {
            ++it;
        }
    }
}

bool CKrContext::HasComponent(const wchar_t* name) {
    const bool present = components.count(folded(name)) > 0;
    record("HasComponent(" + utf8(name) + ") = " + std::to_string(present));
    return present;
}

HRESULT CKrContext::GetMenuSource(KrsStringW* source) {
    // Journaled before the check, so a call with a null target leaves the same entry as one that
    // succeeds. GetResourceModuleName does likewise.
    record("GetMenuSource()");
    if (!source)
        return E_POINTER;
    *source = menuSource.c_str();
    return S_OK;
}

HRESULT CKrContext::GetResourceModuleName(KrsStringW* name) {
    record("GetResourceModuleName()");
    if (!name)
        return E_POINTER;
    *name = resourceModule.c_str();
    return S_OK;
}

} // namespace krplatform
