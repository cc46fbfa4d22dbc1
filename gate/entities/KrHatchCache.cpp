/*
 * Keeps host hatches between drawings and decides whether a kept one still matches its
 * description. krsDrawHatch asks lookup first and on a miss makes new hatches and passes them to
 * insert, which takes ownership. A stale element stays in place until insert replaces it. Deletion
 * goes through release, since an element has no destructor that frees its hatches.
 */
#include "entities/KrHatchCache.h"

#include "db_entities.h"

KrHatchCacheElement* KrHatchCache::find(int32_t id) {
    for (KrHatchCacheElement& element : m_Elements)
        if (element.id == id)
            return &element;
    return nullptr;
}

// The returned reference points into the vector, so a later call that adds an element can
// invalidate it.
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
    // Nulling the pointers lets the element stay in the vector: a second release then deletes
    // null, which does nothing.
    element.hatch = nullptr;
    element.backgroundHatch = nullptr;
}

void KrHatchCache::clear() {
    for (KrHatchCacheElement& element : m_Elements)
        release(element);
    m_Elements.clear();
}

AcDbHatch* KrHatchCache::lookup(int32_t id, const krsHatch& description, AcDbHatch** background) const {
    for (auto element = m_Elements.rbegin(); element != m_Elements.rend(); ++element) {
        if (element->id != id)
            continue;
        // A changed description counts as a miss, and the old hatches are not deleted here because
        // the method is const. `background` is written only on a hit, so the caller must set it
        // beforehand.
        if (!krsHatchEquals(element->description, description))
            return nullptr;
        if (background)
            *background = element->backgroundHatch;
        return element->hatch;
    }
    return nullptr;
}

HRESULT KrHatchCache::insert(int32_t id, const krsHatch& description, AcDbHatch* hatch,
                             AcDbHatch* background) {
    if (id == -1)
        return E_FAIL;
    KrHatchCacheElement& element = at(id);
    // Inserting the same pair again skips the release, which would otherwise delete the hatches
    // about to be stored.
    if (element.hatch != hatch || element.backgroundHatch != background)
        release(element);
    element.description = description;
    element.hatch = hatch;
    element.backgroundHatch = background;
    return S_OK;
}

namespace {

// Colour, linetype and line weight count as well as shape, so recolouring one boundary curve makes
// the hatches differ.
bool sameGeometry(const KrsEntityGeometry& a, const KrsEntityGeometry& b) {
    if (a.geometryType() != b.geometryType() || a.m_color != b.m_color || a.m_lineType != b.m_lineType ||
        a.m_lineWeight != b.m_lineWeight)
        return false;
    const KrGeCurve3d* ca = a.curve();
    const KrGeCurve3d* cb = b.curve();
    if (ca && cb)
        return ca->isEqualTo(*cb);
    if (a.geometryType() == kKrsPoint || a.geometryType() == kKrsVertex)
        return a.point()->isEqualTo(*b.point());
    return ca == cb; // kinds a hatch boundary does not hold count as equal when both are empty
}

bool samePatternLine(const krsHatchPatternLine& a, const krsHatchPatternLine& b) {
    if (a.angle != b.angle || !a.base.isEqualTo(b.base) || !a.offset.isEqualTo(b.offset) ||
        a.dashes.GetSize() != b.dashes.GetSize())
        return false;
    // The equal dash counts checked above keep the index valid in both arrays.
    for (int i = 0; i < a.dashes.GetSize(); ++i)
        if (a.dashes[i] != b.dashes[i])
            return false;
    return true;
}

} // namespace

bool krsHatchEquals(const krsHatch& a, const krsHatch& b) {
    // Counts come first because the loops below index both hatches by the sizes of `a`.
    if (a.boundary().GetSize() != b.boundary().GetSize() ||
        a.loopSizes().GetSize() != b.loopSizes().GetSize() ||
        a.patternLines().GetSize() != b.patternLines().GetSize() ||
        a.loops().GetSize() != b.loops().GetSize())
        return false;
    // Angles, scale and spacing are compared exactly, so even a tiny change, including a part
    // state's override written into the copy by krsDrawHatch, remakes the hatch.
    if (a.patternName().Compare(b.patternName()) != 0 || a.fillColor() != b.fillColor() ||
        !a.origin().isEqualTo(b.origin()) || a.flags() != b.flags() || a.fillKind() != b.fillKind() ||
        a.patternType() != b.patternType() || a.patternAngle() != b.patternAngle() ||
        a.patternScale() != b.patternScale() || a.patternSpace() != b.patternSpace() ||
        a.patternDouble() != b.patternDouble() || a.hatchStyle() != b.hatchStyle() ||
        a.gradientType() != b.gradientType() || a.gradientName().Compare(b.gradientName()) != 0 ||
        a.gradientAngle() != b.gradientAngle() || a.oneColorGradient() != b.oneColorGradient() ||
        a.gradientColor(0) != b.gradientColor(0) || a.gradientColor(1) != b.gradientColor(1) ||
        a.gradientValue(0) != b.gradientValue(0) || a.gradientValue(1) != b.gradientValue(1) ||
        a.shadeTint() != b.shadeTint() || a.gradientShift() != b.gradientShift())
        return false;
    // Loop sizes 2, 4 and 3, 3 have equal counts and pass the first check, but differ here at
    // index 0.
    for (int i = 0; i < a.loopSizes().GetSize(); ++i)
        if (a.loopSizes()[i] != b.loopSizes()[i])
            return false;
    for (int i = 0; i < a.boundary().GetSize(); ++i)
        if (!sameGeometry(a.boundary()[i], b.boundary()[i]))
            return false;
    for (int i = 0; i < a.patternLines().GetSize(); ++i)
        if (!samePatternLine(a.patternLines()[i], b.patternLines()[i]))
            return false;
    for (int i = 0; i < a.loops().GetSize(); ++i)
        if (!a.loops()[i].isEqualTo(b.loops()[i]))
            return false;
    return true;
}
