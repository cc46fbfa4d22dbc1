// Draw order and pick aperture of the graphics services.
#include "events/KrsGraphicsHelpers.h"

#include "geometry/KrsViewHelpers.h"
#include "kernel/KrsHostObjectOpen.h"
#include "kernel/KrsSystemVariableAccess.h"

#include "KRSTypes/KrsFailure.h"
#include "host_api.h"

// Changes a block's sort order and measures the pick box for the graphics services. To order
// entities it opens the first one just long enough to learn its block, and that scope ends before
// the block is opened for writing. Both functions work on the host's current working database.
HRESULT krsSetDrawOrder(const AcDbObjectIdArray& ids, bool toTop) {
    if (ids.empty())
        return S_FALSE;
    AcDbObjectId blockId;
    {
        KrsOpenedObject<AcDbEntity> first;
        if (first.open(ids[0], AcDb::kForRead) != S_OK)
            return E_FAIL;
        blockId = first->blockId();
    }
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    const bool recording = database && database->undoRecording();
    if (database)
        database->disableUndoRecording(true);
    {
        KrsOpenedObject<AcDbBlockTableRecord> block;
        AcDbSortentsTable* table = nullptr;
        // The last argument asks for a sort table to be created when the block has none yet.
        if (block.open(blockId, AcDb::kForWrite) == S_OK &&
            block->getSortentsTable(table, AcDb::kForWrite, true) == Acad::eOk) {
            if (toTop)
                table->moveToTop(ids);
            else
                table->moveToBottom(ids);
            table->close();
        }
    }
    // Restores the state found at the start: recording that was on is turned on again, and
    // recording that was off stays off.
    if (database)
        database->disableUndoRecording(!recording);
    return S_OK;
}

double krsGetPickAperture() {
    AcDbDatabase* pDb = acdbHostApplicationServices()->workingDatabase();
    RETERRIF3(!pDb, E_FAIL, 1.0);
    int pixels = static_cast<int16_t>(krsReadSysVarInt(L"PICKBOX"));
    if (pixels == 0)
        pixels = 3;
    // With PICKBOX 0 and a view scale of 0.5 the answer is 3 * 0.5 = 1.5.
    return pixels * krsGetActiveViewScale();
}
