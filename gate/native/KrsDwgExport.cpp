// The DWG export of the host database utilities.
#include "native/KrsDwgExport.h"
#include "native/KrsDwgExportFrame.h"
#include "native/KrsProductModuleGlobal.h"
#include "native/KrsSideDatabase.h"

#include "documents/CIdsManager.h"
#include "documents/CKrDocument.h"
#include "documents/CKrDocumentManager.h"
#include "documents/KrsDocumentRegistry.h"
#include "geometry/KrsDrawingStandards.h"
#include "geometry/KrsExplodeToNative.h"
#include "kernel/CKrsTransactionManager.h"
#include "kernel/KrsGateCaptions.h"
#include "kernel/KrsHostWrappers.h"
#include "kernel/KrsPlatformContext.h"

#include "IKrObjects/IKrDocParams.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "RotnCtl.h"
#include "db_all.h"
#include "mfc_window.h"

#include <memory>

namespace {

constexpr int32_t kStandardsParameter = 1052;
constexpr UINT kSelectObjectsPrompt = 32779;

// The gate's explode of every platform object into host entities, unless a test puts its own.
void explodeAllSilently(AcDbDatabase* database, bool silent) {
    krsExplodeAll(database, silent);
}
// krsExportToDwg tests this pointer before calling it, so storing null turns the explode step off.
KrsExplodeAllFunction gExplodeAll = &explodeAllSilently;

using ExportDatabase = KrsSideDatabase;

// Every entity of the active space document's block.
HRESULT currentSpaceObjects(AcDbObjectIdArray& ids) {
    IKrDocumentsManager* documents = gpKrDocManager;
    MComQIPtr<IKrDocument, IID_IKrDocument> active =
        documents ? documents->getActiveSpaceDocument() : nullptr;
    // The interface is narrowed to the gate's own document class because the block record id is a
    // member of that class.
    MComQIPtr<CKrDocument, CLSID_CKrDocument> pAS(active);
    RETERRIF(!pAS, E_FAIL);
    AcDbBlockTableRecord* pSpaceRecord = nullptr;
    RETERRIF(Acad::eOk != acdbOpenObject(pSpaceRecord, pAS->m_idTableRecord, AcDb::kForRead), E_FAIL);
    AcDbBlockTableRecordIterator* pIter = nullptr;
    pSpaceRecord->newIterator(pIter);
    // The record has to be closed here, since the macro on the next line returns and would leave
    // it open.
    if (!pIter)
        pSpaceRecord->close();
    RETERRIF(!pIter, E_FAIL);
    for (; !pIter->done(); pIter->step()) {
        AcDbEntity* pEntity = nullptr;
        // An entity that does not open is logged and left out; the rest of the space is still
        // exported.
        if (Acad::eOk != pIter->getEntity(pEntity, AcDb::kForRead)) {
            krsLogError(E_FAIL,
                        L"CONTINUEERRIF marco, expr: Acad::eOk != pIter->getEntity(pEntity, AcDb::kForRead) ",
                        __FILE__, __LINE__);
            continue;
        }
        // Only the id is kept. The entity is closed at once so that the later steps can open it
        // again.
        ids.append(pEntity->objectId());
        pEntity->close();
    }
    delete pIter;
    pSpaceRecord->close();
    return S_OK;
}

// The user's selection ("Select objects"), mapped to host ids.
HRESULT selectedObjects(AcDbObjectIdArray& ids) {
    IKrObjManager* objects = gpKrObjManager;
    krsWorkIDArray selected;
    const KrsStringW prompt = krsGateString(kSelectObjectsPrompt);
    if (!objects || FAILED(objects->SelectObjects(&selected, false, prompt, nullptr, 0, 0)) ||
        selected.GetSize() == 0)
        return E_FAIL;
    AcDbObjectIdArray all;
    if (gpIdsManager)
        gpIdsManager->getIdsByKrsIds(all, selected);
    // Selected objects without a host id are dropped. A selection in which nothing maps to the
    // host fails just like an empty one.
    for (const AcDbObjectId& id : all)
        if (!id.isNull())
            ids.append(id);
    return ids.isEmpty() ? E_FAIL : S_OK;
}

// The base point and the summed extents of the objects (opened through the gate transactions, from
// the last to the first). One block reference gives its insertion point.
void basePointAndExtents(const AcDbObjectIdArray& ids, AcGePoint3d& basePoint, AcDbExtents& extents) {
    bool oneBlockReference = false;
    // An entity that cannot be opened or has no extents adds nothing. If that holds for all of
    // them, the extents stay empty and, without a single block reference, the base point keeps the
    // caller's value.
    for (int i = ids.length() - 1; i >= 0; --i) {
        AcDbEntity* entity = nullptr;
        if (FAILED(openEntity(entity, ids[i], AcDb::kForRead)) || !entity)
            continue;
        AcDbExtents own;
        if (entity->getGeomExtents(own) == Acad::eOk)
            extents.addExt(own);
        // The test is on the number of ids passed in. A lone block reference inserted at (5,5,0)
        // whose geometry starts at (3,2,0) gives (5,5,0), not the corner of its extents.
        if (ids.length() == 1)
            if (auto* reference = AcDbBlockReference::cast(entity)) {
                basePoint = reference->position();
                oneBlockReference = true;
            }
        closeEntity(entity);
    }
    // Extents of (10,20,0)-(30,50,0) and (0,40,0)-(15,60,0) sum to (0,20,0)-(30,60,0), so the base
    // point is (0,20,0), a corner that need not lie on any object.
    if (!oneBlockReference && !extents.isEmpty())
        basePoint = extents.minPoint();
}

// The extents of the drawing's model space, and its active viewport zoomed to them.
void zoomToContents(AcDbDatabase* database) {
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, database->modelSpaceId(), AcDb::kForRead) != Acad::eOk)
        return;
    AcDbExtents extents;
    AcDbBlockTableRecordIterator* it = nullptr;
    space->newIterator(it);
    for (; it && !it->done(); it->step()) {
        AcDbEntity* entity = nullptr;
        if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbExtents own;
        if (entity->getGeomExtents(own) == Acad::eOk)
            extents.addExt(own);
        entity->close();
    }
    delete it;
    space->close();
    const AcGePoint3d low = extents.minPoint(), high = extents.maxPoint();
    // A drawing without measurable contents keeps the view it was created with.
    if (extents.isEmpty() || high.x < low.x || high.y < low.y || high.z < low.z)
        return;
    AcDbViewportTable* table = nullptr;
    if (database->getSymbolTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbViewportTableRecord* view = nullptr;
    if (table->getAt(L"*Active", view, AcDb::kForWrite) == Acad::eOk) {
        // The factor 1.1 leaves a tenth more than the contents need: contents 100 wide and 50 high
        // give a view of 110 by 55.
        view->setHeight(1.1 * (high.y - low.y));
        view->setWidth(1.1 * (high.x - low.x));
        // The centre is measured in view coordinates, whose origin is the target. With (0,0) here,
        // the target set on the next line, the middle of the contents, falls in the middle of the
        // view.
        view->setCenterPoint(AcGePoint2d(0, 0));
        view->setTarget(AcGePoint3d((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2));
        view->close();
    }
    table->close();
}

// The file: the options' path, else the user's answer to a save dialog (empty: cancelled).
KrsStringW targetFile(const KrsDwgExportOptions& options) {
    if (!options.path.IsEmpty())
        return options.path;
    CFileDialog dialog(FALSE, L"dwg", nullptr, OFN_HIDEREADONLY, L"Dwg file (*.dwg)|*.dwg|");
    if (dialog.DoModal() != IDOK)
        return KrsStringW();
    return KrsStringW(static_cast<const wchar_t*>(dialog.GetPathName()));
}

// The product module's part: only in product modes 8 and 2, and only when the module is loaded.
KrsProductModuleGlobal* productModuleFor(IKrDocument* document) {
    const int32_t product = krsContextProductId();
    // The mode is checked first, so in other product modes the module is not even looked up.
    // Callers get null for a null document too and need no test of their own.
    return document && (product == 8 || product == 2) ? krsProductModuleGlobal() : nullptr;
}

// The active document's parameters copied into the new document's.
void copyDocumentParams(IKrDocument* newDocument) {
    IKrDocumentsManager* documents = gpKrDocManager;
    MComQIPtr<IKrDocument, IID_IKrDocument> active = documents ? documents->getActiveDocument() : nullptr;
    if (IKrDocParams* params = active ? active->params() : nullptr)
        params->CopyTo(newDocument);
}

// The active document's project data carried into the new document through a record of the module's.
void carryProjectData(IKrDocument* newDocument) {
    KrsProductModuleGlobal* module = productModuleFor(newDocument);
    IKrDocumentsManager* documents = gpKrDocManager;
    MComQIPtr<IKrDocument, IID_IKrDocument> active = documents ? documents->getActiveDocument() : nullptr;
    if (!module || !active)
        return;
    void* record = nullptr;
    if (SUCCEEDED(module->readProjectData(active, &record)) && record)
        module->writeProjectData(record, newDocument);
    // The record belongs to the module and is handed back to it for destruction, also when reading
    // reported a failure but still left a record.
    if (record)
        module->destroyProjectData(record);
}

} // namespace

KrsProductModuleGlobal* krsProductModuleGlobal() {
    HMODULE module = GetModuleHandleW(L"LWCore.dll");
    // The export is a variable, so GetProcAddress gives its address and one more dereference gives
    // the object. It is read anew on each call, so a module loaded later, or a pointer it sets
    // later, is picked up.
    auto* variable =
        module ? reinterpret_cast<KrsProductModuleGlobal**>(GetProcAddress(module, "gpLWGlobal")) : nullptr;
    return variable ? *variable : nullptr;
}

// The previous function is returned so that a caller can put it back afterwards.
KrsExplodeAllFunction krsSetExplodeAllFunction(KrsExplodeAllFunction function) {
    const KrsExplodeAllFunction previous = gExplodeAll;
    gExplodeAll = function;
    return previous;
}

// Works in two stages: the objects are copied to a temporary database, and that is inserted,
// shifted, into the new one that gets saved. The caller's id array is used as the working list, so
// it comes back with the collected objects and possibly the frame's id.
HRESULT krsExportToDwg(AcDbObjectIdArray& ids, KrsDwgExportOptions& options) {
    // The current space is appended to whatever ids the caller passed. The user is asked to select
    // only when this option is off and the array is empty.
    if (options.exportCurrentSpace) {
        if (FAILED(currentSpaceObjects(ids)))
            return E_FAIL;
    } else if (ids.isEmpty() && FAILED(selectedObjects(ids))) {
        return E_FAIL;
    }
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    if (!working)
        return E_FAIL;
    // Held until the function returns, because the frame is added to and erased from the working
    // drawing during the export.
    AcAxDocLock lock(working);

    ExportDatabase newDb(krs_newAcDbDatabase(true, true));
    if (!newDb)
        return E_FAIL;
    MComQIPtr<IKrDocument, IID_IKrDocument> newDocument =
        gKrDocumentManager.getDocumentByDatabase(newDb.get(), true);
    if (newDocument)
        copyDocumentParams(newDocument);
    carryProjectData(newDocument);

    AcGePoint3d basePoint;
    AcDbExtents extents;
    // Measured before the frame exists: the frame is sized from these extents and must not count
    // towards them.
    basePointAndExtents(ids, basePoint, extents);
    if (KrGetBoolParam(kStandardsParameter, KRS_STANDARD))
        krsSetupDrawingStandards(newDb.get(), false, true);
    KrsDwgExportFrame frame; // erased from the current drawing again whatever the copy gives
    // Has to run before the copy and before the shift is computed, since it may append the frame's
    // id to the list and replace the base point with the frame's own.
    if (options.addFormat)
        frame.add(options, extents, basePoint, ids);

    AcDbDatabase* written = nullptr;
    // Copied with the origin as base, so the objects keep their coordinates here; the shift is
    // applied once, by the insertion below.
    const Acad::ErrorStatus copied = krs_wblock(working, written, ids, AcGePoint3d::kOrigin);
    // Removed before the result is checked, so a failed copy does not leave the frame in the
    // user's drawing either.
    frame.remove();
    if (copied != Acad::eOk || !written)
        return E_FAIL;
    // Takes ownership of the copied database, which is needed only until the insertion is done and
    // goes away on each return from here on.
    const ExportDatabase temporary(written);
    AcGeMatrix3d toOrigin;
    // Origin minus base point: a base of (10,20,0) gives the translation (-10,-20,0), and a point
    // at (12,25,0) lands at (2,5,0).
    toOrigin.setToTranslation(AcGePoint3d::kOrigin - basePoint);
    if (krs_insert(newDb.get(), toOrigin, temporary.get(), true) != Acad::eOk)
        return E_FAIL;
    if (KrsProductModuleGlobal* module = productModuleFor(newDocument))
        module->documentExported(newDocument);

    // Must follow the insertion, which is what brings the exported objects into the new database.
    zoomToContents(newDb.get());
    const KrsStringW path = targetFile(options);
    // Cancelling the dialog ends the export before the explode and the save, and is reported as
    // S_FALSE, which FAILED does not treat as an error.
    if (path.IsEmpty())
        return S_FALSE;
    if (options.explodeObjects && gExplodeAll)
        gExplodeAll(newDb.get(), true);
    return krsSaveSideDatabase(newDb.get(), path) ? S_OK : E_FAIL;
}
