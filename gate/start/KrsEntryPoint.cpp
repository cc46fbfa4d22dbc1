// The gate's host entry point: what the initialisation message sets up and the unload message takes
// down again, in this order; the application names of each drawing; the Options tab's decision.
#include "start/KrContextMenu.h"
#include "kernel/KrRxObjectExtension.h"
#include "start/KrsGateCommands.h"
#include "start/KrsGateEntry.h"
#include "kernel/KrsGateModule.h"
#include "kernel/KrsGateProfile.h"
#include "start/KrsHostClasses.h"
#include "kernel/KrsHostWrappers.h"
#include "start/KrsOptionsTab.h"
#include "kernel/KrsPlatformContext.h"
#include "kernel/KrsProductModes.h"
#include "KRSTypes/krsCmd.h"
#include "KRSTypes/KrcoreServices.h"
#include "KRSTypes/KrsOptionalModules.h"
#include "entities/CBaseMatchProperties.h"
#include "entities/KrsClassSlotPool.h"
#include "entities/KrsGripCache.h"
#include "entities/KrsPlatformEntityServicesImpl.h"
#include "entities/krsDbObject.h"
#include "events/CEventsCaller.h"
#include "documents/KrsDocumentsLifecycle.h"
#include "events/KrsMouseHook.h"
#include "properties/KrsPropertySourceRegistration.h"
#include "ui/KrsScaleServices.h"

namespace {

constexpr UINT kCloseMessage = 0x0010; // WM_CLOSE

void initApplication(void* applicationRecord) {
    if (gGateProfile.resourceExecutable)
        AfxSetResourceHandle(GetModuleHandleW(gGateProfile.resourceExecutable));
    krsInstallEventServices();
    krs_addAcEditorReactor(gEventsCaller.editorFace());
    acDocManager->addReactor(gEventsCaller.documentManagerFace());
    gEventsCaller.attachAllDocuments();
    gGateModule.productMode = krsContextProductId();
    acrxDynamicLinker()->unlockApplication(applicationRecord);
    acrxDynamicLinker()->registerAppMDIAware(applicationRecord);
    if (gGateProfile.optionsTab)
        acedRegisterExtendedTab(gGateProfile.moduleFileName, L"OptionsDialog");
    if (gGateProfile.wstestCommand)
        acedRegCmds()->addCommand(krsProductCommandGroup(), L"wstest", L"wstest", krsCmd::kDefaultFlags,
                                  krsWsTestCommand);
    krsRegisterHostClasses();
    krsDecideConversionSwitches();
    krsRegisterConversionStubs();
    acrxBuildClassHierarchy();
    if (AcRxClass* entityClass = krsDbObject::desc())
        entityClass->addX(AcDbMatchProperties::desc(), &gBaseMatchProperties);
    krsRegisterPropertySource();
    krsInstallPlatformEntityServices();
    krsCreateGripCache();
    gGateModule.applicationRecord = applicationRecord;
    krsToggleMouseHook();
}

void unloadApplication() {
    krsSwitchContextMenus(false, gGateModule.applicationRecord);
    gEventsCaller.detachAllDocuments();
    acdbLayoutManager()->removeReactor(gEventsCaller.layoutManagerFace());
    acDocManager->removeReactor(gEventsCaller.documentManagerFace());
    krs_removeAcEditorReactor(gEventsCaller.editorFace());
    krsRemoveEventServices();
    // The documents the host reactor made for the host's documents leave the platform with the gate,
    // also when the platform never started it.
    krsReleaseDocuments();
    krsRemovePropertySource();
    if (HWND scaleBar = krsScaleDockingBar())
        SendMessageW(scaleBar, kCloseMessage, 0, 0);
    krsDeleteConversionStubs();
    KrRxObjectExtension::rxUninit();
    krsRemovePlatformEntityServices();
    krsDestroyGripCache();
    krsUnregisterDbObjectClasses();
    krsDeleteLegacyClasses();
    if (AcRxClass* entityClass = krsDbObject::desc())
        entityClass->delX(AcDbMatchProperties::desc());
    krsDeleteOwnClasses();
    krsCallCloseBrowser();
    krsRemoveMouseHook();
    acedRegCmds()->removeGroup(krsProductCommandGroup());
}

// The host's Options dialog opens: the gate's tab (in the builds that have one) unless the setting
// "BuildInOptions" of the profile's section (default 1) is 0, the context has the flag 0x1000000, or
// the kept product mode is 8 or 32.
void initOptionsDialog(void* tabExtension) {
    if (krsGetProfileInt(gGateProfile.settingsSection, L"BuildInOptions", 1, 0) == 0)
        return;
    if (krsContextFlags() & KRS_CONTEXT_NO_HOST_FEATURES)
        return;
    if (krsIsLotwise(gGateModule.productMode))
        return;
    if (gGateProfile.optionsTab)
        krsAddOptionsTab(tabExtension);
}

} // namespace

AcRx::AppRetCode krsGateEntryPoint(AcRx::AppMsgCode message, void* applicationRecord) {
    switch (message) {
    case AcRx::kInitAppMsg:
        initApplication(applicationRecord);
        break;
    case AcRx::kUnloadAppMsg:
        unloadApplication();
        break;
    case AcRx::kLoadDwgMsg:
        krsRegisterApplicationNames(acdbHostApplicationServices()->workingDatabase());
        break;
    case AcRx::kInitDialogMsg:
        initOptionsDialog(applicationRecord);
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}
