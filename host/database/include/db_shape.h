// Shapes (AcDbShape, DXF SHAPE): a symbol of a compiled shape file (.shx) placed at a point with a size,
// rotation, width factor and obliquing angle. The shape file is the one of a text style marked as a
// shape file; the host finds it through findFile (the compiled-shape hint) but does not read it: a
// shape draws as its frame, a square of its size (times the width factor) from its position.
#pragma once

#include "db_entities.h"

#include <string>

class AcDbShape : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbShape)
    AcDbShape() = default;
    AcDbShape(const AcGePoint3d& position, double size, double rotation = 0, double widthFactor = 1);

    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    double size() const;
    Acad::ErrorStatus setSize(double size); // eInvalidInput unless positive
    double rotation() const;
    Acad::ErrorStatus setRotation(double rotation);
    double widthFactor() const;
    Acad::ErrorStatus setWidthFactor(double factor); // eInvalidInput unless positive
    double oblique() const;
    Acad::ErrorStatus setOblique(double angle); // within (-85°, 85°)
    double thickness() const;
    Acad::ErrorStatus setThickness(double thickness);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    // The shape's name in its shape file, and its number there (0 when not known).
    const ACHAR* name() const { return name_.c_str(); }
    Acad::ErrorStatus setName(const ACHAR* name); // not empty
    int16_t shapeNumber() const { return number_; }
    Acad::ErrorStatus setShapeNumber(int16_t number);
    // The text style of the shape file (a style marked as a shape file).
    AcDbObjectId styleId() const { return style_; }
    Acad::ErrorStatus setStyleId(AcDbObjectId style); // eInvalidInput for a style that is no shape file
    // The shape file found for the style (findFile, compiled-shape hint): eNotApplicable without a
    // style, eFileNotFound when the file is not there.
    Acad::ErrorStatus findShapeFile(std::wstring& path) const;
    // The frame's corners in the drawing, from the position round.
    void getFrame(AcGePoint3d corners[4]) const;
    CADHOST_ENTITY_FILING(AcDbShape)

private:
    AcGePoint3d position_;
    AcGeVector3d normal_{0, 0, 1};
    double size_ = 1, rotation_ = 0, width_ = 1, oblique_ = 0, thickness_ = 0;
    std::wstring name_;
    int16_t number_ = 0;
    AcDbObjectId style_;
};
