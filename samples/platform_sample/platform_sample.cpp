// A sample platform application module. The host loads it as an application module; the platform
// core starts it (KRSInit, KRSReInit) and stops it (KRSUnInit). It registers an object type with the
// platform's object manager, the platform command SAMPLE through the platform context, and an event
// sink; SAMPLE creates an object of its type through the object manager. At KRSUnInit it takes all of
// that back. Its document commands (platform_documents.cpp) work on the host's drawings; SAMPLEPARAM
// (parameter_command.cpp) changes a platform parameter.
#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/IKrObject.h"
#include "KRSTypes/KrcoreServices.h"
#include "KRSTypes/KrsEventSinks.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "host_api.h"
#include "result_text.h"
#include "native_services_commands.h"
#include "frame_entity.h"
#include "pipe_entity.h"
#include "geometry_shape_entity.h"
#include "view_label_entity.h"
#include "platform_curve_entity.h"
#include "ui_services_commands.h"
#include "nested_commands.h"
#include "parameter_command.h"
#include "style_snapshots.h"
#include "wrapper_commands.h"
#include "construction_commands.h"
#include "image_commands.h"
#include "block_reference_commands.h"
#include "low_level_gate_command.h"
#include "arrow_names_command.h"
#include "pipe_pick_command.h"
#include "linetype_combo_command.h"
#include "wrapper_links.h"
#include "platform_documents.h"
#include "subdocument_commands.h"
#include "stream_copy_command.h"
#include "database_utilities_commands.h"
#include "style_commands.h"
#include "open_passes_commands.h"
#include "event_journal_command.h"
#include "input_commands.h"
#include "input_drag_commands.h"
#include "graphics_commands.h"
#include "context_menu_commands.h"
#include "viewport_commands.h"
#include "drawing_dialog_command.h"
#include "entity_views_commands.h"
#include "shape_row_entity.h"
#include "export_frame_command.h"
#include "export_emf_command.h"

#include <vector>

namespace {

// {5A3F0C21-7E4B-4D8A-9C11-2B6E4F8D0A57}
constexpr GUID kSampleType{0x5A3F0C21, 0x7E4B, 0x4D8A, {0x9C, 0x11, 0x2B, 0x6E, 0x4F, 0x8D, 0x0A, 0x57}};

// A platform object of the sample type: a work id of its own (numbered) and nothing else.
class CSampleObject final : public IKrObject {
public:
    // Each object gets an id of its own by replacing the first field of the type's GUID with a
    // running number: the first is {00000001-7E4B-4D8A-...}, the second {00000002-7E4B-4D8A-...}.
    // The counter is shared by all objects of this class and starts again only when the module is
    // loaded anew.
    CSampleObject() {
        static uint32_t next = 0;
        m_id.guid = kSampleType;
        m_id.guid.Data1 = ++next;
    }
    // Hands out a reference to the member, so it is valid only while the object lives;
    // sampleCommand copies the id before it releases the object.
    const krsWorkID& getWorkID() override { return m_id; }

private:
    krsWorkID m_id;
};

// Factory that KRSInit registers under kSampleType. The caller receives the new object through the
// pointer and lets go of it with Release, as sampleCommand does.
HRESULT createSampleObject(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = new CSampleObject;
    return S_OK;
}

// Counts the platform's notifications.
class CSampleSink final : public IKrEventsSink {
public:
    // Touches neither the object nor the other arguments, so it holds on to nothing that a
    // notification passes in.
    HRESULT onNotify(int, IKrObject*, intptr_t) override {
        ++m_notifications;
        return S_OK;
    }

private:
    int m_notifications = 0;
};

// In static storage because the platform is given its address in KRSInit and that address must
// stay valid until Unadvise in KRSUnInit.
CSampleSink gSink;
// Ids are kept instead of pointers, so the list itself keeps no object alive; KRSUnInit goes
// through it to take the objects back.
std::vector<krsWorkID> gCreated; // the objects SAMPLE handed to the object manager

// Without a platform context the text is dropped silently, so callers need no check of their own.
void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

// SAMPLE: one more object of the sample type, created and kept by the platform.
void sampleCommand(void*) {
    IKrObjManager* objects = gpKrObjManager;
    IKrObject* object = nullptr;
    // The checks run from left to right: the manager is tested before it is used, and a call that
    // reports success without giving an object is treated as a failure too.
    if (!objects || FAILED(objects->CreateObject(&object, kSampleType, nullptr)) || !object) {
        print(L"The platform cannot create a sample object.");
        return;
    }
    // Only an object that the manager accepted is recorded, since KRSUnInit reports each recorded
    // id back to the manager as removed.
    if (SUCCEEDED(objects->AddObject(object)))
        gCreated.push_back(object->getWorkID());
    // Gives up the reference that CreateObject returned, whether or not AddObject succeeded. The
    // id has to be read before this, as the object may be gone afterwards.
    object->Release();
    KrsStringW text;
    text.Format(L"Sample object %d is created; the platform holds %d.", static_cast<int>(gCreated.size()),
                static_cast<int>(gCreated.size()));
    print(text);
}

// In static storage: the platform may keep the descriptor itself instead of a copy.
krsCmd gSampleCommand(sampleCommand, L"SAMPLE");

} // namespace

// Exported with C linkage so that it can be found under its plain name. Both the context and the
// object manager are required: when either is null, it fails before anything has been registered,
// so there is nothing to undo.
extern "C" __attribute__((visibility("default"))) HRESULT KRSInit() {
    IKrContext* context = gpKrContext;
    IKrObjManager* objects = gpKrObjManager;
    if (!context || !objects)
        return E_FAIL;
    // The sink is advised with 0 as its second argument, and KRSUnInit passes the same sink and
    // the same 0 to Unadvise; keep the two calls in step.
    context->Advise(&gSink, 0, krsGetModuleCookie(nullptr));
    objects->RegisterClass(kSampleType, createSampleObject, L"Sample object", -1, 0, 0);
    registerDocumentCommands(context);
    HRESULT hr = context->RegisterCommand(&gSampleCommand);
    // Holds the name of the command tried last. The chain stops at the first failure, so if STYLES
    // is turned down, NEWLAYER is not tried and the message names STYLES.
    const wchar_t* refused = L"SAMPLE";
    if (SUCCEEDED(hr)) {
        hr = context->RegisterCommand(&gStylesCommand);
        refused = L"STYLES";
    }
    if (SUCCEEDED(hr)) {
        hr = context->RegisterCommand(&gNewLayerCommand);
        refused = L"NEWLAYER";
    }
    // A refused command is reported but does not stop the start: the registrations below still run
    // and the function returns S_OK.
    if (FAILED(hr)) {
        KrsStringW text;
        text.Format(L"The command %s is not registered: %s.", refused,
                    static_cast<const wchar_t*>(resultText(hr)));
        print(text);
    }
    // From here on each part registers its own commands and types. The ones given the object
    // manager as well are those KRSUnInit has to unregister through it, so a new entity type needs
    // a line in both functions.
    registerNestedCommands(context);
    registerParameterCommand(context);
    registerWrapperCommands(context);
    registerStyleSnapshotCommand(context);
    registerNativeServicesCommands(context);
    registerFrameEntity(context, objects);
    registerPipeEntity(context, objects);
    registerGeometryShapeEntity(context, objects);
    registerViewLabelEntity(context, objects);
    registerPlatformCurveEntity(context, objects);
    registerUiServicesCommands(context);
    registerConstructionCommands(context);
    registerImageCommands(context);
    registerBlockReferenceCommands(context);
    registerEventJournalCommand(context);
    registerSubDocumentCommands(context);
    registerStreamCopyCommand(context);
    registerLinetypeComboCommand(context);
    registerWrapperLinkCommand(context);
    registerInputCommands(context);
    registerInputDragCommands(context);
    registerGraphicsCommands(context);
    registerLowLevelGateCommand(context);
    registerArrowNamesCommand(context);
    registerPipePickCommand(context);
    registerContextMenuCommands(context);
    registerViewportCommands(context);
    registerDrawingDialogCommand(context);
    registerDatabaseUtilitiesCommands(context);
    registerOpenPassesCommands(context);
    registerEntityViewsCommands(context, objects);
    registerShapeRowEntity(context, objects);
    registerExportFrameCommand(context);
    registerExportEmfCommand(context);
    return S_OK;
}

// Prints a greeting, which the Greeting value of the PlatformSample settings node can replace. A
// missing context, node or value leaves the built-in text in place.
extern "C" __attribute__((visibility("default"))) int32_t KRSReInit() {
    KrsStringW greeting = L"Hello from the platform sample.";
    if (IKrContext* context = gpKrContext)
        if (IKrSettingsNode* settings = context->GetSettingsNode(L"PlatformSample")) {
            KrsStringW configured;
            // The comparison is with S_OK itself instead of SUCCEEDED, so an answer such as
            // S_FALSE also keeps the default, as does an empty string.
            if (settings->GetString(L"Greeting", &configured) == S_OK && !configured.IsEmpty())
                greeting = configured;
            // The node came from GetSettingsNode with a reference to give back, so it is released
            // on both outcomes of the read.
            settings->Release();
        }
    print(greeting);
    return 1;
}

// Undoes the work of KRSInit. A missing object manager skips only the steps that need it; the
// lists are emptied and the sink is withdrawn all the same.
extern "C" __attribute__((visibility("default"))) HRESULT KRSUnInit() {
    if (IKrObjManager* objects = gpKrObjManager) {
        // The objects go before their class is unregistered, so that the manager is not left with
        // recorded objects of a type whose factory has been withdrawn.
        for (const krsWorkID& id : gCreated)
            objects->ObjectRemoved(id);
        objects->UnregisterClass(kSampleType);
        unregisterFrameEntity(objects);
        unregisterPipeEntity(objects);
        unregisterGeometryShapeEntity(objects);
        unregisterViewLabelEntity(objects);
        unregisterPlatformCurveEntity(objects);
        unregisterEntityViewsCommands(objects);
        unregisterShapeRowEntity(objects);
    }
    // Outside the check for the manager, so that SAMPLE counts from one again if the module is
    // started a second time.
    gCreated.clear();
    releaseGraphicsCommands();
    forgetDocuments();
    IKrContext* context = gpKrContext;
    // The answer to Unadvise becomes the result of the whole function; without a context it is
    // E_FAIL, although the steps above have been carried out.
    return context ? context->Unadvise(&gSink, 0) : E_FAIL;
}

// The host calls this for its own load and unload messages, separately from the KRS functions that
// the platform core calls. Messages without a case are answered with kRetOK and otherwise ignored.
extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message,
                                                                                  void* applicationRecord) {
    switch (message) {
    case AcRx::kInitAppMsg:
        // An ObjectARX application is locked in memory by default; unlocking it lets the user
        // unload it.
        acrxDynamicLinker()->unlockApplication(applicationRecord);
        // Declares that the module can work with several open drawings; without this the host
        // takes it for an application that supports a single document.
        acrxDynamicLinker()->registerAppMDIAware(applicationRecord);
        keepFrameModuleRecord(applicationRecord);
        acutPrintf(L"\nPlatform sample loaded.\n");
        break;
    case AcRx::kUnloadAppMsg:
        printEventJournalAtUnload();
        acutPrintf(L"\nPlatform sample unloaded.\n");
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}

// The same module under ZWCAD, whose host looks for this entry point.
extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode zcrxEntryPoint(AcRx::AppMsgCode message,
                                                                                  void* applicationRecord) {
    // Forwards everything, so both hosts share one implementation and a new message case is added
    // in acrxEntryPoint only.
    return acrxEntryPoint(message, applicationRecord);
}
