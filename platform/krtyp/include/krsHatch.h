// krsHatch: the hatch geometry record (the content of a hatch variant): pattern, fill and the
// boundary loops. The boundary holds the loops' geometries one after another; loopSizes() gives how
// many belong to each loop. Held on the heap by the variant ("KRSGeometry").
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrGeL.h"
#include "krsGeomAllocTags.h"
#include "krstempl/KrsString.h"

#include <cstdint>

class krsHatch {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsHatch)

    enum FillKind : int32_t { kPattern = 0, kSolid = 1 };

    // Appends one loop of boundary geometries.
    void addLoop(const krsGeomEntArray& loop) {
        for (int i = 0; i < loop.GetSize(); ++i)
            m_boundary.Add(loop[i]);
        m_loopSizes.Add(loop.GetSize());
    }
    int numLoops() const { return m_loopSizes.GetSize(); }

    KrsStringW& patternName() { return m_patternName; }
    const KrsStringW& patternName() const { return m_patternName; }
    double& patternScale() { return m_patternScale; }
    double patternScale() const { return m_patternScale; }
    double& patternAngle() { return m_patternAngle; }
    double patternAngle() const { return m_patternAngle; }
    int32_t& fillKind() { return m_fillKind; }
    int32_t fillKind() const { return m_fillKind; }
    KrGeVector3d& normal() { return m_normal; }
    const KrGeVector3d& normal() const { return m_normal; }
    krsGeomEntArray& boundary() { return m_boundary; }
    const krsGeomEntArray& boundary() const { return m_boundary; }
    KrsArray<int>& loopSizes() { return m_loopSizes; }
    const KrsArray<int>& loopSizes() const { return m_loopSizes; }

private:
    KrsStringW m_patternName;
    double m_patternScale = 1.0;
    double m_patternAngle = 0.0;
    int32_t m_fillKind = kPattern;
    KrGeVector3d m_normal = KrGeVector3d::kZAxis;
    krsGeomEntArray m_boundary;
    KrsArray<int> m_loopSizes;
};
