// KrJointPlacement: where a joint sits between two objects (two pairs of work ids, a point, a
// direction, a parameter, a side and two part indexes).
#pragma once

#include "KrGeL.h"
#include "krsWorkID.h"

#include <cstdint>

struct KrJointPlacement {
    KrJointPlacement() = default;
    KrJointPlacement(const KrJointPlacement& other) { *this = other; }
    KrJointPlacement& operator=(const KrJointPlacement& other) = default;

    krsWorkID m_firstId;
    krsWorkID m_secondId;
    KrGePoint3d m_point;
    KrGeVector3d m_direction;
    double m_dParameter = -1.0;
    uint8_t m_nSide = 0;
    int32_t m_nFirstPart = -1;
    int32_t m_nSecondPart = -1;
    krsWorkID m_firstOwnerId;
    krsWorkID m_secondOwnerId;
};
