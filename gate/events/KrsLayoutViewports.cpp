/*
 * Collects the paper-space viewports of the working drawing and finds the one under a point. The
 * first function hands out ids rather than open objects, and the second opens each viewport again
 * to read its rectangle. An id that can no longer be opened is passed over in the search.
 */
#include "events/KrsLayoutViewports.h"

#include "KRSTypes/KrsFailure.h"
#include "db_database.h"
#include "db_symtab.h"
#include "db_viewport.h"
#include "geometry/KrsViewHelpers.h"
#include "kernel/KrsHostObjectOpen.h"
#include "kernel/KrsSystemVariableAccess.h"

#include <cmath>

AcDbObjectIdArray krsLayoutViewports() {
    AcDbObjectIdArray viewports;
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (!database || krsReadSysVarInt(L"TILEMODE") != 0 || krsReadSysVarInt(L"CVPORT") != 1)
        return viewports;
    AcAxDocLock lock(database);
    KrsOpenedObject<AcDbBlockTableRecord> paper;
    if (FAILED(paper.open(database->paperSpaceId(), AcDb::kForRead))) {
        krsLogError(E_FAIL, L"RETERRIF3VOID marco, expr: !pSR ", "EntityMonitor", 1699);
        return viewports;
    }
    for (const AcDbObjectId& id : paper->entityIds()) {
        KrsOpenedObject<AcDbViewport> viewport;
        // The order of the tests matters: an erased id is dropped before an open is tried, and the
        // number is read only from an opened viewport.
        if (!id.isErased() && SUCCEEDED(viewport.open(id, AcDb::kForRead)) && viewport->number() != 1)
            viewports.append(id);
    }
    return viewports;
}

AcDbObjectId krsViewportUnder(const AcDbObjectIdArray& viewports, const AcGePoint3d& point,
                              AcGeMatrix3d& displayTransform) {
    // Where rectangles overlap, the viewport later in the array wins.
    for (int i = viewports.length() - 1; i >= 0; --i) {
        KrsOpenedObject<AcDbViewport> viewport;
        if (FAILED(viewport.open(viewports[i], AcDb::kForRead)))
            continue;
        const AcGePoint3d centre = viewport->centerPoint();
        // A centre x of 10 and a width of 8 take in x from 6 to 14, both edges included.
        const bool holds = std::fabs(centre.x - point.x) <= viewport->width() / 2 &&
                           std::fabs(centre.y - point.y) <= viewport->height() / 2;
        viewport.close();
        if (holds) {
            krsGetViewportTransform(viewports[i], displayTransform);
            return viewports[i];
        }
    }
    return AcDbObjectId();
}
