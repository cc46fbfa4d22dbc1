// krsHatch: the hatch geometry record (the content of a hatch variant): the boundary loops, the
// pattern definition lines, the pattern name, the fill (background) colour word, the origin and the
// flags. The boundary holds the loops' geometries one after another; loopSizes() gives how many
// belong to each loop. Held on the heap by the variant ("KRSGeometry"); copied member by member.
// It holds variants itself, so it is declared beside the variant rather than with the types library's
// records below it.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrGeL.h"
#include "krsGeomAllocTags.h"
#include "krsMatrix.h"
#include "krstempl/KrsString.h"

#include <cstdint>

// One line family of a hatch pattern: direction angle, a point on the first line, the offset to the
// next line, and the dash lengths (positive drawn, negative gap, 0 a dot; none: continuous).
struct krsHatchPatternLine {
    double angle = 0.0;
    KrGePoint3d base;
    KrGeVector3d offset;
    KrsArray<double> dashes;
};

class krsHatch {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsHatch)

    // The fill colour word of a hatch without background fill.
    static constexpr uint32_t kNoFill = 0xFA000000u;

    // Appends one loop of boundary geometries.
    void addLoop(const krsGeomEntArray& loop) {
        for (int i = 0; i < loop.GetSize(); ++i)
            m_boundary.Add(loop[i]);
        m_loopSizes.Add(loop.GetSize());
    }
    int numLoops() const { return m_loopSizes.GetSize(); }

    krsGeomEntArray& boundary() { return m_boundary; }
    const krsGeomEntArray& boundary() const { return m_boundary; }
    KrsArray<int>& loopSizes() { return m_loopSizes; }
    const KrsArray<int>& loopSizes() const { return m_loopSizes; }
    KrsArray<krsHatchPatternLine>& patternLines() { return m_patternLines; }
    const KrsArray<krsHatchPatternLine>& patternLines() const { return m_patternLines; }
    KrsStringW& patternName() { return m_patternName; }
    const KrsStringW& patternName() const { return m_patternName; }
    uint32_t& fillColor() { return m_fillColor; }
    uint32_t fillColor() const { return m_fillColor; }
    KrGePoint3d& origin() { return m_origin; }
    const KrGePoint3d& origin() const { return m_origin; }
    uint32_t& flags() { return m_flags; }
    uint32_t flags() const { return m_flags; }

    void transformBy(const krsMatrix& m) {
        for (int i = 0; i < m_boundary.GetSize(); ++i)
            m_boundary[i].transformBy(m);
        m_origin.transformBy(m);
    }

private:
    krsGeomEntArray m_boundary;
    KrsArray<int> m_loopSizes;
    KrsArray<krsHatchPatternLine> m_patternLines;
    KrsStringW m_patternName;
    uint32_t m_fillColor = kNoFill;
    KrGePoint3d m_origin;
    uint32_t m_flags = 0;
};
