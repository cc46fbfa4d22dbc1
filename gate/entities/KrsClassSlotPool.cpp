// The class slot pool and the map of platform types to slots.
#include "entities/KrsClassSlotPool.h"

#include <array>
#include <utility>

namespace {

// The entity a slot builds: a krsDbObject reporting the slot's class. The entity host builds it;
// until the entity exists a slot builds nothing (and no slot is bound yet either).
AcRxObject* createForSlot(int) {
    return nullptr;
}

template <int N> AcRxObject* slotConstructor() {
    return createForSlot(N);
}

template <size_t... N>
constexpr std::array<KrsSlotConstructor, sizeof...(N)> makeSlots(std::index_sequence<N...>) {
    return {&slotConstructor<static_cast<int>(N)>...};
}

constexpr auto kSlots = makeSlots(std::make_index_sequence<KRS_CLASS_SLOT_COUNT>{});

} // namespace

KrsObjectConstructors gAcObjectConstructors;

KrsClassSlotPool::KrsClassSlotPool() {
    m_slots.reserve(kSlots.size());
    for (size_t i = 0; i < kSlots.size(); ++i)
        m_slots.push_back({static_cast<int>(i), kSlots[i], nullptr});
}

bool KrsClassSlotPool::SetAt(KrsSlotConstructor slot, AcRxClass* cls) {
    for (Slot& entry : m_slots)
        if (entry.constructor == slot) {
            entry.cls = cls;
            return true;
        }
    return false;
}

AcRxClass* KrsClassSlotPool::classOf(KrsSlotConstructor slot) const {
    for (const Slot& entry : m_slots)
        if (entry.constructor == slot)
            return entry.cls;
    return nullptr;
}

bool KrsObjectConstructors::Exist(REFGUID type) const {
    return Lookup(type) != nullptr;
}

void KrsObjectConstructors::SetAt(REFGUID type, KrsSlotConstructor slot) {
    for (Entry& entry : m_types)
        if (entry.type == type) {
            entry.slot = slot;
            return;
        }
    m_types.push_back({type, slot});
}

KrsSlotConstructor KrsObjectConstructors::Lookup(REFGUID type) const {
    for (const Entry& entry : m_types)
        if (entry.type == type)
            return entry.slot;
    return nullptr;
}

void krsUnregisterRuntimeClasses() {
    KrsClassSlotPool& pool = gAcObjectConstructors.slotList();
    for (const KrsClassSlotPool::Slot& slot : pool.slots())
        if (slot.cls) {
            deleteAcRxClass(slot.cls);
            pool.SetAt(slot.constructor, nullptr);
        }
    gAcObjectConstructors.RemoveAll();
}
