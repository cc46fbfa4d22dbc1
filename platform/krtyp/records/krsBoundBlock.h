// _krsBoundBlock: an oriented bounding block: a validity flag, the points it was built from, an
// orthogonality flag, the base corner and the three edge vectors. Allocated on the heap through its
// class operators ("KRSGeometry" line 406).
#pragma once

#include "KRSTypes/KrsMem.h"
#include "KrGeL.h"
#include "krstempl/KrsArray.h"

struct _krsBoundBlock {
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::alloc_tags::krsBoundBlock)

    _krsBoundBlock() = default;
    // Flag, points (an empty array first, then the array's assignment), flag, base, axes.
    _krsBoundBlock(const _krsBoundBlock& other)
        : m_bValid(other.m_bValid), m_points(), m_bOrtho(other.m_bOrtho), m_base(other.m_base),
          m_axisX(other.m_axisX), m_axisY(other.m_axisY), m_axisZ(other.m_axisZ) {
        m_points = other.m_points;
    }
    _krsBoundBlock& operator=(const _krsBoundBlock& other) {
        if (this != &other) {
            m_bValid = other.m_bValid;
            m_points = other.m_points;
            m_bOrtho = other.m_bOrtho;
            m_base = other.m_base;
            m_axisX = other.m_axisX;
            m_axisY = other.m_axisY;
            m_axisZ = other.m_axisZ;
        }
        return *this;
    }

    bool m_bValid = false;
    KrsArray<KrGePoint3d> m_points;
    bool m_bOrtho = false;
    KrGePoint3d m_base;
    KrGeVector3d m_axisX;
    KrGeVector3d m_axisY;
    KrGeVector3d m_axisZ;
};
