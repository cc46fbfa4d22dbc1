// Arc-length walking along platform curves for the repeated shapes: the parameter at an arc length, a
// piece of a curve between two arc lengths, and the segments of a platform polyline as curves of their
// own (the polyline is the platform's composite curve).
#pragma once

#include "KrGeL.h"
#include "krsPline3d.h"

#include <memory>
#include <vector>

// The parameter at arc length `length` from the start of the curve's interval, kept inside the
// interval. Lines and circular arcs are exact; other curves are bisected to 1e-12 of the interval.
double krsParamAtLength(const KrGeCurve3d& curve, double length);
// The curve between the arc lengths `from` and `to` (from < to) as a new curve of the same class (a
// line, a circular or elliptic arc, a polyline); null for other classes and for an empty piece.
std::unique_ptr<KrGeCurve3d> krsCurvePiece(const KrGeCurve3d& curve, double from, double to);
// Segment i of the polyline as a curve: a line segment, the arc of its bulge, or its own curve.
std::unique_ptr<KrGeCurve3d> krsPolylineSegmentCurve(const krsPline3d& polyline, int i);
