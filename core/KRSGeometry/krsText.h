// krsText: the text geometry record (the content of a text variant): the text and its style name,
// placement, alignment modes (horizontal 0 left, 1 centre, 2 right; vertical 0 top, 1 middle,
// 2 bottom), sizes (width: fit length of a single-line text or column width of a multiline text, 0
// none; oblique -10 and width factor 0 or less take the style's), the multiline flag, flags, the
// sub-geometries it is drawn with and the mask rectangle. Held on the heap by the variant, allocated
// through its class operators ("KRSGeometry").
// It holds variants itself, so it is declared beside the variant rather than with the types library's
// records below it.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KRSTypes/KrsHelpers.h"
#include "KrGeL.h"
#include "krsGeomAllocTags.h"
#include "krsMatrix.h"
#include "krstempl/KrsString.h"

#include <cstdint>

class krsText {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsText)

    // Bit 29: the text is drawn with its contour (frame, background mask) around it; bit 30: the
    // sub-geometries keep their own attributes; bit 31: changed since the record was filled.
    static constexpr uint32_t kFrameFlag = 1u << 29;
    static constexpr uint32_t kOwnAttributesFlag = 1u << 30;
    static constexpr uint32_t kChangedFlag = 1u << 31;

    KrsStringW& text() { return m_text; }
    const KrsStringW& text() const { return m_text; }
    KrsStringW& textStyleName() { return m_textStyleName; }
    const KrsStringW& textStyleName() const { return m_textStyleName; }
    KrGePoint3d& position() { return m_position; }
    const KrGePoint3d& position() const { return m_position; }
    KrGeVector3d& direction() { return m_direction; }
    const KrGeVector3d& direction() const { return m_direction; }
    int32_t& horizontalMode() { return m_horizontalMode; }
    int32_t horizontalMode() const { return m_horizontalMode; }
    int32_t& verticalMode() { return m_verticalMode; }
    int32_t verticalMode() const { return m_verticalMode; }
    double& fitLength() { return m_fitLength; }
    double fitLength() const { return m_fitLength; }
    double& height() { return m_height; }
    double height() const { return m_height; }
    double& oblique() { return m_oblique; }
    double oblique() const { return m_oblique; }
    double& widthFactor() { return m_widthFactor; }
    double widthFactor() const { return m_widthFactor; }
    unsigned char& isMultiline() { return m_multiline; }
    bool isMultiline() const { return m_multiline != 0; }
    uint32_t& flags() { return m_flags; }
    uint32_t flags() const { return m_flags; }
    bool hasFrame() const { return (m_flags & kFrameFlag) != 0; }
    // The geometry the text is drawn with (strokes of its characters, its frame).
    krsGeomEntArray& geometry() { return m_geometry; }
    const krsGeomEntArray& geometry() const { return m_geometry; }
    // The mask rectangle: corner, length along the direction, height.
    KrGePoint3d& maskCorner() { return m_maskCorner; }
    const KrGePoint3d& maskCorner() const { return m_maskCorner; }
    double& maskLength() { return m_maskLength; }
    double maskLength() const { return m_maskLength; }
    double& maskHeight() { return m_maskHeight; }
    double maskHeight() const { return m_maskHeight; }

    // Change-tracked setters. They store, and set the changed bit, when the bit is already set or
    // the value differs (texts by text comparison, a null text as empty; points and vectors by the
    // geometry library's default tolerance). The four sizes store only when they differ by more than
    // 1e-4 from the stored value, whatever the changed bit says.
    void setText(const wchar_t* text) { setTracked(m_text, text); }
    void setTextStyleName(const wchar_t* name) { setTracked(m_textStyleName, name); }
    void setPosition(const KrGePoint3d& position) {
        if (isChanged() || position != m_position) {
            m_position = position;
            m_flags |= kChangedFlag;
        }
    }
    void setDirection(const KrGeVector3d& direction) {
        if (isChanged() || direction != m_direction) {
            m_direction = direction;
            m_flags |= kChangedFlag;
        }
    }
    void setHorizontalMode(int32_t mode) { setTracked(m_horizontalMode, mode); }
    void setVerticalMode(int32_t mode) { setTracked(m_verticalMode, mode); }
    void setFitLength(double value) { setWithTolerance(m_fitLength, value); }
    void setHeight(double value) { setWithTolerance(m_height, value); }
    void setOblique(double value) { setWithTolerance(m_oblique, value); }
    void setWidthFactor(double value) { setWithTolerance(m_widthFactor, value); }
    bool isChanged() const { return (m_flags & kChangedFlag) != 0; }

    void transformBy(const krsMatrix& m) {
        const double scale = krs::geometry::lengthScale(m);
        m_position.transformBy(m);
        m_direction.transformBy(m);
        m_direction.normalize();
        m_maskCorner.transformBy(m);
        m_fitLength *= scale;
        m_height *= scale;
        m_maskLength *= scale;
        m_maskHeight *= scale;
        for (int i = 0; i < m_geometry.GetSize(); ++i)
            m_geometry[i].transformBy(m);
    }

private:
    static constexpr double kSizeTolerance = 1e-4;

    void setTracked(KrsStringW& member, const wchar_t* text) {
        if (isChanged() || member.Compare(text) != 0) {
            member = text;
            m_flags |= kChangedFlag;
        }
    }
    void setTracked(int32_t& member, int32_t value) {
        if (isChanged() || member != value) {
            member = value;
            m_flags |= kChangedFlag;
        }
    }
    void setWithTolerance(double& member, double value) {
        if (!KrIsEqual(value, member, kSizeTolerance)) {
            member = value;
            m_flags |= kChangedFlag;
        }
    }

    KrsStringW m_text;
    KrsStringW m_textStyleName;
    KrGePoint3d m_position;
    KrGeVector3d m_direction = KrGeVector3d::kXAxis;
    int32_t m_horizontalMode = 0;
    int32_t m_verticalMode = 0;
    double m_fitLength = 0.0; // 0: no fitting
    double m_height = 1.0;
    double m_oblique = 0.0;
    double m_widthFactor = 1.0;
    unsigned char m_multiline = 0;
    uint32_t m_flags = 0;
    krsGeomEntArray m_geometry;
    KrGePoint3d m_maskCorner;
    double m_maskLength = 0.0;
    double m_maskHeight = 0.0;
};
