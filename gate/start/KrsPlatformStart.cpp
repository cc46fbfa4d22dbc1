// KRSInit, KRSReInit and KRSUnInit in their orders.
#include "start/KrsPlatformStart.h"

#include "kernel/KrsProductModes.h"
#include "kernel/KrsGateSwitches.h"
#include "start/CKrEventsSink.h"
#include "kernel/CKrsCommandManager.h"
#include "start/KrContextMenu.h"
#include "kernel/KrsGateCaptions.h"
#include "kernel/KrsGateModule.h"
#include "kernel/KrsGateProfile.h"
#include "start/KrsGateSettings.h"
#include "ui/KrsHostMenus.h"
#include "native/KrsLowLevelGateFactory.h"
#include "native/KrsNativeFilterServices.h"
#include "start/KrsPlatformCommands.h"
#include "kernel/KrsPlatformContext.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrStyleManager.h"
#include "KRSTypes/IMObject.h"
#include "KRSTypes/KrcoreServices.h"
#include "KRSTypes/KrsOptionalModules.h"
#include "KRSTypes/KrsResources.h"
#include "KrTypGlobals.h"
#include "RotnCtl.h"
#include "dimensions/KrsDimensionFactory.h"
#include "documents/KrsBlockReferenceFactory.h"
#include "documents/KrsConstructionLineFactory.h"
#include "documents/KrsDocumentsLifecycle.h"
#include "documents/KrsDocumentsServices.h"
#include "documents/KrsImageReferenceFactory.h"
#include "documents/KrsStyleManagerCache.h"
#include "documents/KrsUnknownEntityFactory.h"
#include "documents/KrsWrapperFactories.h"
#include "events/CEventsCaller.h"
#include "events/KrsMouseHook.h"
#include "events/KrsStartupEvents.h"
#include "geometry/KrsArrowBlockNames.h"
#include "geometry/KrsSurfaceBodyFactory.h"
#include "host_api.h"
#include "properties/KrsStandardProperties.h"
#include "ui/KrPlotHelper.h"
#include "ui/CDwgFileDialog.h"
#include "ui/KrsScaleButton.h"
#include "ui/KrsTabManagerServices.h"

#include <algorithm>
#include <vector>

// Brings the gate up in two passes and takes it down in one. KRSInit installs the document, style
// and filter services, subscribes the events sink, then registers commands in stages and the
// object factories between them; KRSReInit follows with the resource module, the menus, the scale
// button and the mouse hook. Each factory the object manager accepts is noted in gFactories, and
// KRSUnInit works from that list to take back exactly those. The context and the object manager
// are tested before use, so when one is absent the step that needs it is skipped and the rest goes
// on.
HMODULE ghResourceModule = nullptr;

namespace {

constexpr int32_t kStandardsForNewDrawings = 1052;
constexpr int32_t kCurrentStandard = 0x8000;
constexpr int kRasterImageName = 497;

IMObject* gpParserCore = nullptr;
// The type ids registered with the object manager, in registration order.
std::vector<GUID> gFactories;

void registerFactory(REFGUID type, KrsClassFactory factory, const wchar_t* displayName, int32_t value) {
    IKrObjManager* objects = gpKrObjManager;
    if (!objects)
        return;
    // Only S_OK puts the type on the list; after any other result it stays off, and unloading will
    // not try to unregister a class the manager refused.
    if (objects->RegisterClass(type, factory, displayName, value, 0, 0) == S_OK)
        gFactories.push_back(type);
}

// The factory of that type goes, when the gate registered it.
void unregisterFactory(REFGUID type) {
    const auto found = std::find(gFactories.begin(), gFactories.end(), type);
    if (found == gFactories.end())
        return;
    // Off the list before the manager is told, so the later sweep in unregisterFactories cannot
    // unregister the same type a second time.
    gFactories.erase(found);
    if (IKrObjManager* objects = gpKrObjManager)
        objects->UnregisterClass(type);
}

// Every other factory the gate registered goes, the last registered first.
void unregisterFactories() {
    // Without an object manager the loop ends at once, but the list is still emptied, and
    // krsRegisteredFactoryCount then answers 0.
    IKrObjManager* objects = gpKrObjManager;
    for (auto type = gFactories.rbegin(); objects && type != gFactories.rend(); ++type)
        objects->UnregisterClass(*type);
    gFactories.clear();
}

// The display names of the wrapper types: the module's strings.
constexpr UINT kNonVqEntityName = 32962;
constexpr UINT kBlockReferenceName = 32965;

// The platform data folder without trailing backslashes.
KrsStringW dataFolder() {
    // Works on a copy, so the context's own text is not changed. Two trailing backslashes both go,
    // "C:\Data\\" becoming "C:\Data"; a text of backslashes alone ends up empty.
    std::wstring folder = static_cast<const wchar_t*>(krsContextText(KRS_TEXT_DATA_FOLDER));
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    return KrsStringW(folder.c_str());
}

// KRSInit step 15: the parser core once, the architectural tick's spelling, the parser functions.
void registerParserFunctions() {
    if (krsIsLotwise(krsContextProductId()))
        return;
    // The pointer keeps the core from being created twice and holds the reference that KRSUnInit
    // releases. GetModuleHandleW finds krsparser.dll only when it is already loaded; if it is not,
    // the core stays null and the function registrations below still run.
    if (!gpParserCore)
        if (HMODULE parser = GetModuleHandleW(L"krsparser.dll")) {
            using CreateCore = HRESULT (*)(IMObject**);
            if (auto create = reinterpret_cast<CreateCore>(GetProcAddress(parser, "CreateIStdCore")))
                create(&gpParserCore);
        }
    if (gGateModule.productMode == KRS_PRODUCT_DRAFTORA)
        krsSetArrowBlockName(3, L"_ArchTick");
    for (const wchar_t* function : {L"EnableORTOMode", L"SaveORTOMode", L"RestoreORTOMode"})
        krsCallRegisterStdFunction(function, function, gGateProfile.moduleFileName);
}

// KRSReInit step 4: the scale button, and the scale dialog when the settings ask for it.
void showScaleButton() {
    const int32_t productMode = krsContextProductId();
    const uint32_t flags = krsContextFlags();
    // Lotwise qualifies only together with the flag KRS_CONTEXT_PRODUCT_8, the other two products
    // by their id alone. Either of the two flags tested next then rules the button out for all
    // three.
    const bool product = (productMode == KRS_PRODUCT_LOTWISE && (flags & KRS_CONTEXT_PRODUCT_8)) ||
                         productMode == KRS_PRODUCT_DRAFTORA || productMode == KRS_PRODUCT_ROTANA;
    if (!product || (flags & (KRS_CONTEXT_NO_HOST_FEATURES | KRS_CONTEXT_LAYOUT_ONLY)))
        return;
    krsCreateScaleButton();
    IKrContext* context = gpKrContext;
    IKrSettingsNode* settings = context ? context->GetSettingsNode(L"DIZEzovUded") : nullptr;
    if (!settings)
        return;
    const int32_t show = settings->GetInt(L"ShowScaleDialog", 0);
    // The node is released as soon as the number is read, before the command runs, so no reference
    // is held while the dialog is open.
    settings->Release();
    if (show != 0)
        if (IKrContext* current = gpKrContext)
            current->RunCommand(L"scale", true, nullptr, false);
}

// KRSReInit step 5: the style manager's scale and the unit text height of the current drawing.
void keepUnitTextHeight() {
    AcApDocument* document = acDocManager->curDocument();
    if (!document)
        return;
    if (IKrStyleManager* styles = gpKrStyleManager) {
        const bool kind = KrOSKALikeScale(nullptr, kCurrentStandard);
        // Sets the very value it has just read, for the kind chosen above: the scale itself does
        // not change here.
        styles->SetCurrentScale(styles->GetCurrentScale(kind), kind);
        const double scale = styles->GetCurrentScale(true);
        AcDbDatabase* database = document->database();
        // Text size divided by scale: a textsize of 5 at scale 2 gives 2.5. With scale 0 or no
        // database the previous gUnitTextHeight stays, which also avoids a division by zero.
        if (database && scale != 0.0)
            gUnitTextHeight = database->textsize() / scale;
    }
    // Runs even without a style manager; only a missing current document skips it.
    krsRefreshEditorState();
}

} // namespace

int krsRegisteredFactoryCount() {
    return static_cast<int>(gFactories.size());
}

// An index out of range, negative ones included, gives an all-zero GUID. Indexes shift when a
// factory is unregistered, so one should not be kept across such a call.
GUID krsRegisteredFactory(int index) {
    return (index >= 0 && index < krsRegisteredFactoryCount()) ? gFactories[static_cast<size_t>(index)]
                                                               : GUID{};
}

// The steps depend on their order, and their results are not looked at: a factory that is refused
// is merely absent from gFactories, and the start goes on to S_OK.
extern "C" KRS_GATE_EXPORT HRESULT KRSInit() {
    // The documents manager and the style manager answer the code below them from now on.
    krsInstallDocumentServices();
    krsInstallStyleServices();
    krsInstallFilterServices();
    krsInstallDrawingFileDialog();
    krsDocumentsAtInit();
    // Paired with the Unadvise at the end of KRSUnInit, which names the same sink and the same 0.
    if (IKrContext* context = gpKrContext)
        context->Advise(&gEventsSink, 0, krsGetModuleCookie(nullptr));
    krsInitStdProperties();
    // The lock is initialised before the plot helper's factory is registered, so no helper can be
    // created through the manager while the lock is unusable.
    InitializeCriticalSection(&gPlotLock);
    registerFactory(CLSID_KrPlotHelper, krsCreatePlotHelper, nullptr, -1);
    gbVerbose = krsGetProfileInt(gGateProfile.settingsSection, L"Verbose", 0, 0) != 0;
    krsAddToSupportPath(dataFolder());
    krsRegisterGateSettings();
    // Forced draw starts on when kradapi.arx is already loaded in the process. It is set before
    // the Main commands are registered, since "forcedraw" among them flips this same switch.
    gbForceDraw = GetModuleHandleW(L"kradapi.arx") != nullptr;
    krsRegisterGateCommands(KrsCommandStage::Main);
    registerFactory(CLSID_KrUnknownEntity, krsCreateUnknownEntity, krsGateString(kNonVqEntityName), -1);
    registerFactory(CLSID_KrBlockReference, krsCreateBlockReference, krsGateString(kBlockReferenceName), 286);
    // Unlike the two names above, this one comes from the strings of RotnCtl.dll, which
    // GetModuleHandleW finds only if it is already loaded.
    registerFactory(CLSID_KrImageReference, krsCreateImageReference,
                    KrLoadString(GetModuleHandleW(L"RotnCtl.dll"), kRasterImageName), -1);
    krsRegisterGateCommands(KrsCommandStage::Toolbars);
    acdbLayoutManager()->addReactor(gEventsCaller.layoutManagerFace());
    registerFactory(CLSID_CKrDbObjectWrapper, krsCreateDbObjectWrapper, nullptr, -1);
    registerFactory(CLSID_CKrDbEntityWrapper, krsCreateDbEntityWrapper, nullptr, -1);
    registerFactory(CLSID_KrDbDimensionType, krsCreateDimension, nullptr, -1);
    registerFactory(CLSID_KrLowLevelGate, krsCreateLowLevelGate, nullptr, -1);
    registerFactory(CLSID_KrConstructionLine, krsCreateConstructionLine, nullptr, -1);
    registerFactory(CLSID_KrSurfaceBody, krsCreateSurfaceBody, nullptr, -1);
    krsRegisterGateCommands(KrsCommandStage::Scales);
    registerParserFunctions();
    return S_OK;
}

extern "C" KRS_GATE_EXPORT int32_t KRSReInit() {
    KrsStringW resourceModule;
    if (IKrContext* context = gpKrContext)
        context->GetResourceModuleName(&resourceModule);
    // LoadLibraryW takes a reference that KRSUnInit gives back with FreeLibrary. Without a context
    // the name stays empty, and the handle is then null, just as when loading fails.
    ghResourceModule = resourceModule.IsEmpty() ? nullptr : LoadLibraryW(resourceModule);
    krsSwitchContextMenus(true, gGateModule.applicationRecord);
    if (KrGetBoolParam(kStandardsForNewDrawings, kCurrentStandard))
        krsApplyStandardsToNewDocuments();
    showScaleButton();
    keepUnitTextHeight();
    krsRegisterGateCommands(KrsCommandStage::ReInit);
    krsAddSketchCommand();
    gCommandManager.RegisterDeferredCommands();
    if (krsIsZwcadBuild())
        KrLoadMenu();
    // Kept last because the hook's result is the result of the whole function.
    return krsInstallMouseHook();
}

extern "C" KRS_GATE_EXPORT HRESULT KRSUnInit() {
    // The plot lock and the plotter's factory, then the surface body's; the gate's other factories go
    // after them, the last registered first (each is taken back, not only the two the start names).
    DeleteCriticalSection(&gPlotLock);
    unregisterFactory(CLSID_KrPlotHelper);
    unregisterFactory(CLSID_KrSurfaceBody);
    unregisterFactories();
    // The handle is set to null once freed, so that a repeated KRSUnInit does not free it twice
    // and readers of the global do not use a module that is gone.
    if (ghResourceModule) {
        FreeLibrary(ghResourceModule);
        ghResourceModule = nullptr;
    }
    krsRemoveScaleButton();
    krsReleaseDocuments();
    krsRemoveDocumentServices();
    krsRemoveFilterServices();
    krsRemoveDrawingFileDialog();
    krsUnadviseGateSettings();
    if (gpParserCore) {
        gpParserCore->Release();
        gpParserCore = nullptr;
    }
    krsCallCloseBrowser();
    krsTearDownTabManager();
    krsReleaseStyleManagerCache();
    krsRemoveStyleServices();
    IKrContext* context = gpKrContext;
    // The sink stays subscribed until everything else is down, and the answer of Unadvise is what
    // the caller gets; without a context it is E_POINTER.
    return context ? context->Unadvise(&gEventsSink, 0) : E_POINTER;
}
