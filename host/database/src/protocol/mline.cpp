// The entity protocol of multilines: each element's segments as edges (ends, midpoints, nearest and
// perpendicular snaps come from them), the vertices as grips, LIST with the style, scale and vertices.
#include "protocol/native.h"

#include "db_mline.h"

namespace cadhost::db::protocol {
namespace {

class MlineProtocol : public Native {
public:
    static const AcDbMline& mlineOf(const AcDbEntity& entity) {
        return static_cast<const AcDbMline&>(entity);
    }
    geo::Pieces edges(const AcDbEntity& entity) const override {
        std::vector<AcGePoint3dArray> lines;
        mlineOf(entity).getElementLines(lines);
        geo::Pieces pieces;
        // Counting from the second point joins each point to the one before it, so an element line
        // with fewer than two points adds no piece. Two elements of three points each give four
        // pieces.
        for (const AcGePoint3dArray& line : lines)
            for (size_t i = 1; i < line.size(); ++i)
                pieces.push_back(geo::Piece::segment(line[i - 1], line[i]));
        return pieces;
    }
    // A grip's index is its vertex number, which moveGripPoints relies on.
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        const AcDbMline& mline = mlineOf(entity);
        for (int i = 0; i < mline.numVertices(); ++i)
            points.push_back(mline.vertexAt(i));
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset) const override {
        auto& mline = static_cast<AcDbMline&>(entity);
        // The whole list is checked before anything moves, so a rejected list leaves the multiline
        // unchanged.
        if (!validIndices(indices, size_t(mline.numVertices())))
            return Acad::eInvalidInput;
        // Each move adds the offset to the vertex's current position, so a repeated index would
        // shift it again. With the flags, indices 1 and 1 and an offset of (2,0,0) move vertex 1
        // by 2, not 4.
        std::vector<bool> moved(size_t(mline.numVertices()), false);
        for (int index : indices)
            if (!moved[size_t(index)]) {
                moved[size_t(index)] = true;
                // The first failure ends the loop and its status is returned; vertices moved
                // before it keep their new places.
                if (Acad::ErrorStatus s = mline.moveVertexAt(index, mline.vertexAt(index) + offset);
                    s != Acad::eOk)
                    return s;
            }
        return Acad::eOk;
    }
    void list(const AcDbEntity& entity) const override {
        const AcDbMline& mline = mlineOf(entity);
        // The style may not resolve to an object, in which case the list shows "?" in place of its
        // name.
        const auto* style = objectOf<AcDbMlineStyle>(mline.style());
        listLine(L"    style " + std::wstring(style ? style->name() : L"?") + L"  scale " +
                 number(mline.scale()) + L"  elements " + std::to_wstring(mline.numElements()) +
                 (mline.closedMline() ? L"  closed" : L""));
        for (int i = 0; i < mline.numVertices(); ++i)
            listLine(L"    vertex " + pointText(mline.vertexAt(i)));
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        const AcDbMline& mline = mlineOf(entity);
        // A multiline without vertices has no point to lay the plane through, so a default point
        // is used with the multiline's normal.
        plane.set(mline.numVertices() ? mline.vertexAt(0) : AcGePoint3d(), mline.normal());
        planarity = AcDb::kPlanar;
        return true;
    }
};

// This object holds no data of its own, so the one instance serves all multilines; it is defined
// ahead of the registration that passes on its address.
const MlineProtocol kMline;
const bool kMlineRegistered = registerNative(L"AcDbMline", &kMline);

} // namespace
} // namespace cadhost::db::protocol
