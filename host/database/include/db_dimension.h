// Dimensions: a measurement of the drawing's geometry shown by an anonymous block ("*D1", ...) of
// lines, arrowheads, a text and definition points that the host makes from the dimension's points and
// its dimension variables. A dimension's variables are those of its dimension style, overridden one
// by one in its extended data (application "ACAD", list "DSTYLE"); its getters answer the effective
// value, its setters write an override.
#pragma once

#include "db_entities.h"

#include <string>

namespace cadhost::db {
struct DimensionAccess;
}

class AcDbDimension : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbDimension)
    ~AcDbDimension() override;

    // ---- style, text, plane ---------------------------------------------------------------------------
    AcDbObjectId dimensionStyle() const { return style_; }
    Acad::ErrorStatus setDimensionStyle(AcDbObjectId style);
    // The text as typed: empty or "<>" shows the measurement, "<>" inside a text stands for it, a single
    // blank hides the text. A malloc'ed copy (free it), or the text itself.
    ACHAR* dimensionText() const;
    const ACHAR* dimensionTextConst() const { return text_.c_str(); }
    Acad::ErrorStatus setDimensionText(const ACHAR* text);
    // Where the middle of the text is. A dimension places its text itself until it is given a position
    // (useSetTextPosition), and then keeps it there.
    AcGePoint3d textPosition() const { return textPosition_; }
    Acad::ErrorStatus setTextPosition(const AcGePoint3d& position);
    bool isUsingDefaultTextPosition() const { return defaultTextPosition_; }
    Acad::ErrorStatus useDefaultTextPosition();
    Acad::ErrorStatus useSetTextPosition();
    // The text's turn away from the direction of the dimension line (radians).
    double textRotation() const { return textRotation_; }
    Acad::ErrorStatus setTextRotation(double rotation);
    AcDbMText::AttachmentPoint textAttachment() const { return attachment_; }
    Acad::ErrorStatus setTextAttachment(AcDbMText::AttachmentPoint attachment);
    AcDb::LineSpacingStyle textLineSpacingStyle() const { return spacingStyle_; }
    Acad::ErrorStatus setTextLineSpacingStyle(AcDb::LineSpacingStyle style);
    double textLineSpacingFactor() const { return spacingFactor_; } // 0.25 to 4
    Acad::ErrorStatus setTextLineSpacingFactor(double factor);
    // The direction texts read horizontally in (the angle of the X axis seen in the dimension's plane).
    double horizontalRotation() const { return horizontalRotation_; }
    Acad::ErrorStatus setHorizontalRotation(double rotation);
    AcGeVector3d normal() const { return normal_; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double elevation() const;
    Acad::ErrorStatus setElevation(double elevation);
    // The dimension's coordinate system: its plane's axes by the arbitrary-axis rule, at the origin.
    AcGeMatrix3d getEcs() const;
    // Whether each arrowhead is turned round (inside out).
    bool dimBlockFlipArrow1() const { return flip1_; }
    bool dimBlockFlipArrow2() const { return flip2_; }
    Acad::ErrorStatus setFlipArrow1(bool flip);
    Acad::ErrorStatus setFlipArrow2(bool flip);
    bool isConstraintDynamic() const { return false; }

    // ---- measurement and the dimension block -------------------------------------------------------------
    // What the dimension measures: a length, a radius or diameter, an angle (radians), an arc length or an
    // ordinate, from its points (eInvalidInput when they give none, such as parallel lines of an angle).
    Acad::ErrorStatus measurement(double& value) const;
    // The measurement as the dimension shows it, with the text typed (null: the dimension's own).
    Acad::ErrorStatus formatMeasurement(std::wstring& text, double measurement,
                                        const ACHAR* dimensionText = nullptr) const;
    // The block of the dimension's picture and where it is placed (its insertion point).
    AcDbObjectId dimBlockId() const { return block_; }
    Acad::ErrorStatus setDimBlockId(AcDbObjectId block);
    AcGePoint3d dimBlockPosition() const { return blockPosition_; }
    Acad::ErrorStatus setDimBlockPosition(const AcGePoint3d& position);
    // Makes the block anew from the dimension (in the dimension's database; a block of its own, "*Dn",
    // is made the first time). Setters mark a resident dimension to be made anew when it is closed.
    Acad::ErrorStatus recomputeDimensionBlock(bool forceUpdate = true);
    // The measurement kept with the drawing: the one of the last block made (or the one read).
    double storedMeasurement() const { return measurement_; }

    // ---- dimension variables ----------------------------------------------------------------------------
#define CADHOST_DIMENSION_REAL(NAME, SETTER, CODE, DEFAULT)                                                  \
    double NAME() const;                                                                                     \
    Acad::ErrorStatus SETTER(double value);
    CADHOST_DIM_SIZES(CADHOST_DIMENSION_REAL)
    CADHOST_DIM_REALS(CADHOST_DIMENSION_REAL)
#undef CADHOST_DIMENSION_REAL
#define CADHOST_DIMENSION_VALUE(TYPE, NAME, SETTER)                                                          \
    TYPE NAME() const;                                                                                       \
    Acad::ErrorStatus SETTER(TYPE value);
#define CADHOST_DIMENSION_INT(NAME, SETTER, CODE, DEFAULT) CADHOST_DIMENSION_VALUE(int, NAME, SETTER)
#define CADHOST_DIMENSION_FLAG(NAME, SETTER, CODE, DEFAULT) CADHOST_DIMENSION_VALUE(bool, NAME, SETTER)
#define CADHOST_DIMENSION_COLOR(NAME, SETTER, CODE) CADHOST_DIMENSION_VALUE(AcCmColor, NAME, SETTER)
#define CADHOST_DIMENSION_WEIGHT(NAME, SETTER, CODE) CADHOST_DIMENSION_VALUE(AcDb::LineWeight, NAME, SETTER)
#define CADHOST_DIMENSION_ID(NAME, SETTER, CODE) CADHOST_DIMENSION_VALUE(AcDbObjectId, NAME, SETTER)
    CADHOST_DIM_INTS(CADHOST_DIMENSION_INT)
    CADHOST_DIM_FLAGS(CADHOST_DIMENSION_FLAG)
    CADHOST_DIM_COLORS(CADHOST_DIMENSION_COLOR)
    CADHOST_DIM_WEIGHTS(CADHOST_DIMENSION_WEIGHT)
    CADHOST_DIM_IDS(CADHOST_DIMENSION_ID)
#undef CADHOST_DIMENSION_INT
#undef CADHOST_DIMENSION_FLAG
#undef CADHOST_DIMENSION_COLOR
#undef CADHOST_DIMENSION_WEIGHT
#undef CADHOST_DIMENSION_ID
#undef CADHOST_DIMENSION_VALUE
#define CADHOST_DIMENSION_TEXT(NAME, SETTER, CODE)                                                           \
    std::wstring NAME() const;                                                                               \
    Acad::ErrorStatus SETTER(const ACHAR* value);
    CADHOST_DIM_TEXTS(CADHOST_DIMENSION_TEXT)
#undef CADHOST_DIMENSION_TEXT
    ACHAR dimdsep() const;
    Acad::ErrorStatus setDimdsep(ACHAR separator);

    // A new record (not in a database; the caller deletes it) with the dimension's effective variables.
    Acad::ErrorStatus getDimstyleData(AcDbDimStyleTableRecord*& record) const;
    // Takes a style's variables: those that differ from the dimension's style become overrides, the
    // others stop being overridden.
    Acad::ErrorStatus setDimstyleData(const AcDbDimStyleTableRecord* record);
    Acad::ErrorStatus setDimstyleData(AcDbObjectId styleId);
    // The variables the dimension overrides, by name ("DIMSCALE", ...), in the order they are kept.
    std::vector<std::wstring> overriddenVariables() const;
    // Drops every override.
    Acad::ErrorStatus removeOverrides();

    CADHOST_ENTITY_FILING(AcDbDimension)
    Acad::ErrorStatus subClose() override;

    // The host's own, for the dimension's field lists and picture: the DXF kind number (group 70 without
    // its flags) and the definition point DXF keeps in group 10, which each kind takes from its own points.
    virtual int dxfKind() const {
        return 0;
    }
    virtual AcGePoint3d definitionPoint() const {
        return {};
    }
    virtual void setDefinitionPoint(const AcGePoint3d&) {}
    virtual int kindFlags() const {
        return 0;
    }
    virtual void readKindFlags(int) {}
    // The points that define the dimension, moved by a transformation (the kinds list theirs).
    virtual void transformPoints(const AcGeMatrix3d&) {}
    // The extents of the definition points, for a dimension without its block.
    virtual void addPointsTo(AcDbExtents&) const {}

protected:
    AcDbDimension();
    // A change of the dimension's geometry: the block is made anew when the dimension is closed.
    Acad::ErrorStatus changed();
    // Sets a point of the dimension (open for write), marking it for a new block.
    Acad::ErrorStatus setPoint(AcGePoint3d& point, const AcGePoint3d& value);

private:
    AcDbObjectId style_, block_;
    std::wstring text_;
    AcGePoint3d textPosition_, blockPosition_;
    bool defaultTextPosition_ = true;
    double textRotation_ = 0, horizontalRotation_ = 0, spacingFactor_ = 1, measurement_ = 0, oblique_ = 0;
    AcDbMText::AttachmentPoint attachment_ = AcDbMText::kMiddleCenter;
    AcDb::LineSpacingStyle spacingStyle_ = AcDb::kAtLeast;
    AcGeVector3d normal_{0, 0, 1};
    int kept73_ = 0;
    bool flip1_ = false, flip2_ = false;
    bool pending_ = false; // to be made anew when closed

    friend class AcDbRotatedDimension;
    friend class AcDbAlignedDimension;
    friend struct cadhost::db::DimensionAccess;
};

// The definition points of the kinds, as each kind names them: xLine1Point and xLine2Point where the
// extension lines start, dimLinePoint on the dimension line, centers, chord points, arcPoint on the
// dimension arc, and so on.
#define CADHOST_DIMENSION_POINT(GET, SET, MEMBER)                                                            \
    AcGePoint3d GET() const {                                                                                \
        return MEMBER;                                                                                       \
    }                                                                                                        \
    Acad::ErrorStatus SET(const AcGePoint3d& point) {                                                        \
        return setPoint(MEMBER, point);                                                                      \
    }
#define CADHOST_DIMENSION_KIND(CLASS)                                                                        \
    CADHOST_RX_DECLARE_MEMBERS(CLASS)                                                                        \
    int dxfKind() const override;                                                                            \
    AcGePoint3d definitionPoint() const override;                                                            \
    void setDefinitionPoint(const AcGePoint3d& point) override;                                              \
    void transformPoints(const AcGeMatrix3d& matrix) override;                                               \
    void addPointsTo(AcDbExtents& extents) const override;                                                   \
    CADHOST_FILED_FROM_LIST(CLASS)

// A linear dimension measured along a direction (rotation 0: horizontal, pi/2: vertical).
class AcDbRotatedDimension : public AcDbDimension {
public:
    CADHOST_DIMENSION_KIND(AcDbRotatedDimension)
    AcDbRotatedDimension() = default;
    AcDbRotatedDimension(double rotation, const AcGePoint3d& xLine1Point, const AcGePoint3d& xLine2Point,
                         const AcGePoint3d& dimLinePoint, const ACHAR* dimText = nullptr,
                         AcDbObjectId dimStyle = {});
    CADHOST_DIMENSION_POINT(xLine1Point, setXLine1Point, xLine1_)
    CADHOST_DIMENSION_POINT(xLine2Point, setXLine2Point, xLine2_)
    CADHOST_DIMENSION_POINT(dimLinePoint, setDimLinePoint, dimLine_)
    double rotation() const { return rotation_; }
    Acad::ErrorStatus setRotation(double rotation);
    // The angle of the extension lines away from square to the dimension line.
    double oblique() const { return oblique_; }
    Acad::ErrorStatus setOblique(double oblique);

private:
    AcGePoint3d xLine1_, xLine2_, dimLine_;
    double rotation_ = 0;
};

// A linear dimension measured along the line through its two points.
class AcDbAlignedDimension : public AcDbDimension {
public:
    CADHOST_DIMENSION_KIND(AcDbAlignedDimension)
    AcDbAlignedDimension() = default;
    AcDbAlignedDimension(const AcGePoint3d& xLine1Point, const AcGePoint3d& xLine2Point,
                         const AcGePoint3d& dimLinePoint, const ACHAR* dimText = nullptr,
                         AcDbObjectId dimStyle = {});
    CADHOST_DIMENSION_POINT(xLine1Point, setXLine1Point, xLine1_)
    CADHOST_DIMENSION_POINT(xLine2Point, setXLine2Point, xLine2_)
    CADHOST_DIMENSION_POINT(dimLinePoint, setDimLinePoint, dimLine_)
    double oblique() const { return oblique_; }
    Acad::ErrorStatus setOblique(double oblique);

private:
    AcGePoint3d xLine1_, xLine2_, dimLine_;
    double keptRotation_ = 0; // DXF group 50, which drawings may give an aligned dimension
};

// The radius of a circle or arc: from its center to a point on it (the chord point).
#define CADHOST_DIMENSION_EXTENSION_ARC                                                                      \
    double extArcStartAngle() const {                                                                        \
        return extStart_;                                                                                    \
    }                                                                                                        \
    double extArcEndAngle() const {                                                                          \
        return extEnd_;                                                                                      \
    }                                                                                                        \
    Acad::ErrorStatus setExtArcStartAngle(double angle);                                                     \
    Acad::ErrorStatus setExtArcEndAngle(double angle);                                                       \
    double leaderLength() const {                                                                            \
        return leader_;                                                                                      \
    }                                                                                                        \
    Acad::ErrorStatus setLeaderLength(double length);

class AcDbRadialDimension : public AcDbDimension {
public:
    CADHOST_DIMENSION_KIND(AcDbRadialDimension)
    AcDbRadialDimension() = default;
    AcDbRadialDimension(const AcGePoint3d& center, const AcGePoint3d& chordPoint, double leaderLength,
                        const ACHAR* dimText = nullptr, AcDbObjectId dimStyle = {});
    CADHOST_DIMENSION_POINT(center, setCenter, center_)
    CADHOST_DIMENSION_POINT(chordPoint, setChordPoint, chord_)
    CADHOST_DIMENSION_EXTENSION_ARC

private:
    AcGePoint3d center_, chord_;
    double leader_ = 0, extStart_ = 0, extEnd_ = 0;
};

// A radius whose center lies far away: the dimension line starts at an override center and bends at a
// jog point.
class AcDbRadialDimensionLarge : public AcDbDimension {
public:
    CADHOST_DIMENSION_KIND(AcDbRadialDimensionLarge)
    AcDbRadialDimensionLarge() = default;
    AcDbRadialDimensionLarge(const AcGePoint3d& center, const AcGePoint3d& chordPoint,
                             const AcGePoint3d& overrideCenter, const AcGePoint3d& jogPoint, double jogAngle,
                             const ACHAR* dimText = nullptr, AcDbObjectId dimStyle = {});
    CADHOST_DIMENSION_POINT(center, setCenter, center_)
    CADHOST_DIMENSION_POINT(chordPoint, setChordPoint, chord_)
    CADHOST_DIMENSION_POINT(overrideCenter, setOverrideCenter, override_)
    CADHOST_DIMENSION_POINT(jogPoint, setJogPoint, jog_)
    double jogAngle() const { return jogAngle_; }
    Acad::ErrorStatus setJogAngle(double angle);
    void readKindFlags(int flags) override;

private:
    AcGePoint3d center_, chord_, override_, jog_;
    double jogAngle_ = 0.7853981633974483;
    int kind_ = 9;
};

// A diameter: between two opposite points of a circle (the chord point and the far chord point).
class AcDbDiametricDimension : public AcDbDimension {
public:
    CADHOST_DIMENSION_KIND(AcDbDiametricDimension)
    AcDbDiametricDimension() = default;
    AcDbDiametricDimension(const AcGePoint3d& chordPoint, const AcGePoint3d& farChordPoint,
                           double leaderLength, const ACHAR* dimText = nullptr, AcDbObjectId dimStyle = {});
    CADHOST_DIMENSION_POINT(chordPoint, setChordPoint, chord_)
    CADHOST_DIMENSION_POINT(farChordPoint, setFarChordPoint, farChord_)
    CADHOST_DIMENSION_EXTENSION_ARC

private:
    AcGePoint3d chord_, farChord_;
    double leader_ = 0, extStart_ = 0, extEnd_ = 0;
};
#undef CADHOST_DIMENSION_EXTENSION_ARC

// The angle between two lines, each given by two points; the arc point places the dimension arc in
// one of the four angles they make.
class AcDb2LineAngularDimension : public AcDbDimension {
public:
    CADHOST_DIMENSION_KIND(AcDb2LineAngularDimension)
    AcDb2LineAngularDimension() = default;
    AcDb2LineAngularDimension(const AcGePoint3d& xLine1Start, const AcGePoint3d& xLine1End,
                              const AcGePoint3d& xLine2Start, const AcGePoint3d& xLine2End,
                              const AcGePoint3d& arcPoint, const ACHAR* dimText = nullptr,
                              AcDbObjectId dimStyle = {});
    CADHOST_DIMENSION_POINT(xLine1Start, setXLine1Start, line1Start_)
    CADHOST_DIMENSION_POINT(xLine1End, setXLine1End, line1End_)
    CADHOST_DIMENSION_POINT(xLine2Start, setXLine2Start, line2Start_)
    CADHOST_DIMENSION_POINT(xLine2End, setXLine2End, line2End_)
    CADHOST_DIMENSION_POINT(arcPoint, setArcPoint, arc_)

private:
    AcGePoint3d line1Start_, line1End_, line2Start_, line2End_, arc_;
};

// The angle at a center point between the directions to two points; the arc point chooses the angle
// or the one beyond it.
class AcDb3PointAngularDimension : public AcDbDimension {
public:
    CADHOST_DIMENSION_KIND(AcDb3PointAngularDimension)
    AcDb3PointAngularDimension() = default;
    AcDb3PointAngularDimension(const AcGePoint3d& centerPoint, const AcGePoint3d& xLine1Point,
                               const AcGePoint3d& xLine2Point, const AcGePoint3d& arcPoint,
                               const ACHAR* dimText = nullptr, AcDbObjectId dimStyle = {});
    CADHOST_DIMENSION_POINT(centerPoint, setCenterPoint, center_)
    CADHOST_DIMENSION_POINT(xLine1Point, setXLine1Point, xLine1_)
    CADHOST_DIMENSION_POINT(xLine2Point, setXLine2Point, xLine2_)
    CADHOST_DIMENSION_POINT(arcPoint, setArcPoint, arc_)

private:
    AcGePoint3d center_, xLine1_, xLine2_, arc_;
    AcGePoint3d kept16_; // DXF group 16, which some writers give this kind
};

// The X or Y distance of a feature (the defining point) from an origin, shown at a leader's end.
class AcDbOrdinateDimension : public AcDbDimension {
public:
    CADHOST_DIMENSION_KIND(AcDbOrdinateDimension)
    AcDbOrdinateDimension() = default;
    AcDbOrdinateDimension(bool useXAxis, const AcGePoint3d& definingPoint, const AcGePoint3d& leaderEndPoint,
                          const ACHAR* dimText = nullptr, AcDbObjectId dimStyle = {});
    bool isUsingXAxis() const { return xAxis_; }
    bool isUsingYAxis() const { return !xAxis_; }
    Acad::ErrorStatus useXAxis();
    Acad::ErrorStatus useYAxis();
    CADHOST_DIMENSION_POINT(origin, setOrigin, origin_)
    CADHOST_DIMENSION_POINT(definingPoint, setDefiningPoint, defining_)
    CADHOST_DIMENSION_POINT(leaderEndPoint, setLeaderEndPoint, leaderEnd_)
    int kindFlags() const override { return xAxis_ ? 64 : 0; }
    void readKindFlags(int flags) override { xAxis_ = (flags & 64) != 0; }

private:
    AcGePoint3d origin_, defining_, leaderEnd_;
    bool xAxis_ = true;
};

// The length of an arc between two points of it (the whole arc, or a part: partial), about its center;
// the arc point places the dimension arc. An arc symbol precedes the text, follows it or is left out
// (DIMARCSYM 0, 1, 2).
class AcDbArcDimension : public AcDbDimension {
public:
    CADHOST_DIMENSION_KIND(AcDbArcDimension)
    AcDbArcDimension() = default;
    AcDbArcDimension(const AcGePoint3d& centerPoint, const AcGePoint3d& xLine1Point,
                     const AcGePoint3d& xLine2Point, const AcGePoint3d& arcPoint,
                     const ACHAR* dimText = nullptr, AcDbObjectId dimStyle = {});
    CADHOST_DIMENSION_POINT(centerPoint, setCenterPoint, center_)
    CADHOST_DIMENSION_POINT(xLine1Point, setXLine1Point, xLine1_)
    CADHOST_DIMENSION_POINT(xLine2Point, setXLine2Point, xLine2_)
    CADHOST_DIMENSION_POINT(arcPoint, setArcPoint, arc_)
    CADHOST_DIMENSION_POINT(leader1Point, setLeader1Point, leader1_)
    CADHOST_DIMENSION_POINT(leader2Point, setLeader2Point, leader2_)
    bool isPartial() const { return partial_; }
    Acad::ErrorStatus setIsPartial(bool partial);
    bool hasLeader() const { return hasLeader_; }
    Acad::ErrorStatus setHasLeader(bool leader);
    double arcStartParam() const { return startParam_; }
    double arcEndParam() const { return endParam_; }
    Acad::ErrorStatus setArcStartParam(double param);
    Acad::ErrorStatus setArcEndParam(double param);
    int arcSymbolType() const { return dimarcsym(); }
    Acad::ErrorStatus setArcSymbolType(int type); // 0, 1 or 2
    void readKindFlags(int flags) override;

private:
    AcGePoint3d center_, xLine1_, xLine2_, arc_, leader1_, leader2_;
    double startParam_ = 0, endParam_ = 0;
    bool partial_ = false, hasLeader_ = false;
    int kind_ = 5; // 5, or 8 as later drawings number it
};
#undef CADHOST_DIMENSION_KIND
#undef CADHOST_DIMENSION_POINT

// The host's own: the block of an arrowhead by its name. The standard arrowheads ("_ARCHTICK",
// "_CLOSED", "_CLOSEDBLANK", "_DOT", "_DOTSMALL", "_NONE", "_OBLIQUE", "_OPEN", "_ORIGIN", "_SMALL";
// without regard to case) are made in the drawing when first asked for; any other name is a block of the
// drawing. "" and "." are the closed filled arrowhead, which has no block (a null id). eKeyNotFound for
// a name that is neither.
Acad::ErrorStatus acdbGetDimArrowBlock(AcDbDatabase* database, const ACHAR* name, AcDbObjectId& block);
// The name DIMBLK and the others show for an arrowhead block ("" for the closed filled one).
std::wstring acdbDimArrowName(AcDbObjectId block);
