// Masking outlines: the outlines a platform entity hides what lies below it with, drawn as filled
// faces in the drawing's background colour.
#include "entities/KrsDrawGeometry.h"
#include "entities/KrsDrawGeometryParts.h"

#include "graphics.h"

#include <vector>

void krsDrawMaskingOutlines(const KrsDrawTarget& target, const KrsArray<krsPline3d>& outlines) {
    if (!target.common || !target.geometry || outlines.GetSize() == 0)
        return;
    krs::draw::ListDrawing d{target};
    const uint32_t background = krsDrawingBackground(target);
    const AcCmEntityColor before = d.traits().trueColor();
    d.traits().setTrueColor(AcCmEntityColor(static_cast<uint8_t>(background >> 16),
                                            static_cast<uint8_t>(background >> 8),
                                            static_cast<uint8_t>(background)));
    for (int i = 0; i < outlines.GetSize(); ++i) {
        const krsPline3d& outline = outlines[i];
        if (outline.numVerts() == 0)
            continue;
        const double deviation = d.deviation(kAcGiMaxDevForCircle, outline.vertexAt(0));
        // Segment by segment, so that every vertex is a corner of the face.
        KrGeInterval interval;
        outline.getInterval(interval);
        std::vector<AcGePoint3d> points, piece;
        for (double from = interval.lowerBound(); from < interval.upperBound() - 1e-12; from += 1.0) {
            const double to = from + 1.0 < interval.upperBound() ? from + 1.0 : interval.upperBound();
            krs::draw::samplePoints(outline, from, to, deviation, piece);
            points.insert(points.end(), points.empty() ? piece.begin() : piece.begin() + 1, piece.end());
        }
        if (points.size() > 2)
            krs::draw::filledFace(d, points, false);
    }
    d.traits().setTrueColor(before);
}
