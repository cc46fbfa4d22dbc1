// The gate's parameters sink: validation of "Ignored layers", the effects of changed parameters and
// the module variables read when the platform's settings are (re)loaded.
#include "start/CParamsManager.h"

#include "kernel/KrsGateSwitches.h"
#include "kernel/CKrsTransactionManager.h"
#include "IKrDefParamManager.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrStyleManager.h"
#include "KrTypGlobals.h"
#include "start/KrsGateParameters.h"
#include "kernel/KrsGateCaptions.h"
#include "kernel/KrsPlatformContext.h"
#include "RotnCtl.h"
#include "documents/KrsDocumentDatabase.h"
#include "documents/KrsDocumentParamsData.h"
#include "documents/KrsWrappedEntities.h"
#include "kernel/KrsDocumentServices.h"
#include "geometry/KrsStandardsUpdates.h"
#include "host_api.h"
#include "ui/KrsScaleDisplay.h"

#include <cwchar>

CParamsManager gParamsManager;

namespace {

// The platform notification on which the settings are (re)loaded, and the one that asks for the
// choices of a list parameter.
constexpr int KRS_NOTIFY_SETTINGS_LOADED = 4;
constexpr int KRS_NOTIFY_PARAM_CHOICES = 23;
// The error text of a refused "Ignored layers" entry.
constexpr UINT KRS_STRING_INVALID_LAYER_NAME = 32968;

bool hostFeaturesOn() {
    return (krsContextFlags() & KRS_CONTEXT_NO_HOST_FEATURES) == 0;
}

void setCursorColor(uint32_t color) {
    gKrsCursorColor = color;
    gKrsCursorColorInverse = ~color & 0xFFFFFF;
}

double numberOf(const KRSVariant& value) {
    switch (value.type()) {
    case kKrsVtDouble:
        return value.getDouble();
    case kKrsVtInt:
        return value.getInt();
    case kKrsVtUInt:
        return value.getUInt();
    case kKrsVtBool:
        return value.getBool() ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

bool boolOf(const KRSVariant& value) {
    return numberOf(value) != 0.0;
}

// The document is the host's active one.
bool isActiveDocument(IKrDocument* document) {
    AcDbDatabase* database = krsDatabaseOfDocument(document);
    AcApDocument* active = acDocManager->mdiActiveDocument();
    return database && active && active->database() == database;
}

// The platform's flag for the dimension style of a document's drawing (false without parameters).
bool dimensionFlagOf(AcDbDatabase* database) {
    KrsDocumentServices* services = krsDocumentServices();
    KrsDocumentParams* params = services ? services->documentParams(database) : nullptr;
    bool flag = false;
    if (params && FAILED(params->getBool(KRS_PARAM_DIMENSION_FLAG, KRS_STANDARD, flag)))
        flag = false;
    return flag;
}

// Every wrapped entity that draws hidden lines is marked modified, so the host draws it again.
void redrawEntitiesWithHiddenLines() {
    if (!gpKrObjManager)
        return;
    KrsArray<IKrObject*> objects;
    if (FAILED(gpKrObjManager->FindObjects(KRS_HOST_WRAPPER_TYPE_NAME, KRS_HOST_WRAPPER_TYPE, &objects)))
        return;
    for (int i = 0; i < objects.GetSize(); ++i) {
        IKrObject* object = objects[i];
        AcDbObjectId id;
        if (object && krsWrappedEntityWithHiddenLines(object, id)) {
            AcDbEntity* entity = nullptr;
            if (openEntity(entity, id, AcDb::kForWrite) == S_OK) {
                entity->assertWriteEnabled(true, true);
                closeEntity(entity);
            }
        }
        if (object)
            object->Release();
    }
}

// CELTSCALE of the drawing from the current scale, under the OSKA scaling rule.
void applyOskaLinetypeScale(IKrDocument* document) {
    AcDbDatabase* database = krsDatabaseOfDocument(document);
    IKrStyleManager* styles = gpKrStyleManager;
    if (!database || !styles)
        return;
    const double linetypeScale = styles->GetLinetypeScale();
    // A linetype scale of 0 would give no CELTSCALE the drawing takes.
    if (linetypeScale > 0.0)
        database->setCeltscale(styles->GetCurrentScale(true) / linetypeScale);
}

} // namespace

bool krsIsValidIgnoredLayerName(const wchar_t* name) {
    return name && *name && !std::wcspbrk(name, L"<>/\\\":?*|,=`");
}

HRESULT CParamsManager::onNotify(int code, IKrObject* object, intptr_t value) {
    if (code == KRS_NOTIFY_SETTINGS_LOADED) {
        gbKrsShowInvisibleLines = KrGetBoolParam(KRS_PARAM_SHOW_INVISIBLE_LINES, KRS_STANDARD);
        gKrsInvisibleLinesColor = static_cast<uint32_t>(KrGetIntParam(KRS_PARAM_INVISIBLE_LINES_COLOR));
        setCursorColor(static_cast<uint32_t>(KrGetIntParam(KRS_PARAM_CURSOR_COLOR)));
        AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
        if (working && hostFeaturesOn()) {
            if (KrGetBoolParam(KRS_PARAM_PAPER_LINETYPE_SCALING))
                working->setPsltscale(false);
            // A drawing without platform parameters gets the standard sheet's limits.
            if (!krsReadDocumentParamsData(working))
                krsApplyDrawingLimits(working);
        }
        return S_OK;
    }
    if (code == KRS_NOTIFY_PARAM_CHOICES) {
        // The platform hands the parameter record as the object and the list to fill as the value.
        auto* param = reinterpret_cast<KrParamRecord*>(object);
        if (!param || param->m_nId != KRS_PARAM_IGNORED_LAYERS)
            return S_OK;
        auto* names = reinterpret_cast<KrsArray<KrsStringW>*>(value);
        HRESULT hr = E_POINTER;
        if (names)
            hr = gpKrStyleManager ? gpKrStyleManager->getLayers(*names) : E_FAIL;
        param->m_hrResult = hr;
        return hr;
    }
    return S_OK;
}

HRESULT CParamsManager::onValidateParam(void*, const KrParamRecord* param, HWND window, int* result,
                                        const KRSVariant& value) {
    if (!param || param->m_nId != KRS_PARAM_IGNORED_LAYERS)
        return S_FALSE;
    if (result)
        *result = E_FAIL;
    if (value.type() != kKrsVtString)
        return E_INVALIDARG;
    const wchar_t* name = value.getString();
    if (krsIsValidIgnoredLayerName(name)) {
        if (result)
            *result = S_OK;
        return S_OK;
    }
    // The user's text is an argument of the message, never its format.
    KrsStringW message;
    message.Format(krsGateString(KRS_STRING_INVALID_LAYER_NAME), name ? name : L"");
    MessageBoxW(window, message, krsContextProductString(KRS_PRODUCT_STRING_DISPLAY_NAME),
                MB_OK | MB_ICONERROR);
    return E_FAIL;
}

HRESULT CParamsManager::onParamChanged(IKrDocument* document, const KrParamRecord* param,
                                       const KRSVariant& value) {
    if (!param)
        return S_OK;
    switch (param->m_nId) {
    case KRS_PARAM_CURSOR_COLOR:
        setCursorColor(static_cast<uint32_t>(numberOf(value)));
        break;
    case KRS_PARAM_SHOW_INVISIBLE_LINES:
        gbKrsShowInvisibleLines = boolOf(value);
        redrawEntitiesWithHiddenLines();
        break;
    case KRS_PARAM_INVISIBLE_LINES_COLOR:
        gKrsInvisibleLinesColor = static_cast<uint32_t>(numberOf(value));
        break;
    case KRS_PARAM_PAPER_LINETYPE_SCALING:
        if (boolOf(value) && hostFeaturesOn())
            if (AcDbDatabase* database = krsDatabaseOfDocument(document))
                database->setPsltscale(false);
        break;
    case KRS_PARAM_OSKA_LINETYPE_SCALE:
        if (hostFeaturesOn() && KrOSKALikeScale(nullptr, KRS_STANDARD) && boolOf(value))
            applyOskaLinetypeScale(document);
        break;
    case KRS_PARAM_SCALE_KIND:
        if (isActiveDocument(document)) {
            krsRefreshScaleDialog();
            krsRefreshScaleBar();
            if (IKrStyleManager* styles = gpKrStyleManager)
                krsShowScaleInControl(styles->GetCurrentScale(boolOf(value)));
        }
        break;
    case KRS_PARAM_SCALE:
        if (isActiveDocument(document) && !KrOSKALikeScale(nullptr, KRS_STANDARD))
            krsShowScaleInControl(numberOf(value));
        break;
    case KRS_PARAM_OSKA_SCALE:
        if (isActiveDocument(document) && KrOSKALikeScale(nullptr, KRS_STANDARD))
            krsShowScaleInControl(numberOf(value));
        break;
    case KRS_PARAM_DIMENSION_SETTINGS:
        if (isActiveDocument(document) && KrOSKALikeScale(nullptr, KRS_STANDARD)) {
            krsRefreshScaleDialog();
            if (IKrStyleManager* styles = gpKrStyleManager)
                krsShowScaleInControl(styles->GetCurrentScale(true));
        }
        if (AcDbDatabase* database = krsDatabaseOfDocument(document))
            krsUpdateDimensionStyleToSettings(database, dimensionFlagOf(database));
        break;
    default:
        break;
    }
    return S_OK;
}
