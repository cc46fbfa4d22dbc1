// Lists of platform geometry and platform curves as new host entities.
#include "geometry/KrsCreateEntitiesFromGeometries.h"

#include "KRSGeometry/krsHatch.h"
#include "KRSGeometry/krsRepeatedShape.h"
#include "KRSGeometry/krsText.h"
#include "KRSTypes/KrsFailure.h"
#include "geometry/KrsApplyProperties.h"
#include "geometry/KrsCreateEntityFromGeometry.h"
#include "geometry/KrsCurvePieces.h"
#include "geometry/KrsDocumentScale.h"
#include "geometry/KrsEntityClasses.h"
#include "geometry/KrsGeConversions.h"
#include "geometry/KrsLinetypes.h"
#include "kernel/KrsColors.h"
#include "kernel/KrsGateSwitches.h"
#include "kernel/KrsPlatformEntityServices.h"

#include "IKrObjects/IKrObjects.h"
#include "db_entities.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The attribute flags a copy takes from its text or repeated shape (all but the part's own flags).
constexpr int kTakenAttributes = 0xFE7F;
constexpr double DEF_TOL = 1e-4;

// What one list conversion shares with the primitives it converts.
struct GeometriesPass {
    // Entities go straight into the caller's list, so the order of the calls is the order of
    // creation.
    AcArray<void*>& out;
    int standard;
    AcDbEntity* reference;
    const KrGeMatrix3d* transform;
    // The same matrix as `transform` in the host's form, null together with it and borrowed from
    // the conversion that fills the struct.
    const AcGeMatrix3d* hostTransform;
    // Multiplies the linetype scale of text parts that carry their own attributes; at or below
    // DEF_TOL it changes nothing.
    double linetypeScaleFactor;
};

// The entity moved, coloured with the override colour when there is one, and appended.
void finish(const GeometriesPass& pass, AcDbEntity* entity, uint32_t overrideColor) {
    // Runs after the geometry's properties have been applied, so the override colour wins over
    // theirs.
    if (pass.hostTransform)
        entity->transformBy(*pass.hostTransform);
    if (overrideColor != KRS_COLOR_NOT_SET)
        entity->setColor(KrColorToAcCmColor(overrideColor));
    pass.out.push_back(entity);
}

// The scale of the platform object the reference entity carries, or 1.
double referenceObjectScale(AcDbEntity* reference) {
    // A missing service, platform object or entity interface gives 1, and so does a scale of 0,
    // because documentTextWeight divides by the result.
    KrsPlatformEntityServices* services = krsPlatformEntityServices();
    IKrDbObject* object = services ? services->platformObjectOf(reference) : nullptr;
    MComQIPtr<IKrDbEntity> entity(object);
    const double scale = entity ? entity->getScale() : 1.0;
    return scale != 0.0 ? scale : 1.0;
}

// The document line weight of the text's entities (hundredths of a millimetre), or -1 for none.
int32_t documentTextWeight(const GeometriesPass& pass, const krsText& text) {
    // Only a text drawn for a platform-managed entity takes the document's weight; -1 makes
    // addText leave the weights alone.
    if (!pass.reference || !krsIsPlatformManagedEntity(pass.reference))
        return -1;
    const KrsDocumentScaleInfo* info = krsGetDocumentScaleInfo(pass.reference->database(), pass.standard);
    if (!info)
        return -1;
    // A numeric scale is the weight in millimetres: 0.25 gives 25.
    if (info->kind == kKrsScaleNumeric)
        return static_cast<int32_t>(info->scale * 100.0);
    // A named scale is a share of the text height, divided by the object's scale: 0.1 with a
    // height of 5 on an object of scale 2 gives 0.1 * 5 / 2 * 100 = 25.
    if (info->kind == kKrsScaleNamed)
        return static_cast<int32_t>(info->scale * text.height() / referenceObjectScale(pass.reference) *
                                    100.0);
    return -1;
}

// The wipeout over the text's mask rectangle.
void addTextMask(const GeometriesPass& pass, const krsText& text) {
    const KrGeVector3d u = text.direction().normal();
    const KrGeVector3d v = u.perpVector();
    const KrGePoint3d c = text.maskCorner();
    const KrGePoint3d top = c + v * text.maskHeight();
    krsPline3d contour;
    contour.setNormal(KrGeVector3d::kZAxis);
    contour.addVertex(c);
    contour.addVertex(top);
    contour.addVertex(top + u * text.maskLength());
    contour.addVertex(c + u * text.maskLength());
    contour.setClosed(true);
    AcDbEntity* wipeout = nullptr;
    // The transform goes in here and not through finish, because the wipeout's frame is fitted to
    // points that have already been moved. The step of 0 lets the callee derive the spacing from
    // the contour's size. If the mask fails it is left out and the text is still made.
    if (SUCCEEDED(krsCreateWipeoutFromContour(wipeout, contour, pass.standard, pass.reference, pass.transform,
                                              0.0)) &&
        wipeout)
        pass.out.push_back(wipeout);
}

void addText(const GeometriesPass& pass, const KrsEntityGeometry& geometry, const KrGeomPartState* state,
             uint32_t overrideColor) {
    const krsText* text = geometry.getText();
    if (!text)
        return;
    // A hidden part drawn in the override colour gets no mask.
    if (text->hasFrame() && overrideColor == KRS_COLOR_NOT_SET)
        addTextMask(pass, *text);
    // Taken after the mask, so the weight loop at the end reaches the text's entities and not the
    // wipeout.
    const size_t first = pass.out.size();
    if (text->geometry().GetSize() > 0) {
        const bool ownAttributes = (text->flags() & krsText::kOwnAttributesFlag) != 0;
        for (int i = 0; i < text->geometry().GetSize(); ++i) {
            krsGeomEntArray one;
            one.Add(text->geometry()[i]);
            if (!ownAttributes)
                one[0].matchProperties(geometry, kTakenAttributes);
            AcArray<void*> made;
            // Goes into a separate list without transform or part states, so that finish moves and
            // colours each entity exactly once.
            krsCreateEntitiesFromGeometries(made, one, pass.standard, pass.reference, nullptr, nullptr,
                                            pass.linetypeScaleFactor);
            for (void* pointer : made) {
                auto* entity = static_cast<AcDbEntity*>(pointer);
                if (ownAttributes && pass.linetypeScaleFactor > DEF_TOL)
                    entity->setLinetypeScale(entity->linetypeScale() * pass.linetypeScaleFactor);
                finish(pass, entity, overrideColor);
            }
        }
    } else {
        AcDbEntity* entity = nullptr;
        if (SUCCEEDED(krsCreateEntityFromGeometry(entity, geometry, pass.standard, pass.reference, state)) &&
            entity)
            finish(pass, entity, overrideColor);
    }
    // Comes last so that the document's weight replaces the one the geometry's properties gave.
    const int32_t weight = documentTextWeight(pass, *text);
    if (weight >= 0)
        for (size_t i = first; i < pass.out.size(); ++i)
            static_cast<AcDbEntity*>(pass.out[i])->setLineWeight(krsToAcDbLineWeight(weight));
}

// The hatch's fill as a "SOLID" hatch of the fill colour.
void addHatchFill(const GeometriesPass& pass, const KrsEntityGeometry& geometry,
                  const KrGeomPartState* state) {
    // Builds a second hatch over the same boundary and then changes its pattern, which is why the
    // hatch has to be evaluated again before it is appended.
    AcDbEntity* entity = nullptr;
    if (FAILED(krsCreateEntityFromGeometry(entity, geometry, pass.standard, pass.reference, state)) ||
        !entity)
        return;
    auto* hatch = AcDbHatch::cast(entity);
    if (!hatch) {
        // The entity is still owned here, so it must be deleted when it is not passed on.
        delete entity;
        return;
    }
    hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    hatch->setColor(KrColorToAcCmColor(geometry.getHatch()->fillColor()));
    hatch->evaluateHatch();
    // The caller comes here only when there is no override, so the fill colour stands.
    finish(pass, hatch, KRS_COLOR_NOT_SET);
}

void addRepeatedShape(const GeometriesPass& pass, const KrsEntityGeometry& geometry, uint32_t overrideColor) {
    const krsRepeatedShape* shapePointer = geometry.getRepeatedShape();
    if (!shapePointer)
        return;
    const krsRepeatedShape& shape = *shapePointer;
    const KrGeCurve3d* pCurve = shape.path.getCurve();
    // The loop runs once and gives CONTINUEERRIF something to continue: at this level a failed
    // check ends the shape, while inside the loop over `params` it skips one placement.
    do {
        CONTINUEERRIF(!pCurve, E_FAIL);
        CONTINUEERRIF(shape.rLineLength < DEF_TOL && shape.rSpaceLength < DEF_TOL, E_FAIL);
        // A negative length or a step that does not advance would walk for ever.
        CONTINUEERRIF(shape.rLineLength < 0 || shape.rSpaceLength < 0 ||
                          shape.rLineLength + shape.rSpaceLength <= DEF_TOL,
                      E_FAIL);

        const double length = pCurve->length();
        KrsEntityGeometry attributes;
        attributes.matchProperties(geometry, kTakenAttributes);
        // The path's own entities do not pass through finish, so the override has to be in their
        // attributes beforehand.
        if (overrideColor != KRS_COLOR_NOT_SET)
            attributes.m_color = overrideColor;
        // The two lengths choose the drawing: both set give dashes, a line without space gives the
        // whole path undivided, and a zero line length gives just the elements.
        const bool dashes = shape.rLineLength != 0 && shape.rSpaceLength != 0;
        if (shape.rLineLength != 0 && shape.rSpaceLength == 0)
            krsCreateEntitiesFromCurve(pass.out, pCurve, attributes, pass.standard, pass.reference,
                                       pass.hostTransform);
        krsGeomEntArray elements(shape.elements);
        // The nested call below gets no part states, so the elements must already carry the
        // override colour.
        if (overrideColor != KRS_COLOR_NOT_SET)
            for (int i = 0; i < elements.GetSize(); ++i)
                elements[i].m_color = overrideColor;

        std::vector<double> params, dashPoints;
        const double step = shape.rLineLength + shape.rSpaceLength;
        for (double s = 0; s < shape.rOffset + length; s += step) {
            if (elements.GetSize() > 0 && s + shape.rOffset < length)
                params.push_back(krsParamAtLength(*pCurve, s + shape.rOffset));
            if (dashes) {
                dashPoints.push_back(std::min(s, length));
                dashPoints.push_back(std::min(s + shape.rLineLength, length));
            }
        }
        // Starts and ends alternate in the list. A dash that would begin past the end has both
        // clamped to the same length, and a null piece is passed over.
        for (size_t i = 1; i < dashPoints.size(); i += 2)
            if (std::unique_ptr<KrGeCurve3d> piece = krsCurvePiece(*pCurve, dashPoints[i - 1], dashPoints[i]))
                krsCreateEntitiesFromCurve(pass.out, piece.get(), attributes, pass.standard, pass.reference,
                                           pass.hostTransform);

        for (double param : params) {
            const KrGeVector3d derivs = pCurve->firstDeriv(param);
            // Where the path has no tangent there is no direction to turn the elements to.
            CONTINUEERRIF(!derivs.length(), E_FAIL);
            const KrGeVector3d x = derivs.normal();
            // Points to the left of the path seen from above: a tangent of (2, 0, 0) gives (0, 2,
            // 0), brought to unit length below.
            const KrGeVector3d y = -(derivs.crossProduct(KrGeVector3d::kZAxis));
            KrGeMatrix3d system;
            system.setCoordSystem(pCurve->evalPoint(param), x, y.isZeroLength() ? y : y.normal(),
                                  KrGeVector3d::kZAxis);
            // A fresh list for each position, because transformBy changes the elements and the
            // next position must start from the unplaced ones.
            krsGeomEntArray placed(elements);
            for (int i = 0; i < placed.GetSize(); ++i)
                placed[i].transformBy(system);
            // The elements now stand in the path's coordinates, so they take the same transform as
            // the dashes.
            krsCreateEntitiesFromGeometries(pass.out, placed, pass.standard, pass.reference, pass.transform,
                                            nullptr, 0.0);
        }
    } while (false);
}

} // namespace

HRESULT krsCreateEntitiesFromCurve(AcArray<void*>& out, const KrGeCurve3d* pCurve,
                                   const KrsEntityGeometry& attributes, int standard, AcDbEntity* reference,
                                   const AcGeMatrix3d* transform) {
    RETERRIF(!pCurve, E_FAIL);
    KrsEntityGeometry primitive(attributes);
    primitive.clear();
    switch (static_cast<int>(pCurve->type())) {
    case KrGe::kCircArc3d:
        primitive.setCircArc(*static_cast<const KrGeCircArc3d*>(pCurve));
        break;
    case KrGe::kEllipArc3d:
        primitive.setEllipArc(*static_cast<const KrGeEllipArc3d*>(pCurve));
        break;
    case KrGe::kLineSeg3d:
        primitive.setLine(*static_cast<const KrGeLineSeg3d*>(pCurve));
        break;
    case krsPline3d::kType: {
        const auto* composite = static_cast<const krsPline3d*>(pCurve);
        // Each segment comes back through this function. Its result is dropped, so a segment that
        // does not convert is left out and the rest still follow.
        for (int i = 0; i < composite->numSegments(); ++i) {
            const std::unique_ptr<KrGeCurve3d> segment = krsPolylineSegmentCurve(*composite, i);
            krsCreateEntitiesFromCurve(out, segment.get(), attributes, standard, reference, transform);
        }
        return S_OK;
    }
    default:
        return E_FAIL;
    }
    AcDbEntity* entity = nullptr;
    // A failed build appends nothing, yet the result stays S_OK.
    if (SUCCEEDED(krsCreateEntityFromGeometry(entity, primitive, standard, reference, nullptr)) && entity) {
        if (transform)
            entity->transformBy(*transform);
        out.push_back(entity);
    }
    return S_OK;
}

HRESULT krsCreateEntitiesFromGeometries(AcArray<void*>& out, const krsGeomEntArray& geometries, int standard,
                                        AcDbEntity* reference, const KrGeMatrix3d* transform,
                                        const KrGeomPartStateArray* partStates, double linetypeScaleFactor) {
    // Has to live for the whole call, because the pass keeps just the raw pointer.
    std::unique_ptr<AcGeMatrix3d> hostTransform;
    if (transform)
        hostTransform = std::make_unique<AcGeMatrix3d>(toAcGeMatrix3d(*transform));
    const GeometriesPass pass{out, standard, reference, transform, hostTransform.get(), linetypeScaleFactor};
    for (int i = 0; i < geometries.GetSize(); ++i) {
        const KrsEntityGeometry& geometry = geometries[i];
        const int32_t kind = geometry.geometryType();
        if (kind == kKrsPoint)
            continue;
        const KrGeomPartState* state = nullptr;
        uint32_t overrideColor = KRS_COLOR_NOT_SET;
        // A primitive without a part id, or whose id has no state, is drawn as usual.
        if (partStates && geometry.hasProperty(KRS_PROP_PART_ID)) {
            const int found = partStates->findLastById(geometry.getIProperty(KRS_PROP_PART_ID));
            state = found >= 0 ? &(*partStates)[found] : nullptr;
            if (state && state->visible == 0) {
                if (!gbKrsShowInvisibleLines)
                    continue;
                // The override also turns off the text mask and the hatch fill further down, so a
                // hidden part shows in this one colour.
                overrideColor = gKrsInvisibleLinesColor;
            }
        }
        if (kind == kKrsText) {
            addText(pass, geometry, state, overrideColor);
            continue;
        }
        if (kind == kKrsRepeatedShape) {
            addRepeatedShape(pass, geometry, overrideColor);
            continue;
        }
        if (kind == kKrsHatch && overrideColor == KRS_COLOR_NOT_SET && geometry.getHatch() &&
            geometry.getHatch()->fillColor() != KRS_COLOR_NO_FILL)
            addHatchFill(pass, geometry, state);
        AcDbEntity* entity = nullptr;
        if (FAILED(krsCreateEntityFromGeometry(entity, geometry, standard, reference, state)) || !entity)
            continue;
        finish(pass, entity, overrideColor);
    }
    return S_OK;
}
