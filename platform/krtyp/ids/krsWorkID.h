// krsWorkID: the platform's identity of an object or a document, a GUID and a sub-index
// (-1: the whole object). The null work id has the null GUID.
#pragma once

#include "krcore_abi.h"
#include "windows.h"

#include <cstddef>
#include <cstdint>

struct krsWorkID {
    GUID guid{};
    int32_t subIndex = -1;

    constexpr krsWorkID() = default;
    constexpr krsWorkID(const GUID& g, int32_t sub = -1) : guid(g), subIndex(sub) {}

    bool isNull() const { return guid == GUID{}; }
    void clear() { *this = krsWorkID(); }
    operator GUID() const { return guid; }

    friend bool operator==(const krsWorkID& a, const krsWorkID& b) {
        return a.guid == b.guid && a.subIndex == b.subIndex;
    }
    friend bool operator!=(const krsWorkID& a, const krsWorkID& b) { return !(a == b); }
};

// The core library copies and destroys work ids in containers with this layout.
static_assert(sizeof(krsWorkID) == sizeof(krcore_abi::WorkIdLayout));
static_assert(sizeof(krsWorkID) == 20);
static_assert(offsetof(krsWorkID, guid) == offsetof(krcore_abi::WorkIdLayout, guid));
static_assert(offsetof(krsWorkID, subIndex) == offsetof(krcore_abi::WorkIdLayout, subIndex));
