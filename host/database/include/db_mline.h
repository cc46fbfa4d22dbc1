// Multilines: an AcDbMline draws parallel lines along its vertices, one per element of its style; an
// AcDbMlineStyle (kept in the named-objects dictionary's "ACAD_MLINESTYLE" under its name, "Standard"
// in every drawing that has multilines) lists the elements by their offset from the vertices, with a
// colour and a line type each.
#pragma once

#include "db_entities.h"

#include <string>
#include <vector>

class AcDbMlineStyle : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbMlineStyle)
    AcDbMlineStyle() = default;
    // The standard style: two elements at offsets 0.5 and -0.5, by layer, continuous.
    void initMlineStyle();

    const ACHAR* name() const { return name_.c_str(); }
    Acad::ErrorStatus setName(const ACHAR* name); // not empty
    const ACHAR* description() const { return description_.c_str(); }
    Acad::ErrorStatus setDescription(const ACHAR* description);
    bool filled() const { return (flags_ & 1) != 0; }
    Acad::ErrorStatus setFilled(bool filled);
    AcCmColor fillColor() const { return fill_; }
    Acad::ErrorStatus setFillColor(const AcCmColor& color);
    // The angles of the caps at the start and end (radians, 90° by default).
    double startAngle() const { return startAngle_; }
    double endAngle() const { return endAngle_; }
    Acad::ErrorStatus setStartAngle(double angle); // within [10°, 170°]
    Acad::ErrorStatus setEndAngle(double angle);

    int numElements() const { return static_cast<int>(elements_.size()); }
    // Adds an element (elements stay sorted by offset, the largest first); its index.
    Acad::ErrorStatus addElement(int& index, double offset, const AcCmColor& color, AcDbObjectId linetypeId,
                                 bool checkIfReferenced = true);
    Acad::ErrorStatus getElementAt(int index, double& offset, AcCmColor& color,
                                   AcDbObjectId& linetypeId) const;
    Acad::ErrorStatus removeElementAt(int index);

    // The drawing's multiline style dictionary, made when it is not there; and its standard style,
    // made with it.
    static Acad::ErrorStatus createStyleDictionary(AcDbDatabase* database, AcDbObjectId& dictionary);
    static Acad::ErrorStatus standardStyle(AcDbDatabase* database, AcDbObjectId& style);

    CADHOST_FILED_FROM_LIST(AcDbMlineStyle)

    struct Element {
        double offset = 0;
        AcCmColor color;
        AcDbObjectId linetype;
    };

private:
    std::wstring name_, description_;
    int flags_ = 0;
    AcCmColor fill_;
    double startAngle_ = 1.5707963267948966, endAngle_ = 1.5707963267948966;
    std::vector<Element> elements_;
};

namespace Mline {
enum MlineJustification { kTop = 0, kZero = 1, kBottom = 2 };
}

class AcDbMline : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbMline)
    AcDbMline() = default;

    // The style (an AcDbMlineStyle); its elements become the multiline's.
    Acad::ErrorStatus setStyle(AcDbObjectId style);
    AcDbObjectId style() const { return style_; }
    Mline::MlineJustification justification() const { return justification_; }
    Acad::ErrorStatus setJustification(Mline::MlineJustification justification);
    double scale() const { return scale_; }
    Acad::ErrorStatus setScale(double scale); // not zero
    AcGeVector3d normal() const { return normal_; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    bool closedMline() const { return (flags_ & 2) != 0; }
    Acad::ErrorStatus setClosedMline(bool closed);
    bool supressStartCaps() const { return (flags_ & 4) != 0; }
    bool supressEndCaps() const { return (flags_ & 8) != 0; }
    Acad::ErrorStatus setSupressStartCaps(bool suppress);
    Acad::ErrorStatus setSupressEndCaps(bool suppress);

    int numVertices() const { return static_cast<int>(vertices_.size()); }
    // Appends a vertex (eInvalidInput for one on the last).
    Acad::ErrorStatus appendSeg(const AcGePoint3d& point);
    Acad::ErrorStatus removeLastSeg(AcGePoint3d& lastPoint);
    Acad::ErrorStatus moveVertexAt(int index, const AcGePoint3d& point);
    AcGePoint3d vertexAt(int index) const;
    // The direction of the segment from a vertex, and the miter: the direction along which the
    // elements' points of that vertex lie.
    AcGeVector3d axisAt(int index) const;
    AcGeVector3d miterAt(int index) const;
    // The number of elements (the style's when set), and an element's point at a vertex.
    int numElements() const { return elements_; }
    AcGePoint3d elementPointAt(int vertex, int element) const;
    // The lines of each element, vertex to vertex (round to the first when closed).
    void getElementLines(std::vector<AcGePoint3dArray>& lines) const;

    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& matrix) override;
    CADHOST_FILED_FROM_LIST(AcDbMline)

    // One vertex as filed: its point, segment direction and miter, and the parameters of each element
    // and of its fill at the vertex (the distance along the miter, then those of breaks along the
    // segment), kept as read.
    struct Vertex {
        AcGePoint3d point;
        AcGeVector3d direction{1, 0, 0}, miter{0, 1, 0};
        std::vector<std::vector<double>> params, fills;
    };

private:
    void update(); // directions, miters and parameters from the vertices and the style's offsets

    AcDbObjectId style_;
    std::wstring styleName_; // as filed
    Mline::MlineJustification justification_ = Mline::kTop;
    double scale_ = 1;
    int flags_ = 1;
    AcGeVector3d normal_{0, 0, 1};
    int elements_ = 0; // the style's elements
    std::vector<Vertex> vertices_;
};

// The host's own: a multiline in model space through `points` (at least two) in the drawing's
// standard multiline style, as MLINE draws it.
Acad::ErrorStatus acdbDrawMline(AcDbDatabase* database, const AcGePoint3dArray& points, bool closed,
                                Mline::MlineJustification justification, double scale, AcDbObjectId& mline);
