// Hatch and polyline conversion between the host and the platform.
#include "geometry/CEntCvt.h"

#include "KRSTypes/KrsFailure.h"
#include "kernel/KrsColors.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The host's curve lists, with the length the reports quote.
template <class T> struct HostList : std::vector<T> {
    int length() const { return static_cast<int>(this->size()); }
};

// Host hatch loops are two-dimensional, so points and vectors enter the platform in the plane z =
// 0.
KrGePoint3d to3d(const AcGePoint2d& p) {
    return KrGePoint3d(p.x, p.y, 0.0);
}
KrGeVector3d to3d(const AcGeVector2d& v) {
    return KrGeVector3d(v.x, v.y, 0.0);
}
// The way back drops z without projecting, so it fits curves that lie in a plane of constant z.
AcGePoint2d to2d(const KrGePoint3d& p) {
    return AcGePoint2d(p.x, p.y);
}
AcGeVector2d to2d(const KrGeVector3d& v) {
    return AcGeVector2d(v.x, v.y);
}
KrGeTol toKrTol(const AcGeTol& tol) {
    return KrGeTol(tol.equalPoint(), tol.equalVector());
}
AcGeTol toAcTol(const KrGeTol& tol) {
    return AcGeTol(tol.equalPoint(), tol.equalVector());
}

// The platform curve from a host spline's definition data.
void definitionData(const AcGeNurbCurve2d* pS, KrGeNurbCurve3d& curve) {
    int degree = 0;
    bool rational = false, periodic = false;
    AcGeKnotVector knots;
    AcGePoint2dArray controlPoints;
    AcGeDoubleArray weights;
    pS->getDefinitionData(degree, rational, periodic, knots, controlPoints, weights);
    KrGePoint3dArray points;
    for (const AcGePoint2d& p : controlPoints)
        points.push_back(to3d(p));
    KrGeDoubleArray knotValues;
    // The knots are copied by value and the host's knot tolerance goes with them, so that nearly
    // equal knots are judged alike on both sides.
    for (int i = 0; i < knots.length(); ++i)
        knotValues.push_back(knots[i]);
    const KrGeKnotVector platformKnots(knotValues, knots.tolerance());
    // Weights mean something just for a rational curve; for others an empty array is passed,
    // whatever the host put in its own.
    if (rational)
        curve.set(degree, platformKnots, points, weights, periodic);
    else
        curve.set(degree, platformKnots, points, KrGeDoubleArray(), periodic);
}

// A host spline edge as a platform NURBS curve: through its fit points when it has them, else from
// its definition.
HRESULT platformSpline(const AcGeCurve2d* edge, KrGeNurbCurve3d& curve) {
    // The edge arrived as an untyped pointer, so its real type is checked before the downcast.
    RETERRIF(edge->type() != AcGe::kNurbCurve2d, E_FAIL);
    const auto* pS = static_cast<const AcGeNurbCurve2d*>(edge);
    if (pS->hasFitData()) {
        AcGePoint2dArray fitPoints;
        AcGeTol fitTolerance;
        bool tangentsExist = false;
        AcGeVector2d startTangent, endTangent;
        RETERRIF(Acad::eOk !=
                     pS->getFitData(fitPoints, fitTolerance, tangentsExist, startTangent, endTangent),
                 E_FAIL);
        KrGePoint3dArray points;
        for (const AcGePoint2d& p : fitPoints)
            points.push_back(to3d(p));
        // The fit data goes in before the tangents, which refine a curve that already has fit
        // points.
        curve.setFitData(pS->degree(), points, toKrTol(fitTolerance));
        if (tangentsExist)
            curve.setFitTangents(to3d(startTangent), to3d(endTangent));
    } else {
        definitionData(pS, curve);
    }
    // A closed edge stays closed, whichever data it came with.
    if (pS->isClosed() && !curve.isClosed())
        curve.makeClosed();
    return S_OK;
}

// One loop of host edges appended to a platform polyline.
HRESULT appendEdges(krsPline3d& loop, const std::vector<void*>& edges, const std::vector<int>& types) {
    // The two lists must have the same length, which ConvertHatchToPlatform checks first. On
    // failure the loop keeps the segments added so far, and the caller gives it up.
    for (size_t e = 0; e < edges.size(); ++e) {
        const auto* edge = static_cast<const AcGeCurve2d*>(edges[e]);
        // The type code picks the cast. Lines, arcs and ellipses are trusted to be what the code
        // says; a spline is checked again in platformSpline.
        switch (types[e]) {
        case AcDbHatch::kLine: {
            const auto* line = static_cast<const AcGeLineSeg2d*>(edge);
            loop.addSegment(KrGeLineSeg3d(to3d(line->startPoint()), to3d(line->endPoint())));
            break;
        }
        case AcDbHatch::kCirArc: {
            const auto* arc = static_cast<const AcGeCircArc2d*>(edge);
            // The platform arc has no clockwise flag, so the sense goes into its normal. With
            // reference vector +X, a clockwise arc from 0 to 90 degrees has normal -Z and runs
            // from +X to -Y, as it does in the host.
            const KrGeVector3d normal = arc->isClockWise() ? -KrGeVector3d::kZAxis : KrGeVector3d::kZAxis;
            loop.addSegment(KrGeCircArc3d(to3d(arc->center()), normal, to3d(arc->refVec()), arc->radius(),
                                          arc->startAng(), arc->endAng()));
            break;
        }
        case AcDbHatch::kEllArc: {
            const auto* arc = static_cast<const AcGeEllipArc2d*>(edge);
            // No normal is needed here: the major and minor axes together fix the sense in which
            // the angles run.
            loop.addSegment(KrGeEllipArc3d(to3d(arc->center()), to3d(arc->majorAxis()),
                                           to3d(arc->minorAxis()), arc->majorRadius(), arc->minorRadius(),
                                           arc->startAng(), arc->endAng()));
            break;
        }
        case AcDbHatch::kSpline: {
            KrGeNurbCurve3d curve;
            if (HRESULT hr = platformSpline(edge, curve); FAILED(hr))
                return hr;
            loop.addSegment(curve);
            break;
        }
        default:
            // An unknown edge type fails the whole hatch, since a loop with a gap would not bound
            // the same area.
            ERRRET(E_FAIL);
        }
    }
    return S_OK;
}

// The fill of the platform hatch on the host hatch (set before and again after the loops).
void applyFill(AcDbHatch* pH, const krsHatch& hatch) {
    // Writes one of three fills: gradient, user-defined lines, or a named pattern. Each branch
    // first sets the host's object type, then the properties that belong to that fill.
    if (hatch.fillKind() == krsHatch::kGradientFill) {
        pH->setHatchObjectType(AcDbHatch::kGradientObject);
        // The name is passed on for gradient type 0 alone; for other types the host keeps the
        // gradient name it has.
        if (hatch.gradientType() == 0)
            pH->setGradient(AcDbHatch::kPreDefinedGradient,
                            static_cast<const wchar_t*>(hatch.gradientName()));
        pH->setGradientAngle(hatch.gradientAngle());
        pH->setGradientOneColorMode(hatch.oneColorGradient());
        // The colour and value lists are built with equal length: one entry each in one-colour
        // mode, otherwise two.
        const size_t count = hatch.oneColorGradient() ? 1 : 2;
        std::vector<AcCmColor> colors;
        std::vector<float> values;
        for (size_t i = 0; i < count; ++i) {
            colors.push_back(KrColorToAcCmColor(hatch.gradientColor(static_cast<int>(i))));
            values.push_back(hatch.gradientValue(static_cast<int>(i)));
        }
        pH->setGradientColors(colors, values);
        pH->setShadeTintValue(static_cast<float>(hatch.shadeTint()));
        pH->setGradientShift(static_cast<float>(hatch.gradientShift()));
        return;
    }
    pH->setHatchObjectType(AcDbHatch::kHatchObject);
    if (hatch.patternType() == krsHatch::kUserDefined) {
        // Lines without spacing would lie on top of each other, so a spacing below 0.0001 in size
        // becomes a solid fill. 0.00005 turns solid, while -0.5 passes because the absolute value
        // is compared.
        if (std::fabs(hatch.patternSpace()) < 1e-4) {
            pH->setPattern(AcDbHatch::kPreDefined, L"SOLID");
            return;
        }
        pH->setPattern(AcDbHatch::kUserDefined, L"_USER");
        pH->setPatternSpace(hatch.patternSpace());
        pH->setPatternAngle(hatch.patternAngle());
        pH->setPatternDouble(hatch.patternDouble());
        return;
    }
    // Scale and angle go in ahead of the pattern, so that they are already in place when
    // setPattern builds the line definitions from the name.
    pH->setPatternScale(hatch.patternScale());
    pH->setPatternAngle(hatch.patternAngle());
    // Custom patterns keep their type; what else reaches this point is written as predefined.
    pH->setPattern(hatch.patternType() == krsHatch::kCustomDefined ? AcDbHatch::kCustomDefined
                                                                   : AcDbHatch::kPreDefined,
                   static_cast<const wchar_t*>(hatch.patternName()));
}

// A polyline loop: straight and bulge segments only, not made of edges.
bool isPolylineLoop(const krsPline3d& loop) {
    // The flag comes from ConvertHatchToPlatform, so a loop read as edges goes back as edges even
    // if it holds just lines and arcs.
    if (loop.userData() & krsHatch::kEdgeLoop)
        return false;
    for (int i = 0; i < loop.numVerts(); ++i) {
        // A bulge can describe a straight line or a circular arc but no ellipse or spline, so one
        // such segment sends the whole loop down the edge path.
        const KrGe::EntityId type = loop.segmentType(i);
        if (type == KrGe::kEllipArc3d || type == KrGe::kNurbCurve3d)
            return false;
    }
    // A loop without vertices also ends here and counts as a polyline loop.
    return true;
}

// A platform NURBS segment as a host spline edge.
HRESULT hostSpline(const KrGeNurbCurve3d* pS, std::unique_ptr<AcGeCurve2d>& edge) {
    // Mirrors platformSpline: fit points are preferred and the definition data is the fallback.
    // The result reaches the caller's pointer just at the end, so a failure leaves that pointer as
    // it was.
    auto spline = std::make_unique<AcGeNurbCurve2d>();
    if (pS->hasFitData()) {
        KrGePoint3dArray fitPoints;
        KrGeTol fitTolerance;
        bool tangentsExist = false;
        KrGeVector3d startTangent, endTangent;
        RETERRIF(!pS->getFitData(fitPoints, fitTolerance, tangentsExist, startTangent, endTangent), E_FAIL);
        AcGePoint2dArray points;
        for (const KrGePoint3d& p : fitPoints)
            points.push_back(to2d(p));
        // Of the platform curve's degree, with its end tangents when it has them.
        spline->setFitData(pS->degree(), points, toAcTol(fitTolerance));
        if (tangentsExist)
            spline->setFitTangents(to2d(startTangent), to2d(endTangent));
    } else {
        int degree = 0;
        bool rational = false, periodic = false;
        KrGeKnotVector knots;
        KrGePoint3dArray controlPoints;
        KrGeDoubleArray weights;
        // The definition route copies degree, knots, control points and periodicity; z is dropped
        // from the control points.
        pS->getDefinitionData(degree, rational, periodic, knots, controlPoints, weights);
        AcGePoint2dArray points;
        for (const KrGePoint3d& p : controlPoints)
            points.push_back(to2d(p));
        AcGeDoubleArray knotValues;
        for (int i = 0; i < knots.length(); ++i)
            knotValues.push_back(knots[i]);
        // As in definitionData, a non-rational curve is given an empty weight array.
        spline->set(degree, AcGeKnotVector(knotValues, knots.tolerance()), points,
                    rational ? weights : AcGeDoubleArray(), periodic);
    }
    // A closed segment stays closed, whichever data it came with.
    if (pS->isClosed() && !spline->isClosed())
        spline->makeClosed();
    edge = std::move(spline);
    return S_OK;
}

// A platform loop as host edges (the curves are owned by `curves`).
HRESULT hostEdges(const krsPline3d& loop, std::vector<std::unique_ptr<AcGeCurve2d>>& curves,
                  AcGeVoidPointerArray& edges, AcGeIntArray& types) {
    // Makes one edge for each vertex, running to the next one. The arrays edges and types grow
    // together, so a skipped segment leaves no entry in either.
    const int n = loop.numVerts();
    for (int i = 0; i < n; ++i) {
        const KrGePoint3d start = loop.vertexAt(i);
        // The last segment runs back to the first vertex: with 4 vertices, i = 3 gives (3 + 1) % 4
        // = 0. The loop is thus treated as closed.
        const KrGePoint3d end = loop.vertexAt((i + 1) % n);
        const KrGeCurve3d* own = loop.segmentCurve(i);
        std::unique_ptr<AcGeCurve2d> edge;
        int type = 0;
        switch (loop.segmentType(i)) {
        case KrGe::kCircArc3d: {
            auto arc = std::make_unique<AcGeCircArc2d>();
            // The arc is built from its end points and bulge, the tangent of a quarter of its
            // angle: a half circle has bulge 1. When start and end coincide no such arc exists and
            // set() reports failure.
            if (!arc->set(to2d(start), to2d(end), loop.bulgeAt(i))) {
                // A whole circle has no end points to bend between: it goes over as the circle it is.
                const auto* whole = static_cast<const KrGeCircArc3d*>(own);
                if (!whole)
                    continue;
                // A normal pointing down becomes the host's clockwise flag, the reverse of what
                // appendEdges does with the normal.
                arc = std::make_unique<AcGeCircArc2d>(to2d(whole->center()), whole->radius(),
                                                      whole->startAng(), whole->endAng(),
                                                      to2d(whole->refVec()), whole->normal().z < 0.0);
            }
            edge = std::move(arc);
            type = AcDbHatch::kCirArc;
            break;
        }
        case KrGe::kEllipArc3d: {
            const auto* arc = static_cast<const KrGeEllipArc3d*>(own);
            edge = std::make_unique<AcGeEllipArc2d>(to2d(arc->center()), to2d(arc->majorAxis()),
                                                    to2d(arc->minorAxis()), arc->majorRadius(),
                                                    arc->minorRadius(), arc->startAng(), arc->endAng());
            type = AcDbHatch::kEllArc;
            break;
        }
        case KrGe::kLineSeg3d:
            edge = std::make_unique<AcGeLineSeg2d>(to2d(start), to2d(end));
            type = AcDbHatch::kLine;
            break;
        case KrGe::kNurbCurve3d:
            if (HRESULT hr = hostSpline(static_cast<const KrGeNurbCurve3d*>(own), edge); FAILED(hr))
                return hr;
            type = AcDbHatch::kSpline;
            break;
        default:
            // A segment of another type yields no edge and the loop goes on, whereas appendEdges
            // fails on an unknown type.
            continue;
        }
        // The raw pointer has to be taken before the move, which empties edge. The curve itself
        // stays where it is in memory, so the pointer remains good while curves owns it.
        edges.push_back(edge.get());
        types.push_back(type);
        curves.push_back(std::move(edge));
    }
    return S_OK;
}

} // namespace

// Loops are added to those already in platformHatch, so the caller should pass a fresh hatch. On
// failure the fill and the loops converted so far stay in it.
HRESULT CEntCvt::ConvertHatchToPlatform(krsHatch& platformHatch, const AcDbHatch* pH) {
    RETERRIF(!pH, E_INVALIDARG);
    const AcGePoint2d origin = pH->originPoint();
    platformHatch.origin() = KrGePoint3d(origin.x, origin.y, 0.0);
    if (pH->isGradient()) {
        platformHatch.fillKind() = krsHatch::kGradientFill;
        platformHatch.gradientType() = pH->gradientType();
        // The name is read under the same condition under which applyFill writes it, so it
        // survives a round trip for predefined gradients.
        if (pH->gradientType() == AcDbHatch::kPreDefinedGradient)
            platformHatch.gradientName() = pH->gradientName();
        platformHatch.gradientAngle() = pH->gradientAngle();
        platformHatch.oneColorGradient() = pH->getGradientOneColorMode();
        std::vector<AcCmColor> colors;
        std::vector<float> values;
        pH->getGradientColors(colors, values);
        // Two colours at most are taken over, matching the one or two that applyFill writes back;
        // a one-colour gradient may fill just the first.
        for (size_t i = 0; i < colors.size() && i < 2; ++i) {
            platformHatch.gradientColor(static_cast<int>(i)) = KrColorFromAcCmColor(colors[i]);
            platformHatch.gradientValue(static_cast<int>(i)) = values[i];
        }
        platformHatch.shadeTint() = pH->getShadeTintValue();
        platformHatch.gradientShift() = pH->gradientShift();
    } else {
        platformHatch.fillKind() = krsHatch::kPatternFill;
        platformHatch.patternType() = pH->patternType();
        // User-defined fills are described by spacing, angle and doubling, the others by scale,
        // angle and name; applyFill splits them the same way.
        if (pH->patternType() == AcDbHatch::kUserDefined) {
            platformHatch.patternSpace() = pH->patternSpace();
            platformHatch.patternAngle() = pH->patternAngle();
            platformHatch.patternDouble() = pH->patternDouble();
        } else {
            platformHatch.patternScale() = pH->patternScale();
            platformHatch.patternAngle() = pH->patternAngle();
            platformHatch.patternName() = pH->patternName();
        }
    }
    platformHatch.hatchStyle() = pH->hatchStyle();
    platformHatch.associative() = pH->associative();

    for (int i = 0; i < pH->numLoops(); ++i) {
        krsPline3d loop;
        int iLoopType = 0;
        uint64_t userData = 0;
        AcGePoint2dArray vertices;
        AcGeDoubleArray bulges;
        // The polyline form is asked for first. A loop made of edges refuses it, and the other
        // overload in the else branch then reads the same loop as curves.
        if (pH->getLoopAt(i, iLoopType, vertices, bulges) == Acad::eOk) {
            KrsArray<KrGePoint3d> points;
            KrsArray<double> platformBulges;
            for (size_t v = 0; v < vertices.size(); ++v) {
                points.Add(to3d(vertices[v]));
                // Vertices without a bulge entry count as the start of a straight segment, so a
                // loop of 4 vertices and an empty bulge list gets four zeros.
                platformBulges.Add(v < bulges.size() ? bulges[v] : 0.0);
            }
            loop.set(points, platformBulges, KrGeVector3d::kZAxis);
            // The detour through uint32_t keeps the upper half of the 64-bit value clear; a direct
            // widening of a negative int would set all its bits.
            userData = static_cast<uint32_t>(iLoopType);
        } else {
            HostList<void*> apEdges;
            HostList<int> aiTypes;
            RETERRIF(Acad::eOk != pH->getLoopAt(i, iLoopType, apEdges, aiTypes), E_FAIL);
            // appendEdges indexes the types by the position of the edge, so unequal lists would be
            // read past the end.
            RETERRIF(apEdges.length() != aiTypes.length(), E_FAIL);
            if (HRESULT hr = appendEdges(loop, apEdges, aiTypes); FAILED(hr))
                return hr;
            // The edge mark travels in the user data beside the host's loop type, and
            // isPolylineLoop looks for it on the way back.
            userData = static_cast<uint32_t>(iLoopType) | krsHatch::kEdgeLoop;
        }
        loop.setUserData(userData);
        // The loop bounds an area, so it is closed here whatever its vertices say; set() and the
        // added segments don't mark that themselves.
        loop.setClosed(true);
        platformHatch.loops().Add(loop);
        // The platform keeps no boundary associations of host hatches.
        if (pH->associative())
            platformHatch.associative() = false;
    }
    return S_OK;
}

// Rewrites an existing host hatch from the platform's: origin, fill and style first, then the old
// loops out and the new ones in, then the fill again and the evaluation. The platform hatch is not
// changed.
HRESULT CEntCvt::ConvertHatch(AcDbHatch* pH, const krsHatch& platformHatch) {
    RETERRIF(!pH, E_INVALIDARG);
    const KrGePoint3d& origin = platformHatch.origin();
    pH->setOriginPoint(AcGePoint2d(origin.x, origin.y));
    applyFill(pH, platformHatch);
    pH->setHatchStyle(static_cast<AcDbHatch::HatchStyle>(platformHatch.hatchStyle()));
    const KrsArray<krsPline3d>& loops = platformHatch.loops();
    // The host hatch is marked associative just when there is one association for each loop; 3
    // loops with 2 associations give a plain hatch.
    pH->setAssociative(platformHatch.associative() &&
                       platformHatch.associations().GetSize() == loops.GetSize());
    // Removing from the end keeps the remaining indices valid: 3 loops go as 2, 1, 0. Counting
    // upwards would skip loops as they move down.
    for (int i = pH->numLoops() - 1; i >= 0; --i)
        pH->removeLoopAt(i);

    for (int i = 0; i < loops.GetSize(); ++i) {
        const krsPline3d& loop = loops[i];
        // Two bits of the stored user data are passed to the host as the loop type and the rest is
        // dropped: 0x17 becomes 0x11.
        const int loopType = static_cast<int>(loop.userData() & 0x11);
        if (isPolylineLoop(loop)) {
            AcGePoint2dArray vertices;
            AcGeDoubleArray bulges;
            // The bulge list is either left empty or has one entry for each vertex, never a
            // partial one.
            const bool withBulges = loop.hasBulges();
            for (int v = 0; v < loop.numVerts(); ++v) {
                vertices.push_back(to2d(loop.vertexAt(v)));
                if (withBulges)
                    bulges.push_back(loop.bulgeAt(v));
            }
            // The host gets the closing vertex spelled out: a square stored with 4 corners is
            // passed with 5. A loop whose ends already meet within the tolerance stays as it is,
            // and the count test keeps an empty loop from being indexed.
            if (loop.numVerts() > 0 &&
                !loop.vertexAt(0).isEqualTo(loop.vertexAt(loop.numVerts() - 1), gDefPolTol)) {
                // The repeated vertex starts no segment, so its bulge is 0; the bulge of the
                // closing segment already sits on the last stored vertex. The extra entry keeps
                // both lists the same length.
                vertices.push_back(to2d(loop.vertexAt(0)));
                if (withBulges)
                    bulges.push_back(0.0);
            }
            pH->appendLoop(loopType, vertices, bulges);
            continue;
        }
        std::vector<std::unique_ptr<AcGeCurve2d>> curves;
        AcGeVoidPointerArray edges;
        AcGeIntArray types;
        // A failure returns at once, leaving the host hatch with the loops appended so far and not
        // evaluated.
        if (HRESULT hr = hostEdges(loop, curves, edges, types); FAILED(hr))
            return hr;
        pH->appendLoop(loopType, edges, types);
    }
    applyFill(pH, platformHatch);
    // The evaluation computes the hatch lines from boundary and pattern, so it has to follow the
    // last loop and the final fill.
    pH->evaluateHatch();
    return S_OK;
}

// Copies the vertices with their bulges, then the normal, the closed state and the constant width.
// Convert2dPolyline also ends here, so a change affects both kinds of host polyline.
HRESULT CEntCvt::ConvertPolyline(krsPline3d& platformPolyline, const AcDbPolyline* pPolyline) {
    RETERRIF(!pPolyline, E_INVALIDARG);
    KrsArray<KrGePoint3d> points;
    KrsArray<double> bulges;
    KrsArray<int32_t> identifiers;
    for (unsigned int i = 0; i < pPolyline->numVerts(); ++i) {
        AcGePoint3d point;
        double bulge = 0.0;
        pPolyline->getPointAt(i, point);
        // A bulge that can't be read is taken as 0, which makes that segment straight instead of
        // failing the polyline.
        if (pPolyline->getBulgeAt(i, bulge) != Acad::eOk)
            bulge = 0.0;
        points.Add(KrGePoint3d(point.x, point.y, point.z));
        bulges.Add(bulge);
        identifiers.Add(0); // this host keeps no vertex identifiers
    }
    const AcGeVector3d normal = pPolyline->normal();
    // The sign of a bulge is relative to the normal, so the two must be passed together: with the
    // normal reversed, the arcs would bend to the other side.
    platformPolyline.set(points, bulges, KrGeVector3d(normal.x, normal.y, normal.z));
    // The identifiers are set after set(), once the vertices they belong to exist.
    for (int i = 0; i < identifiers.GetSize(); ++i)
        platformPolyline.setVertexData(i, identifiers[i]);
    // A polyline of one vertex has no segment to close, so it is reported open even if the host
    // calls it closed.
    platformPolyline.setClosed(pPolyline->isClosed() && pPolyline->numVerts() > 1);
    platformPolyline.setConstantWidth(pPolyline->constantWidth());
    return S_OK;
}

// Goes through a temporary lightweight polyline so that ConvertPolyline can do the rest. The
// temporary is never added to a drawing and is freed when the function returns.
HRESULT CEntCvt::Convert2dPolyline(krsPline3d& platformPolyline, const AcDb2dPolyline* pPolyline) {
    RETERRIF(!pPolyline, E_INVALIDARG);
    auto temporary = std::make_unique<AcDbPolyline>();
    // convertFrom takes a non-const entity. With false as its second argument the source keeps its
    // object id and its place in the drawing, which is what makes the cast acceptable here.
    AcDbEntity* source = const_cast<AcDb2dPolyline*>(pPolyline);
    if (temporary->convertFrom(source, false) != Acad::eOk)
        return E_FAIL;
    return ConvertPolyline(platformPolyline, temporary.get());
}
