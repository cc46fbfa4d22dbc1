// Platform geometry as new host entities.
#include "geometry/KrsCreateEntityFromGeometry.h"

#include "KRSGeometry/krsHatch.h"
#include "KRSGeometry/krsText.h"
#include "KRSTypes/KrsFailure.h"
#include "geometry/CEntCvt.h"
#include "geometry/KrsApplyProperties.h"
#include "geometry/KrsArrowEntities.h"
#include "kernel/KrsStyleServices.h"
#include "geometry/KrsSymbolLookups.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;

AcGePoint3d ac(const KrGePoint3d& p) {
    return AcGePoint3d(p.x, p.y, p.z);
}
AcGeVector3d ac(const KrGeVector3d& v) {
    return AcGeVector3d(v.x, v.y, v.z);
}

HRESULT buildEllipse(AcDbEllipse* ellipse, const KrGeEllipArc3d& arc) {
    const double major = arc.majorRadius();
    const double minor = arc.minorRadius();
    // The host needs a ratio above zero, so an ellipse without a minor radius becomes a very thin
    // one.
    const double ratio = minor == 0.0 ? 1e-6 : minor / major;
    // The platform's angles are parameters of the ellipse, while the host setters take true angles
    // from the major axis. With radii 2 and 1, a parameter of 45 degrees becomes atan2(0.707,
    // 1.414) = 0.464, about 26.6 degrees.
    const double start = std::atan2(minor * std::sin(arc.startAng()), major * std::cos(arc.startAng()));
    double end = std::atan2(minor * std::sin(arc.endAng()), major * std::cos(arc.endAng()));
    // The ends of a full ellipse fall on the same angle once atan2 has folded them, so a turn is
    // added: 0 and 0 become 0 and 6.283.
    if (std::fabs(end - start) < 1e-4)
        end += 2.0 * kPi;
    // Called without angles, set makes a whole ellipse, so the start and end angles must follow
    // it.
    if (ellipse->set(ac(arc.center()), ac(arc.normal()), ac(arc.majorAxis().normal() * major), ratio) !=
        Acad::eOk)
        return E_FAIL;
    ellipse->setStartAngle(start);
    // atan2 stays between -pi and pi, so an end past half a turn can come out below the start: 90
    // to 270 degrees gives 1.571 and -1.571, and the added turn makes the end 4.712.
    ellipse->setEndAngle(end < start ? end + 2.0 * kPi : end);
    return S_OK;
}

// A new entity of the kind, built; null with a failure when the kind has no builder or the builder
// fails (the half-made entity is deleted).
HRESULT build(AcDbEntity*& entity, const KrsEntityGeometry& geometry, int standard, AcDbEntity* reference) {
    entity = nullptr;
    switch (geometry.geometryType()) {
    case kKrsLine: {
        const KrGeLineSeg3d* line = geometry.line();
        entity = new AcDbLine(ac(line->startPoint()), ac(line->endPoint()));
        return S_OK;
    }
    case kKrsCircArc: {
        const KrGeCircArc3d* arc = geometry.circArc();
        // A closed arc has no ends to carry over, so it becomes a circle and its angles are
        // dropped.
        if (arc->isClosed(KrGeContext::gTol)) {
            entity = new AcDbCircle(ac(arc->center()), ac(arc->normal()), arc->radius());
            return S_OK;
        }
        // Held by a unique_ptr until it is complete, so that an early return frees it; the later
        // cases that can fail do the same.
        auto host = std::make_unique<AcDbArc>();
        if (!krsArcToAcDbArc(*arc, host.get()))
            return E_FAIL;
        entity = host.release();
        return S_OK;
    }
    case kKrsEllipticArc: {
        auto host = std::make_unique<AcDbEllipse>();
        if (FAILED(buildEllipse(host.get(), *geometry.ellipArc())))
            return E_FAIL;
        entity = host.release();
        return S_OK;
    }
    case kKrsSpline: {
        auto host = std::make_unique<AcDbSpline>();
        if (FAILED(krsSplineToAcDbSpline(host.get(), *geometry.spline())))
            return E_FAIL;
        entity = host.release();
        return S_OK;
    }
    case kKrsPolyline: {
        auto host = std::make_unique<AcDbPolyline>();
        if (FAILED(krsConvertPline3dToPolyline(host.get(), *geometry.polyline())))
            return E_FAIL;
        entity = host.release();
        return S_OK;
    }
    case kKrsTriangleSegment: {
        const krsTriangle* t = geometry.getTriangleSegment();
        // The four flags make the edges visible; with three points given, the fourth corner falls
        // on the third.
        entity = new AcDbFace(ac(t->points[0]), ac(t->points[1]), ac(t->points[2]), true, true, true, true);
        return S_OK;
    }
    case kKrsText: {
        const krsText* text = geometry.text();
        // Failing here makes the list conversion skip an empty text instead of adding an entity
        // that shows nothing.
        if (text->text().IsEmpty())
            return E_FAIL;
        auto host = std::make_unique<AcDbText>();
        krsTextToAcDbText(host.get(), *text);
        entity = host.release();
        return S_OK;
    }
    case kKrsHatch: {
        auto host = std::make_unique<AcDbHatch>();
        if (FAILED(CEntCvt::ConvertHatch(host.get(), *geometry.hatch())))
            return E_FAIL;
        entity = host.release();
        return S_OK;
    }
    case kKrsArrow:
        // Only arrow type 23 looks at the database, which is null without a reference entity. A
        // null entity, for a type that has no drawing, turns into a failure below.
        entity =
            krsCreateArrowEntity(*geometry.getArrow(), reference ? reference->database() : nullptr, standard);
        return entity ? S_OK : E_FAIL;
    default:
        return E_FAIL;
    }
}

// 1e-7 steps, halves away from zero.
double roundElevation(double z) {
    // The little above a half lets a value that rounding error has put just under a half step
    // still go up. For 1.23456789 there are 12345678.9 steps, which become 12345679 and give
    // 1.2345679.
    const double steps = std::floor(std::fabs(z) / 1e-7 + 0.500001);
    return std::copysign(steps * 1e-7, z);
}

// The contour's larger extent along the axes (vertices and points along its segments).
double largestExtent(const krsPline3d& contour) {
    KrGeInterval interval;
    contour.getInterval(interval);
    // A bulged segment can reach past its vertices, so the contour is sampled at 32 steps to a
    // segment: 4 segments give 128 steps and 129 points.
    const int samples = std::max(2, 32 * std::max(1, contour.numSegments()));
    KrGePoint3d low = contour.vertexAt(0), high = low;
    for (int i = 0; i <= samples; ++i) {
        const double t =
            interval.lowerBound() + (interval.upperBound() - interval.lowerBound()) * i / samples;
        const KrGePoint3d p = contour.evalPoint(t);
        low.x = std::min(low.x, p.x), low.y = std::min(low.y, p.y), low.z = std::min(low.z, p.z);
        high.x = std::max(high.x, p.x), high.y = std::max(high.y, p.y), high.z = std::max(high.z, p.z);
    }
    return std::max({high.x - low.x, high.y - low.y, high.z - low.z});
}

// The length of segment i: its own curve's, an arc's from its chord and bulge, or the chord.
double segmentLength(const krsPline3d& contour, int i) {
    if (const KrGeCurve3d* curve = contour.segmentCurve(i))
        return curve->length();
    // The modulo leads the last segment of a closed contour back to vertex 0.
    const double chord = contour.vertexAt(i).distanceTo(contour.vertexAt((i + 1) % contour.numVerts()));
    // A bulge is the tangent of a quarter of the arc's angle. Chord 2 with bulge 1 gives the angle
    // pi and the length 2 * (pi / 2) / 1 = 3.142. For a straight segment the sine would be 0, so
    // the chord is returned before the division.
    const double angle = 4.0 * std::atan(std::fabs(contour.bulgeAt(i)));
    return angle < 1e-12 ? chord : chord * (angle / 2.0) / std::sin(angle / 2.0);
}

} // namespace

HRESULT krsCreateEntityFromGeometry(AcDbEntity*& entity, const KrsEntityGeometry& geometry, int standard,
                                    AcDbEntity* reference, const KrGeomPartState* partState) {
    entity = nullptr;
    AcDbEntity* made = nullptr;
    if (FAILED(build(made, geometry, standard, reference)) || !made) {
        delete made;
        return E_FAIL;
    }
    krsApplyGeometryProperties(made, geometry, standard, reference, partState);
    // Set last, so the caller gets either a finished entity, which it then owns, or null.
    entity = made;
    return S_OK;
}

bool krsArcToAcDbArc(const KrGeCircArc3d& arc, AcDbArc* pArc) {
    RETERRIF3(!pArc, E_FAIL, false);
    // The reference vector's angle in the arc's plane, from the plane's own x axis.
    KrGeVector3d reference = arc.refVec();
    // The platform counts the arc's angles from its reference vector, the host from the plane's x
    // axis, so the angle between them is added to both ends. With normal z and the reference along
    // y, an arc from 0 to 90 degrees becomes 90 to 180.
    reference.transformBy(KrGeMatrix3d::worldToPlane(arc.normal()));
    const double x = std::atan2(reference.y, reference.x);
    pArc->setCenter(ac(arc.center()));
    pArc->setRadius(arc.radius());
    pArc->setStartAngle(arc.startAng() + x);
    pArc->setEndAngle(arc.endAng() + x);
    pArc->setNormal(ac(arc.normal()));
    return true;
}

HRESULT krsConvertPline3dToPolyline(AcDbPolyline* pPolyline, const krsPline3d& poly) {
    RETERRIF(!pPolyline, E_INVALIDARG);
    RETERRIF(poly.numVerts() == 0, E_INVALIDARG);
    // Stops at one vertex, which is overwritten with the first point below; a new polyline has
    // none and gets that point added instead.
    while (pPolyline->numVerts() > 1)
        pPolyline->removeVertexAt(0);

    const int n = poly.numVerts();
    KrsArray<KrGePoint3d> vertexs;
    for (int i = 0; i < n; ++i)
        vertexs.Add(poly.vertexAt(i));
    // The first vertex sets the height, and the contour counts as flat while the others stay
    // within 1e-4 of it: 5 and 5.00005 are flat, 5 and 5.001 are not.
    const double elevation = roundElevation(vertexs[0].z);
    bool flat = true;
    for (int i = 1; i < n && flat; ++i)
        flat = std::fabs(vertexs[i].z - elevation) <= 1e-4;
    if (!flat) {
        const KrGeVector3d normal = poly.normal();
        // The elevation is the plane's distance from the origin along the normal: normal (1, 0, 0)
        // through (3, 1, 2) gives d = -3 and elevation 3. The vertices then move into the plane's
        // coordinates, where x and y are all the polyline stores.
        const double d = -normal.dotProduct(vertexs[0].asVector());
        pPolyline->setNormal(ac(normal));
        pPolyline->setElevation(-d);
        const KrGeMatrix3d toPlane = KrGeMatrix3d::worldToPlane(normal);
        for (int i = 0; i < n; ++i)
            vertexs[i].transformBy(toPlane);
    } else {
        pPolyline->setElevation(elevation);
    }
    const AcGePoint2d first(vertexs[0].x, vertexs[0].y);
    if (pPolyline->numVerts() > 0) {
        pPolyline->setPointAt(0, first);
        pPolyline->setBulgeAt(0, poly.bulgeAt(0));
    } else {
        pPolyline->addVertexAt(0, first, poly.bulgeAt(0));
    }
    // The widths of -1 set none for the vertex; the constant width at the end covers the whole
    // polyline.
    for (int i = 1; i < n; ++i)
        pPolyline->addVertexAt(static_cast<unsigned int>(i), AcGePoint2d(vertexs[i].x, vertexs[i].y),
                               poly.bulgeAt(i), -1.0, -1.0);
    KRSASSERT(vertexs.GetSize() == static_cast<int>(pPolyline->numVerts()));
    pPolyline->setClosed(poly.isClosedPline());
    // Stays 0 if getConstantWidth writes nothing.
    double width = 0.0;
    poly.getConstantWidth(width);
    pPolyline->setConstantWidth(width);
    return S_OK;
}

HRESULT krsTextToAcDbText(AcDbText* pText, const krsText& text) {
    if (!pText)
        return E_INVALIDARG;
    const KrGeVector3d& direction = text.direction();
    pText->setRotation(std::atan2(direction.y, direction.x));
    pText->setHeight(text.height());

    KrsStringW styleName = text.textStyleName();
    if (styleName.IsEmpty())
        if (KrsStyleServices* styles = krsStyleServices())
            styleName = styles->defaultTextStyleName();
    // The style id comes from the working database, so the text has to end up in that one.
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId styleId;
    const Acad::ErrorStatus found = krsGetTextStyleId(styleId, styleName, database);
    if (found == Acad::eOk)
        pText->setTextStyle(styleId);
    // The style's defaults for what the text leaves to it.
    double styleOblique = 0.0, styleXScale = 1.0;
    AcDbTextStyleTableRecord* style = nullptr;
    // When the style is not found the id stays null, the text keeps the style it has, and the
    // defaults of 0 and 1 stand.
    if (!styleId.isNull() && acdbOpenObject(style, styleId, AcDb::kForRead) == Acad::eOk) {
        styleOblique = style->obliquingAngle();
        styleXScale = style->xScale();
        style->close();
    }
    // An oblique angle of -10 means that the style decides, whereas 0 is a real value and gives
    // upright text. For the width factor anything not above zero leaves it to the style.
    pText->setOblique(text.oblique() == -10.0 ? styleOblique : text.oblique());
    pText->setWidthFactor(text.widthFactor() <= 0.0 ? styleXScale : text.widthFactor());

    const AcGePoint3d position = ac(text.position());
    pText->setPosition(position);
    AcGePoint3d alignment = position;
    switch (text.horizontalMode()) {
    case 0:
        // Without a fit length the text is plain left-aligned. Otherwise the host stretches it
        // between the position and the alignment point: from (0, 0) along x with a fit length of
        // 5, the second point is (5, 0).
        if (std::fabs(text.fitLength()) < 1e-4) {
            pText->setHorizontalMode(AcDb::kTextLeft);
        } else {
            pText->setHorizontalMode(AcDb::kTextFit);
            const KrGeVector3d unit = direction.normal();
            alignment = ac(text.position() + unit * text.fitLength());
        }
        pText->setAlignmentPoint(alignment);
        break;
    case 1:
        pText->setHorizontalMode(AcDb::kTextCenter);
        pText->setAlignmentPoint(alignment);
        break;
    case 2:
        pText->setHorizontalMode(AcDb::kTextRight);
        pText->setAlignmentPoint(alignment);
        break;
    default:
        break;
    }
    // The platform counts top, middle, base from 0, which is not the order of the host's values,
    // so each is mapped by name. A mode outside 0 to 2 leaves the host's setting as it is.
    switch (text.verticalMode()) {
    case 0:
        pText->setVerticalMode(AcDb::kTextTop);
        pText->setAlignmentPoint(alignment);
        break;
    case 1:
        pText->setVerticalMode(AcDb::kTextVertMid);
        pText->setAlignmentPoint(alignment);
        break;
    case 2:
        pText->setVerticalMode(AcDb::kTextBase);
        pText->setAlignmentPoint(alignment);
        break;
    default:
        break;
    }
    pText->setPosition(position);
    pText->setTextString(text.text());
    return S_OK;
}

HRESULT krsTextToAcDbMText(AcDbMText* pMText, const krsText& text) {
    if (!pMText)
        return E_INVALIDARG;
    // Just the contents are carried over; position, height and style stay as the entity has them.
    pMText->setContents(text.text());
    return S_OK;
}

HRESULT krsSplineToAcDbSpline(AcDbSpline* pS, const KrGeNurbCurve3d& curve) {
    RETERRIF(!pS, E_FAIL);
    const KrGeTol& tol = KrGeContext::gTol;
    // Fit points take precedence: when the curve has them, its knots and control points are not
    // passed on.
    if (curve.hasFitData()) {
        KrGePoint3dArray fitPoints;
        KrGeTol fitTolerance;
        bool tangentsExist = false;
        KrGeVector3d startTangent, endTangent;
        curve.getFitData(fitPoints, fitTolerance, tangentsExist, startTangent, endTangent);
        AcGePoint3dArray points;
        for (const KrGePoint3d& p : fitPoints)
            points.push_back(ac(p));
        // Zero vectors stand in for end tangents the curve does not have.
        if (pS->setFitData(points, curve.degree(), tol.equalPoint(),
                           tangentsExist ? ac(startTangent) : AcGeVector3d(),
                           tangentsExist ? ac(endTangent) : AcGeVector3d()) != Acad::eOk)
            return E_FAIL;
        return S_OK;
    }
    int degree = 0;
    bool rational = false, periodic = false;
    KrGeKnotVector knots;
    KrGePoint3dArray controlPoints;
    KrGeDoubleArray weights;
    curve.getDefinitionData(degree, rational, periodic, knots, controlPoints, weights);
    AcGePoint3dArray points;
    for (const KrGePoint3d& p : controlPoints)
        points.push_back(ac(p));
    AcGeDoubleArray knotValues;
    for (int i = 0; i < knots.length(); ++i)
        knotValues.push_back(knots[i]);
    // Weights go along only for a rational curve; otherwise the host gets an empty array.
    if (pS->setNurbsData(degree, rational, curve.isClosed(tol), periodic, points, knotValues,
                         rational ? weights : AcGeDoubleArray(), tol.equalPoint(),
                         tol.equalVector()) != Acad::eOk)
        return E_FAIL;
    return S_OK;
}

HRESULT krsCreateWipeoutFromContour(AcDbEntity*& entity, const krsPline3d& _contour, int standard,
                                    AcDbEntity* reference, const KrGeMatrix3d* transform, double step) {
    entity = nullptr;
    RETERRIF(_contour.numVerts() < 3 || !_contour.isClosed(), E_FAIL);
    // Works on a copy, because the transform must not move the caller's contour.
    krsPline3d contour(_contour);
    if (transform)
        contour.transformBy(*transform);
    // Measured after the transform, so the spacing suits the final size: an extent of 200 gives a
    // step of 0.5.
    if (step == 0.0)
        step = largestExtent(contour) / 400.0;
    // Written as a negation so that a NaN is turned away as well.
    if (!(step > 0.0))
        return E_FAIL; // a contour without extent has nothing to cover

    // Points every `step` along each segment, x and y only.
    AcGePoint2dArray points;
    AcGePoint2d minimum(1.7e307, 1.7e307);
    KrGeInterval interval;
    contour.getInterval(interval);
    const auto addPoint = [&](double t) {
        const KrGePoint3d p = contour.evalPoint(t);
        points.emplace_back(p.x, p.y);
        minimum.x = std::min(minimum.x, p.x), minimum.y = std::min(minimum.y, p.y);
    };
    for (int segment = 0; segment < contour.numSegments(); ++segment) {
        const double length = segmentLength(contour, segment);
        // Rounded up, so points are never further apart than the step: length 10 with step 3 gives
        // 4 points, at 0, 0.25, 0.5 and 0.75 of the segment. The segment's end is left to the next
        // one, which starts there.
        const int count = std::max(1, static_cast<int>(std::ceil(length / step)));
        for (int i = 0; i < count; ++i)
            addPoint(segment + static_cast<double>(i) / count);
    }
    // The last segment has no successor to supply its end; on a closed contour this point repeats
    // the first and closes the boundary.
    addPoint(interval.upperBound());

    auto wipeout = std::make_unique<AcDbWipeout>();
    double scale = 1.0;
    // Needs the minimum over all the points, so it comes after the loop; the scale it sets is used
    // for the orientation.
    AcDbWipeout::fitPointsToImage(points, minimum, scale, true);
    if (wipeout->setClipBoundary(points) != Acad::eOk)
        return E_FAIL;
    // The image lies in the plane z = 0 with its origin at the minimum and both axes of length
    // scale, whatever the contour's height.
    wipeout->setOrientation(AcGePoint3d(minimum.x, minimum.y, 0.0), AcGeVector3d(scale, 0.0, 0.0),
                            AcGeVector3d(0.0, scale, 0.0));
    KrsEntityGeometry attributes;
    attributes.m_color = KRS_COLOR_NOT_SET;
    attributes.m_lineWeight = -4;
    attributes.m_lineType = 0;
    krsApplyGeometryProperties(wipeout.get(), attributes, standard, reference, nullptr);
    // Set after the properties, because those would put the reference entity's colour back.
    AcCmColor white;
    white.setRGB(255, 255, 255);
    wipeout->setColor(white);
    entity = wipeout.release();
    return S_OK;
}
