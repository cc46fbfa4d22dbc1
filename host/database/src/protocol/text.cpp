// Single-line texts, attribute definitions and attributes: no edges. The grips are the insertion
// point and, for a text aligned other than left on the baseline, its alignment point; the insertion
// snap is the alignment point of such a text, else the insertion point. Texts do not explode.
#include "protocol/native.h"

namespace cadhost::db::protocol {

namespace {

bool isAligned(const AcDbText& text) {
    return text.horizontalMode() != AcDb::kTextLeft || text.verticalMode() != AcDb::kTextBase;
}

class TextProtocol : public Native {
public:
    static const AcDbText& textOf(const AcDbEntity& entity) { return static_cast<const AcDbText&>(entity); }

    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        points.push_back(textOf(entity).position());
        if (isAligned(textOf(entity)))
            points.push_back(textOf(entity).alignmentPoint());
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset) const override {
        auto& text = static_cast<AcDbText&>(entity);
        bool position = false, alignment = false;
        for (int index : indices)
            (index == 0 ? position : alignment) = true;
        // The insertion grip moves the whole text; the alignment grip its alignment point.
        if (position)
            return text.transformBy(AcGeMatrix3d::translation(offset));
        return alignment ? text.setAlignmentPoint(text.alignmentPoint() + offset) : Acad::eOk;
    }
    void stretchPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        points.push_back(textOf(entity).position());
    }
    void snapPoints(const AcDbEntity& entity, AcDb::OsnapMode mode, const SnapQuery&,
                    AcGePoint3dArray& points) const override {
        if (mode == AcDb::kOsModeIns)
            points.push_back(isAligned(textOf(entity)) ? textOf(entity).alignmentPoint()
                                                       : textOf(entity).position());
    }
    void list(const AcDbEntity& entity) const override {
        const AcDbText& text = textOf(entity);
        std::wstring line = L"    \"" + std::wstring(text.textStringConst()) + L"\" at " +
                            pointText(text.position()) + L", height " + number(text.height()) +
                            L", rotation " + degrees(text.rotation());
        if (auto* attribute = AcDbAttribute::cast(&entity))
            line += L", tag " + std::wstring(attribute->tagConst());
        else if (auto* definition = AcDbAttributeDefinition::cast(&entity))
            line += L", tag " + std::wstring(definition->tagConst());
        listLine(line);
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        plane.set(textOf(entity).position(), textOf(entity).normal());
        planarity = AcDb::kPlanar;
        return true;
    }
};

const TextProtocol kText;
const bool kTextRegistered = registerNative(L"AcDbText", &kText);

} // namespace

} // namespace cadhost::db::protocol
