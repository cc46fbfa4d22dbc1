/*
 * Draws a chosen set of host entities into an enhanced metafile. The entry points differ in how
 * they choose: a window test, a host selection, mapped platform ids or a whole block table record.
 * Choices made as host ids end in krsCreateEmfOfHostIds, while the record variant collects from
 * the open record itself. Entry points that choose for themselves null the output handle first, so
 * an early failure leaves no stale one.
 */
#include "ui/KrsMetafileExport.h"
#include "ui/KrEmfRenderer.h"

#include "documents/CIdsManager.h"
#include "kernel/KrsGateCaptions.h"

#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "host_api.h"
#include "selection.h"

namespace {

constexpr UINT kEmfSelectPrompt = 32779; // "Select objects"

// The current space's record name: paper space when TILEMODE is 0 and CVPORT is 1.
const wchar_t* emfCurrentSpaceName() {
    // CVPORT is read only once TILEMODE is known to be 0. TILEMODE 0 with CVPORT 2 means a
    // viewport inside the layout is active, so the answer is model space; an unreadable or
    // non-short variable gives model space too.
    resbuf tileMode{}, viewport{};
    const bool paper = acedGetVar(L"TILEMODE", &tileMode) == RTNORM && tileMode.restype == RTSHORT &&
                       tileMode.resval.rint == 0 && acedGetVar(L"CVPORT", &viewport) == RTNORM &&
                       viewport.restype == RTSHORT && viewport.resval.rint == 1;
    return paper ? L"*Paper_Space" : L"*Model_Space";
}

// The entities of the current space whose extents lie strictly inside the window.
HRESULT emfIdsInsideWindow(const KrEmfOptions& options, AcDbObjectIdArray& ids) {
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* table = nullptr;
    if (!database || database->getSymbolTable(table, AcDb::kForRead) != Acad::eOk || !table)
        return E_FAIL;
    AcDbBlockTableRecord* record = nullptr;
    const Acad::ErrorStatus status = table->getAt(emfCurrentSpaceName(), record, AcDb::kForRead);
    // Closed before the status is tested, so both outcomes leave the table closed.
    table->close();
    if (status != Acad::eOk || !record)
        return E_FAIL;
    // The origin is the lower left corner: origin (10, 20), width 100 and height 50 give x from 10
    // to 110 and y from 20 to 70.
    const double xMin = options.origin.x, yMin = options.origin.y;
    const double xMax = xMin + options.width, yMax = yMin + options.height;
    for (const AcDbObjectId& id : record->entityIds()) {
        AcDbEntity* entity = nullptr;
        // An entity that cannot be opened is skipped and does not fail the export.
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbExtents extents;
        if (entity->getGeomExtents(extents) == Acad::eOk && !extents.isEmpty()) {
            const AcGePoint3d& low = extents.minPoint();
            const AcGePoint3d& high = extents.maxPoint();
            // Strict comparisons leave out an entity that touches the border, such as one with
            // low.x of 10 when xMin is 10. Z plays no part.
            if (low.x > xMin && low.y > yMin && high.x < xMax && high.y < yMax)
                ids.append(id);
        }
        entity->close();
    }
    record->close();
    return S_OK;
}

// The user's own host selection, freed before the answer.
HRESULT emfUserSelection(AcDbObjectIdArray& ids) {
    ads_name selection{};
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, selection) != RTNORM)
        return E_FAIL;
    int32_t length = 0;
    // If the length cannot be read, ids stays empty and the answer becomes E_FAIL, but the set is
    // still freed below.
    if (acedSSLength(selection, &length) == RTNORM) {
        for (int32_t i = 0; i < length; ++i) {
            ads_name name{};
            AcDbObjectId id;
            if (acedSSName(selection, i, name) == RTNORM && acdbGetObjectId(id, name) == Acad::eOk &&
                !id.isNull())
                ids.append(id);
        }
    }
    acedSSFree(selection);
    return ids.isEmpty() ? E_FAIL : S_OK;
}

} // namespace

HRESULT krsCreateEmfOfHostIds(HENHMETAFILE* metafile, const AcDbObjectIdArray& ids,
                              const KrEmfOptions& options) {
    KrEmfRenderer renderer(options);
    KrEmfEntityList list;
    renderer.collectIds(ids, list);
    const bool drawn = renderer.render(list, metafile);
    // Released after drawing whether or not render succeeded.
    KrEmfRenderer::release(list);
    return drawn ? S_OK : E_FAIL;
}

HRESULT krsCreateEmfOfSelection(HENHMETAFILE* metafile, const KrEmfOptions* options) {
    if (!metafile || !options)
        return E_POINTER;
    *metafile = nullptr;
    AcDbObjectIdArray ids;
    if (options->windowSelect && options->width > 0 && options->height > 0) {
        // Held until the return below has been evaluated, so the lock covers both the window scan
        // and the drawing.
        AcAxDocLock lock;
        if (emfIdsInsideWindow(*options, ids) != S_OK)
            return E_FAIL;
        return krsCreateEmfOfHostIds(metafile, ids, *options);
    }
    if (options->windowSelect) {
        IKrDocumentsManager* documents = gpKrDocManager;
        MComQIPtr<IKrDocument, IID_IKrDocument> active = documents ? documents->getActiveDocument() : nullptr;
        IKrDocument* space = nullptr;
        if (!active || FAILED(active->getCurrentSpace(&space)) || !space)
            return E_FAIL;
        // The id is copied out before Release, because the space may not outlive that reference.
        const krsWorkID spaceId = space->getWorkID();
        space->Release();
        IKrNativeGate* gate = gpKrNativeGate;
        return gate ? gate->createEmf(metafile, spaceId, options) : E_FAIL;
    }
    if (emfUserSelection(ids) != S_OK)
        return E_FAIL;
    return krsCreateEmfOfHostIds(metafile, ids, *options);
}

HRESULT krsCreateEmfOfObjects(HENHMETAFILE* metafile, KrsArray<krsWorkID>* ids, const KrEmfOptions* options) {
    if (!metafile)
        return E_POINTER;
    *metafile = nullptr;
    const KrEmfOptions chosen = options ? *options : KrEmfOptions();
    // Selection works on this copy, so a cancelled prompt leaves the caller's list untouched.
    krsWorkIDArray workIds;
    if (ids)
        workIds.Append(*ids);
    if (workIds.GetSize() == 0) {
        IKrObjManager* objects = gpKrObjManager;
        const KrsStringW prompt = krsGateString(kEmfSelectPrompt);
        if (!objects || FAILED(objects->SelectObjects(&workIds, false, prompt, nullptr, 0, 0)) ||
            workIds.GetSize() == 0)
            return E_ABORT;
        // The caller's list was empty here, so appending leaves it holding exactly the selection.
        if (ids)
            ids->Append(workIds);
    }
    AcDbObjectIdArray hostIds;
    if (!gpIdsManager || !gpIdsManager->getIdsByKrsIds(hostIds, workIds))
        return E_FAIL;
    return krsCreateEmfOfHostIds(metafile, hostIds, chosen);
}

HRESULT krsCreateEmfOfDocument(HENHMETAFILE* metafile, const krsWorkID& document,
                               const KrEmfOptions* options) {
    if (!metafile)
        return E_POINTER;
    *metafile = nullptr;
    const KrEmfOptions chosen = options ? *options : KrEmfOptions();
    // Without an ids manager the id is null, which the test below turns into E_FAIL.
    const AcDbObjectId recordId = gpIdsManager ? gpIdsManager->getIdByKrsId(document) : AcDbObjectId();
    AcDbBlockTableRecord* record = nullptr;
    if (recordId.isNull() || acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk || !record)
        return E_FAIL;
    KrEmfRenderer renderer(chosen);
    KrEmfEntityList list;
    renderer.collectRecord(record, list);
    // The record is closed before drawing starts, so render works from the collected list alone.
    record->close();
    const bool drawn = renderer.render(list, metafile);
    KrEmfRenderer::release(list);
    return drawn ? S_OK : E_FAIL;
}
