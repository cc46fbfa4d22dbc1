// krsHatch: the hatch geometry record (the content of a hatch variant): the boundary loops, the
// pattern definition lines, the pattern name, the fill (background) colour word, the origin and the
// flags. The boundary holds the loops' geometries one after another; loopSizes() gives how many
// belong to each loop. Held on the heap by the variant ("KRSGeometry"); copied member by member.
// It holds variants itself, so it is declared beside the variant rather than with the types library's
// records below it.
// Besides the drawn boundary, a hatch made from (or for) a host hatch keeps its loops as platform
// polylines (closed; each with the host loop type in its user word, 0x80000 for a loop of edges),
// the associations of its loops, and its fill: a pattern (type, name, angle, scale, spacing, crossed)
// or a gradient (type, name, angle, one or two colours with their positions, tint, shift), and the
// host's hatch style.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "krsPline3d.h"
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

    // The loops as platform polylines, and their associations (one id per loop when kept).
    KrsArray<krsPline3d>& loops() { return m_loops; }
    const KrsArray<krsPline3d>& loops() const { return m_loops; }
    KrsArray<krsWorkID>& associations() { return m_associations; }
    const KrsArray<krsWorkID>& associations() const { return m_associations; }
    // The user word bit of a loop made of edges rather than of a polyline.
    static constexpr uint64_t kEdgeLoop = 0x80000;

    // Fill kinds, pattern types.
    enum { kPatternFill = 0, kGradientFill = 1 };
    enum { kUserDefined = 0, kPredefined = 1, kCustomDefined = 2 };
    int32_t& fillKind() { return m_fillKind; }
    int32_t fillKind() const { return m_fillKind; }
    int32_t& patternType() { return m_patternType; }
    int32_t patternType() const { return m_patternType; }
    double& patternAngle() { return m_patternAngle; }
    double patternAngle() const { return m_patternAngle; }
    double& patternScale() { return m_patternScale; }
    double patternScale() const { return m_patternScale; }
    double& patternSpace() { return m_patternSpace; }
    double patternSpace() const { return m_patternSpace; }
    bool& patternDouble() { return m_patternDouble; }
    bool patternDouble() const { return m_patternDouble; }
    int32_t& hatchStyle() { return m_hatchStyle; }
    int32_t hatchStyle() const { return m_hatchStyle; }
    bool& associative() { return m_associative; }
    bool associative() const { return m_associative; }
    int32_t& gradientType() { return m_gradientType; }
    int32_t gradientType() const { return m_gradientType; }
    KrsStringW& gradientName() { return m_gradientName; }
    const KrsStringW& gradientName() const { return m_gradientName; }
    double& gradientAngle() { return m_gradientAngle; }
    double gradientAngle() const { return m_gradientAngle; }
    bool& oneColorGradient() { return m_oneColor; }
    bool oneColorGradient() const { return m_oneColor; }
    // Colour i (0 or 1) of a gradient, a platform colour word, and its position.
    uint32_t& gradientColor(int i) { return m_gradientColors[i & 1]; }
    uint32_t gradientColor(int i) const { return m_gradientColors[i & 1]; }
    float& gradientValue(int i) { return m_gradientValues[i & 1]; }
    float gradientValue(int i) const { return m_gradientValues[i & 1]; }
    double& shadeTint() { return m_shadeTint; }
    double shadeTint() const { return m_shadeTint; }
    double& gradientShift() { return m_gradientShift; }
    double gradientShift() const { return m_gradientShift; }

    void transformBy(const krsMatrix& m) {
        for (int i = 0; i < m_boundary.GetSize(); ++i)
            m_boundary[i].transformBy(m);
        for (int i = 0; i < m_loops.GetSize(); ++i)
            m_loops[i].transformBy(m);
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
    KrsArray<krsPline3d> m_loops;
    KrsArray<krsWorkID> m_associations;
    int32_t m_fillKind = kPatternFill;
    int32_t m_patternType = kPredefined;
    double m_patternAngle = 0.0, m_patternScale = 1.0, m_patternSpace = 1.0;
    bool m_patternDouble = false;
    int32_t m_hatchStyle = 0;
    bool m_associative = false;
    int32_t m_gradientType = 0;
    KrsStringW m_gradientName;
    double m_gradientAngle = 0.0;
    bool m_oneColor = false;
    uint32_t m_gradientColors[2] = {0, 0};
    float m_gradientValues[2] = {0.0f, 0.0f};
    double m_shadeTint = 0.0, m_gradientShift = 0.0;
};
