// Control surface of the platform core stand-in (KrPlatform.so): what the platform's product and its
// user would decide (product mode, flags, texts, components, the answers of the object manager) and
// what tests observe (one ordered journal of every call made to the context, its settings nodes, the
// object manager, the parameter registry, the format manager and the application manager). The
// system's own code never includes this header.
#pragma once

#include "windows.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KrsEntityGeometry;
class IKrContext;
class IKrObjManager;
class IKrDefParamManager;
class IKrFormatManager;
class IKrApplicationManager;
class IKrObject;
class IKrDocParams;
class KRSVariant;
class IEntityMonitor;
class IKrsProgress;

#define KRPLATFORM_API __attribute__((visibility("default")))

namespace krplatform {

// The platform core's objects (also installed in the types library's globals while KrPlatform is
// loaded; the previous values come back when it is unloaded).
KRPLATFORM_API IKrContext* context();
KRPLATFORM_API IKrObjManager* objectManager();
KRPLATFORM_API IKrDefParamManager* parameterManager();
KRPLATFORM_API IKrFormatManager* formatManager();
KRPLATFORM_API IKrApplicationManager* applicationManager();

// Back to the defaults below: every configured value and answer, the journal, the sinks, the classes,
// the live objects (released), the parameters (only the platform's own are registered: the drafting
// standard's colours 1012-1019 and 1043 and line weights 1020-1027 and 1044 of its linetype codes 1 to
// 9, group "Drafting standard") and the module lists (forgotten, nothing unloaded).
KRPLATFORM_API void reset();

// ---------------------------------------------------------------------------------------------
// The journal: one entry per call, in order, such as "GetFlags() = 0x1000000",
// "RegisterCommand(SAMPLE) = 0x0", "RegisterClass({...}, Sample object, -1) = 0x0",
// "KRSInit(PlatformSample.arx)", "settings(DIZEzovUded).GetInt(ShowScaleDialog, 0) = 1".
// ---------------------------------------------------------------------------------------------
KRPLATFORM_API std::vector<std::string> journal();
KRPLATFORM_API void clearJournal();

// ---------------------------------------------------------------------------------------------
// The context. Defaults: main window null, product mode 0, flags 0, product strings 0 and 5 "Rotana",
// texts 55 "Rotana.chm", 56 and 57 "kr", 62 "Rotana" (others empty), component "std" present, menu
// source "Rotana.mnu", resource module "RotanaRes.dll", no entity monitors or progress objects.
// ---------------------------------------------------------------------------------------------
KRPLATFORM_API void setMainWindow(HWND window);
KRPLATFORM_API void setProductId(int32_t productId);
KRPLATFORM_API void setFlags(uint32_t flags);
KRPLATFORM_API void setProductString(int index, const std::wstring& text);
KRPLATFORM_API void setText(int index, const std::wstring& text);
KRPLATFORM_API void setComponent(const std::wstring& name, bool present);
KRPLATFORM_API void setMenuSource(const std::wstring& source);
KRPLATFORM_API void setResourceModuleName(const std::wstring& name);
// What the product module's gate (gpTvqGate, installed with the platform core) answers when asked
// whether missing referenced files are offered for a new path (default true).
KRPLATFORM_API void setReferenceRelinkWanted(bool wanted);
KRPLATFORM_API void setEntityMonitorFactory(std::function<IEntityMonitor*()> factory);
KRPLATFORM_API void setProgressFactory(std::function<IKrsProgress*(int32_t, int32_t)> factory);
// Where PrintMessage writes when no native gate is installed (default: standard output).
KRPLATFORM_API void setPrinter(std::function<void(const std::wstring&)> printer);
// The texts LogMessage received, in order.
KRPLATFORM_API std::vector<std::wstring> logMessages();

// The event sinks subscribed now, and a platform event sent to each of them (onNotify, in the order
// of subscription); the answers, in the same order.
KRPLATFORM_API size_t sinkCount();
KRPLATFORM_API std::vector<HRESULT> notifySinks(int code, IKrObject* object, intptr_t value);

// ---------------------------------------------------------------------------------------------
// The object manager. Defaults: state 0, commands cancellable, reference scan not suspended, an empty
// selection; addToDocument, EraseObject of an unknown id, Regenerate and SelectObjects answer as set
// with setAnswer (defaults: E_NOTIMPL, S_FALSE, S_OK, S_OK).
// ---------------------------------------------------------------------------------------------
KRPLATFORM_API void setAnswer(const std::string& operation, HRESULT answer);
KRPLATFORM_API void setObjectManagerState(uint32_t state);
KRPLATFORM_API void setCommandCancellable(bool cancellable);
KRPLATFORM_API void setReferenceScanSuspended(int32_t suspended);
// What SelectObjects answers as the user's selection.
KRPLATFORM_API void setSelection(const std::vector<GUID>& workIds);
// The point and the geometry the user picked the selection at, which SelectObjects answers to the
// input service's own pick (defaults: the origin, no geometry).
KRPLATFORM_API void setSelectionPick(double x, double y, double z, const KrsEntityGeometry& geometry);
// The display names of the registered classes, in registration order.
KRPLATFORM_API std::vector<std::wstring> registeredClasses();
KRPLATFORM_API size_t liveObjectCount();

// ---------------------------------------------------------------------------------------------
// The documents' parameter sets: CreateObject(IID_IKrDocParams) makes the platform's own when no
// module registered a class for it. GetParam (operation 0) answers the document's values (defaults:
// 1078 "1/100", 2009 0, 6244 false, 2336 false) and otherwise the registry's; GetLayerSettings
// (operation 1) the standard's settings of a layer name (defaults: AXES 0xFF (red) 18, DIMENSIONS
// 0x8000 (green) 25; names compared without regard to case), E_FAIL for any other. Both journaled
// ("DocParams.GetParam(1078, 0x8000) = 0x0, \"1/100\"", "DocParams.GetLayerSettings(AXES) = 0x0, 0xFF, 18").
// ---------------------------------------------------------------------------------------------
KRPLATFORM_API void setDocumentParamText(int32_t id, const std::wstring& value);
KRPLATFORM_API void setDocumentParamNumber(int32_t id, double value);
KRPLATFORM_API void setDocumentParamFlag(int32_t id, bool value);
// CopyTo (operation 8) gives another document's set this set's values (its own over the ones above)
// as that set's own ("DocParams.CopyTo() = 0x0"). A value of one document's own set; false for a set
// that is not the platform's.
KRPLATFORM_API bool setOwnDocumentParam(IKrDocParams* params, int32_t id, const KRSVariant& value);
KRPLATFORM_API void setLayerSettings(const std::wstring& layerName, uint32_t color, int32_t lineWeight);

// ---------------------------------------------------------------------------------------------
// The format manager: the factor GetUnitsFactor answers (default 1).
// ---------------------------------------------------------------------------------------------
KRPLATFORM_API void setUnitsFactor(double factor);

// ---------------------------------------------------------------------------------------------
// The application manager: problems it reported (also sent to the lists' callbacks), in order.
// StartApplication runs the deferred start a loader registered with krcore (once per registration).
// ---------------------------------------------------------------------------------------------
KRPLATFORM_API std::vector<std::wstring> reports();
// The applications started with StartApplication ("{GUID} application name"), in order.
KRPLATFORM_API std::vector<std::wstring> startedApplications();
// The next LoadModules answers `answer` (a failure) and loads nothing, as a platform that cannot load.
KRPLATFORM_API void failNextLoadModules(HRESULT answer);
// The module lists loaded and not yet released.
KRPLATFORM_API size_t moduleListCount();

} // namespace krplatform
