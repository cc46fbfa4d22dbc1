// LOWLEVEL (low_level_gate_command.h).
#include "low_level_gate_command.h"

#include "result_text.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "KrsHost/IKrLowLevelGate.h"

namespace {

// The sample's own object type (platform_sample.cpp).
constexpr GUID kSampleObjectType{
    0x5A3F0C21, 0x7E4B, 0x4D8A, {0x9C, 0x11, 0x2B, 0x6E, 0x4F, 0x8D, 0x0A, 0x57}};

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

void pendingCallback(AcDbEntity*, IKrEntity*) {
    print(L"The carrier's pending callback ran.");
}

AcDbObjectId appendToModelSpace(AcDbEntity* entity) {
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (!database || acdbOpenObject(space, database->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        return id;
    }
    if (space->appendAcDbEntity(id, entity) == Acad::eOk)
        entity->close();
    else
        delete entity;
    space->close();
    return id;
}

void lowLevelGateCommand(void*) {
    IKrObject* created = nullptr;
    if (!gpKrObjManager || gpKrObjManager->CreateObject(&created, IID_IKrLowLevelGate, nullptr) != S_OK ||
        !created) {
        print(L"The low-level gate is not available.");
        return;
    }
    MComQIPtr<IKrLowLevelGate> gate(created);
    created->Release();
    if (!gate)
        return;
    AcCmColor red;
    red.setColorIndex(1);
    AcCmColor back;
    gate->colorToAcCmColor(&back, 0x0000FF00);
    KrsStringW text;
    text.Format(L"Red is 0x%08X; 0x0000FF00 is colour index %d; 0.50 mm is %d; the arrow _DOT is %d.",
                gate->colorFromAcCmColor(red), back.colorIndex(), gate->lineWeightFromAcad(AcDb::kLnWt050),
                gate->arrowIndexOfName(L"_DOT"));
    print(text);

    IKrObject* object = nullptr;
    gpKrObjManager->CreateObject(&object, kSampleObjectType, nullptr);
    AcDbEntity* carrier = gate->createNativeCarrier(kSampleObjectType, object, nullptr, pendingCallback, 0);
    if (!carrier) {
        print(L"No carrier was made.");
        if (object)
            object->Release();
        return;
    }
    text.Format(L"Carrier of class %s.", carrier->isA()->name());
    print(text);
    IKrObject* hosted = gate->getHostedObject(carrier);
    print(hosted && object && hosted == object ? L"It carries the sample object."
                                               : L"It carries no object of the sample.");
    if (hosted)
        hosted->Release();
    if (object)
        object->Release();
    const AcDbObjectId id = appendToModelSpace(carrier);
    krsWorkID workId;
    gate->getWorkIdOf(&workId, id);
    print(workId.isNull() ? L"The carrier has no work id." : L"The carrier has a work id.");
    for (int run = 1; run <= 2; ++run) {
        text.Format(L"Pending callback, run %d: %s.", run,
                    static_cast<const wchar_t*>(resultText(gate->runPendingCallback(id))));
        print(text);
    }
}

krsCmd gLowLevelGateCommand(lowLevelGateCommand, L"LOWLEVEL");

} // namespace

void registerLowLevelGateCommand(IKrContext* context) {
    context->RegisterCommand(&gLowLevelGateCommand);
}
