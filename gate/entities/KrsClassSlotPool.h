// The class slot pool: a fixed pool of 768 pseudo-constructors (slots), each a distinct function, and
// the map of the host class each slot is bound to. The host creates an object of a class through a
// function without arguments; each slot finds the class to build by its own address. Binding a slot
// to a class made for a platform type is the native gate's (its class registration); the entity host
// builds the slot's entities. At unload every bound class is deleted and every slot freed.
#pragma once

#include "host_api.h"

#include "windows.h"

#include <vector>

constexpr int KRS_CLASS_SLOT_COUNT = 768;

using KrsSlotConstructor = AcRxObject* (*)();

// The slot list: entries in a fixed order, each a constructor and its class or null (free).
class KrsClassSlotPool {
public:
    struct Slot {
        int position;
        KrsSlotConstructor constructor;
        AcRxClass* cls; // null: free
    };
    KrsClassSlotPool();
    // The entries from the first on.
    const std::vector<Slot>& slots() const { return m_slots; }
    // Stores the class under the slot (null frees it); false for a constructor that is no slot.
    bool SetAt(KrsSlotConstructor slot, AcRxClass* cls);
    // The class of a slot, or null.
    AcRxClass* classOf(KrsSlotConstructor slot) const;

private:
    std::vector<Slot> m_slots;
};

// The map from a platform type to the slot that builds its host entities, with the slot list.
class KrsObjectConstructors {
public:
    bool Exist(REFGUID type) const;
    void SetAt(REFGUID type, KrsSlotConstructor slot);
    // The slot of a type, or null.
    KrsSlotConstructor Lookup(REFGUID type) const;
    void RemoveAll() { m_types.clear(); }
    KrsClassSlotPool& slotList() { return m_pool; }

private:
    struct Entry {
        GUID type;
        KrsSlotConstructor slot;
    };
    std::vector<Entry> m_types;
    KrsClassSlotPool m_pool;
};

extern KrsObjectConstructors gAcObjectConstructors;

// At unload: deletes every class bound to a slot, frees the slots and forgets the types' slots.
void krsUnregisterRuntimeClasses();
