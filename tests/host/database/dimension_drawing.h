// A drawing with a dimension of every kind, each measuring a known value: the dimension tests and the
// independent reader's check read it.
#pragma once

#include "drawing_builder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace krs::test {

struct DimensionCase {
    const char* name;
    const wchar_t* className;
    const char* dxfType; // the DXF type the independent reader sees
    std::function<AcDbDimension*()> make;
    double measurement;  // radians for the angles
    const wchar_t* text; // the text the block shows
};

inline std::vector<DimensionCase> dimensionCases() {
    using P = AcGePoint3d;
    constexpr double pi = 3.14159265358979323846;
    return {
        {"rotated", L"AcDbRotatedDimension", "DIMENSION",
         [] { return new AcDbRotatedDimension(0, P(0, 0, 0), P(10, 3, 0), P(5, 8, 0)); }, 10, L"10.0000"},
        {"aligned", L"AcDbAlignedDimension", "DIMENSION",
         [] { return new AcDbAlignedDimension(P(0, 0, 0), P(3, 4, 0), P(-2, 4, 0)); }, 5, L"5.0000"},
        {"radial", L"AcDbRadialDimension", "DIMENSION",
         [] { return new AcDbRadialDimension(P(20, 0, 0), P(24, 3, 0), 2); }, 5, L"R5.0000"},
        {"radial_large", L"AcDbRadialDimensionLarge", "LARGE_RADIAL_DIMENSION",
         [] {
             return new AcDbRadialDimensionLarge(P(40, 0, 0), P(40, 12, 0), P(45, 5, 0), P(43, 8, 0), pi / 4);
         },
         12, L"R12.0000"},
        {"diametric", L"AcDbDiametricDimension", "DIMENSION",
         [] { return new AcDbDiametricDimension(P(30, 2, 0), P(30, -2, 0), 1); }, 4, L"%%c4.0000"},
        {"two_line_angular", L"AcDb2LineAngularDimension", "DIMENSION",
         [] {
             return new AcDb2LineAngularDimension(P(0, 20, 0), P(10, 20, 0), P(0, 20, 0), P(10, 30, 0),
                                                  P(8, 23, 0));
         },
         pi / 4, L"45%%d"},
        {"three_point_angular", L"AcDb3PointAngularDimension", "DIMENSION",
         [] {
             return new AcDb3PointAngularDimension(P(20, 20, 0), P(25, 20, 0), P(20, 25, 0), P(24, 24, 0));
         },
         pi / 2, L"90%%d"},
        {"ordinate", L"AcDbOrdinateDimension", "DIMENSION",
         [] { return new AcDbOrdinateDimension(true, P(7, 2, 0), P(7, -5, 0)); }, 7, L"7.0000"},
        {"arc", L"AcDbArcDimension", "ARC_DIMENSION",
         [] { return new AcDbArcDimension(P(50, 20, 0), P(52, 20, 0), P(50, 22, 0), P(53, 23, 0)); }, pi,
         L"\\U+23123.1416"},
    };
}

// Appends one dimension of every kind to model space; their ids in the order of dimensionCases().
inline std::vector<AcDbObjectId> buildDimensionDrawing(AcDbDatabase* db) {
    std::vector<AcDbObjectId> ids;
    for (const DimensionCase& c : dimensionCases())
        ids.push_back(appendTo(db->modelSpaceId(), c.make()));
    return ids;
}

} // namespace krs::test
