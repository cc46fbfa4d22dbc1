// The platform's native-event dispatcher: the gate tells the platform through it what happens in the
// host (commands, documents, saves, selections, undo and redo, deep clones, quitting). One object per
// process, taken from GetNativeEventsDispatcher() and kept without a reference of its own. Its
// operations sit at fixed positions; the positions the gate never calls are placeholders.
#pragma once

#include "IKrObjects/KrsPlaceholderSlot.h"
#include "KrGeL.h"
#include "RotnCtl.h"
#include "krsWorkIDArray.h"

#include <cstdint>

// The codes of onEvent.
constexpr int32_t KRS_NATIVE_EVENT_DRAWING_OPENED = 0;     // pointer: the host database, argument 0
constexpr int32_t KRS_NATIVE_EVENT_SELECTION_STATE = 9;    // pointer and argument 0
constexpr int32_t KRS_NATIVE_EVENT_DEEP_CLONE_BEGINS = 10; // pointer and argument 0
constexpr int32_t KRS_NATIVE_EVENT_DEEP_CLONE_ENDED = 11;  // ended or aborted; pointer and argument 0

// The codes of onQuitEvent.
constexpr int32_t KRS_QUIT_BEGIN = 0;
constexpr int32_t KRS_QUIT_ABORTED = 1;
constexpr int32_t KRS_QUIT_WILL_START = 2;

class NativeEventsDispatcher {
public:
    virtual ~NativeEventsDispatcher() = default;
    // 1: a host command starts (true) or ends (false), by its normalised name.
    virtual HRESULT onCommand(const wchar_t* commandName, bool start) = 0;
    // 2: a document has opened: a new drawing (true) or one read from its file (false).
    virtual HRESULT onDocumentOpened(IKrDocument* document, bool newDrawing) = 0;
    // 3: a document is about to close.
    virtual HRESULT onDocumentToBeDestroyed(IKrDocument* document) = 0;
    // 4: a document became the active one.
    virtual HRESULT onDocumentActivated(IKrDocument* document) = 0;
    KRS_PLACEHOLDER_SLOT(NativeEventsDispatcher, 5)
    // 6: the host is about to write the document to the file.
    virtual HRESULT onBeginSave(IKrDocument* document, const wchar_t* fileName) = 0;
    // 7: the host has written the document to the file.
    virtual HRESULT onSaveComplete(IKrDocument* document, const wchar_t* fileName) = 0;
    // 8: the pick-first selection changed (the work ids of the selected objects, possibly none).
    virtual HRESULT onSelectionChanged(const krsWorkIDArray& selection) = 0;
    KRS_PLACEHOLDER_SLOT(NativeEventsDispatcher, 9)
    KRS_PLACEHOLDER_SLOT(NativeEventsDispatcher, 10)
    KRS_PLACEHOLDER_SLOT(NativeEventsDispatcher, 11)
    KRS_PLACEHOLDER_SLOT(NativeEventsDispatcher, 12)
    // 13, 14: an undo or redo command ended.
    virtual HRESULT onUndone() = 0;
    virtual HRESULT onRedone() = 0;
    // 15: a referenced file is missing; S_OK with a changed path tells the gate to use that path.
    virtual HRESULT resolveMissingReference(KrsStringW& path) = 0;
    // 16: a document has closed (its file name).
    virtual HRESULT onDocumentDestroyed(const wchar_t* fileName) = 0;
    // 17: a layout of the document is about to be removed.
    virtual HRESULT onLayoutToBeRemoved(IKrDocument* layout) = 0;
    // 18: the other events (KRS_NATIVE_EVENT_*).
    virtual HRESULT onEvent(int32_t code, void* pointer, intptr_t argument) = 0;
    // 19: quitting the host (KRS_QUIT_*).
    virtual HRESULT onQuitEvent(int32_t event) = 0;
    KRS_PLACEHOLDER_SLOT(NativeEventsDispatcher, 20)
    KRS_PLACEHOLDER_SLOT(NativeEventsDispatcher, 21)
    // 22: edit the selected objects; 0 means the platform has edited them.
    virtual HRESULT onEditObjects(const krsWorkIDArray& ids, const KrGePoint3d& point, int32_t flags) = 0;
};

// The process's dispatcher (null when the platform gives none).
ROTNCTL_API NativeEventsDispatcher* GetNativeEventsDispatcher();
