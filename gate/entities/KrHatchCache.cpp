#include "entities/KrHatchCache.h"

#include "db_entities.h"

KrHatchCacheElement* KrHatchCache::find(int32_t id) {
    for (KrHatchCacheElement& element : m_Elements)
        if (element.id == id)
            return &element;
    return nullptr;
}

KrHatchCacheElement& KrHatchCache::at(int32_t id) {
    if (KrHatchCacheElement* element = find(id))
        return *element;
    m_Elements.emplace_back();
    m_Elements.back().id = id;
    return m_Elements.back();
}

void KrHatchCache::release(KrHatchCacheElement& element) {
    delete element.hatch;
    delete element.backgroundHatch;
    element.hatch = nullptr;
    element.backgroundHatch = nullptr;
}

void KrHatchCache::clear() {
    for (KrHatchCacheElement& element : m_Elements)
        release(element);
    m_Elements.clear();
}
