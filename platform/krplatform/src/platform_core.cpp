// The platform core stand-in's objects, their installation in the types library's globals, the
// journal, and the control surface of krplatform_control.h.
#include "krplatform_control.h"
#include "platform_internal.h"

#include "KRSTypes/KrsEventSinks.h"
#include "KRSTypes/KrsTrace.h"
#include "KrTypGlobals.h"
#include "krs_win.h"

#include <charconv>
#include <cstdio>
#include <cwchar>

namespace krplatform {

// Built on the first call, so code that runs during static initialisation can already use it
// whatever the order of the source files. The other four accessors work the same way.
CKrContext& theContext() {
    static CKrContext context;
    return context;
}
CKrObjManager& theObjectManager() {
    static CKrObjManager manager;
    return manager;
}
CKrDefParamManager& theParameterManager() {
    static CKrDefParamManager manager;
    return manager;
}
CKrFormatManager& theFormatManager() {
    static CKrFormatManager manager;
    return manager;
}
CKrApplicationManager& theApplicationManager() {
    static CKrApplicationManager manager;
    return manager;
}

namespace {

// Installs the platform core's objects in the globals when the module is loaded and puts the previous
// values back when it is unloaded (unless someone else installed an object meanwhile).
struct Installation {
    // The old pointers are saved in the initialiser list, before the body overwrites them. The
    // application manager has no global here; it is reached through krsPlatformApplicationManager.
    Installation()
        : previousContext(gpKrContext), previousObjManager(gpKrObjManager),
          previousParams(gpKrDefParamManager), previousFormats(gpKrFormatManager) {
        gpKrContext = &theContext();
        gpKrObjManager = &theObjectManager();
        gpKrDefParamManager = &theParameterManager();
        gpKrFormatManager = &theFormatManager();
    }
    // Each global is compared separately, so an object installed later by someone else stays in
    // place while the others are still put back.
    ~Installation() {
        if (gpKrContext == &theContext())
            gpKrContext = previousContext;
        if (gpKrObjManager == &theObjectManager())
            gpKrObjManager = previousObjManager;
        if (gpKrDefParamManager == &theParameterManager())
            gpKrDefParamManager = previousParams;
        if (gpKrFormatManager == &theFormatManager())
            gpKrFormatManager = previousFormats;
    }
    IKrContext* previousContext;
    IKrObjManager* previousObjManager;
    IKrDefParamManager* previousParams;
    IKrFormatManager* previousFormats;
};
// Built after the objects above (they are built on first use, inside this constructor), so it is
// destroyed before them.
Installation gInstallation;

// An entry as text, or a call on a work id kept as its parts and written out when the journal is read:
// the object manager's look-ups come at every drawing of a platform entity, and formatting their ids
// cost a third of the drawing.
struct StoredEntry {
    std::string text;
    // Null marks an entry whose text is already complete. Otherwise only the pointer is kept, so
    // the characters must live as long as the entry.
    const char* call = nullptr;
    krsWorkID id;
    HRESULT result = S_OK;
};

// A local static, so that entries can be recorded before this file's own globals are built.
std::vector<StoredEntry>& journalStore() {
    static std::vector<StoredEntry> entries;
    return entries;
}

// Writes a deferred entry in the same form as an immediate one: the call, a GUID, sub-index 3 and
// S_OK give "call({...}:3) = 0x0".
std::string textOf(const StoredEntry& entry) {
    if (!entry.call)
        return entry.text;
    detail::JournalEntry text(entry.call);
    text << "(";
    text.guid(entry.id.guid);
    // A sub-index of -1 stands for none and is left out; 0 is a real one and is written as ":0".
    if (entry.id.subIndex != -1)
        text << ":" << static_cast<int64_t>(entry.id.subIndex);
    return (text << ") = ").hex(static_cast<uint32_t>(entry.result)).take();
}

std::vector<std::wstring>& reportStore() {
    static std::vector<std::wstring> texts;
    return texts;
}

} // namespace

namespace detail {

void record(std::string entry) {
    StoredEntry stored;
    stored.text = std::move(entry);
    journalStore().push_back(std::move(stored));
}
void recordWorkIdCall(const char* call, const krsWorkID& id, HRESULT result) {
    journalStore().push_back({std::string(), call, id, result});
}
// Deferred entries are formatted anew at each reading, and the store itself stays unchanged.
std::vector<std::string> journalEntries() {
    std::vector<std::string> texts;
    texts.reserve(journalStore().size());
    for (const StoredEntry& entry : journalStore())
        texts.push_back(textOf(entry));
    return texts;
}
void clearJournalEntries() {
    journalStore().clear();
}

std::string utf8(const wchar_t* text) {
    return text ? KrsWinToUtf8(text) : std::string("(null)");
}

std::string guidText(const GUID& id) {
    return JournalEntry("").guid(id).take();
}

JournalEntry& JournalEntry::guid(const GUID& id) {
    wchar_t text[40] = {};
    // StringFromGUID2 counts the terminating null in its length: a GUID takes 38 characters with
    // its braces, so 39 of the 40 are used. The loop below stops at the null, and a length of 0
    // appends nothing.
    const int length = StringFromGUID2(id, text, 40);
    char ascii[40]; // hexadecimal digits and punctuation
    int n = 0;
    for (; n < length && text[n]; ++n)
        ascii[n] = static_cast<char>(text[n]);
    m_text.append(ascii, static_cast<size_t>(n));
    return *this;
}

// "0x" and the upper-case hexadecimal digits, as "0x%X" writes them (the journal asks at most calls).
std::string hresultText(HRESULT hr) {
    // The cast to unsigned makes a failure print its bit pattern instead of a negative number:
    // E_INVALIDARG gives "0x80070057", S_FALSE gives "0x1".
    return JournalEntry("").hex(static_cast<uint32_t>(hr)).take();
}

JournalEntry& JournalEntry::operator<<(const wchar_t* text) {
    if (!text)
        return *this << "(null)";
    // Plain ASCII is copied character by character without a temporary string. At the first other
    // character the whole rest is converted at once: in "Größe", "Gr" is copied and "öße" goes
    // through KrsWinToUtf8.
    const wchar_t* c = text;
    for (; *c && static_cast<uint32_t>(*c) < 0x80; ++c)
        m_text += static_cast<char>(*c);
    if (*c)
        m_text += KrsWinToUtf8(c);
    return *this;
}

JournalEntry& JournalEntry::operator<<(int64_t value) {
    // The longest value, the smallest int64_t, needs 20 characters with its sign, so to_chars
    // cannot run out of room and its error code is not looked at.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    m_text.append(digits, result.ptr);
    return *this;
}

JournalEntry& JournalEntry::hex(uint32_t value) {
    // Exactly "0x" and the eight digits of a full 32-bit value. It is filled from the end, because
    // the lowest digit comes out first: 0x1F writes F, 1, x, 0 backwards.
    char digits[10];
    char* end = digits + sizeof digits;
    char* p = end;
    // The loop runs at least once, so that zero gives "0x0" and not a bare "0x".
    do {
        *--p = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    *--p = 'x';
    *--p = '0';
    m_text.append(p, end);
    return *this;
}

// A whole number gets no decimal point: 2.0 is written as "2", so in the journal a double may look
// like an integer.
std::string numberText(double value) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string valueText(const KRSVariant& value) {
    switch (value.type()) {
    case kKrsVtInt:
        return std::to_string(value.getInt());
    case kKrsVtUInt:
        return std::to_string(value.getUInt());
    case kKrsVtDouble:
        return numberText(value.getDouble());
    case kKrsVtBool:
        return value.getBool() ? "true" : "false";
    case kKrsVtString:
        return "\"" + utf8(value.getString()) + "\"";
    case kKrsVtEmpty:
        return "empty";
    // Types without a text form of their own show only their type number, so two different values
    // of such a type look alike in the journal.
    default:
        return "type " + std::to_string(value.type());
    }
}

HMODULE moduleOfAddress(const void* address) {
    HMODULE module = nullptr;
    // The flags make the call take the pointer as an address inside the module and leave the
    // reference count alone. The caller therefore must not free the handle, and it is good only
    // while the module stays loaded.
    if (!address || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                            GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                        static_cast<LPCWSTR>(address), &module))
        return nullptr;
    return module;
}

std::string moduleName(HMODULE module) {
    if (!module)
        return "?";
    wchar_t path[1024] = {};
    if (!GetModuleFileNameW(module, path, 1024))
        return "?";
    std::wstring text = path;
    // Both separators are accepted, and a path without one is taken whole: "/opt/a/Sample.so"
    // gives "Sample.so".
    size_t slash = text.find_last_of(L"\\/");
    return utf8(slash == std::wstring::npos ? text : text.substr(slash + 1));
}

// The text is kept in a list of its own besides the journal, so clearJournal does not remove it
// from reports(). The trace names this place as its source, not the caller's.
void report(const std::wstring& text) {
    reportStore().push_back(text);
    record("report(" + utf8(text) + ")");
    krsTraceExW(text.c_str(), KRS_TRACE_FLAGS_PLAIN, KRS_COLOUR_WARNING, __FILE__, __LINE__);
}
std::vector<std::wstring> reportTexts() {
    return reportStore();
}
void clearReports() {
    reportStore().clear();
}

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Control surface
// ---------------------------------------------------------------------------------------------
IKrContext* context() {
    return &theContext();
}
IKrObjManager* objectManager() {
    return &theObjectManager();
}
IKrDefParamManager* parameterManager() {
    return &theParameterManager();
}
IKrFormatManager* formatManager() {
    return &theFormatManager();
}
IKrApplicationManager* applicationManager() {
    return &theApplicationManager();
}

// Brings the objects and helpers back to their starting state between runs.
void reset() {
    theContext().resetConfiguration();
    detail::resetDocumentParams();
    detail::resetTvqGate();
    theObjectManager().resetAll();
    theParameterManager().resetAll();
    theFormatManager().unitsFactor = 1.0;
    theApplicationManager().forgetAll();
    detail::clearReports();
    // Comes last, so that anything the steps above write to the journal is wiped as well.
    detail::clearJournalEntries();
}

std::vector<std::string> journal() {
    return detail::journalEntries();
}
void clearJournal() {
    detail::clearJournalEntries();
}

void setMainWindow(HWND window) {
    theContext().mainWindow = window;
}
void setProductId(int32_t productId) {
    theContext().productId = productId;
}
void setFlags(uint32_t flags) {
    theContext().flags = flags;
}
void setProductString(int index, const std::wstring& text) {
    theContext().productStrings[index] = text;
}
void setText(int index, const std::wstring& text) {
    theContext().texts[index] = text;
}
void setComponent(const std::wstring& name, bool present) {
    // Names are stored case-folded, so a component added in one spelling can be removed in another
    // that differs only in case.
    std::wstring folded;
    for (wchar_t c : name)
        folded += KrsWinFoldCase(c);
    if (present)
        theContext().components.insert(folded);
    else
        theContext().components.erase(folded);
}
void setMenuSource(const std::wstring& source) {
    theContext().menuSource = source;
}
void setResourceModuleName(const std::wstring& name) {
    theContext().resourceModule = name;
}
void setEntityMonitorFactory(std::function<IEntityMonitor*()> factory) {
    theContext().monitorFactory = std::move(factory);
}
void setProgressFactory(std::function<IKrsProgress*(int32_t, int32_t)> factory) {
    theContext().progressFactory = std::move(factory);
}
void setPrinter(std::function<void(const std::wstring&)> printer) {
    theContext().printer = std::move(printer);
}
std::vector<std::wstring> logMessages() {
    return theContext().logs;
}

size_t sinkCount() {
    return theContext().sinks.size();
}

// Unlike SetParam, a failing answer stops nothing: each sink in the copied list is called, and the
// answers come back in order of subscription. The kind given at subscription is not used as a
// filter.
std::vector<HRESULT> notifySinks(int code, IKrObject* object, intptr_t value) {
    // Written before the sinks run, so whatever they cause to be journaled follows this line.
    detail::record("notify(" + std::to_string(code) + ")");
    std::vector<HRESULT> answers;
    for (const auto& s : theContext().sinksSnapshot())
        answers.push_back(s.sink->onNotify(code, object, value));
    return answers;
}

void setAnswer(const std::string& operation, HRESULT answer) {
    theObjectManager().answers[operation] = answer;
}
void setObjectManagerState(uint32_t state) {
    theObjectManager().state = state;
}
void setCommandCancellable(bool cancellable) {
    theObjectManager().cancellable = cancellable;
}
void setReferenceScanSuspended(int32_t suspended) {
    theObjectManager().scanSuspended = suspended;
}
void setSelection(const std::vector<GUID>& workIds) {
    theObjectManager().selection = workIds;
}
// Sets only the picked point and its geometry; the selected ids come from setSelection.
void setSelectionPick(double x, double y, double z, const KrsEntityGeometry& geometry) {
    theObjectManager().selectionPoint = KrGePoint3d(x, y, z);
    theObjectManager().selectionGeometry = geometry;
}
std::vector<std::wstring> registeredClasses() {
    std::vector<std::wstring> names;
    for (const auto& c : theObjectManager().classes)
        names.push_back(c.displayName);
    return names;
}
size_t liveObjectCount() {
    return theObjectManager().objects.size();
}

// Stays in force until it is set again or reset() puts it back to 1.0.
void setUnitsFactor(double factor) {
    theFormatManager().unitsFactor = factor;
}

std::vector<std::wstring> reports() {
    return detail::reportTexts();
}

std::vector<std::wstring> startedApplications() {
    return theApplicationManager().applications;
}
void failNextLoadModules(HRESULT answer) {
    theApplicationManager().failNextLoad = answer;
}
size_t moduleListCount() {
    return theApplicationManager().listCount();
}

} // namespace krplatform

// How krcore's krsGetApplicationManager finds the platform core's application manager.
extern "C" KRPLATFORM_API void* krsPlatformApplicationManager() {
    // The cast to the interface has to come before the conversion to void*, because the receiver
    // can only cast back to the exact type that went in. The object is a static one, so the caller
    // must not delete it.
    return static_cast<IKrApplicationManager*>(&krplatform::theApplicationManager());
}

// The platform's notice that its settings are (re)loaded (sinks' notification 4): the host that runs
// the platform sends it where the running platform loads its settings, after the modules started and
// for a new drawing.
extern "C" KRPLATFORM_API void krsPlatformSettingsLoaded() {
    // Passes no object and a value of 0, and drops the sinks' answers, so a failing sink goes
    // unnoticed by the host. The journal shows "notify(4)".
    krplatform::notifySinks(4, nullptr, 0);
}
