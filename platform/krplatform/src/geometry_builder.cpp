// The platform's geometry builder: glyph geometry as plain primitives (segments, circles and arrows
// made of a shaft and two head strokes) appended to the array it is pointed at, each call recorded.
#include "platform_internal.h"

#include "IKrObjects/IKrGeometryBuilder.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace krplatform::detail {

namespace {

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

class CKrGeometryBuilder final : public IKrGeometryBuilder {
public:
    HRESULT setTarget(krsGeomEntArray* target) override {
        m_target = target;
        return S_OK;
    }
    HRESULT begin(bool solid) override {
        record(std::string("GeometryBuilder.begin(") + (solid ? "true" : "false") + ")");
        return S_OK;
    }
    HRESULT setColor(int32_t color) override {
        m_color = static_cast<uint32_t>(color) & 0xFFFFFF;
        return S_OK;
    }
    HRESULT addSegment(const KrGePoint3d& from, const KrGePoint3d& to, double, int32_t) override {
        return add(KrsEntityGeometry(KrGeLineSeg3d(from, to)));
    }
    HRESULT addArrow(const KrGePoint3d& from, const KrGePoint3d& to, int32_t arrowhead, double headSize,
                     double, int32_t style) override {
        record("GeometryBuilder.arrow(" + number(headSize) + ", " + std::to_string(style) + ")");
        HRESULT hr = add(KrsEntityGeometry(KrGeLineSeg3d(from, to)));
        const KrGeVector3d back = from - to;
        if (!arrowhead || back.isZeroLength() || headSize <= 0)
            return hr;
        // Two strokes of the head's length at 15 degrees on both sides of the shaft, in the XY plane.
        const double angle = std::atan2(back.y, back.x);
        for (double side : {-1.0, 1.0}) {
            const double a = angle + side * 0.2617993877991494;
            const KrGePoint3d end(to.x + headSize * std::cos(a), to.y + headSize * std::sin(a), to.z);
            hr = add(KrsEntityGeometry(KrGeLineSeg3d(to, end)));
        }
        return hr;
    }
    HRESULT addCircle(const KrGePoint3d& center, double radius, const KrGeVector3d& normal,
                      int32_t style) override {
        record("GeometryBuilder.circle(" + number(radius) + ", " + std::to_string(style) + ")");
        return add(KrsEntityGeometry(KrGeCircArc3d(center, normal, radius)));
    }

private:
    HRESULT add(const KrsEntityGeometry& primitive) {
        if (!m_target)
            return E_FAIL;
        m_target->Add(primitive);
        (*m_target)[m_target->GetSize() - 1].m_color = m_color;
        return S_OK;
    }

    krsGeomEntArray* m_target = nullptr;
    uint32_t m_color = 0;
};

} // namespace

HRESULT createGeometryBuilder(IKrObject** object) {
    *object = new CKrGeometryBuilder; // the platform allocator: null without memory
    return *object ? S_OK : E_OUTOFMEMORY;
}

} // namespace krplatform::detail
