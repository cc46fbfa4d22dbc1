// The hatch cache of an entity that carries a platform object: the host hatches made for its hatch
// primitives, kept between drawings. An element is keyed by the primitive's part id and holds the
// hatch description the host hatches were made from; the drawing of hatch primitives checks the
// description and remakes the host hatches when it changed. The cache owns its host hatches.
#pragma once

#include "KRSGeometry/krsHatch.h"

#include "windows.h"

#include <cstdint>
#include <vector>

class AcDbHatch;

// Whether two hatch descriptions are the same hatch (loops, pattern, fill, gradient and style).
bool krsHatchEquals(const krsHatch& a, const krsHatch& b);

struct KrHatchCacheElement {
    int32_t id = -1;                      // the primitive's part id (property 256)
    krsHatch description;                 // the hatch the host hatches were made from
    AcDbHatch* hatch = nullptr;           // the host hatch
    AcDbHatch* backgroundHatch = nullptr; // the host hatch of the background fill, or null
};

class KrHatchCache {
public:
    KrHatchCache() = default;
    ~KrHatchCache() { clear(); }
    KrHatchCache(const KrHatchCache&) = delete;
    KrHatchCache& operator=(const KrHatchCache&) = delete;

    // The element of the part id, or null.
    KrHatchCacheElement* find(int32_t id);
    // The element of the part id, made (empty) when missing.
    KrHatchCacheElement& at(int32_t id);
    // Deletes the host hatches of the element (they are remade at the next drawing).
    void release(KrHatchCacheElement& element);
    // Deletes every host hatch and empties the cache.
    void clear();
    int size() const { return static_cast<int>(m_Elements.size()); }

    // The host hatch made for the id from this description (and, when asked, its background hatch),
    // or null: also when the id's element was made from another description.
    AcDbHatch* lookup(int32_t id, const krsHatch& description, AcDbHatch** background = nullptr) const;
    // Keeps the hatches (the cache owns them then) under the id, replacing and deleting those of an
    // element with that id. E_FAIL for id -1: nothing is kept, the caller keeps its hatches.
    HRESULT insert(int32_t id, const krsHatch& description, AcDbHatch* hatch, AcDbHatch* background);

private:
    std::vector<KrHatchCacheElement> m_Elements;
};
