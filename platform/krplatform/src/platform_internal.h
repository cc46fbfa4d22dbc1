// The platform core stand-in's objects and the helpers they share. Everything runs on the host's
// main thread; no call is guarded by a lock, so sinks and factories may call back into the platform.
#pragma once

#include "IKrApplicationManager.h"
#include "IKrObjects/IKrContext.h"
#include "IKrDefParamManager.h"
#include "IKrObjects/IKrFormatManager.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSGeometry/KrsEntityGeometry.h"

#include "windows.h"

#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace krplatform::detail {

// The journal.
void record(std::string entry);
// One journal entry built in one string: the gate asks some answers at every command (the product, its
// texts, the flags, a setting), and an entry made of temporaries cost more than the answer itself.
class JournalEntry {
public:
    explicit JournalEntry(std::string_view head) {
        m_text.reserve(64);
        m_text += head;
    }
    JournalEntry& operator<<(std::string_view part) {
        m_text += part;
        return *this;
    }
    JournalEntry& operator<<(const char* part) { return *this << std::string_view(part); }
    // UTF-8 of a text ("(null)" for none).
    JournalEntry& operator<<(const wchar_t* text);
    JournalEntry& operator<<(int64_t value);
    JournalEntry& operator<<(int32_t value) { return *this << static_cast<int64_t>(value); }
    // "0x" and the upper-case hexadecimal digits, as hresultText writes them.
    JournalEntry& hex(uint32_t value);
    // The GUID as guidText writes it.
    JournalEntry& guid(const GUID& id);
    // Records the entry.
    void record() { detail::record(std::move(m_text)); }
    std::string take() { return std::move(m_text); }

private:
    std::string m_text;
};
// "<call>(<work id>) = <result>", with `call` a text that outlives the journal (a literal).
void recordWorkIdCall(const char* call, const krsWorkID& id, HRESULT result);
std::vector<std::string> journalEntries();
void clearJournalEntries();

std::string utf8(const wchar_t* text);
inline std::string utf8(const std::wstring& text) {
    return utf8(text.c_str());
}
std::string guidText(const GUID& id);
std::string hresultText(HRESULT hr);
// A number in the shortest form that reads back exactly, whatever the locale.
std::string numberText(double value);
// A parameter value as the journal shows it: 5, 2.5, true, "text", empty.
std::string valueText(const KRSVariant& value);
// The file name of a loaded module ("PlatformSample.so"), or "?" for null.
std::string moduleName(HMODULE module);
// The loaded module whose image holds the address, or null.
HMODULE moduleOfAddress(const void* address);

// The platform's own document parameter set (IKrDocParams), which CreateObject makes when no module
// registered a class for that id; its values and layer settings back to the defaults.
HRESULT createDocumentParams(IKrObject** object);
// The platform's polyline type (IID_IKrPolyline), the contours of viewports (contour_polyline.cpp).
HRESULT createContourPolyline(IKrObject** object);
// The parameter set's settings window, a child of `parent` (settings_window.cpp); null without parent.
HWND createSettingsWindow(HWND parent);
// The geometry builder of the transient graphics' glyphs (geometry_builder.cpp).
HRESULT createGeometryBuilder(IKrObject** object);
// The platform's drawing frame (IID_IKrDrawingFrame), which the DWG export puts around the objects.
HRESULT createDrawingFrame(IKrObject** object);
void resetDocumentParams();
// The product module's gate (tvq_gate.cpp) back to its default answer.
void resetTvqGate();

// A problem of the application manager: kept for reports(), traced and journaled.
void report(const std::wstring& text);
std::vector<std::wstring> reportTexts();
void clearReports();

} // namespace krplatform::detail

namespace krplatform {

class CKrContext final : public IKrContext {
public:
    CKrContext() { resetConfiguration(); }

    HWND GetMainWindow() override;
    int32_t GetProductId() override;
    uint32_t GetFlags() override;
    KrsStringW GetProductString(int index) override;
    IKrSettingsNode* GetSettingsNode(const wchar_t* section) override;
    KrsStringW GetText(int index) override;
    void ReportUnsupportedVersion(const wchar_t* className, int32_t version) override;
    IEntityMonitor* CreateEntityMonitor() override;
    IKrsProgress* CreateProgress(int32_t first, int32_t second) override;
    void LogMessage(const wchar_t* format, ...) override;
    void PrintMessage(const wchar_t* text, int32_t flags) override;
    HRESULT RegisterCommand(krsCmd* command) override;
    HRESULT RunCommand(const wchar_t* name, bool usePrefix, void* data, bool raw) override;
    HRESULT Advise(IKrEventsSink* sink, int32_t kind, intptr_t cookie) override;
    HRESULT Unadvise(IKrEventsSink* sink, int32_t kind) override;
    bool HasComponent(const wchar_t* name) override;
    HRESULT GetMenuSource(KrsStringW* source) override;
    HRESULT GetResourceModuleName(KrsStringW* name) override;

    // Configuration (krplatform_control.h).
    void resetConfiguration();
    HWND mainWindow = nullptr;
    int32_t productId = 0;
    uint32_t flags = 0;
    std::map<int, std::wstring> productStrings;
    std::map<int, std::wstring> texts;
    std::set<std::wstring> components; // folded names
    std::wstring menuSource;
    std::wstring resourceModule;
    std::function<IEntityMonitor*()> monitorFactory;
    std::function<IKrsProgress*(int32_t, int32_t)> progressFactory;
    std::function<void(const std::wstring&)> printer;
    std::vector<std::wstring> logs;

    struct Subscription {
        IKrEventsSink* sink;
        int32_t kind;
        intptr_t cookie;
    };
    // The sinks in the order of subscription (a copy is walked, so sinks may unsubscribe meanwhile).
    std::vector<Subscription> sinks;
    std::vector<Subscription> sinksSnapshot() const { return sinks; }
    // Drops the subscriptions of a module that is about to be unloaded, each reported.
    void dropSinksOf(HMODULE module);
};

class CKrObjManager final : public IKrObjManager {
public:
    HRESULT RegisterClass(REFGUID type, KrsClassFactory factory, const wchar_t* displayName, int32_t value,
                          intptr_t reserved1, intptr_t reserved2) override;
    HRESULT UnregisterClass(REFGUID type) override;
    HRESULT CreateObject(IKrObject** object, REFGUID type, void* reserved) override;
    HRESULT AddObject(IKrObject* object) override;
    HRESULT RemoveObject(IKrObject* object) override;
    HRESULT ObjectRemoved(const krsWorkID& id) override;
    HRESULT GetObject(IKrObject** object, const krsWorkID& id) override;
    HRESULT addToDocument(IKrObject* object, IKrDocument* document) override;
    HRESULT EraseObject(const krsWorkID& id) override;
    HRESULT FindObjects(const wchar_t* typeName, REFGUID type, KrsArray<IKrObject*>* objects) override;
    HRESULT GetObjects(krsWorkIDArray* ids, const KrObjFilter* filter) override;
    HRESULT SelectObjects(krsWorkIDArray* ids, bool single, const wchar_t* prompt, const KrObjFilter* filter,
                          intptr_t reserved1, intptr_t reserved2) override;
    HRESULT OnObjectAppended(const krsWorkID& id, intptr_t reserved) override;
    HRESULT SetObjectState(const krsWorkID& id, int32_t state) override;
    HRESULT OnObjectErased(const krsWorkID& id, intptr_t reserved) override;
    HRESULT OnObjectModified(const krsWorkID* watcher, const krsWorkID& changed, int32_t kind) override;
    HRESULT UpdateObjects() override;
    HRESULT OnSelectionEnded(const krsWorkIDArray& ids) override;
    HRESULT FlushUpdates() override;
    HRESULT OnCommandEnded(int32_t state) override;
    HRESULT BeginNotifications() override;
    HRESULT EndNotifications() override;
    HRESULT BeginUpdates() override;
    HRESULT EndUpdates() override;
    uint32_t GetState() override;
    int32_t GetChangeCounter() override;
    bool IsCommandCancellable() override;
    HRESULT Regenerate(void* data, void* data2) override;
    int32_t IsReferenceScanSuspended() override;
    HRESULT ClassRegistered(REFGUID type) override;
    bool IsKnown(const krsWorkID& id) override;

    // Configuration and state (krplatform_control.h).
    void resetAll(); // releases the live objects
    HRESULT answer(const std::string& operation, HRESULT fallback) const;
    HRESULT notice(const std::string& call); // journals the call, S_OK
    std::map<std::string, HRESULT> answers;
    uint32_t state = 0;
    bool cancellable = true;
    int32_t scanSuspended = 0;
    std::vector<GUID> selection;
    KrGePoint3d selectionPoint;
    KrsEntityGeometry selectionGeometry;

    struct ClassEntry {
        GUID type;
        KrsClassFactory factory;
        std::wstring displayName;
        int32_t value;
    };
    std::vector<ClassEntry> classes; // in registration order
    struct LiveObject {
        krsWorkID id;
        IKrObject* object; // one reference held
    };
    // In the order they were added, and by work id: adding, finding and dropping one object takes
    // the same time however many are live (a long script adds thousands).
    std::list<LiveObject> objects;
    int32_t changeCounter = 0;

    // Drops what a module that is about to be unloaded left behind (classes whose factory lies in
    // it, live objects it implements), each reported.
    void dropLeftoversOf(HMODULE module);

private:
    struct WorkIdHash {
        size_t operator()(const krsWorkID& id) const;
    };
    std::unordered_map<krsWorkID, std::list<LiveObject>::iterator, WorkIdHash> objectsById;

    ClassEntry* findClass(REFGUID type);
    LiveObject* findObject(const krsWorkID& id);
    // Out of both lists; answers the object, whose reference the caller now holds.
    IKrObject* unlist(std::list<LiveObject>::iterator live);
    // Releases the live object of the id; false when there is none.
    bool dropObject(const krsWorkID& id);
};

class CKrDefParamManager final : public IKrDefParamManager {
public:
    HRESULT AddGroup(const wchar_t* key, const wchar_t* caption, int32_t a, int32_t b, int32_t c,
                     intptr_t reserved) override;
    HRESULT AddSubGroup(const wchar_t* parentKey, const wchar_t* key, const wchar_t* caption, int32_t a,
                        int32_t c, intptr_t reserved) override;
    HRESULT AddParameter(int32_t id, const wchar_t* groupKey, const wchar_t* caption, int32_t kind,
                         const KRSVariant& defaultValue, int32_t mask, uint32_t flags, int32_t reserved1,
                         int32_t reserved2, intptr_t reserved3) override;
    HRESULT GetParam(int32_t id, int32_t standard, KRSVariant* value) override;
    HRESULT SetParam(int32_t id, int32_t standard, const KRSVariant& value, IKrDocument* document) override;
    const KrParamRecord* FindParam(int32_t id) override;

    CKrDefParamManager() { addBuiltins(); }
    void resetAll();

private:
    void addBuiltins();
    void addBuiltin(int32_t id, const std::wstring& group, const KRSVariant& value);

    struct Group {
        std::wstring parent; // empty for a top-level group
        std::wstring caption;
    };
    std::map<std::wstring, Group> m_groups;
    // Records are kept by number; a map node never moves, so the records' addresses stay valid.
    std::map<int32_t, KrParamRecord> m_params;
};

class CKrFormatManager final : public IKrFormatManager {
public:
    double GetUnitsFactor(double value, int32_t kind, double reference) override;
    HRESULT GetFormatAt(const KrGePoint3d& point, IKrDbEntity** format) override;
    double unitsFactor = 1.0;
};

class CKrApplicationManager final : public IKrApplicationManager {
public:
    HRESULT LoadModules(intptr_t* listId, const KrsModuleRecord* table, const wchar_t* folder, bool reserved1,
                        KrsModuleCallback callback, bool start, bool reserved2) override;
    HRESULT UnloadModules(intptr_t listId, KrsModuleCallback callback, intptr_t reserved) override;
    HRESULT ReleaseModules(intptr_t listId, const KrsModuleRecord* table, int32_t flag,
                           KrsModuleCallback callback, intptr_t reserved) override;
    HRESULT StartApplication(const KrsAppDescriptor* descriptor, const GUID* application) override;

    void forgetAll();
    // The applications started, the next LoadModules' forced answer, the lists not yet released.
    std::vector<std::wstring> applications;
    HRESULT failNextLoad = S_OK;
    size_t listCount() const { return m_lists.size(); }

private:
    struct Module {
        std::wstring name;
        int32_t kind;
        int32_t flag;
        HMODULE handle = nullptr;  // null: left out
        bool ownReference = false; // loaded by the manager (FreeLibrary at unload)
        bool started = false;      // KRSInit or KRSReInit was called
    };
    struct List {
        intptr_t id;
        std::vector<Module> modules;
        bool running = true;
    };
    List* findList(intptr_t id);
    void stop(List& list, KrsModuleCallback callback);
    std::vector<List> m_lists;
    intptr_t m_nextId = 1;
};

CKrContext& theContext();
CKrObjManager& theObjectManager();
CKrDefParamManager& theParameterManager();
CKrFormatManager& theFormatManager();
CKrApplicationManager& theApplicationManager();

} // namespace krplatform
