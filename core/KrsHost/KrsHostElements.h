// Element helpers of the host's object ids, for the arrays, maps and sets keyed by them. An id is a
// value with a constructor (the null id) and nothing to destroy, compared by the host's equality,
// and hashed by its object's 64-bit handle (low word XOR high word; a null id has handle 0).
#pragma once

#include "db_ids.h"
#include "krstempl/KrsElements.h"

#include <cstdint>

namespace krs::elements {
inline uint32_t hashObjectId(const AcDbObjectId& id) {
    const uint64_t handle = id.isNull() ? 0 : id.handle().value();
    return static_cast<uint32_t>(handle) ^ static_cast<uint32_t>(handle >> 32);
}
} // namespace krs::elements

template <> inline uint32_t KrsHashKey<const AcDbObjectId&>(const AcDbObjectId& key) {
    return krs::elements::hashObjectId(key);
}
template <> inline uint32_t KrsHashKey<AcDbObjectId>(AcDbObjectId key) {
    return krs::elements::hashObjectId(key);
}
