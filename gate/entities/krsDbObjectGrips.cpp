// krsDbObject's grips: the platform entity's grip descriptors handed to the host as host grips with
// the gate's callbacks (the grip-data form), the plain grip and stretch points for hosts and entities
// without it, and the moves of both forms given back to the platform.
#include "entities/KrGripData.h"
#include "entities/KrGripDataPtrArray.h"
#include "entities/KrsGripCache.h"
#include "entities/KrsGripCallbacks.h"
#include "entities/krsDbObject.h"

#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/KrcoreServices.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "RotnCtl.h"
#include "geometry/KrsGeConversions.h"
#include "kernel/KrsEventState.h"
#include "kernel/KrsGateProfile.h"

namespace {

// The standard's parameter that lets menu, button and input-point grips (and the plus glyph) through.
constexpr int32_t kInteractiveGripsParam = 1048;

// The ZWCAD port's switches of button and menu grips.
bool zwcadGripEnabled(const wchar_t* key) {
    // Any nonzero number under the key counts as on.
    return krsGetProfileInt(L"Gate", key, 0, 0) != 0;
}

// Whether the grip reaches the host at all.
bool gripHandedOver(const KrGripData& grip, bool interactive) {
    // The parameter is tested on both builds, the profile switches on ZWCAD only, so a button or
    // menu grip there has to pass both tests. An input-point grip depends on the parameter alone.
    if (!interactive && (grip.hasFlag(KRS_GRIP_MENU | KRS_GRIP_BUTTON | KRS_GRIP_INPUT_POINT) ||
                         grip.m_nGlyph == KRS_GLYPH_PLUS))
        return false;
    if (krsIsZwcadBuild()) {
        if (grip.hasFlag(KRS_GRIP_BUTTON) && !zwcadGripEnabled(L"EnableButtonGrip"))
            return false;
        if (grip.hasFlag(KRS_GRIP_MENU) && !zwcadGripEnabled(L"EnableMenuGrip"))
            return false;
    }
    return true;
}

// Wraps one platform grip for the host. The app data is the bare pointer that subMoveGripPointsAt
// later gets back, so the platform grip has to live until subGripStatus deletes it.
AcDbGripData* hostGripOf(KrGripData* grip) {
    auto* host = new AcDbGripData;
    host->setAppData(grip);
    host->setGripPoint(toAcGePoint3d(grip->m_gripPoint));
    if (!grip->m_toolTip.IsEmpty())
        host->setToolTipFunc(krsGripToolTip);
    // A grip gets one behaviour: with several flags set, button wins over menu and menu over input
    // point.
    if (grip->hasFlag(KRS_GRIP_BUTTON)) {
        host->setHotGripFunc(krsGripHotGrip);
        host->setTriggerGrip(true);
        host->setGizmosEnabled(false);
    } else if (grip->hasFlag(KRS_GRIP_MENU)) {
        host->setRtClk(krsGripRightClick);
        // Making the grip hot also runs the right-click callback, so the menu does not depend on
        // the right button.
        host->setMapGripHotToRtClk(true);
    } else if (grip->hasFlag(KRS_GRIP_INPUT_POINT)) {
        host->setInputPointFunc(krsGripInputPointCallback());
    }
    if (grip->hasFlag(KRS_GRIP_AT_DRAGGED_POINT) && !krsIsZwcadBuild())
        host->setDrawAtDragImageGripPoint(true);
    if (grip->hasFlag(KRS_GRIP_NO_RUBBER_BAND))
        host->disableRubberBandLine(true);
    if (grip->hasFlag(KRS_GRIP_ALTERNATE_BASE)) {
        const AcGePoint3d base = toAcGePoint3d(grip->m_alternateBasePoint);
        host->setAlternateBasePoint(&base);
    }
    // The ZWCAD port leaves kind 0 to the host's own square.
    if (!krsIsZwcadBuild() || grip->m_nGlyph != KRS_GLYPH_SQUARE) {
        host->setWorldDraw(krsGripWorldDraw);
        host->setViewportDraw(krsGripViewportDraw);
    }
    return host;
}

// The platform object marked as changed by the host, with the object manager's change counter.
void markChangedByHost(IKrDbObject* object) {
    // Adds the bit and keeps the others. Without an object manager the counter stays as it was.
    object->m_lStatus |= KRS_OBJECT_HOST_CHANGED;
    if (IKrObjManager* objects = gpKrObjManager)
        object->m_nModCounter = objects->GetChangeCounter();
}

// Screen updates off for the platform's move and update, on again afterwards.
class ScreenUpdatesOff {
public:
    // Tying the flag to a scope clears it on each way out, an exception included.
    ScreenUpdatesOff() { gKrsEventState.screenUpdateOff = true; }
    ~ScreenUpdatesOff() { gKrsEventState.screenUpdateOff = false; }
    // A copy's destructor would turn updates on while the first object is still in scope.
    ScreenUpdatesOff(const ScreenUpdatesOff&) = delete;
    ScreenUpdatesOff& operator=(const ScreenUpdatesOff&) = delete;
};

} // namespace

// The grip-data form. eNotImplementedYet reports that the platform has no such grips for this
// entity, while eOk can come with an empty array if all of them were refused. Ownership splits
// here: a refused platform grip is deleted at once, an accepted one is attached to its host grip.
Acad::ErrorStatus krsDbObject::subGetGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize,
                                                int gripSize, const AcGeVector3d& curViewDir,
                                                int bitflags) const {
    auto* entity = dynamic_cast<IKrDbEntity*>(m_pDbObject);
    if (!entity || !platformEntity())
        return Acad::eNotImplementedYet;
    KrGripDataPtrArray platformGrips;
    entity->onGetGripPoints(platformGrips, curViewUnitSize, gripSize, asKrGeVector3d(curViewDir), bitflags);
    if (platformGrips.GetSize() == 0)
        return Acad::eNotImplementedYet;
    const bool interactive = KrGetBoolParam(kInteractiveGripsParam);
    for (int i = 0; i < platformGrips.GetSize(); ++i) {
        KrGripData* grip = platformGrips[i];
        if (!grip)
            continue;
        if (!gripHandedOver(*grip, interactive)) {
            delete grip;
            continue;
        }
        grips.push_back(hostGripOf(grip));
    }
    // Records the host's array under this entity's address, so refused grips do not appear.
    // subGripStatus finds the platform grips to free through this list.
    if (gpGripCache) {
        KrsGripList list;
        for (AcDbGripData* grip : grips)
            list.Add(grip);
        gpGripCache->SetAt(this, list);
    }
    return Acad::eOk;
}

// Ends the life of the platform grips made by subGetGripPoints. Other statuses are ignored, and so
// is an entity with no list in the cache.
void krsDbObject::subGripStatus(AcDb::GripStat status) {
    if (status != AcDb::kGripsToBeDeleted || !gpGripCache)
        return;
    KrsGripList* list = gpGripCache->PLookup(this);
    if (!list)
        return;
    for (int i = 0; i < list->GetSize(); ++i) {
        AcDbGripData* grip = (*list)[i];
        if (grip && grip->appData()) {
            delete static_cast<KrGripData*>(grip->appData());
            // The host grip itself is not deleted here, so its pointer to the freed platform grip
            // is cleared.
            grip->setAppData(nullptr);
        }
    }
    // Comes after the loop because the list being walked belongs to this cache entry.
    gpGripCache->RemoveKey(this);
    gpHotGrip = nullptr;
}

// Moves grips of the grip-data form; the app data are the platform grips that hostGripOf attached.
// The object is opened for writing and marked before the grips are looked at, so that happens even
// if none of them proves usable.
Acad::ErrorStatus krsDbObject::subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData,
                                                   const AcGeVector3d& offset, int bitflags) {
    auto* entity = dynamic_cast<IKrDbEntity*>(m_pDbObject);
    if (!entity || !platformEntity())
        return Acad::eNotImplementedYet;
    AcDbObject::assertWriteEnabled(true, true);
    markChangedByHost(m_pDbObject);
    KrGripDataPtrArray moved;
    for (size_t i = 0; i < gripAppData.size(); ++i) {
        // An invalid pointer is skipped and the remaining grips still move.
        CONTINUEERRIF(IsInvalidPtr(gripAppData[i]), E_FAIL);
        auto* grip = static_cast<KrGripData*>(gripAppData[i]);
        // The dragged point is worked out from the unchanged grip point: (10, 5, 0) with offset
        // (3, 0, 0) gives (13, 5, 0). A repeated call therefore does not add up offsets.
        if (grip->hasFlag(KRS_GRIP_AT_DRAGGED_POINT))
            grip->m_draggedPoint = grip->m_gripPoint + asKrGeVector3d(offset);
        moved.Add(grip);
    }
    {
        ScreenUpdatesOff screen;
        if (moved.GetSize() > 0) {
            entity->onMoveGripPointsAt(moved, asKrGeVector3d(offset), bitflags);
            m_pDbObject->update();
        }
    }
    return Acad::eOk;
}

// The plain form fills in points only; the two integer arrays are left as they came.
Acad::ErrorStatus krsDbObject::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                                AcDbIntArray&) const {
    return platformPoints(gripPoints, false);
}

Acad::ErrorStatus krsDbObject::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
    return platformPoints(stretchPoints, true);
}

Acad::ErrorStatus krsDbObject::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    return movePlatformPoints(indices, offset, false);
}

Acad::ErrorStatus krsDbObject::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                      const AcGeVector3d& offset) {
    return movePlatformPoints(indices, offset, true);
}

// Serves both plain forms, passing 1 for stretch points and 0 for grip points. Points are appended
// to what the array holds, and an entity without a platform object adds none and still succeeds.
Acad::ErrorStatus krsDbObject::platformPoints(AcGePoint3dArray& points, bool stretch) const {
    if (!m_pDbObject)
        return Acad::eOk;
    if (IKrEntity* sink = platformEntity()) {
        KrsArray<KrGePoint3d> platform;
        sink->getGripPoints(platform, stretch ? 1 : 0);
        for (int i = 0; i < platform.GetSize(); ++i)
            points.push_back(toAcGePoint3d(platform[i]));
    }
    return Acad::eOk;
}

// Counterpart of platformPoints: the indices refer to the order in which it listed the points.
// With no platform object it returns before opening for write, so nothing is marked as modified.
Acad::ErrorStatus krsDbObject::movePlatformPoints(const AcDbIntArray& indices, const AcGeVector3d& offset,
                                                  bool stretch) {
    if (!m_pDbObject)
        return Acad::eOk;
    AcDbObject::assertWriteEnabled(true, true);
    markChangedByHost(m_pDbObject);
    if (IKrEntity* sink = platformEntity()) {
        KrsArray<int32_t> platformIndices;
        for (int index : indices)
            platformIndices.Add(index);
        // Lives to the end of this block, so it covers the move and the update that follows it.
        ScreenUpdatesOff screen;
        sink->moveGripPointsAt(platformIndices, asKrGeVector3d(offset), stretch ? 1 : 0);
        m_pDbObject->update();
    }
    return Acad::eOk;
}
