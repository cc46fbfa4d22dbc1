// Drawing platform geometry through the host's graphics: krsDrawGeometry draws a list of platform
// primitives (the geometry variant's kinds) in a world or viewport drawing, with each primitive's
// colour, linetype, line weight and linetype scale taken from its own attributes, the object's part
// states, the drafting standard or the host entity, numbered with selection markers for sub-entity
// picking (KrsSelectionMarkers.h), and hatches drawn through the entity's hatch cache.
//
// The mixin's world and viewport drawing (CKRSEntity2Draw.cpp) and the transient and highlight
// graphics call it.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrGeomPartState.h"

#include <cstdint>

class AcDbDatabase;
class AcDbEntity;
class AcGiCommonDraw;
class AcGiGeometry;
class AcGiViewportDraw;
class AcGiWorldDraw;
class IKrObject;
class KrHatchCache;
class krsHatch;

// Drawing flags passed with a list.
constexpr uint32_t KRS_DRAW_HIGHLIGHT = 0x01;       // highlight pass (unless KRS_DRAW_SECOND_LIST too)
constexpr uint32_t KRS_DRAW_SECOND_LIST = 0x02;     // the second list of a highlighted object
constexpr uint32_t KRS_DRAW_NUMBERED = 0x04;        // primitives get selection markers
constexpr uint32_t KRS_DRAW_PLAIN_GEOMETRY = 0x08;  // attributes come from the host entity
constexpr uint32_t KRS_DRAW_SIMPLIFIED = 0x10;      // not in a database: texts as boxes
constexpr uint32_t KRS_DRAW_KEEP_TRAITS = 0x20;     // the caller's traits stay
constexpr uint32_t KRS_DRAW_SCALE_LINETYPES = 0x40; // linetype scales times the drawing scale
constexpr uint32_t KRS_DRAW_FACE_VIEWER = 0x80;     // texts turned to the viewer (viewport drawing)

// The style value of nested lists: the current drafting standard.
constexpr int32_t KRS_DRAW_CURRENT_STANDARD = 0x8000;

// A world or a viewport drawing context: the common part and its geometry, and which of the two it is.
struct KrsDrawTarget {
    AcGiCommonDraw* common = nullptr;
    AcGiGeometry* geometry = nullptr;
    AcGiWorldDraw* world = nullptr;       // set for a world drawing
    AcGiViewportDraw* viewport = nullptr; // set for a viewport drawing

    static KrsDrawTarget of(AcGiWorldDraw* world);
    static KrsDrawTarget of(AcGiViewportDraw* viewport);
};

// Draws the list. `style` goes with every drafting-standard lookup; `parts` are the object's part
// states, `cache` the host entity's hatch cache, `host` the host entity (its attributes for what the
// primitives leave open; its database when `database` is null), `pattern` a primitive that supplies
// colour, line weight, linetype and linetype scale where a primitive leaves them open, `scale` the
// drawing scale. Stops at the host's regeneration abort.
void krsDrawGeometry(const KrsDrawTarget& target, const krsGeomEntArray& list, uint32_t flags, int32_t style,
                     const KrGeomPartStateArray* parts, KrHatchCache* cache, AcDbEntity* host,
                     AcDbDatabase* database, const KrsEntityGeometry* pattern, double scale);
void krsDrawGeometry(AcGiWorldDraw* context, const krsGeomEntArray& list, uint32_t flags, int32_t style,
                     const KrGeomPartStateArray* parts, KrHatchCache* cache, AcDbEntity* host,
                     AcDbDatabase* database, const KrsEntityGeometry* pattern, double scale);
void krsDrawGeometry(AcGiViewportDraw* context, const krsGeomEntArray& list, uint32_t flags, int32_t style,
                     const KrGeomPartStateArray* parts, KrHatchCache* cache, AcDbEntity* host,
                     AcDbDatabase* database, const KrsEntityGeometry* pattern, double scale);

// One hatch primitive (KrHatchDrawing.cpp): the solid shortcut for a small solid fill, else host hatches
// made from the hatch (kept in `cache` under `id` when both are given) drawn with the traits now set.
void krsDrawHatch(const KrsDrawTarget& target, const krsHatch& hatch, int32_t id, KrHatchCache* cache,
                  const KrGeomPartState* part);

// The 3D images of an object (the controls library's get3dImages): each image's triangles (its index
// list taken in threes over its point list) as filled shells of one face.
void krsDraw3dImages(const KrsDrawTarget& target, IKrObject* object);

// A platform entity's masking outlines (KrsDrawMaskingOutlines.cpp): each sampled into a filled face of
// one shell in the background colour; outlines of two points or fewer draw nothing.
void krsDrawMaskingOutlines(const KrsDrawTarget& target, const KrsArray<krsPline3d>& outlines);

// The current background colour (0x00RRGGBB): white while plotting or while world drawings are saved
// for proxies, else the host's background of layouts (TILEMODE 0) or of model space.
uint32_t krsDrawingBackground(const KrsDrawTarget& target);
