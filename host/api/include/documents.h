// Documents: one per open drawing, each with its database; the document manager with the current
// and the MDI-active document, document locks, activation, the command queue of sendStringToExecute,
// the resource-handle stack and document-manager reactors.
#pragma once

#include "rx_object.h"

#include "windows.h"

class AcDbDatabase;
class AcEdInputPointManager;
struct IDispatch;

class AcApDocument : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcApDocument)

    AcDbDatabase* database() const;
    // The drawing's file name in Windows form ("C:\\drawings\\a.dwg" or "Drawing1.dwg" when unsaved).
    const ACHAR* fileName() const;
    const ACHAR* docTitle() const;
    bool isNew() const;
    // The strongest lock held and the number of locks held.
    AcAp::DocLockMode myLockMode() const;
    int lockCount() const;
    // The document's input point manager (input_point.h), made on first use.
    AcEdInputPointManager* inputPointManager() const;
    // The document's automation object (automation.h).
    IDispatch* GetIDispatch(bool addReference) const;

    struct Impl;
    explicit AcApDocument(Impl* impl);
    ~AcApDocument() override;
    Impl* impl() const { return impl_; }

private:
    Impl* impl_;
};

class AcApDocManagerReactor : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcApDocManagerReactor)

    ~AcApDocManagerReactor() override;
    virtual void documentCreated(AcApDocument* document);
    virtual void documentToBeDestroyed(AcApDocument* document);
    virtual void documentDestroyed(const ACHAR* fileName);
    virtual void documentBecameCurrent(AcApDocument* document);
    virtual void documentToBeActivated(AcApDocument* document);
    virtual void documentActivated(AcApDocument* document);
    virtual void documentToBeDeactivated(AcApDocument* document);
    virtual void documentLockModeChanged(AcApDocument* document, AcAp::DocLockMode previousMode,
                                         AcAp::DocLockMode currentMode, const ACHAR* globalCommandName);
    virtual void documentActivationModified(bool enabled);
};

class AcApDocumentIterator {
public:
    virtual ~AcApDocumentIterator() = default;
    virtual bool done() const = 0;
    virtual void step() = 0;
    virtual AcApDocument* document() const = 0;
};

class AcApDocManager : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcApDocManager)

    // The document commands work on (may differ from the active one inside application calls).
    AcApDocument* curDocument() const;
    AcApDocument* mdiActiveDocument() const;
    // The document of a database, null for a database that has none.
    AcApDocument* document(const AcDbDatabase* database) const;
    int documentCount() const;
    // Documents in the order they were opened; delete the iterator after use.
    AcApDocumentIterator* newAcApDocumentIterator() const;

    // Makes `document` current, locked with `lockMode` (kNone: no lock) and, with `activate`, active.
    Acad::ErrorStatus setCurDocument(AcApDocument* document, AcAp::DocLockMode lockMode = AcAp::kNone,
                                     bool activate = false);
    Acad::ErrorStatus activateDocument(AcApDocument* document, bool passScript = false);

    // Application-context calls (code outside a command asks the editor): open a drawing file as a
    // new document (eInvalidInput without a name, eFileNotFound, eFileAccessErr for a file the host
    // cannot read), make a new drawing from a template (null: the default one) and close a document
    // (eInvalidInput for one that is not open). A new document becomes current and active.
    Acad::ErrorStatus appContextOpenDocument(const ACHAR* fileName);
    Acad::ErrorStatus appContextNewDocument(const ACHAR* templateName);
    Acad::ErrorStatus appContextCloseDocument(AcApDocument* document);

    // Locks nest per document: each lock needs its unlock. eInvalidInput for an unknown document;
    // eLockViolation when the document is locked exclusively by another lock (or kXWrite is asked of a
    // locked document).
    Acad::ErrorStatus lockDocument(AcApDocument* document, AcAp::DocLockMode lockMode = AcAp::kWrite,
                                   const ACHAR* globalCommandName = nullptr,
                                   const ACHAR* localCommandName = nullptr, bool prompt = true);
    // eNotLocked when the document holds no lock.
    Acad::ErrorStatus unlockDocument(AcApDocument* document);

    bool isDocumentActivationEnabled() const;
    Acad::ErrorStatus disableDocumentActivation();
    Acad::ErrorStatus enableDocumentActivation();

    // Queues `text` as typed input of the document; the host runs it when the document's command line
    // is idle (after the running command). A blank or line feed ends a command name or an answer, as
    // Enter does; "\x03" is ESC.
    Acad::ErrorStatus sendStringToExecute(AcApDocument* document, const ACHAR* text, bool activate = true,
                                          bool wrapUpInactiveDoc = false, bool echoString = true);

    // Resource handles that dialogs shown for a module load from.
    void pushResourceHandle(HINSTANCE resourceHandle);
    void popResourceHandle();
    HINSTANCE currentResourceHandle() const;

    void addReactor(AcApDocManagerReactor* reactor);
    void removeReactor(AcApDocManagerReactor* reactor);
};

AcApDocManager* acDocManagerPtr();
#define acDocManager acDocManagerPtr()

// Locks the document of a database (the working database when null) for the object's lifetime.
class AcAxDocLock {
public:
    explicit AcAxDocLock(AcDbDatabase* database = nullptr, AcAp::DocLockMode lockMode = AcAp::kWrite);
    ~AcAxDocLock();
    AcAxDocLock(const AcAxDocLock&) = delete;
    AcAxDocLock& operator=(const AcAxDocLock&) = delete;
    // eOk when locked; eNoDocument for a database without document; else the lock's status.
    Acad::ErrorStatus lockStatus() const { return status_; }

private:
    AcApDocument* document_ = nullptr;
    Acad::ErrorStatus status_ = Acad::eNoDocument;
};
