// The class slot pool and the map of platform types to slots.
#include "entities/KrsClassSlotPool.h"

#include "entities/krsDbObject.h"
#include "KRSTypes/KrsFailure.h"

#include <array>
#include <new>
#include <utility>

namespace {

// The source name and first line of the slots' assertion reports (slot n reports line 33 + n).
constexpr const char* kSlotSource = "krsBaseObject";
constexpr int kFirstSlotLine = 33;

// What every slot does: a new entity with the class bound to the slot (`self`), reported when the
// slot is free and assertions are on.
AcRxObject* createForSlot(KrsSlotConstructor self, int n) {
    auto* entity = new (std::nothrow) krsDbObject;
    if (!entity)
        return nullptr;
    AcRxClass* cls = nullptr;
    if (gKrsClassSlots.Lookup(self, cls))
        entity->m_pClass = cls;
    if (krsAssertionsOn() && !entity->m_pClass)
        krsAssertionFailed("(pObj->m_pClass)", kSlotSource, kFirstSlotLine + n);
    return static_cast<AcDbObject*>(entity);
}

template <int N> AcRxObject* slotConstructor() {
    return createForSlot(&slotConstructor<N>, N);
}

template <size_t... N>
constexpr std::array<KrsSlotConstructor, sizeof...(N)> makeSlots(std::index_sequence<N...>) {
    return {&slotConstructor<static_cast<int>(N) + 1>...};
}

constexpr auto kSlots = makeSlots(std::make_index_sequence<KRS_CLASS_SLOT_COUNT>{});

} // namespace

// Built at load in this order: the slot map, the type map, then every slot entered free in slot
// order. At unload the type map goes first, then the slot map (no class is deleted then).
KrsSlotMap gKrsClassSlots(10, true);
KrsTypeSlotMap gAcObjectConstructors(10, true);

namespace {

struct KrsSlotRegistrar {
    KrsSlotRegistrar() {
        for (KrsSlotConstructor slot : kSlots)
            gKrsClassSlots.SetAt(slot, nullptr);
    }
} gSlotRegistrar;

} // namespace

KrsSlotConstructor krsClassSlot(int n) {
    return n >= 1 && n <= KRS_CLASS_SLOT_COUNT ? kSlots[static_cast<size_t>(n - 1)] : nullptr;
}

namespace {

// Walks the slot map in its own order, handing each slot and its class (by reference: a change is
// made in place, so the map is not reordered); the slot at which `visit` answers true, or null.
template <class Visit> KrsSlotConstructor walkSlots(Visit visit) {
    KRS_POSITION position = gKrsClassSlots.GetStartPosition();
    while (position) {
        KrsSlotConstructor* slot = nullptr;
        AcRxClass** cls = nullptr;
        gKrsClassSlots.GetNextAssoc(position, slot, cls);
        if (visit(*slot, *cls))
            return *slot;
    }
    return nullptr;
}

} // namespace

int krsFreeClassSlots() {
    int free = 0;
    walkSlots([&](KrsSlotConstructor, AcRxClass*& cls) {
        free += cls ? 0 : 1;
        return false;
    });
    return free;
}

KrsSlotConstructor krsFirstFreeClassSlot() {
    return walkSlots([](KrsSlotConstructor, AcRxClass*& cls) { return cls == nullptr; });
}

bool krsBindClassSlot(KrsSlotConstructor slot, AcRxClass* cls) {
    AcRxClass** bound = slot ? gKrsClassSlots.PLookup(slot) : nullptr;
    if (!cls || !bound || *bound)
        return false;
    *bound = cls;
    return true;
}

bool krsTypeOfClass(const AcRxClass* cls, GUID& type) {
    if (!cls)
        return false;
    KRS_POSITION position = gAcObjectConstructors.GetStartPosition();
    while (position) {
        GUID* registered = nullptr;
        KrsSlotConstructor* slot = nullptr;
        gAcObjectConstructors.GetNextAssoc(position, registered, slot);
        AcRxClass* bound = nullptr;
        if (gKrsClassSlots.Lookup(*slot, bound) && bound == cls) {
            type = *registered;
            return true;
        }
    }
    return false;
}

krsDbObject* krsCreateDbObjectByType(REFGUID type) {
    KrsSlotConstructor slot = nullptr;
    if (gAcObjectConstructors.Lookup(type, slot) && slot)
        return static_cast<krsDbObject*>(static_cast<AcDbObject*>(slot()));
    return new (std::nothrow) krsDbObject;
}

void krsUnregisterDbObjectClasses() {
    walkSlots([](KrsSlotConstructor, AcRxClass*& cls) {
        if (cls) {
            deleteAcRxClass(cls);
            cls = nullptr; // in place: the walk neither skips nor repeats a slot
        }
        return false;
    });
    gAcObjectConstructors.RemoveAll();
}
