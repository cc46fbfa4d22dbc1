// An application that shows the host's events on the command line as it hears them: the editor
// reactor's, the document manager's, and the database reactor's of every open drawing; at the end of
// a deep clone, the id map's entries (source and clone handles and classes, cloned or mapped,
// primary or followed).
#include "host_api.h"

#include <cmath>
#include <string>

namespace {

// The handle is written as upper-case hexadecimal without leading zeros: the value 30 becomes
// "1E". Thirty-two characters are ample, as a 64-bit value takes at most 16 digits.
std::wstring handleOf(AcDbObjectId id) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%llX", static_cast<unsigned long long>(id.handle().value()));
    return text;
}

// Looks the class up by opening the object, so it serves callers that hold only an id. A failed
// open gives "?", and the line being built is still shown.
std::wstring classOf(AcDbObjectId id) {
    AcDbObject* object = nullptr;
    // The last argument lets an erased object open too, so its class can still be told.
    if (acdbOpenObject(object, id, AcDb::kForRead, true) != Acad::eOk)
        return L"?";
    // The name is copied into a string while the object is open; nothing is read from the object
    // after close().
    std::wstring name = object->isA()->name();
    object->close();
    return name;
}

// Tries the names in order: "null" for no database, the document's title for a database with a
// document, then the file name without its folder, and "unnamed" when there is no file. For
// "C:\work\door.dwg" the last separator is at 7, so substr(8) gives "door.dwg". Without a
// separator npos + 1 wraps to 0 and the whole text stays.
std::wstring nameOf(const AcDbDatabase* database) {
    if (!database)
        return L"null";
    if (AcApDocument* document = acDocManager->document(database))
        return document->docTitle();
    std::wstring file = database->filename();
    return file.empty() ? L"unnamed" : file.substr(file.find_last_of(L"\\/") + 1);
}

// The text goes in as an argument, not as the format, so a percent sign in a drawing or block name
// is printed as it is.
void show(const std::wstring& text) {
    acutPrintf(L"\n  [event] %s\n", text.c_str());
}

// Shows one indented line per entry, such as "1E AcDbLine -> 2F cloned primary". The class is that
// of the source object.
void showMap(AcDbIdMapping& map) {
    for (AcDbIdMappingIter it(map); !it.done(); it.next()) {
        AcDbIdPair pair;
        it.getMap(pair);
        show(L"  " + handleOf(pair.key()) + L" " + classOf(pair.key()) + L" -> " + handleOf(pair.value()) +
             (pair.isCloned() ? L" cloned" : L" mapped") + (pair.isPrimary() ? L" primary" : L""));
    }
}

// Only x and y are shown; z is left out. %g keeps six significant digits, so 1234567 appears as
// 1.23457e+06.
std::wstring pointText(const AcGePoint3d& p) {
    wchar_t text[96];
    std::swprintf(text, 96, L"%g,%g", p.x, p.y);
    return text;
}

// One instance listens to every drawing it is added to, so each line names the database that the
// event came from.
class DatabaseProbe : public AcDbDatabaseReactor {
public:
    // The host passes the object itself, so its class is read directly and not through classOf,
    // which would open it again.
    void objectAppended(const AcDbDatabase* db, const AcDbObject* object) override {
        show(L"objectAppended(" + nameOf(db) + L", " + object->isA()->name() + L" " +
             handleOf(object->objectId()) + L")");
    }
    // The event comes for both directions: `erased` is false when an erased object is brought
    // back, and the line then ends in ", unerased)".
    void objectErased(const AcDbDatabase* db, const AcDbObject* object, bool erased) override {
        show(L"objectErased(" + nameOf(db) + L", " + object->isA()->name() + L" " +
             handleOf(object->objectId()) + (erased ? L")" : L", unerased)"));
    }
};
// The databases keep this address, so the probe is a global that outlives each registration.
DatabaseProbe gDatabaseProbe;

// Keeps the database probe in step with the documents: added when one is created, removed before
// it goes. attachAll covers the documents that were open earlier.
class DocumentProbe : public AcApDocManagerReactor {
public:
    void documentCreated(AcApDocument* document) override {
        show(L"documentCreated(" + std::wstring(document->docTitle()) + L")");
        // Objects appended before this point are not shown, since the probe starts listening to
        // the database only here.
        document->database()->addReactor(&gDatabaseProbe);
    }
    void documentToBeDestroyed(AcApDocument* document) override {
        show(L"documentToBeDestroyed(" + std::wstring(document->docTitle()) + L")");
        // The reactor is removed now because the document still leads to its database;
        // documentDestroyed gets no more than a file name.
        document->database()->removeReactor(&gDatabaseProbe);
    }
    void documentDestroyed(const ACHAR* fileName) override {
        std::wstring name = fileName;
        show(L"documentDestroyed(" + name.substr(name.find_last_of(L"\\/") + 1) + L")");
    }
    // The host may report that no document is active; the null pointer is then shown as "null".
    void documentActivated(AcApDocument* document) override {
        show(L"documentActivated(" + std::wstring(document ? document->docTitle() : L"null") + L")");
    }
};
DocumentProbe gDocumentProbe;

// Each override shows one line and leaves the event's output arguments as they came, so listening
// does not veto or alter the operation. Paths go through tail, databases through nameOf.
class EditorProbe : public AcEditorReactor {
public:
    void commandWillStart(const ACHAR* name) override {
        show(L"commandWillStart(" + std::wstring(name) + L")");
    }
    void commandEnded(const ACHAR* name) override { show(L"commandEnded(" + std::wstring(name) + L")"); }
    void commandCancelled(const ACHAR* name) override {
        show(L"commandCancelled(" + std::wstring(name) + L")");
    }
    void commandFailed(const ACHAR* name) override { show(L"commandFailed(" + std::wstring(name) + L")"); }
    // Only the last part of the path is shown, so the output does not depend on the folder the
    // drawings are in.
    void beginDwgOpen(const ACHAR* file) override { show(L"beginDwgOpen(" + tail(file) + L")"); }
    void endDwgOpen(const ACHAR* file, AcDbDatabase*) override { show(L"endDwgOpen(" + tail(file) + L")"); }
    void dwgFileOpened(AcDbDatabase* db, const ACHAR*) override {
        show(L"dwgFileOpened(" + nameOf(db) + L")");
    }
    void initialDwgFileOpenComplete(AcDbDatabase* db) override {
        show(L"initialDwgFileOpenComplete(" + nameOf(db) + L")");
    }
    void databaseToBeDestroyed(AcDbDatabase* db) override {
        show(L"databaseToBeDestroyed(" + nameOf(db) + L")");
    }
    // Both names are shown because they can differ: the database's present name, and the file it
    // is being saved to.
    void beginSave(AcDbDatabase* db, const ACHAR* name) override {
        show(L"beginSave(" + nameOf(db) + L", " + tail(name) + L")");
    }
    void saveComplete(AcDbDatabase* db, const ACHAR* name) override {
        show(L"saveComplete(" + nameOf(db) + L", " + tail(name) + L")");
    }
    void abortSave(AcDbDatabase* db) override { show(L"abortSave(" + nameOf(db) + L")"); }
    void beginDocClose(AcDbDatabase* db) override { show(L"beginDocClose(" + nameOf(db) + L")"); }
    void beginClose(AcDbDatabase* db) override { show(L"beginClose(" + nameOf(db) + L")"); }
    // `block` is joined as it stands, not cut by tail, because it is a block name and not a path.
    void beginInsert(AcDbDatabase* to, const ACHAR* block, AcDbDatabase* from) override {
        show(L"beginInsert(" + nameOf(to) + L", " + block + L", " + nameOf(from) + L")");
    }
    void otherInsert(AcDbDatabase* to, AcDbIdMapping&, AcDbDatabase* from) override {
        show(L"otherInsert(" + nameOf(to) + L", " + nameOf(from) + L")");
    }
    void endInsert(AcDbDatabase* to) override { show(L"endInsert(" + nameOf(to) + L")"); }
    void abortInsert(AcDbDatabase* to) override { show(L"abortInsert(" + nameOf(to) + L")"); }
    // The insertion point is a reference to a pointer that may be null; the ", at x,y" part is
    // then left out. The pointer is only read, never redirected.
    void beginWblock(AcDbDatabase* to, AcDbDatabase* from, const AcGePoint3d*& insertionPoint) override {
        show(L"beginWblock(" + nameOf(to) + L", " + nameOf(from) +
             (insertionPoint ? L", at " + pointText(*insertionPoint) : L"") + L")");
    }
    void otherWblock(AcDbDatabase* to, AcDbIdMapping&, AcDbDatabase* from) override {
        show(L"otherWblock(" + nameOf(to) + L", " + nameOf(from) + L")");
    }
    void wblockNotice(AcDbDatabase* from) override { show(L"wblockNotice(" + nameOf(from) + L")"); }
    void endWblock(AcDbDatabase* to) override { show(L"endWblock(" + nameOf(to) + L")"); }
    void abortWblock(AcDbDatabase* to) override { show(L"abortWblock(" + nameOf(to) + L")"); }
    void beginDeepClone(AcDbDatabase* to, AcDbIdMapping& map) override {
        show(L"beginDeepClone(" + nameOf(to) + L", context " + std::to_wstring(map.deepCloneContext()) +
             L")");
    }
    // Shows the number of entries the map holds when translation of the ids begins. The status
    // argument is left alone, so the probe does not stop the clone.
    void beginDeepCloneXlation(AcDbIdMapping& map, Acad::ErrorStatus*) override {
        show(L"beginDeepCloneXlation(" + std::to_wstring(map.numEntries()) + L" entries)");
    }
    void abortDeepClone(AcDbIdMapping&) override { show(L"abortDeepClone"); }
    // The map is walked within the call, as it is the host's object and no reference to it is
    // kept. Its lines follow the event's own line.
    void endDeepClone(AcDbIdMapping& map) override {
        show(L"endDeepClone");
        showMap(map);
    }
    void beginAttach(AcDbDatabase* to, const ACHAR* file, AcDbDatabase*) override {
        show(L"beginAttach(" + nameOf(to) + L", " + tail(file) + L")");
    }
    void otherAttach(AcDbDatabase* to, AcDbDatabase* from) override {
        show(L"otherAttach(" + nameOf(to) + L", " + nameOf(from) + L")");
    }
    void endAttach(AcDbDatabase* to) override { show(L"endAttach(" + nameOf(to) + L")"); }
    // Here the argument is the drawing being attached, not the one that receives it as in the
    // other attach events.
    void abortAttach(AcDbDatabase* from) override { show(L"abortAttach(" + nameOf(from) + L")"); }
    void beginRestore(AcDbDatabase* to, const ACHAR* block, AcDbDatabase*) override {
        show(L"beginRestore(" + nameOf(to) + L", " + block + L")");
    }
    void endRestore(AcDbDatabase* to) override { show(L"endRestore(" + nameOf(to) + L")"); }
    void xrefSubcommandAttachItem(AcDbDatabase*, int activity, const ACHAR* path) override {
        show(L"xrefSubcommandAttachItem(" + std::to_wstring(activity) + L", " + tail(path) + L")");
    }
    // The block is shown by its handle alone, which needs no opening of the block record; the
    // detach, reload and unload events do the same.
    void xrefSubcommandBindItem(AcDbDatabase*, int activity, AcDbObjectId block) override {
        show(L"xrefSubcommandBindItem(" + std::to_wstring(activity) + L", " + handleOf(block) + L")");
    }
    void xrefSubcommandDetachItem(AcDbDatabase*, int activity, AcDbObjectId block) override {
        show(L"xrefSubcommandDetachItem(" + std::to_wstring(activity) + L", " + handleOf(block) + L")");
    }
    void xrefSubcommandReloadItem(AcDbDatabase*, int activity, AcDbObjectId block) override {
        show(L"xrefSubcommandReloadItem(" + std::to_wstring(activity) + L", " + handleOf(block) + L")");
    }
    void xrefSubcommandUnloadItem(AcDbDatabase*, int activity, AcDbObjectId block) override {
        show(L"xrefSubcommandUnloadItem(" + std::to_wstring(activity) + L", " + handleOf(block) + L")");
    }
    void undoSubcommandNumber(int activity, int number) override {
        show(L"undoSubcommandNumber(" + std::to_wstring(activity) + L", " + std::to_wstring(number) + L")");
    }
    void beginQuit() override { show(L"beginQuit"); }
    void quitWillStart() override { show(L"quitWillStart"); }
    void quitAborted() override { show(L"quitAborted"); }
    // A failed change is reported as well, with ", failed" after the variable's name.
    void sysVarChanged(const ACHAR* name, bool success) override {
        show(L"sysVarChanged(" + std::wstring(name) + (success ? L")" : L", failed)"));
    }

private:
    // A null path gives an empty text. "/tmp/a.dwg" has its last separator at 4, so the result
    // starts at 5: "a.dwg". A bare name has none, and npos + 1 wraps to 0.
    static std::wstring tail(const ACHAR* path) {
        std::wstring text = path ? path : L"";
        return text.substr(text.find_last_of(L"\\/") + 1);
    }
};
EditorProbe gEditorProbe;

// ---- input: a point monitor, a filter that rounds to whole units, an input-context reactor, hooks ----

class MonitorProbe : public AcEdInputPointMonitor {
public:
    // Builds the whole report as one line, for example "monitor raw 1.2,3.4 computed 1,3 history 0
    // picked AcDbLine 1E". The picked and osnap parts appear only when there is something to tell.
    Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& input,
                                        AcEdInputPointMonitorResult& output) override {
        // Each entity adds a leading space, so the text is either empty or ready to follow "
        // picked".
        std::wstring picked;
        for (const AcDbObjectId& id : input.pickedEntities())
            picked += L" " + classOf(id) + L" " + handleOf(id);
        // An object snap at the pick shows its modes and point.
        const std::wstring snapped = input.osnapMask() == 0
                                         ? L""
                                         : L" osnap " + std::to_wstring(input.osnapMask()) + L" at " +
                                               pointText(input.osnappedPoint());
        show(L"monitor raw " + pointText(input.rawPoint()) + L" computed " +
             pointText(input.computedPoint()) + L" history " + std::to_wstring(input.history()) +
             (picked.empty() ? L"" : L" picked" + picked) + snapped);
        output.setAdditionalTooltipString(L"probe");
        return Acad::eOk;
    }
};
MonitorProbe gMonitorProbe;

class FilterProbe : public AcEdInputPointFilter {
public:
    // Replaces the point by the nearest whole one in x, y and z. Halves go away from zero:
    // 2.5,-2.5 becomes 3,-3, and 2.4 becomes 2.
    Acad::ErrorStatus processInputPoint(const AcEdInputPoint& input,
                                        AcEdInputPointFilterResult& output) override {
        const AcGePoint3d p = input.computedPoint(); // the raw point, or the object snap's
        output.setNewPoint(AcGePoint3d(std::round(p.x), std::round(p.y), std::round(p.z)));
        return Acad::eOk;
    }
};
FilterProbe gFilterProbe;

class InputContextProbe : public AcEdInputContextReactor {
public:
    // Shows the prompt without its trailing spaces and colons: "Center point: " becomes "Center
    // point". A null prompt is shown as empty.
    void beginGetPoint(const AcGePoint3d*, const ACHAR* prompt, int, const ACHAR*) override {
        std::wstring text = prompt ? prompt : L"";
        // The test for empty comes first, because back() must not be called once a prompt of
        // nothing but spaces and colons is used up.
        while (!text.empty() && (text.back() == L' ' || text.back() == L':'))
            text.pop_back();
        show(L"beginGetPoint(" + text + L")");
    }
    // The status is shown as its number, and the point is printed whatever that status is.
    void endGetPoint(Acad::PromptStatus status, const AcGePoint3d& point, const ACHAR*&) override {
        show(L"endGetPoint(" + std::to_wstring(status) + L", " + pointText(point) + L")");
    }
};
InputContextProbe gInputContextProbe;

// Null means that the hook is not installed; probeInput and detachAll both go by this.
HHOOK gMouseHook = nullptr;
HHOOK gKeyboardHook = nullptr;

// For a WH_MOUSE hook the second argument is the mouse message and the third points to a
// MOUSEHOOKSTRUCT. A move, WM_MOUSEMOVE, to 10,20 shows "mouse hook 0x0200 at 10,20".
LRESULT mouseHook(int code, WPARAM message, LPARAM data) {
    const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(data);
    wchar_t text[96];
    std::swprintf(text, 96, L"mouse hook 0x%04X at %d,%d", static_cast<unsigned>(message), mouse->pt.x,
                  mouse->pt.y);
    show(text);
    // The event is passed on and the next hook's result returned, so the probe does not swallow
    // input.
    return CallNextHookEx(gMouseHook, code, message, data);
}

// Bit 31 of the flags is set when the key is being released, and GetKeyState is negative while a
// key is held. Pressing A with Shift shows "key hook 0x41 down, Shift down".
LRESULT keyboardHook(int code, WPARAM key, LPARAM flags) {
    wchar_t text[96];
    std::swprintf(text, 96, L"key hook 0x%02X %ls, Shift %ls", static_cast<unsigned>(key),
                  (flags & 0x80000000) ? L"up" : L"down", GetKeyState(VK_SHIFT) < 0 ? L"down" : L"up");
    show(text);
    return CallNextHookEx(gKeyboardHook, code, key, flags);
}

// PROBEINPUT: the probes of input join the current drawing's input point manager and the hooks.
void probeInput() {
    AcApDocument* document = acDocManager->curDocument();
    if (!document)
        return;
    // The manager belongs to one document, so these probes hear input only in the drawing that is
    // current when the command runs.
    AcEdInputPointManager* manager = document->inputPointManager();
    manager->addPointMonitor(&gMonitorProbe);
    manager->registerPointFilter(&gFilterProbe);
    manager->addInputContextReactor(&gInputContextProbe);
    // On a second run the test keeps the first hook; a new one would overwrite the handle needed
    // to unhook the old one.
    if (!gMouseHook)
        gMouseHook = SetWindowsHookExW(WH_MOUSE, mouseHook, nullptr, 0);
    if (!gKeyboardHook)
        gKeyboardHook = SetWindowsHookExW(WH_KEYBOARD, keyboardHook, nullptr, 0);
    acutPrintf(L"\nInput probes on.\n");
}

// Documents already open had their documentCreated before the probe was listening, so their
// databases are visited here; later ones are added by DocumentProbe.
void attachAll() {
    acedEditor()->addReactor(&gEditorProbe);
    acDocManager->addReactor(&gDocumentProbe);
    // The iterator is allocated for the caller, so the unique_ptr deletes it.
    std::unique_ptr<AcApDocumentIterator> it(acDocManager->newAcApDocumentIterator());
    for (; !it->done(); it->step())
        it->document()->database()->addReactor(&gDatabaseProbe);
}

// Runs on unloading, while the code and globals that the host was given still exist. It undoes
// attachAll and also removes the hooks and the command group.
void detachAll() {
    if (gMouseHook)
        UnhookWindowsHookEx(gMouseHook);
    if (gKeyboardHook)
        UnhookWindowsHookEx(gKeyboardHook);
    // Cleared so that a later PROBEINPUT would install the hooks again and not take the old
    // handles for live ones.
    gMouseHook = gKeyboardHook = nullptr;
    acedRegCmds()->removeGroup(L"EVENTPROBE");
    acedEditor()->removeReactor(&gEditorProbe);
    acDocManager->removeReactor(&gDocumentProbe);
    // Only open documents need a visit, since closed ones dropped the reactor in
    // documentToBeDestroyed.
    std::unique_ptr<AcApDocumentIterator> it(acDocManager->newAcApDocumentIterator());
    for (; !it->done(); it->step())
        it->document()->database()->removeReactor(&gDatabaseProbe);
}

} // namespace

// Loading attaches the reactors and adds the command; unloading takes them back. Other messages
// are answered with kRetOK and no action.
extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* applicationRecord) {
    if (message == AcRx::kInitAppMsg) {
        // An application is locked in memory until it unlocks itself; without this call it could
        // not be unloaded and detachAll would not run.
        acrxDynamicLinker()->unlockApplication(applicationRecord);
        attachAll();
        acedRegCmds()->addCommand(L"EVENTPROBE", L"PROBEINPUT", L"PROBEINPUT", ACRX_CMD_MODAL, probeInput);
    } else if (message == AcRx::kUnloadAppMsg) {
        detachAll();
    }
    return AcRx::kRetOK;
}
