// CEventsCaller: the host reactor, one module-level object that is at once the host's document-manager,
// input-context, editor and database reactor, with a layout-manager face. The module entry adds the
// document-manager and editor faces, each document gets the database and input-context faces
// (attachDocument), the layout face is added at the platform's start-up. It tells the platform's
// native-event dispatcher what happens in the host (commands, documents, saves, selections, undo and
// redo, deep clones, quitting), tells the object manager about changed objects, and keeps what other
// parts read: the kind, name and nesting depth of the running command, the last pick point and the
// pick-first selection as work ids.
//
// A process without a dispatcher (GetNativeEventsDispatcher gives none) still runs every event's own
// work; only the forwarding is skipped.
#pragma once

#include "NativeEventsDispatcher.h"
#include "host_api.h"
#include "krsWorkIDArray.h"
#include "krstempl/KrsString.h"
#include "krstempl/krsWorkIDMap.h"

#include <string>

class CEventsCaller : public AcApDocManagerReactor,
                      public AcEdInputContextReactor,
                      public AcEditorReactor,
                      public AcDbDatabaseReactor {
public:
    // Takes the platform's dispatcher (kept without a reference).
    CEventsCaller();
    ~CEventsCaller() override;
    CEventsCaller(const CEventsCaller&) = delete;
    CEventsCaller& operator=(const CEventsCaller&) = delete;

    // The faces as the host takes them.
    AcApDocManagerReactor* documentManagerFace() { return this; }
    AcEdInputContextReactor* inputContextFace() { return this; }
    AcEditorReactor* editorFace() { return this; }
    AcDbDatabaseReactor* databaseFace() { return this; }
    // Added at the platform's start-up, removed at unload (removing one never added does nothing).
    AcDbLayoutManagerReactor* layoutManagerFace() { return &m_layoutFace; }

    // Registers the application names in the drawings already open and attaches to each open document
    // (called once at initialisation); detaches from every open document (at unload).
    void attachAllDocuments();
    void detachAllDocuments();
    // The database face on the document's database, the input-context face on its input point
    // manager (nothing for a null document); detachDocument takes both away.
    void attachDocument(AcApDocument* document);
    void detachDocument(AcApDocument* document);

    // The normalised name of the command that started last, empty when none runs; the number of host
    // commands running inside each other; the kind of the running command (KrsEventState.h).
    const std::wstring& commandName() const { return m_commandName; }
    int commandDepth() const { return m_commandDepth; }
    static int32_t commandKind();
    static void setCommandKind(int32_t kind);
    // `name` with the product's global command prefix (context text 56) replaced by "kr"; other names
    // unchanged. Written into `normalized`, whose storage is reused from command to command.
    static void normalizeCommandName(const wchar_t* name, std::wstring& normalized);

    // AcApDocManagerReactor
    void documentCreated(AcApDocument* document) override;
    void documentToBeDestroyed(AcApDocument* document) override;
    void documentDestroyed(const ACHAR* fileName) override;
    void documentActivated(AcApDocument* document) override;

    // AcEdInputContextReactor
    void endEntsel(Acad::PromptStatus status, const AcDbObjectId& entity, const AcGePoint3d& pickPoint,
                   const ACHAR* keyword) override;
    void beginSSGet(const ACHAR* prompt, int initGetFlags, const ACHAR* keywords) override;
    void endSSGet(Acad::PromptStatus status, const AcDbObjectIdArray& selected) override;

    // AcEditorReactor
    void databaseToBeDestroyed(AcDbDatabase* database) override;
    void beginSave(AcDbDatabase* database, const ACHAR* intendedName) override;
    void saveComplete(AcDbDatabase* database, const ACHAR* actualName) override;
    void abortSave(AcDbDatabase* database) override;
    void beginDeepClone(AcDbDatabase* to, AcDbIdMapping& idMap) override;
    void beginDeepCloneXlation(AcDbIdMapping& idMap, Acad::ErrorStatus* status) override;
    void abortDeepClone(AcDbIdMapping& idMap) override;
    void endDeepClone(AcDbIdMapping& idMap) override;
    void commandWillStart(const ACHAR* commandName) override;
    void commandEnded(const ACHAR* commandName) override;
    void commandCancelled(const ACHAR* commandName) override;
    void commandFailed(const ACHAR* commandName) override;
    void endDwgOpen(const ACHAR* fileName, AcDbDatabase* database) override;
    void pickfirstModified() override;
    void beginQuit() override;
    void quitAborted() override;
    void quitWillStart() override;
    void modelessOperationWillStart(const ACHAR* context) override;
    void modelessOperationEnded(const ACHAR* context) override;

    // AcDbDatabaseReactor
    void objectAppended(const AcDbDatabase* database, const AcDbObject* object) override;
    void objectModified(const AcDbDatabase* database, const AcDbObject* object) override;
    void objectErased(const AcDbDatabase* database, const AcDbObject* object, bool erased) override;

    // The layout face: a layout about to be removed.
    void layoutToBeRemoved(const ACHAR* layoutName, const AcDbObjectId& layoutId);

    // What other parts read: the platform's dispatcher (null when it gave none), the pick point of the
    // latest single-entity pick (whatever its status), the pick-first selection as work ids, the ids
    // of dimensions appended during a dimension command, the entities whose persistent reactors wait.
    NativeEventsDispatcher* m_pDispatcher = nullptr;
    AcGePoint3d m_pickPoint;
    krsWorkIDArray m_selection;
    AcDbObjectIdArray m_watchedDimensions;
    krsWorkIDMap m_pendingReactorSync;

private:
    struct LayoutFace : AcDbLayoutManagerReactor {
        void layoutToBeRemoved(const ACHAR* layoutName, const AcDbObjectId& layoutId) override;
    };

    // The common command end (ended, cancelled, failed, modeless operation ended).
    void onCommandEnd(const ACHAR* commandName);
    // The drawing-open pass (endDwgOpen) and the new-drawing pass (documentCreated).
    void drawingOpened(const ACHAR* fileName, AcDbDatabase* database);
    void newDrawingOpened(AcApDocument* document);

    LayoutFace m_layoutFace;
    std::wstring m_commandName;
    KrsStringW m_openedFileName;
    KrsStringW m_undoOffCommand;
    int m_commandDepth = 0;
    krsWorkID m_openedDocumentId;
};

extern CEventsCaller gEventsCaller;

// Module-level state of the host events (one value per process): a save runs; a dimension command
// runs; the platform's "CacheStdProperties" setting of section "Gate", read at each command start.
extern bool gSavingDrawing;
extern bool gDimensionCommandActive;
extern bool gCacheStdProperties;

// The hub's answers to the kernel (kernel/KrsEventServices.h: the running command, the transient
// graphics' refresh), installed when the module entry adds the hub and removed when it goes.
void krsInstallEventServices();
void krsRemoveEventServices();
// The input service's answers to the input points of platform entities' grips (installed with the
// event services).
void krsInstallGripInputServices();
void krsRemoveGripInputServices();

// The extended-data application names of the gate, registered in every drawing: "KRS_DIM1" and
// "KrsXdata5" (narrow strings in the builds whose profile asks for them).
void krsRegisterApplicationNames(AcDbDatabase* database);
