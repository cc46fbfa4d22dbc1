// The edit commands: "REdit" (right-button release), "DEdit" (double-click), "GEdit" (edit overrides of a
// selected object), "Edit" and "FEdit" (selected objects), "InEdit" (Ctrl+click) and "sm" (the hook's
// switch).
#include "events/KrsEditCommands.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrGeometryViews.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/KrsInterfaceIds.h"
#include "KRSGeometry/KrsEntityGeometry.h"
#include "KRSGeometry/krsText.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "NativeEventsDispatcher.h"
#include "RotnCtl.h"
#include "events/CEventsCaller.h"
#include "events/CSuperMonitor.h"
#include "events/KrsArrowChooser.h"
#include "events/KrsEditTargets.h"
#include "geometry/KrsSymbolLookups.h"
#include "host_api.h"
#include "kernel/KrsColors.h"
#include "kernel/KrsGateModule.h"
#include "kernel/KrsGateCaptions.h"
#include "kernel/KrsPlatformContext.h"

#include <string>

krsWorkIDArray gZoomIds;

namespace {

constexpr int32_t kEditFromClick = 512;
constexpr int32_t kFullEdit = 1024;
constexpr int32_t kSingleLineTextMode = 0x3014E;
constexpr int32_t kMultiLineTextMode = 0x3017F;
// A height below this counts as not given and is taken from the text style.
constexpr double kNoHeight = 1e-4;
// Marks an oblique angle as not given. It is compared exactly, so only this very value makes the
// style's angle apply.
constexpr double kStyleOblique = -10;
constexpr UINT kSelectObjectPrompt = 32966;
constexpr UINT kSelectObjectsPrompt = 32779;

KrsViewportPopup gViewportPopup = nullptr;

// The edited text put back into the host text it shows.
void writeBackText(const AcDbObjectId& id, const krsText& text, uint32_t color) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
        return;
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId style;
    krsGetTextStyleId(style, text.textStyleName(), database);
    if (auto* single = AcDbText::cast(entity)) {
        single->setTextString(text.text());
        single->setTextStyle(style);
        double height = text.height();
        double oblique = text.oblique();
        AcDbTextStyleTableRecord* record = nullptr;
        // The style record is opened only when a value has to come from it. A height of 0 with a
        // style size of 2.5 gives 2.5, while a height of 3 is kept as it is.
        if ((height < kNoHeight || oblique == kStyleOblique) &&
            acdbOpenObject(record, style, AcDb::kForRead) == Acad::eOk) {
            if (height < kNoHeight)
                height = record->textSize();
            if (oblique == kStyleOblique)
                oblique = record->obliquingAngle();
            record->close();
        }
        single->setHeight(height);
        single->setOblique(oblique);
        single->setColor(KrColorToAcCmColor(color), true);
        single->setWidthFactor(text.widthFactor());
    } else if (auto* multi = AcDbMText::cast(entity)) {
        multi->setContents(text.text());
        multi->setTextHeight(text.height());
        multi->setTextStyle(style);
        multi->setColor(KrColorToAcCmColor(color), true);
    }
    entity->close();
}

// The platform entity of m_idCurrent edited from the click point.
void editCurrent(bool clearSelection) {
    MComQIPtr<IKrEntity> entity = krsEditViewOf(krsEditObjectOf(gSuperMonitor.currentId()));
    if (!entity)
        return;
    // Cleared only once there is something to edit, so a click that leads nowhere keeps the
    // person's selection.
    if (clearSelection)
        acedSSSetFirst(nullptr, nullptr);
    entity->onEdit(gSuperMonitor.clickPoint(), kEditFromClick);
}

// The objects the person selects, with the point of the pick.
krsWorkIDArray selectObjects(bool single, KrGePoint3d& point) {
    krsWorkIDArray ids;
    IKrNativeGate* gate = gpKrNativeGate;
    if (!gate)
        return ids;
    const KrsStringW prompt = krsGateString(single ? kSelectObjectPrompt : kSelectObjectsPrompt);
    // Any answer but S_OK drops what was collected, so callers need only test for an empty array.
    if (gate->SelectObjects(&ids, single, prompt) != S_OK)
        ids.RemoveAll();
    // Read after SelectObjects has returned, so that it belongs to this selection. It is filled in
    // after a failed selection as well, which is why callers check the ids first.
    point =
        KrGePoint3d(gEventsCaller.m_pickPoint.x, gEventsCaller.m_pickPoint.y, gEventsCaller.m_pickPoint.z);
    return ids;
}

} // namespace

void krsSetViewportPopup(KrsViewportPopup popup) {
    gViewportPopup = popup;
}

KrsViewportPopup krsViewportPopup() {
    return gViewportPopup;
}

// Edits a copy of the text geometry and writes to the host text only when the editor is accepted.
// Callers treat E_FAIL alone as "try another edit"; every other answer ends their command.
HRESULT krsEditTextInPlace() {
    const AcDbObjectId id = gSuperMonitor.currentId();
    MComQIPtr<IKrGeometry> view(krsEditObjectOf(id));
    const KrsEntityGeometry* geometry = view ? view->getGeometry() : nullptr;
    MComQIPtr<IKrDbEntity> owner = view ? view->getEntity() : nullptr;
    if (!geometry || geometry->geometryType() != kKrsText || !owner)
        return E_FAIL;
    // A locked layer must not answer E_FAIL, or REdit and DEdit would go on to open another editor
    // for the same text.
    if (MComQIPtr<IKrDocument, IID_IKrDocument> document = owner->getDocument();
        document && document->isLayerLocked(owner->getLayer()))
        return E_ACCESSDENIED;
    KrsEntityGeometry copy = *geometry;
    bool multiline = false;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForWrite) == Acad::eOk) {
        // For multi-line text the host's current contents replace those in the copy. When they
        // hold fields the copy is cleared, and the type check below then answers E_FAIL, so field
        // text goes to the other edits instead of being overwritten with plain text.
        if (auto* multi = AcDbMText::cast(entity)) {
            copy.text()->setText(multi->contents() ? multi->contents() : L"");
            if (multi->hasFields())
                copy.clear();
            multiline = true;
        }
        // Closed before the editor is shown, so the entity is not held open for write while the
        // person types. writeBackText opens it again.
        entity->close();
    }
    if (copy.geometryType() != kKrsText)
        return E_FAIL;
    HWND parent = gpKrContext ? gpKrContext->GetMainWindow() : nullptr;
    // 0 means the text was accepted. Any other answer leaves the host text alone but still ends in
    // S_OK, so cancelling does not bring up a second editor.
    if (EditText(parent, &copy, multiline ? kMultiLineTextMode : kSingleLineTextMode, 0, 0, 0) == 0) {
        writeBackText(id, *copy.text(), copy.m_color);
        owner->update();
    }
    return S_OK;
}

void krsCallEditOverrides(IKrObject* entityWrapper, const KrGePoint3d& point) {
    HMODULE controls = GetModuleHandleW(L"RotnCtl.dll");
    if (!controls && !gGateModule.folder.IsEmpty()) {
        // The name is appended without a separator, so the folder must end with a backslash. The
        // library is not freed again, and later calls find it through GetModuleHandleW.
        CStringW path = gGateModule.folder;
        path += L"RotnCtl.dll";
        controls = LoadLibraryW(path);
    }
    using EditOverrides = HRESULT (*)(IKrDbEntity*, void*, const KrGePoint3d*);
    // The cast is unchecked, so the parameter list declared above must match the library's export
    // exactly.
    auto editOverrides =
        controls ? reinterpret_cast<EditOverrides>(GetProcAddress(controls, "KrEditOverrides")) : nullptr;
    MComQIPtr<IKrDbEntity> entity(entityWrapper);
    if (!editOverrides || !entity)
        return;
    // The member the library keeps the overrides in is its own: the prototype base hands it over whole.
    editOverrides(entity, static_cast<void*>(entityWrapper), &point);
}

// Tries the edits from most to least specific: text in place, the arrowhead under the click, the
// overrides with Alt held, then the object's own edit. The first that applies ends the command.
void krsREditCommand(void*) {
    if (krsEditTextInPlace() != E_FAIL)
        return;
    MComQIPtr<IKrObject> object = krsEditObjectOf(gSuperMonitor.currentId());
    MComQIPtr<IKrEntity> entity = krsEditViewOf(object);
    if (!entity)
        return;
    const KrsArrowClick click{gSuperMonitor.clickPoint(), gSuperMonitor.mouseX(), gSuperMonitor.mouseY()};
    if (krsChooseArrowhead(object, click))
        return;
    KrsQuietBeep quiet;
    // The high bit tells that Alt is down. The branch returns even for an object that is not a
    // gate wrapper, so Alt never leads on to the ordinary edit.
    if (GetKeyState(VK_MENU) & 0x8000) {
        if (object->getInterface(CLSID_CKrDbEntity))
            krsCallEditOverrides(object, gSuperMonitor.clickPoint());
        return;
    }
    entity->onEdit(gSuperMonitor.clickPoint(), kEditFromClick);
}

void krsDEditCommand(void*) {
    if (krsEditTextInPlace() != E_FAIL)
        return;
    editCurrent(true);
}

void krsGEditCommand(void*) {
    KrGePoint3d point;
    const krsWorkIDArray ids = selectObjects(true, point);
    if (ids.GetSize() == 0)
        return;
    MComQIPtr<IKrObject> object = krsEditObjectOf(ids[0]);
    if (object && object->getInterface(CLSID_CKrDbEntity))
        krsCallEditOverrides(object, point);
}

// Tries a shortcut first, text in place for one object or the dispatcher for several, and
// otherwise opens the edit of the first selected object only.
HRESULT krsEditSelected(int32_t editFlag) {
    KrGePoint3d point;
    const krsWorkIDArray ids = selectObjects(false, point);
    if (ids.GetSize() == 0)
        return E_FAIL;
    if (ids.GetSize() == 1) {
        if (const HRESULT hr = krsEditTextInPlace(); hr != E_FAIL)
            return hr;
    } else if (NativeEventsDispatcher* dispatcher = gEventsCaller.m_pDispatcher) {
        // 0 means the dispatcher edited the whole set. Any other answer falls through to the first
        // object.
        if (dispatcher->onEditObjects(ids, KrGePoint3d::kOrigin, 0) == 0)
            return S_OK;
    }
    MComQIPtr<IKrObject> object = krsEditObjectOf(ids[0]);
    MComQIPtr<IKrDbEntity> entity(object);
    if (!entity) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: !pDbEnt.p ", "SuperMonitor", 269);
        return E_FAIL;
    }
    MComQIPtr<IKrDocument, IID_IKrDocument> document = entity->getDocument();
    if (!document) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: !pDoc.p ", "SuperMonitor", 271);
        return E_FAIL;
    }
    if (document->isLayerLocked(entity->getLayer()))
        return E_FAIL;
    MComQIPtr<IKrEntity> view = krsEditViewOf(object);
    // An object without a drawable view counts as done, not as a failure.
    return view ? view->onEdit(point, editFlag) : S_OK;
}

void krsEditCommand(void*) {
    krsEditSelected(0);
}

void krsFEditCommand(void*) {
    krsEditSelected(kFullEdit);
}

void krsInEditCommand(void*) {
    // Both values were left by the Ctrl+click: inPlaceTest stores the work id before this command
    // is queued.
    KrInPlaceEdit(gSuperMonitor.inPlaceId(), gSuperMonitor.lastPoint());
}

void krsToggleHookCommand(void*) {
    if (krsContextFlags() & KRS_CONTEXT_NO_HOST_FEATURES)
        return;
    if (gSuperMonitor.isHookOn())
        gSuperMonitor.hookOff();
    else
        gSuperMonitor.hookOn();
}
