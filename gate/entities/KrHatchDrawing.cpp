// Drawing one hatch primitive: a small solid fill as one shell; any other hatch through host hatches
// made from it (the hatch and, with a fill colour, its background fill), kept in the entity's hatch
// cache between drawings when the primitive has an id.
#include "entities/KrHatchCache.h"
#include "entities/KrsDrawGeometryParts.h"

#include "geometry/CEntCvt.h"
#include "kernel/KrsColors.h"

#include "KRSGeometry/krsHatch.h"
#include "KRSTypes/KrsFailure.h"

#include "db_entities.h"

#include <cmath>
#include <memory>

namespace {

using krs::draw::filledFace;
using krs::draw::ListDrawing;
using krs::draw::samplePoints;
using krs::draw::toHost;

constexpr int kMaxShortcutVertices = 8;
constexpr double kSpacingTolerance = 1e-4;
constexpr uint32_t kPartHatchAngle = 0x4;
constexpr uint32_t kPartHatchSpacing = 0x8;

bool isSolid(const krsHatch& hatch) {
    if (hatch.patternType() == krsHatch::kUserDefined && std::fabs(hatch.patternSpace()) <= kSpacingTolerance)
        return true;
    return hatch.patternName().CompareNoCase(L"SOLID") == 0;
}

// The hatch's single loop as a polyline, when it has one.
const krsPline3d* singleLoop(const krsHatch& hatch) {
    if (hatch.numLoops() != 1)
        return nullptr;
    if (hatch.loops().GetSize() == 1)
        return &hatch.loops()[0];
    if (hatch.boundary().GetSize() == 1 && hatch.boundary()[0].geometryType() == kKrsPolyline)
        return hatch.boundary()[0].polyline();
    return nullptr;
}

// The solid shortcut: one shell of the loop's points. False when the hatch does not take it.
bool drawSolidShortcut(const KrsDrawTarget& target, const krsHatch& hatch) {
    const krsPline3d* loop = singleLoop(hatch);
    if (!loop || loop->numVerts() < 1 || loop->numVerts() > kMaxShortcutVertices || !isSolid(hatch))
        return false;
    std::vector<AcGePoint3d> points;
    if (!loop->hasBulges()) {
        for (int i = 0; i < loop->numVerts(); ++i)
            points.push_back(toHost(loop->vertexAt(i)));
    } else {
        KrGeInterval interval;
        loop->getInterval(interval);
        samplePoints(*loop, interval.lowerBound(), interval.upperBound(),
                     target.common->deviation(kAcGiMaxDevForCurve, toHost(loop->vertexAt(0))), points);
    }
    if (points.size() > 1 && points.back().isEqualTo(points.front()))
        points.pop_back();
    if (!points.empty()) {
        ListDrawing d{target};
        filledFace(d, points, false);
    }
    return true;
}

// A host hatch of the description; null when it cannot be made.
AcDbHatch* makeHatch(const krsHatch& description) {
    auto hatch = std::make_unique<AcDbHatch>();
    if (FAILED(CEntCvt::ConvertHatch(hatch.get(), description)))
        return nullptr;
    return hatch.release();
}

AcDbHatch* makeBackground(const krsHatch& description, const AcGiSubEntityTraits& traits) {
    AcDbHatch* background = makeHatch(description);
    if (!background)
        return nullptr;
    background->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    background->setColor(KrColorToAcCmColor(description.fillColor()), false);
    background->setLinetype(traits.lineTypeId(), false);
    background->setLayer(traits.layerId(), false);
    return background;
}

// The drawing traits' current values on the hatch.
void takeTraits(AcDbHatch* hatch, const AcGiSubEntityTraits& traits) {
    const AcCmEntityColor color = traits.trueColor();
    AcCmColor hostColor;
    if (color.isByColor())
        hostColor.setRGB(color.red(), color.green(), color.blue());
    else
        hostColor.setColorIndex(color.colorIndex());
    hatch->setColor(hostColor, false);
    hatch->setLinetype(traits.lineTypeId(), false);
    hatch->setLineWeight(traits.lineWeight(), false);
    hatch->setLinetypeScale(traits.lineTypeScale(), false);
    hatch->setLayer(traits.layerId(), false);
}

void drawHostHatch(const KrsDrawTarget& target, AcDbHatch* hatch) {
    if (target.world)
        hatch->worldDraw(target.world);
    else
        target.geometry->draw(hatch); // the hatch's own drawing, nested in the viewport drawing
}

} // namespace

void krsDrawHatch(const KrsDrawTarget& target, const krsHatch& hatch, int32_t id, KrHatchCache* cache,
                  const KrGeomPartState* part) {
    if (hatch.numLoops() == 0) {
        krsTraceW(L"Empty _hatch", __FILE__, __LINE__);
        if (krsAssertionsOn())
            krsAssertionFailed("Empty _hatch", __FILE__, __LINE__);
        return;
    }
    AcGiSubEntityTraits& traits = target.common->subEntityTraits();
    traits.setSelectionMarker(0);
    if (drawSolidShortcut(target, hatch))
        return;
    KRSASSERT(!(-1 == id && cache));
    krsHatch copy(hatch);
    if (part && (part->flags & kPartHatchAngle))
        copy.patternAngle() = part->hatchAngle;
    if (part && (part->flags & kPartHatchSpacing))
        copy.patternSpace() = part->hatchSpacing;

    AcDbHatch* background = nullptr;
    AcDbHatch* host = cache ? cache->lookup(id, copy, &background) : nullptr;
    bool kept = host != nullptr;
    if (!host) {
        host = makeHatch(copy);
        if (!host)
            return;
        background = copy.fillColor() != krsHatch::kNoFill ? makeBackground(copy, traits) : nullptr;
        kept = cache && cache->insert(id, copy, host, background) == S_OK;
    }
    takeTraits(host, traits);
    if (background && (!part || part->visible != 0))
        drawHostHatch(target, background);
    drawHostHatch(target, host);
    if (!kept) {
        delete host;
        delete background;
    }
}
