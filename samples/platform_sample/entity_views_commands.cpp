// VIEWS walks model space: each entity's platform object comes from the native gate (QueryObject,
// which refreshes the wrapper from its host entity), and its view tells what kind of host entity the
// platform sees: a block reference (its block and named properties), a raster image (its file and
// clip), an entity of a class the platform does not know (its host class and properties), plain
// geometry, or none (a platform entity). The wrapper is then refreshed again: the view stays the
// same object.
//
// TABEDITOR chooses an object and edits it as from a tool-palette tab without a point, so that the
// gate's "EditFromTab" first offers it to the tab's editor: the sample's editor type takes it or
// leaves it to the object itself, as answered at the prompt.
#include "entity_views_commands.h"

#include "native_services_commands.h"
#include "result_text.h"
#include "wrapper_commands.h"

#include "IKrObjects/IKrBlockRef.h"
#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrImageRef.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrTabEditor.h"
#include "KRSTypes/krsCmd.h"
#include "KRSVariant.h"
#include "KrTypGlobals.h"
#include "host_api.h"

namespace {

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

// The view's named properties, as "a, b, c" (at most five, then "...").
KrsStringW propertyNames(IKrEntity* view) {
    KrsArray<KrsStringW> names;
    KrsStringW text;
    if (FAILED(view->getProperties(names)))
        return text;
    for (int i = 0; i < names.GetSize() && i < 5; ++i) {
        text += i ? L", " : L"";
        text += names[i];
    }
    if (names.GetSize() > 5)
        text += L", ...";
    return text;
}

KrsStringW viewText(IKrEntity* view) {
    KrsStringW text;
    if (!view)
        return KrsStringW(L"no view");
    if (MComQIPtr<IKrBlockRef> reference = view) {
        text.Format(L"block reference of %s, properties: %s", reference->getBlockName(),
                    static_cast<const wchar_t*>(propertyNames(view)));
    } else if (MComQIPtr<IKrImageRef> image = view) {
        bool rectangular = false;
        KrsArray<KrGePoint3d> clip;
        const bool clipped = image->getClipBoundary(rectangular, clip) == S_OK;
        text.Format(L"raster image of %s, %s", static_cast<const wchar_t*>(image->getImageFile()),
                    clipped ? (rectangular ? L"clipped by a rectangle" : L"clipped by a polygon")
                            : L"not clipped");
    } else if (MComQIPtr<IKrAlienEntity> alien = view) {
        text.Format(L"unknown entity, properties: %s", static_cast<const wchar_t*>(propertyNames(view)));
    } else if (MComQIPtr<IKrGeometry> geometry = view) {
        text = L"standard geometry";
    } else {
        text = L"another view";
    }
    return text;
}

void viewsCommand(void*) {
    for (const AcDbObjectId& id : modelSpaceEntities()) {
        MComQIPtr<IKrDbEntity> entity = platformEntity(id);
        KrsStringW line;
        line.Format(L"%s %s: ", id.handle().asText().c_str(),
                    id.objectClass() ? id.objectClass()->name() : L"?");
        if (!entity) {
            line += L"no platform object";
            print(line);
            continue;
        }
        IKrEntity* view = entity->m_pStdGeometry;
        line += viewText(view);
        const HRESULT refreshed = entity->updateFromNative();
        if (refreshed != S_OK)
            line += L"; refresh: ", line += resultText(refreshed);
        else if (entity->m_pStdGeometry.p != view)
            line += L"; refreshed with a new view";
        print(line);
    }
}

// The sample's tab editor: takes the object or leaves it, as TABEDITOR was told.
bool gEditorTakes = false;

class CSampleTabEditor final : public IKrTabEditor {
public:
    HRESULT editEntity(IKrEntity* entity, int32_t flags) override {
        KrsStringW text;
        text.Format(L"Tab editor offered %s (flags %d): %s.", entity ? L"an entity" : L"nothing", flags,
                    gEditorTakes ? L"takes it" : L"leaves it");
        print(text);
        return gEditorTakes ? S_OK : E_FAIL;
    }
};

HRESULT createTabEditor(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = new CSampleTabEditor;
    return *object ? S_OK : E_OUTOFMEMORY;
}

void tabEditorCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    krsWorkIDArray ids;
    if (!gate || !chooseObjects(gate, ids))
        return;
    ACHAR answer[16] = {};
    acedInitGet(0, L"Yes No");
    const int got = acedGetKword(L"\nLet the tab editor take it? [Yes/No] <No>: ", answer);
    gEditorTakes = got == RTNORM && answer[0] == L'Y';
    // No point chosen on the tab (x at -10000000 or below).
    KrsStringW text;
    text.Format(L"Direct edit: %s", static_cast<const wchar_t*>(resultText(
                                        gate->DirectEdit(ids[0], KrGePoint3d(-10000000.0, 0.0, 0.0)))));
    print(text);
}

krsCmd gViewsCommand(viewsCommand, L"VIEWS");
krsCmd gTabEditorCommand(tabEditorCommand, L"TABEDITOR");

} // namespace

void registerEntityViewsCommands(IKrContext* context, IKrObjManager* objects) {
    if (!context)
        return;
    context->RegisterCommand(&gViewsCommand);
    context->RegisterCommand(&gTabEditorCommand);
    if (objects)
        objects->RegisterClass(CLSID_KrTabEditor, createTabEditor, L"Sample tab editor", -1, 0, 0);
}

void unregisterEntityViewsCommands(IKrObjManager* objects) {
    if (objects)
        objects->UnregisterClass(CLSID_KrTabEditor);
}
