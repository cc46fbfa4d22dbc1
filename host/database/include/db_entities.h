// The host's native entities with their geometry: line, circle, arc, lightweight polyline, ellipse,
// hatch, text, multiline text, block reference and point. The other native classes of the class
// dictionary have identity only.
#pragma once

#include "db_object.h"

#include <string>
#include <vector>

#define CADHOST_ENTITY_FILING(CLASS)                                                                         \
    CADHOST_FILED_FROM_LIST(CLASS)                                                                           \
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;                                \
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& matrix) override;

class AcDbCurve : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbCurve)
    virtual bool isClosed() const { return false; }
    virtual Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const;
};

class AcDbLine : public AcDbCurve {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbLine)
    AcDbLine() = default;
    AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : start_(start), end_(end) {}
    AcGePoint3d startPoint() const;
    AcGePoint3d endPoint() const;
    Acad::ErrorStatus setStartPoint(const AcGePoint3d& point);
    Acad::ErrorStatus setEndPoint(const AcGePoint3d& point);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double thickness() const;
    Acad::ErrorStatus setThickness(double thickness);
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    CADHOST_ENTITY_FILING(AcDbLine)

private:
    AcGePoint3d start_, end_;
    AcGeVector3d normal_{0, 0, 1};
    double thickness_ = 0;
};

class AcDbCircle : public AcDbCurve {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbCircle)
    AcDbCircle() = default;
    AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
        : center_(center), normal_(normal), radius_(radius) {}
    AcGePoint3d center() const;
    Acad::ErrorStatus setCenter(const AcGePoint3d& center);
    double radius() const;
    Acad::ErrorStatus setRadius(double radius); // eInvalidInput unless positive
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    bool isClosed() const override { return true; }
    CADHOST_ENTITY_FILING(AcDbCircle)

protected:
    AcGePoint3d center_;
    AcGeVector3d normal_{0, 0, 1};
    double radius_ = 1;
};

class AcDbArc : public AcDbCurve {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbArc)
    AcDbArc() = default;
    AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle)
        : center_(center), radius_(radius), start_(startAngle), end_(endAngle) {}
    AcGePoint3d center() const;
    Acad::ErrorStatus setCenter(const AcGePoint3d& center);
    double radius() const;
    Acad::ErrorStatus setRadius(double radius);
    double startAngle() const;
    double endAngle() const;
    Acad::ErrorStatus setStartAngle(double angle);
    Acad::ErrorStatus setEndAngle(double angle);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    CADHOST_ENTITY_FILING(AcDbArc)

private:
    AcGePoint3d center_;
    AcGeVector3d normal_{0, 0, 1};
    double radius_ = 1, start_ = 0, end_ = 0;
};

class AcDbPolyline : public AcDbCurve {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbPolyline)
    AcDbPolyline() = default;
    unsigned int numVerts() const;
    // Inserts before `index` (== numVerts() appends).
    Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge = 0,
                                  double startWidth = -1, double endWidth = -1);
    Acad::ErrorStatus removeVertexAt(unsigned int index);
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint2d& point) const;
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& point) const;
    Acad::ErrorStatus setPointAt(unsigned int index, const AcGePoint2d& point);
    Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
    Acad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
    Acad::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
    Acad::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);
    bool isClosed() const override;
    void setClosed(bool closed);
    double elevation() const;
    void setElevation(double elevation);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double constantWidth() const;
    Acad::ErrorStatus setConstantWidth(double width);
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    CADHOST_ENTITY_FILING(AcDbPolyline)

    struct Vertex {
        AcGePoint2d point;
        double bulge = 0, startWidth = 0, endWidth = 0;
    };

private:
    std::vector<Vertex> vertices_;
    bool closed_ = false;
    double elevation_ = 0, constantWidth_ = 0;
    AcGeVector3d normal_{0, 0, 1};
};

class AcDbEllipse : public AcDbCurve {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbEllipse)
    AcDbEllipse() = default;
    // The ratio (minor / major) in (0, 1]; parameters of a full ellipse are 0 and 2 pi.
    Acad::ErrorStatus set(const AcGePoint3d& center, const AcGeVector3d& normal,
                          const AcGeVector3d& majorAxis, double radiusRatio, double startParam = 0,
                          double endParam = 6.283185307179586);
    AcGePoint3d center() const;
    AcGeVector3d normal() const;
    AcGeVector3d majorAxis() const;
    AcGeVector3d minorAxis() const;
    double radiusRatio() const;
    double startParam() const;
    double endParam() const;
    bool isClosed() const override;
    CADHOST_ENTITY_FILING(AcDbEllipse)

private:
    AcGePoint3d center_;
    AcGeVector3d normal_{0, 0, 1}, major_{1, 0, 0};
    double ratio_ = 1, start_ = 0, end_ = 6.283185307179586;
};

class AcDbHatch : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbHatch)
    enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
    enum HatchLoopType {
        kDefault = 0,
        kExternal = 1,
        kPolyline = 2,
        kDerived = 4,
        kTextbox = 8,
        kOutermost = 0x10
    };
    AcDbHatch() = default;
    Acad::ErrorStatus setPattern(HatchPatternType type, const ACHAR* name);
    HatchPatternType patternType() const;
    const ACHAR* patternName() const;
    bool isSolidFill() const;
    double patternScale() const;
    Acad::ErrorStatus setPatternScale(double scale);
    double patternAngle() const;
    Acad::ErrorStatus setPatternAngle(double angle);
    double elevation() const;
    Acad::ErrorStatus setElevation(double elevation);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    bool associative() const;
    Acad::ErrorStatus setAssociative(bool associative);
    // Polyline loops: vertices with bulges (bulges may be empty, or one per vertex).
    int numLoops() const;
    Acad::ErrorStatus appendLoop(int loopType, const AcGePoint2dArray& vertices,
                                 const AcGeDoubleArray& bulges);
    Acad::ErrorStatus getLoopAt(int index, int& loopType, AcGePoint2dArray& vertices,
                                AcGeDoubleArray& bulges) const;
    Acad::ErrorStatus removeLoopAt(int index);
    CADHOST_ENTITY_FILING(AcDbHatch)

    struct Loop {
        int type = kPolyline;
        AcGePoint2dArray vertices;
        AcGeDoubleArray bulges;
    };

private:
    std::vector<Loop> loops_;
    HatchPatternType patternType_ = kPreDefined;
    std::wstring pattern_ = L"SOLID";
    double scale_ = 1, angle_ = 0, elevation_ = 0;
    AcGeVector3d normal_{0, 0, 1};
    bool associative_ = false;
};

class AcDbText : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbText)
    AcDbText() = default;
    AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style = {}, double height = 0,
             double rotation = 0);
    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    const ACHAR* textStringConst() const;
    ACHAR* textString() const; // malloc'ed copy
    Acad::ErrorStatus setTextString(const ACHAR* text);
    double height() const;
    Acad::ErrorStatus setHeight(double height);
    double rotation() const;
    Acad::ErrorStatus setRotation(double rotation);
    double widthFactor() const;
    Acad::ErrorStatus setWidthFactor(double factor);
    AcDbObjectId textStyle() const;
    Acad::ErrorStatus setTextStyle(AcDbObjectId style);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    CADHOST_ENTITY_FILING(AcDbText)

private:
    AcGePoint3d position_;
    std::wstring text_;
    double height_ = 0.2, rotation_ = 0, widthFactor_ = 1;
    AcDbObjectId style_;
    AcGeVector3d normal_{0, 0, 1};
};

class AcDbMText : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbMText)
    enum AttachmentPoint {
        kTopLeft = 1,
        kTopCenter,
        kTopRight,
        kMiddleLeft,
        kMiddleCenter,
        kMiddleRight,
        kBottomLeft,
        kBottomCenter,
        kBottomRight
    };
    enum FlowDirection { kLtoR = 1, kRtoL = 2, kTtoB = 3, kBtoT = 4, kByStyle = 5 };
    AcDbMText() = default;
    AcGePoint3d location() const;
    Acad::ErrorStatus setLocation(const AcGePoint3d& location);
    const ACHAR* contents() const;
    Acad::ErrorStatus setContents(const ACHAR* text);
    double textHeight() const;
    Acad::ErrorStatus setTextHeight(double height);
    double width() const;
    Acad::ErrorStatus setWidth(double width);
    AttachmentPoint attachment() const;
    Acad::ErrorStatus setAttachment(AttachmentPoint attachment);
    FlowDirection flowDirection() const;
    Acad::ErrorStatus setFlowDirection(FlowDirection direction);
    AcGeVector3d direction() const;
    Acad::ErrorStatus setDirection(const AcGeVector3d& direction);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    AcDbObjectId textStyle() const;
    Acad::ErrorStatus setTextStyle(AcDbObjectId style);
    double rotation() const;
    CADHOST_ENTITY_FILING(AcDbMText)

private:
    AcGePoint3d location_;
    std::wstring contents_;
    double height_ = 0.2, width_ = 0;
    AttachmentPoint attachment_ = kTopLeft;
    FlowDirection flow_ = kLtoR;
    AcGeVector3d direction_{1, 0, 0}, normal_{0, 0, 1};
    AcDbObjectId style_;
};

class AcDbBlockReference : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbBlockReference)
    AcDbBlockReference() = default;
    AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId block)
        : position_(position), block_(block) {}
    AcDbObjectId blockTableRecord() const;
    Acad::ErrorStatus setBlockTableRecord(AcDbObjectId block);
    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    AcGeVector3d scaleFactors() const;
    Acad::ErrorStatus setScaleFactors(const AcGeVector3d& scale); // no zero factor
    double rotation() const;
    Acad::ErrorStatus setRotation(double rotation);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    // Block coordinates to world: scale, rotate about the normal, move to the position.
    AcGeMatrix3d blockTransform() const;
    CADHOST_ENTITY_FILING(AcDbBlockReference)

private:
    AcGePoint3d position_;
    AcDbObjectId block_;
    AcGeVector3d scale_{1, 1, 1}, normal_{0, 0, 1};
    double rotation_ = 0;
};

class AcDbPoint : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbPoint)
    AcDbPoint() = default;
    explicit AcDbPoint(const AcGePoint3d& position) : position_(position) {}
    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    CADHOST_ENTITY_FILING(AcDbPoint)

private:
    AcGePoint3d position_;
};

// Objects of classes whose module is not loaded: kept with their filed data and written back
// unchanged.
class AcDbProxyEntity : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbProxyEntity)
    bool isAProxy() const override { return true; }
    const ACHAR* originalClassName() const;
    const ACHAR* originalDxfName() const;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    struct Kept;
    Kept& kept() const;
    ~AcDbProxyEntity() override;

private:
    mutable Kept* kept_ = nullptr;
};

class AcDbProxyObject : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbProxyObject)
    bool isAProxy() const override { return true; }
    const ACHAR* originalClassName() const;
    const ACHAR* originalDxfName() const;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    AcDbProxyEntity::Kept& kept() const;
    ~AcDbProxyObject() override;

private:
    mutable AcDbProxyEntity::Kept* kept_ = nullptr;
};
