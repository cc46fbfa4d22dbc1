// krsRepeatedShape: one shape drawn at several placements (the content of a repeated-shape variant).
// Held on the heap by the variant; its class operators use "KRSGeometry" line 2438.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrGeL.h"
#include "krsGeomAllocTags.h"

class krsRepeatedShape {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsRepeatedShape)

    krsGeomEntArray& shape() { return m_shape; }
    const krsGeomEntArray& shape() const { return m_shape; }
    KrsArray<KrGeMatrix3d>& placements() { return m_placements; }
    const KrsArray<KrGeMatrix3d>& placements() const { return m_placements; }

private:
    krsGeomEntArray m_shape;
    KrsArray<KrGeMatrix3d> m_placements;
};
