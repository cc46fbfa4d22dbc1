// The class slot pool: a fixed pool of 768 pseudo-constructors (slots), each a distinct function, and
// the map of the host class each slot is bound to. The host creates an object of a class through a
// function without arguments; each slot finds the class to build by its own address and builds a
// krsDbObject that reports that class. Binding a slot to a class made for a platform type is the
// native gate's (its class registration); at unload every bound class is deleted and every slot freed.
//
// The map never gains or loses an entry after load; only values change, and they change in place
// (through the value's address), so a walk of the map that frees or binds slots visits each slot once.
#pragma once

#include "krstempl/KrsMap.h"
#include "host_api.h"

#include "windows.h"

class krsDbObject;

constexpr int KRS_CLASS_SLOT_COUNT = 768;

// A slot: builds a krsDbObject (the host's pseudo-constructor type answers it as an AcRxObject).
using KrsSlotConstructor = AcRxObject* (*)();
// Slot address -> bound class (null: free).
using KrsSlotMap = KrsMap<KrsSlotConstructor, KrsSlotConstructor, AcRxClass*, AcRxClass*>;
// Platform type -> the slot that builds its host entities.
using KrsTypeSlotMap = KrsMap<GUID, const GUID&, KrsSlotConstructor, KrsSlotConstructor>;

extern KrsSlotMap gKrsClassSlots;
extern KrsTypeSlotMap gAcObjectConstructors;

// Slot n (1..768) in the order of definition, or null out of range.
KrsSlotConstructor krsClassSlot(int n);
// The number of slots that hold no class.
int krsFreeClassSlots();
// The first free slot in the map's walk (bucket order, not slot order), or null when all are bound.
KrsSlotConstructor krsFirstFreeClassSlot();
// Stores `cls` under a free slot, in place: false (nothing changes) for a null class, a slot that is
// bound already or a function that is no slot.
bool krsBindClassSlot(KrsSlotConstructor slot, AcRxClass* cls);

// The platform type whose slot builds entities of the class; false for a class of no registered type.
bool krsTypeOfClass(const AcRxClass* cls, GUID& type);

// The host entity for a platform type: through the type's slot when it has one, else a plain
// krsDbObject; null without memory. Not in a database, no platform object yet.
krsDbObject* krsCreateDbObjectByType(REFGUID type);
// At unload: deletes every class bound to a slot, frees the slots and forgets the types' slots.
void krsUnregisterDbObjectClasses();
