// The native-event dispatcher of the controls library stand-in: it keeps every call in a journal
// (rotnctl_control.h), one line per call, in the order the calls came.
#include "NativeEventsDispatcher.h"
#include "rotnctl_control.h"

#include "IKrObjects/IKrDocument.h"
#include "krs_win.h"

#include <string>
#include <vector>

namespace {

// One instance is shared by the dispatcher object and the rotnctl control functions. The
// initialisers here are also the values resetDispatcher goes back to.
struct DispatcherState {
    bool available = true;
    std::vector<std::string> journal;
    std::wstring resolvedPath; // what resolveMissingReference answers (empty: S_FALSE, path unchanged)
    HRESULT editAnswer = S_FALSE;
};

// Built on the first call, so it can be used whatever order the sources' static objects are
// initialised in.
DispatcherState& dispatcherState() {
    static DispatcherState state;
    return state;
}

// A null pointer must be caught here, since a string cannot be built from one.
std::string utf8(const wchar_t* text) {
    return text ? KrsWinToUtf8(text) : std::string("null");
}

// A document by its name ("null" for none).
std::string documentText(IKrDocument* document) {
    if (!document)
        return "null";
    KrsStringW name;
    // A name that cannot be read must not lose the call, so the line is still written with a
    // placeholder.
    if (FAILED(document->getName(name)))
        return "(unnamed)";
    return utf8(name);
}

// Gives the count and not the ids: "0 objects", "1 object", "2 objects".
std::string idsText(const krsWorkIDArray& ids) {
    return std::to_string(ids.length()) + (ids.length() == 1 ? " object" : " objects");
}

// Each override turns its arguments into one line and hands it to record(), whose S_OK becomes the
// answer. The exceptions are resolveMissingReference and onEditObjects, which answer from the
// shared state.
class CJournalDispatcher final : public NativeEventsDispatcher {
public:
    HRESULT onCommand(const wchar_t* commandName, bool start) override {
        // For L"LINE" and true the line is "onCommand(LINE, start)".
        return record("onCommand(" + utf8(commandName) + (start ? ", start)" : ", end)"));
    }
    HRESULT onDocumentOpened(IKrDocument* document, bool newDrawing) override {
        return record("onDocumentOpened(" + documentText(document) + (newDrawing ? ", new)" : ", read)"));
    }
    HRESULT onDocumentToBeDestroyed(IKrDocument* document) override {
        return record("onDocumentToBeDestroyed(" + documentText(document) + ")");
    }
    HRESULT onDocumentActivated(IKrDocument* document) override {
        return record("onDocumentActivated(" + documentText(document) + ")");
    }
    HRESULT onBeginSave(IKrDocument* document, const wchar_t* fileName) override {
        return record("onBeginSave(" + documentText(document) + ", " + utf8(fileName) + ")");
    }
    HRESULT onSaveComplete(IKrDocument* document, const wchar_t* fileName) override {
        return record("onSaveComplete(" + documentText(document) + ", " + utf8(fileName) + ")");
    }
    HRESULT onSelectionChanged(const krsWorkIDArray& selection) override {
        return record("onSelectionChanged(" + idsText(selection) + ")");
    }
    HRESULT onUndone() override { return record("onUndone()"); }
    HRESULT onRedone() override { return record("onRedone()"); }
    HRESULT resolveMissingReference(KrsStringW& path) override {
        // Recorded before the path is replaced, so the journal shows the path that was asked for
        // and not the answer.
        record("resolveMissingReference(" + utf8(path) + ")");
        const std::wstring& resolved = dispatcherState().resolvedPath;
        if (resolved.empty())
            return S_FALSE;
        path = resolved.c_str();
        return S_OK;
    }
    HRESULT onDocumentDestroyed(const wchar_t* fileName) override {
        return record("onDocumentDestroyed(" + utf8(fileName) + ")");
    }
    HRESULT onLayoutToBeRemoved(IKrDocument* layout) override {
        return record("onLayoutToBeRemoved(" + documentText(layout) + ")");
    }
    HRESULT onEvent(int32_t code, void* pointer, intptr_t argument) override {
        // The pointer is written as set or null, without its address, which would differ from run
        // to run.
        return record("onEvent(" + std::to_string(code) + ", " + (pointer ? "pointer" : "null") + ", " +
                      std::to_string(argument) + ")");
    }
    HRESULT onQuitEvent(int32_t event) override {
        return record("onQuitEvent(" + std::to_string(event) + ")");
    }
    // The point is left out of the line. The answer is the one given to setEditObjectsAnswer,
    // S_FALSE until then.
    HRESULT onEditObjects(const krsWorkIDArray& ids, const KrGePoint3d&, int32_t flags) override {
        record("onEditObjects(" + idsText(ids) + ", " + std::to_string(flags) + ")");
        return dispatcherState().editAnswer;
    }

private:
    // Returns S_OK so that an override can record and answer in one statement.
    static HRESULT record(std::string line) {
        dispatcherState().journal.push_back(std::move(line));
        return S_OK;
    }
};

// Holds no data of its own; everything that changes is in dispatcherState().
CJournalDispatcher gDispatcher;

} // namespace

// Callers must expect null while the dispatcher is set as unavailable. The object is static, so a
// caller must not delete it.
NativeEventsDispatcher* GetNativeEventsDispatcher() {
    return dispatcherState().available ? &gDispatcher : nullptr;
}

namespace rotnctl {

// Lines already in the journal stay there when the dispatcher is switched off.
void setDispatcherAvailable(bool available) {
    dispatcherState().available = available;
}

// A copy; the journal keeps its lines, unlike with takeDispatcherJournal.
std::vector<std::string> dispatcherJournal() {
    return dispatcherState().journal;
}

// The swap empties the journal while handing its lines out, so the next call returns just what was
// recorded in between.
std::vector<std::string> takeDispatcherJournal() {
    std::vector<std::string> taken;
    taken.swap(dispatcherState().journal);
    return taken;
}

void setResolvedReferencePath(const std::wstring& path) {
    dispatcherState().resolvedPath = path;
}

void setEditObjectsAnswer(HRESULT answer) {
    dispatcherState().editAnswer = answer;
}

// Assigning a fresh state makes the dispatcher available again, empties the journal and the
// resolved path, and puts the edit answer back to S_FALSE.
void resetDispatcher() {
    dispatcherState() = DispatcherState();
}

} // namespace rotnctl
