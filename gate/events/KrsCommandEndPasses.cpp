/*
 * Runs two independent passes over lists the caller collected. One goes from work id to gate
 * wrapper to host entity and has the wrapper synchronise that entity's persistent reactors. The
 * other reads the scale, the layer name and the two switches once, then applies them to each
 * watched dimension. An entry that cannot be opened is skipped without stopping the rest, and a
 * pass that has run empties its list, so a skipped entry is not tried again.
 */
#include "events/KrsCommandEndPasses.h"

#include "documents/CKrDbEntity.h"
#include "geometry/KrsSymbolLookups.h"
#include "kernel/KrsHostObjectOpen.h"
#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrStyleManager.h"
#include "KRSTypes/KrsTrace.h"
#include "KrTypGlobals.h"
#include "RotnCtl.h"
#include "db_dimension.h"

#include <exception>

namespace {

// The platform's parameters of a dimension made by a host dimension command: "Scale dimensions", the
// standard's dimension layer name and whether it is used.
constexpr int32_t kWatchedDimensionsScaleParam = 1035;
constexpr int32_t kDimensionLayerNameParam = 3038;
constexpr int32_t kUseDimensionLayerParam = 3039;

// The gate entity wrapper the object manager keeps for a work id (a reference of the caller's).
MComQIPtr<CKrDbEntity> gateWrapperOf(const krsWorkID& id) {
    IKrObjManager* objects = gpKrObjManager;
    IKrObject* object = nullptr;
    if (!objects || FAILED(objects->GetObject(&object, id)) || !object)
        return nullptr;
    // The smart pointer holds its own reference, so the one from GetObject is given back just
    // below. That also covers an object of another kind, for which the wrapper comes out null.
    MComQIPtr<CKrDbEntity> wrapper(object);
    object->Release();
    return wrapper;
}

// One watched dimension given the scale and layer; false when it is skipped.
bool convertDimension(const AcDbObjectId& id, double scale, const KrsStringW& layer, bool scaleOn,
                      bool layerOn) {
    // Ids are gathered while the command runs, so a dimension may have been erased again before
    // this pass.
    if (id.isNull() || !id.isValid() || id.isErased())
        return false;
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk || !object)
        return false;
    AcDbDimension* dimension = AcDbDimension::cast(object);
    if (!dimension) {
        object->close();
        return false;
    }
    bool upgraded = false;
    // Only an upgrade made here is undone before closing. With eOk the flag is set and the object
    // goes back to read; with eWasOpenForWrite, or when it was already writable, the write state
    // is left as it was found.
    if (!dimension->isWriteEnabled()) {
        const Acad::ErrorStatus status = dimension->upgradeOpen();
        if (status != Acad::eOk && status != Acad::eWasOpenForWrite) {
            dimension->close();
            return false;
        }
        upgraded = status == Acad::eOk;
    }
    if (scaleOn)
        dimension->setDimscale(scale);
    // Both a layer name and the switch are needed. The layer is looked up in the dimension's own
    // database, because a layer id from another drawing cannot be assigned to it.
    if (!layer.IsEmpty() && layerOn) {
        AcDbObjectId layerId;
        krsGetLayerId(layerId, layer, true, dimension->database());
        if (!layerId.isNull())
            dimension->setLayer(layerId, true);
    }
    if (upgraded)
        dimension->downgradeOpen();
    dimension->close();
    return true;
}

} // namespace

int32_t krsWatchNewDimensions() {
    static int32_t watch = -1;
    // -1 means not read yet. The value becomes 1 before the lookup, so a missing context or
    // section also settles the answer for the rest of the process.
    if (watch == -1) {
        watch = 1;
        IKrContext* context = gpKrContext;
        if (IKrSettingsNode* settings = context ? context->GetSettingsNode(L"DIZEzovUded") : nullptr) {
            watch = settings->GetInt(L"WatchForNewDimensions", 1);
            settings->Release();
        }
    }
    return watch;
}

void krsSyncPendingReactors(krsWorkIDMap& pending) {
    KRS_POSITION position = pending.GetStartPosition();
    while (position) {
        krsWorkID key, value;
        // GetNextAssoc moves the position on before anything can be skipped, so the continue below
        // cannot loop on the same entry.
        pending.GetNextAssoc(position, key, value);
        MComQIPtr<CKrDbEntity> wrapper = gateWrapperOf(key);
        if (!wrapper)
            continue;
        KrsOpenedObject<AcDbEntity> entity;
        if (entity.open(wrapper->m_acadId, AcDb::kForWrite) == S_OK)
            wrapper->syncPersistentReactors(entity.get());
    }
    // Emptied only after the walk, since removing entries inside it would disturb the position.
    pending.RemoveAll();
}

int convertWatchedDimensions(AcDbObjectIdArray& watched) {
    if (watched.isEmpty() || krsWatchNewDimensions() == 0)
        return 0;
    IKrStyleManager* styles = gpKrStyleManager;
    // Read once before the loop, so all dimensions of one pass get the same scale and layer.
    // Without a style manager the scale is 1.
    const double scale = styles ? styles->GetCurrentScale(true) : 1.0;
    const KrsStringW layer = KrGetStringParam(kDimensionLayerNameParam);
    const bool scaleOn = KrGetBoolParam(kWatchedDimensionsScaleParam);
    const bool layerOn = KrGetBoolParam(kUseDimensionLayerParam);
    int converted = 0;
    // The try surrounds the whole loop, so an exception ends the pass, not just one dimension.
    // With five watched and the third throwing after two successes, the answer is 2 and the last
    // two are left untouched.
    try {
        for (int i = 0; i < watched.length(); ++i)
            if (convertDimension(watched[i], scale, layer, scaleOn, layerOn))
                ++converted;
    } catch (const std::exception&) {
        krsTraceString(L"Exception in applying default dimension layer and scale", "DIZEzovUded", __LINE__);
    }
    // Reached after an exception too, so the same dimension cannot fail again at the next command
    // end. The array keeps its allocated buffer for the next command.
    watched.setLogicalLength(0);
    return converted;
}
