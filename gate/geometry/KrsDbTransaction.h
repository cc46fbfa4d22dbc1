// KrsDbTransaction: what the gate's transaction manager keeps per host database: the map of the
// host objects opened in it (object id to object id, as 8-byte integers).
#pragma once

#include "krstempl/KrsMap.h"

#include <cstdint>

struct KrsDbTransaction {
    KrsDbTransaction() = default;
    KrsDbTransaction(const KrsDbTransaction& other) : m_objects(other.m_objects) {}
    KrsDbTransaction& operator=(const KrsDbTransaction& other) {
        m_objects = other.m_objects;
        return *this;
    }

    KrsMap<int64_t, int64_t, int64_t, int64_t> m_objects;
};
