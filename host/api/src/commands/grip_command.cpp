// GRIP: the grips of one entity, listed and moved on the command line as a person drags them. The
// entity is asked for grip data first (getGripPoints with the view's unit size, GRIPSIZE and view
// direction) and for grip points when it has none. Each grip is listed with its number and point (and,
// for grip data, its tooltip, "(button)" for a trigger grip and "(menu)" for a grip with a menu); a
// grip chosen by number is made hot (its hot-grip callback; a trigger grip does no more), then
// "Specify stretch point: " (with "or [Menu]" for a grip with a menu) moves it (the input-point callback may
// change the point), and the entity is asked for its grips again. Menu (or choosing a grip whose hot click is
// its right click) opens the grip's right-click menu, which the host destroys once an item is chosen. Enter
// ends: the entity is told its grips are done (and, for grip data, to be deleted; the host deletes
// them).
#include "commands/edit_support.h"
#include "ui/ui_state.h"

#include <algorithm>
#include <cmath>

using namespace cadhost::detail;

namespace {

constexpr size_t kGripAnswer = 256;

// The grips of an entity: grip data (the host's to delete) or points.
struct Grips {
    AcDbGripDataPtrArray data;
    AcGePoint3dArray points;
    bool isData = false;

    size_t size() const { return isData ? data.size() : points.size(); }
    AcGePoint3d at(size_t i) const { return isData ? data[i]->gripPoint() : points[i]; }
    void release(AcDbEntity* entity) {
        if (isData) {
            entity->gripStatus(AcDb::kGripsToBeDeleted);
            for (AcDbGripData* grip : data)
                delete grip;
        }
        data.clear();
        points.clear();
        isData = false;
    }
};

int gripSize() {
    resbuf value{};
    return acedGetVar(L"GRIPSIZE", &value) == RTNORM ? std::clamp<int>(value.resval.rint, 1, 255) : 5;
}

void fetch(AcDbEntity* entity, Grips& grips) {
    const AcGeVector3d viewDir = currentViewState().direction;
    grips.isData =
        entity->getGripPoints(grips.data, currentPixelSize(), gripSize(), viewDir, 0) == Acad::eOk &&
        !grips.data.empty();
    if (grips.isData)
        return;
    for (AcDbGripData* grip : grips.data)
        delete grip;
    grips.data.clear();
    AcDbIntArray modes, ids;
    entity->getGripPoints(grips.points, modes, ids);
}

// Coordinates rounded to six decimals (without "-0"), as LIST shows them.
std::wstring pointText(const AcGePoint3d& p) {
    const auto shown = [](double value) { return formatNumber(std::round(value * 1e6) / 1e6 + 0.0); };
    return L"(" + shown(p.x) + L"," + shown(p.y) + L"," + shown(p.z) + L")";
}

void listGrips(const Grips& grips) {
    for (size_t i = 0; i < grips.size(); ++i) {
        std::wstring line = L"  Grip " + std::to_wstring(i + 1) + L" at " + pointText(grips.at(i));
        if (grips.isData) {
            AcDbGripData* grip = grips.data[i];
            if (grip->toolTipFunc())
                if (const ACHAR* tip = grip->toolTipFunc()(grip); tip && *tip)
                    line += L"  \"" + std::wstring(tip) + L"\"";
            if (grip->isTriggerGrip())
                line += L"  (button)";
            if (grip->rtClk())
                line += L"  (menu)";
        }
        writeLine(line + L"\n");
    }
}

void tellStatus(AcDbGripData* grip, const AcDbObjectId& id, AcDbGripOperations::GripStatus status) {
    if (grip && grip->gripOpStatFunc())
        grip->gripOpStatFunc()(grip, id, status);
}

// A grip callback runs with the entity open for read only: the host holds no entity open for write while
// an application's grip callback runs, so the callback may open it itself.
template <class Call> auto whileReadable(AcDbEntity* entity, Call call) {
    const bool downgraded = entity->downgradeOpen() == Acad::eOk;
    auto answer = call();
    if (downgraded)
        entity->upgradeOpen();
    return answer;
}

// The grip's right-click menu: the entity hands a menu and the callback of its items.
void openGripMenu(AcDbEntity* entity, AcDbGripData* grip, const AcDbObjectId& id) {
    AcDbGripDataArray hot{*grip};
    AcDbObjectIdArray entities{id};
    ACHAR* menuName = nullptr;
    HMENU menu = nullptr;
    ContextMenuItemIndexPtr callback = nullptr;
    cadhost::record("gripMenu()");
    if (whileReadable(entity, [&] { return grip->rtClk()(hot, entities, menuName, menu, callback); }) !=
            AcDbGripOperations::eOk ||
        !menu) {
        writeLine(L"The grip has no menu now.\n");
        return;
    }
    UINT chosen = 0;
    const bool picked = chooseMenuItem(menu, L"Grip menu", chosen);
    DestroyMenu(menu); // the host's once shown
    if (picked && callback) {
        cadhost::record("gripMenuCommand(" + std::to_string(chosen) + ")");
        callback(chosen);
    }
}

// Makes grip `index` hot and moves it; false when the person cancelled.
bool workOnGrip(AcDbEntity* entity, Grips& grips, size_t index) {
    const AcDbObjectId id = entity->objectId();
    AcDbGripData* grip = grips.isData ? grips.data[index] : nullptr;
    tellStatus(grip, id, AcDbGripOperations::kGripStart);
    if (grip && grip->hotGripFunc()) {
        cadhost::record("hotGrip(" + std::to_string(index + 1) + ")");
        whileReadable(entity, [&] { return grip->hotGripFunc()(grip, id, 0); });
    }
    if (grip && grip->isTriggerGrip()) {
        tellStatus(grip, id, AcDbGripOperations::kGripEnd);
        return true;
    }
    if (grip && grip->rtClk() && grip->mapGripHotToRtClk()) {
        openGripMenu(entity, grip, id);
        tellStatus(grip, id, AcDbGripOperations::kGripEnd);
        return true;
    }
    const AcGePoint3d from =
        grip && grip->alternateBasePoint() ? *grip->alternateBasePoint() : grips.at(index);
    const AcGePoint3d fromUcs = currentUcs().inverse() * from;
    const double base[3] = {fromUcs.x, fromUcs.y, fromUcs.z};
    writeLine(L"** STRETCH **\n");
    const bool menu = grip && grip->rtClk();
    acedInitGet(0, menu ? L"Menu" : nullptr);
    double to[3];
    const int rc =
        acedGetPoint(base, menu ? L"Specify stretch point or [Menu]: " : L"Specify stretch point: ", to);
    if (rc == RTKWORD) {
        openGripMenu(entity, grip, id);
        tellStatus(grip, id, AcDbGripOperations::kGripEnd);
        return true;
    }
    if (rc != RTNORM) {
        tellStatus(grip, id, AcDbGripOperations::kGripAbort);
        return rc == RTNONE;
    }
    AcGePoint3d target = world(to);
    if (grip && grip->inputPointFunc()) {
        bool changed = false;
        AcGePoint3d newPoint = target;
        const AcArray<AcDbCustomOsnapMode*> noModes;
        const AcArray<AcDbObjectIdArray> noPaths;
        const AcArray<AcGeCurve3d*> noAlignments;
        grip->inputPointFunc()(grip, id, changed, newPoint, nullptr, AcDbObjectId(), false, 0, from, target,
                               grips.at(index), target, target, 0, noModes, 0, noModes, AcDbObjectIdArray(),
                               noPaths, AcDbGsMarkerArray(), AcDbObjectIdArray(), noPaths,
                               AcDbGsMarkerArray(), noAlignments, target);
        if (changed)
            target = newPoint;
    }
    const AcGeVector3d offset = target - from;
    const Acad::ErrorStatus status =
        grip ? entity->moveGripPointsAt(AcDbVoidPtrArray{grip->appData()}, offset, 0)
             : entity->moveGripPointsAt(AcDbIntArray{static_cast<int>(index)}, offset);
    if (status != Acad::eOk)
        refuse(L"The grip cannot be moved there.");
    tellStatus(grip, id, AcDbGripOperations::kGripEnd);
    return true;
}

void gripCommand() {
    PickedEntity picked(L"Select object: ");
    if (!picked)
        return;
    AcDbEntity* entity = picked.get();
    Grips grips;
    for (bool going = true; going;) {
        fetch(entity, grips);
        if (grips.size() == 0) {
            writeLine(L"The object has no grips.\n");
            break;
        }
        listGrips(grips);
        int chosen = 0;
        acedInitGet(RSG_NOZERO | RSG_NONEG, nullptr);
        const int rc = acedGetInt(L"Enter a grip number <done>: ", &chosen);
        if (rc != RTNORM)
            break;
        if (static_cast<size_t>(chosen) > grips.size())
            refuse(L"The object has " + std::to_wstring(grips.size()) + L" grips.");
        else
            going = workOnGrip(entity, grips, static_cast<size_t>(chosen - 1));
        if (going)
            grips.release(entity);
    }
    entity->gripStatus(AcDb::kGripsDone);
    grips.release(entity);
}

} // namespace

namespace cadhost::detail {

void registerGripCommand() {
    addHostCommands({{L"GRIP", gripCommand}});
}

} // namespace cadhost::detail
