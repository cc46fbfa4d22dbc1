// CEventsCaller: the gate's reactor hub, one module-level object with an editor-reactor face, a
// document-manager-reactor face and a layout-manager-reactor face, which the module entry adds and
// removes (the layout face at the platform's start-up). It keeps the running host command's name and
// nesting depth, applies the id map's deferred removals at each command's start and end, and
// registers the gate's extended-data application names in the drawings.
//
// The hub's other work (the database and input-context faces per document, the events told to the
// platform, the processing at drawing open and command end) comes with the host events and completes
// this class.
#pragma once

#include "host_api.h"
#include "krstempl/KrsString.h"

#include <string>

class CEventsCaller : public AcApDocManagerReactor, public AcEditorReactor {
public:
    // The faces as the host takes them.
    AcApDocManagerReactor* documentManagerFace() { return this; }
    AcEditorReactor* editorFace() { return this; }
    // Added at the platform's start-up, removed at unload (removing one never added does nothing).
    AcDbLayoutManagerReactor* layoutManagerFace() { return &m_layoutFace; }

    // Registers the application names in the drawings already open and attaches to each open document
    // (called once at initialisation); detaches from every open document (at unload).
    void attachAllDocuments();
    void detachAllDocuments();
    void attachDocument(AcApDocument* document);
    void detachDocument(AcApDocument* document);

    // The normalised name of the command that started last, empty when none runs; the number of host
    // commands running inside each other.
    const std::wstring& commandName() const { return m_commandName; }
    int commandDepth() const { return m_commandDepth; }
    // `name` with the product's global command prefix (context text 56) replaced by "kr"; other names
    // unchanged. Written into `normalized`, whose storage is reused from command to command.
    static void normalizeCommandName(const wchar_t* name, std::wstring& normalized);

    // AcApDocManagerReactor: a document about to be destroyed leaves the documents manager; a drawing
    // that has opened gets its old records converted.
    void documentCreated(AcApDocument* document) override;
    void documentToBeDestroyed(AcApDocument* document) override;

    // AcEditorReactor
    void commandWillStart(const ACHAR* commandName) override;
    void commandEnded(const ACHAR* commandName) override;
    void commandCancelled(const ACHAR* commandName) override;
    void commandFailed(const ACHAR* commandName) override;

private:
    void commandFinished();

    // What the hub hears of layouts comes with the host events.
    struct LayoutFace : AcDbLayoutManagerReactor {};

    LayoutFace m_layoutFace;
    std::wstring m_commandName;
    int m_commandDepth = 0;
};

extern CEventsCaller gEventsCaller;

// The hub's answers to the kernel (kernel/KrsEventServices.h: the running command, the transient
// graphics' refresh), installed when the module entry adds the hub and removed when it goes.
void krsInstallEventServices();
void krsRemoveEventServices();

// The extended-data application names of the gate, registered in every drawing: "KRS_DIM1" and
// "KrsXdata5" (narrow strings in the builds whose profile asks for them).
void krsRegisterApplicationNames(AcDbDatabase* database);
