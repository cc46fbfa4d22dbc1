// KrGeomPartState: the drawing state of one part of an object's geometry (a plain 40-byte value:
// zero-filled arrays of it are valid, copies are bitwise). KrGeomPartStateArray is the list of them.
#pragma once

#include "krstempl/KrsArray.h"

#include <cstdint>
#include <type_traits>

struct KrGeomPartState {
    int32_t part = 0;
    uint32_t color = 0;
    int32_t lineWeight = 0;
    int32_t visible = 1; // 0: the part is hidden
    double hatchAngle = 0.0;
    double hatchSpacing = 0.0;
    uint32_t flags = 0;    // 0x1 colour set, 0x2 line weight set, 0x4 hatch angle set, 0x8 hatch spacing set
    uint32_t reserved = 0; // keeps the value at 40 bytes where doubles align to 4 (32-bit builds)
};
static_assert(sizeof(KrGeomPartState) == 40);
static_assert(std::is_trivially_copyable_v<KrGeomPartState>);

class KrGeomPartStateArray : public KrsArray<KrGeomPartState> {
public:
    // The index of the last entry of the part, or -1.
    int findLastById(int32_t id) const {
        for (int i = GetSize() - 1; i >= 0; --i)
            if ((*this)[i].part == id)
                return i;
        return -1;
    }
};
