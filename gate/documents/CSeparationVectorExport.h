// The callback sink the vectorizer module ("ScanVecGate") calls for every element it finds in a
// picture: lines, arcs, circles and texts become platform geometry in the target array. The module is
// outside; the sink's table order and the meaning of the arguments used are its contract.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"

#include <cstdint>

// The vectorizer's reference-counted base: add a reference, release, query by run-time type (the
// interface's name).
struct IVQUnknown {
    virtual int addRef() = 0;
    virtual int release() = 0;
    virtual int queryType(const char* type, void** out) = 0;

protected:
    ~IVQUnknown() = default;
};

// Points are pairs of doubles in pixel space placed at z 0; widths come in hundredths; the last
// argument is the element's colour word. Slots 3 to 5, 7, 10, 11 and 13 to 17 are not used here.
struct ISeparationVectorExport : IVQUnknown {
    virtual int reserved3() = 0;
    virtual int reserved4() = 0;
    virtual int reserved5() = 0;
    virtual int line(double x1, double y1, double x2, double y2, int32_t width, int32_t a, int32_t b,
                     uint32_t color) = 0;
    virtual int reserved7() = 0;
    virtual int arc(double cx, double cy, double radius, double sx, double sy, double ex, double ey,
                    int32_t width, int32_t a, int32_t b, uint32_t color) = 0;
    virtual int circle(double cx, double cy, double radius, int32_t width, int32_t a, int32_t b,
                       uint32_t color) = 0;
    virtual int reserved10() = 0;
    virtual int reserved11() = 0;
    virtual int text(double x, double y, float size, double angle, const char* text, int32_t a, int32_t b,
                     uint32_t color) = 0;
    virtual int reserved13() = 0;
    virtual int reserved14() = 0;
    virtual int reserved15() = 0;
    virtual int reserved16() = 0;
    virtual int reserved17() = 0;

protected:
    ~ISeparationVectorExport() = default;
};

// The gate's sink: appends to the target array (nothing without one).
class CSeparationVectorExport final : public ISeparationVectorExport {
public:
    explicit CSeparationVectorExport(KrsArray<KrsEntityGeometry>* target) : m_pTarget(target) {}

    int addRef() override { return 1; }
    int release() override { return 1; }
    int queryType(const char* type, void** out) override;
    int reserved3() override { return 1; }
    int reserved4() override { return 1; }
    int reserved5() override { return 1; }
    int line(double x1, double y1, double x2, double y2, int32_t width, int32_t a, int32_t b,
             uint32_t color) override;
    int reserved7() override { return 0; }
    int arc(double cx, double cy, double radius, double sx, double sy, double ex, double ey, int32_t width,
            int32_t a, int32_t b, uint32_t color) override;
    int circle(double cx, double cy, double radius, int32_t width, int32_t a, int32_t b,
               uint32_t color) override;
    int reserved10() override { return 1; }
    int reserved11() override { return 0; }
    int text(double x, double y, float size, double angle, const char* text, int32_t a, int32_t b,
             uint32_t color) override;
    int reserved13() override { return 1; }
    int reserved14() override { return 1; }
    int reserved15() override { return 1; }
    int reserved16() override { return 1; }
    int reserved17() override { return 0; }

private:
    int add(KrsEntityGeometry& geometry, uint32_t color, int32_t width, bool withWidth);
    KrsArray<KrsEntityGeometry>* m_pTarget;
};

// The name of the vectorizer's entry point as a 32-bit build decorates it: RunVectorizer(image id by
// reference, sink, option text) -> int, standard calling convention.
inline constexpr const char* KRS_RUN_VECTORIZER_EXPORT =
    "?RunVectorizer@@YGHAAVAcDbObjectId@@PAVISeparationVectorExport@@PBD@Z";
