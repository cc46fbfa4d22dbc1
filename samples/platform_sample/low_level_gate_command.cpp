// LOWLEVEL (low_level_gate_command.h).
#include "low_level_gate_command.h"

#include "result_text.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "KrsHost/IKrLowLevelGate.h"

namespace {

// The sample's shape type (geometry_shape_entity.cpp): a platform entity with a host class of its own.
constexpr GUID kShapeType{0x6D3F2A91, 0x58C4, 0x4B7E, {0x9A, 0x12, 0x3C, 0x5E, 0x7F, 0x90, 0xB1, 0xD4}};

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

// Handed to createNativeCarrier below; it ignores both arguments, so its printed line only shows
// which of the two runs reached it.
void pendingCallback(AcDbEntity*, IKrEntity*) {
    print(L"The carrier's pending callback ran.");
}

// The entity appended to the working drawing's model space (deleted when it cannot be).
AcDbObjectId appendToModelSpace(AcDbEntity* entity) {
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    AcAxDocLock lock(database);
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    // Without a working database the status becomes eNoDatabase, so the entity takes the same
    // deletion path as after a failed open or append.
    Acad::ErrorStatus status =
        database ? acdbOpenObject(space, database->modelSpaceId(), AcDb::kForWrite) : Acad::eNoDatabase;
    if (status == Acad::eOk) {
        status = space->appendAcDbEntity(id, entity);
        space->close();
    }
    // A successful append gives the entity to the database, so it is only closed here; otherwise
    // it still belongs to this function and is deleted. Either way the caller must not use its
    // pointer afterwards, only the returned id, which stays null when the space could not be
    // opened.
    if (status == Acad::eOk) {
        entity->close();
    } else {
        delete entity;
        KrsStringW text;
        text.Format(L"The carrier cannot be added (status %d).", static_cast<int>(status));
        print(text);
    }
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
    // The smart pointer took its own reference through the interface query, so the one from
    // CreateObject is dropped here, also when the query failed and gate is null.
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

    // The result is not checked: object stays null if no shape is made, the carrier is requested
    // all the same, and the null is reported further down.
    IKrObject* object = nullptr;
    gpKrObjManager->CreateObject(&object, kShapeType, nullptr);
    AcDbEntity* carrier = gate->createNativeCarrier(kShapeType, object, nullptr, pendingCallback, 0);
    if (!carrier) {
        print(L"No carrier was made.");
        if (object)
            object->Release();
        return;
    }
    text.Format(L"Carrier of class %s.", carrier->isA()->name());
    print(text);
    IKrObject* hosted = gate->getHostedObject(carrier);
    if (!object)
        print(L"The platform made no shape.");
    else
        print(hosted == object ? L"It carries the sample's shape." : L"It carries another object.");
    // The pointers are compared before this point because both references are given up here.
    if (hosted)
        hosted->Release();
    if (object)
        object->Release();
    const AcDbObjectId id = appendToModelSpace(carrier);
    krsWorkID workId;
    gate->getWorkIdOf(&workId, id);
    print(workId.isNull() ? L"The carrier has no work id." : L"The carrier has a work id.");
    // Both runs use the same id, so the second result shows what the gate answers once the
    // callback has already been asked for.
    for (int run = 1; run <= 2; ++run) {
        text.Format(L"Pending callback, run %d: %s.", run,
                    static_cast<const wchar_t*>(resultText(gate->runPendingCallback(id))));
        print(text);
    }
}

krsCmd gLowLevelGateCommand(lowLevelGateCommand, L"LOWLEVEL");

} // namespace

// The context must not be null. The descriptor is passed by address, hence its static storage.
void registerLowLevelGateCommand(IKrContext* context) {
    context->RegisterCommand(&gLowLevelGateCommand);
}
