/*
 * Plane geometry for drawing wide lines: krsLineCoefficients turns two points into a line, and
 * krsIntersectLines takes two such lines and reports near-parallel ones instead of dividing by
 * almost zero.
 */
#include "entities/KrsEntityHostHelpers.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kParallelDeterminant = 1e-4;
} // namespace

double krsNormalizeAngleSigned(double angle) {
    while (angle > kPi)
        angle -= 2 * kPi;
    while (angle < -kPi)
        angle += 2 * kPi;
    return angle;
}

void krsLineCoefficients(const KrGePoint3d& p1, const KrGePoint3d& p2, double& a, double& b, double& c) {
    a = p1.y - p2.y;
    b = p2.x - p1.x;
    c = p1.x * p2.y - p2.x * p1.y;
}

bool krsIntersectLines(KrGePoint3d& result, double a, double b, double c, double d, double e, double f) {
    const double determinant = a * e - b * d;
    if (std::fabs(determinant) <= kParallelDeterminant)
        return false;
    // For x = 2 (1, 0, -2) and y = 3 (0, 1, -3) the determinant is 1 and the result (2, 3); y
    // divides by the determinant's negative.
    result.set((b * f - c * e) / determinant, (a * f - c * d) / (b * d - a * e), 0.0);
    return true;
}

void krsToAcGePoint3dArray(AcGePoint3dArray& result, const KrsArray<KrGePoint3d>& points) {
    result.clear();
    result.reserve(static_cast<size_t>(points.GetSize()));
    for (int i = 0; i < points.GetSize(); ++i)
        result.emplace_back(points[i].x, points[i].y, points[i].z);
}
