// The class of a DXF DIMENSION: its subclass says which kind it is.
#include "files/dxf_text.h"

namespace cadhost::db::dxf {

const wchar_t* dimensionClassOf(const std::vector<Item>& groups) {
    static const struct {
        const wchar_t* subclass;
        const wchar_t* cls;
    } kKinds[] = {
        {L"AcDbRotatedDimension", L"AcDbRotatedDimension"},
        {L"AcDbRadialDimension", L"AcDbRadialDimension"},
        {L"AcDbDiametricDimension", L"AcDbDiametricDimension"},
        {L"AcDb2LineAngularDimension", L"AcDb2LineAngularDimension"},
        {L"AcDb3PointAngularDimension", L"AcDb3PointAngularDimension"},
        {L"AcDbOrdinateDimension", L"AcDbOrdinateDimension"},
    };
    bool aligned = false;
    int kind = -1;
    bool inDimension = false;
    for (const Item& g : groups) {
        if (g.code == AcDb::kDxfSubclass) {
            inDimension = g.text == L"AcDbDimension";
            aligned = aligned || g.text == L"AcDbAlignedDimension";
            for (const auto& k : kKinds)
                if (g.text == k.subclass)
                    return k.cls;
        } else if (g.code == 70 && inDimension) {
            kind = static_cast<int>(g.integer & 15);
        }
    }
    // A linear dimension without its second subclass: its kind tells rotated from aligned.
    if (aligned)
        return kind == 0 ? L"AcDbRotatedDimension" : L"AcDbAlignedDimension";
    return nullptr;
}

} // namespace cadhost::db::dxf
