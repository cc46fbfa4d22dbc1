// CROSSCURVES keeps a platform object for every line, circle, arc, polyline, ellipse and hatch of the
// current drawing's model space: each one's host-entity wrapper (QueryObject) is handed to the object
// manager and its work id queued through the native gate's crossedObject, so that the gate puts a
// pseudo entity carrying the wrapper in the curve's place at the next drawing open or when the
// platform sends its notification 14. CURVESREADY sends that notification, as the platform core does
// once it has read its data of an opened drawing (the platform stand-in sends it only when asked).
// RELINKTO sets the path the platform's dispatcher answers for a missing referenced file (as the
// person would choose it in the platform's dialog); an empty answer keeps the path. CLONES prints, for
// each frame cloned since the last CLONES (COPY, explode, insert-copy), the handle of the frame it was
// cloned from.
#include "open_passes_commands.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "host_api.h"
#include "krplatform_control.h"
#include "rotnctl_control.h"

#include <utility>
#include <vector>

std::vector<AcDbObjectId> modelSpaceEntities(); // wrapper_commands.cpp

namespace {

constexpr int kDrawingDataRead = 14;

bool isNativeCurve(AcDbObjectId id) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
        return false;
    const AcRxClass* cls = entity->isA();
    const bool curve = cls == AcDbLine::desc() || cls == AcDbCircle::desc() || cls == AcDbArc::desc() ||
                       cls == AcDbPolyline::desc() || cls == AcDbEllipse::desc() || cls == AcDbHatch::desc();
    entity->close();
    return curve;
}

void crossCurvesCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    IKrObjManager* objects = gpKrObjManager;
    if (!gate || !objects)
        return;
    int queued = 0;
    for (AcDbObjectId id : modelSpaceEntities()) {
        krsWorkID workId;
        if (!isNativeCurve(id) || gate->GetIdFromNativeId(id.asOldId(), &workId) != S_OK)
            continue;
        IKrObject* wrapper = gate->QueryObject(workId);
        if (!wrapper)
            continue;
        objects->AddObject(wrapper); // the platform keeps the object
        wrapper->Release();
        if (gate->crossedObject(workId) == S_OK)
            ++queued;
    }
    acutPrintf(L"\n%d curve(s) queued.", queued);
}

void curvesReadyCommand(void*) {
    krplatform::notifySinks(kDrawingDataRead, nullptr, 0);
    acutPrintf(L"\nThe platform sent notification %d.", kDrawingDataRead);
}

std::vector<std::pair<krsWorkID, krsWorkID>> gClonedFrames;

// The host handle of a work id's entity ("none" without one).
KrsStringW handleOf(const krsWorkID& id) {
    intptr_t native = 0;
    IKrNativeGate* gate = gpKrNativeGate;
    if (id.isNull() || !gate || gate->GetNativeIdFromId(id, &native) != S_OK)
        return L"none";
    AcDbObjectId object;
    object.setFromOldId(native);
    ACHAR text[32] = {};
    object.handle().getIntoAsciiBuffer(text, 32);
    return text;
}

void clonesCommand(void*) {
    acutPrintf(L"\n%d frame(s) cloned.", static_cast<int>(gClonedFrames.size()));
    for (const auto& [clone, source] : gClonedFrames)
        acutPrintf(L"\n  frame %s from %s", static_cast<const wchar_t*>(handleOf(clone)),
                   static_cast<const wchar_t*>(handleOf(source)));
    gClonedFrames.clear();
}

void relinkToCommand(void*) {
    ACHAR path[512] = {};
    if (acedGetString(1, L"\nPath for a missing drawing: ", path, 512) != RTNORM)
        return;
    rotnctl::setResolvedReferencePath(path);
    if (path[0])
        acutPrintf(L"\nA missing drawing is answered with %s.", path);
    else
        acutPrintf(L"\nA missing drawing keeps its path.");
}

// In static storage: the platform may keep the descriptors themselves instead of copies.
krsCmd gCrossCurvesCommand(crossCurvesCommand, L"CROSSCURVES");
krsCmd gCurvesReadyCommand(curvesReadyCommand, L"CURVESREADY");
krsCmd gRelinkToCommand(relinkToCommand, L"RELINKTO");
krsCmd gClonesCommand(clonesCommand, L"CLONES");

} // namespace

void registerOpenPassesCommands(IKrContext* context) {
    context->RegisterCommand(&gCrossCurvesCommand);
    context->RegisterCommand(&gCurvesReadyCommand);
    context->RegisterCommand(&gRelinkToCommand);
    context->RegisterCommand(&gClonesCommand);
}

void noteFrameCloned(const krsWorkID& clone, const krsWorkID& source) {
    gClonedFrames.emplace_back(clone, source);
}
