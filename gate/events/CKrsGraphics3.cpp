// The transient graphics service: items, postings, the pick's hit test.
#include "events/CKrsGraphics3.h"

#include "events/KrDbGraphicsContainer3.h"
#include "events/KrsGraphicsFeatures.h"
#include "events/KrsGraphicsHelpers.h"

#include "IKrObjects/IKrNativeGate.h"
#include "geometry/KrsPickedGeometry.h"

namespace {

// Start value of the nearest-item search: larger than any distance that can pass the aperture test
// in practice, so the first item in reach replaces it.
constexpr double kNoDistance = 1.7e307;

} // namespace

CKrsGraphics3::~CKrsGraphics3() {
    // The posted item names this object as its source, so it is withdrawn before the object goes.
    // Zero means that nothing is posted.
    if (m_nSourceItem)
        gKrsTransientGraphicsManager.Remove(m_nSourceItem);
}

ULONG CKrsGraphics3::AddRef() {
    return static_cast<ULONG>(++m_nRefCount);
}

ULONG CKrsGraphics3::Release() {
    const int32_t count = --m_nRefCount;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT CKrsGraphics3::post() {
    // The id goes by address, so the manager can fill it in on the first post; later posts name
    // the same item.
    return gKrsTransientGraphicsManager.SetSource(&m_nSourceItem, this);
}

void CKrsGraphics3::afterRemoval() {
    if (m_items.GetSize() == 0) {
        if (m_nSourceItem)
            gKrsTransientGraphicsManager.Remove(m_nSourceItem);
        // Reset so that the next post starts a new item and the destructor does not remove this
        // one again.
        m_nSourceItem = 0;
    } else {
        post();
    }
}

// A null name matches any item of the object, which UnhighlightObject uses to find them one after
// another.
int CKrsGraphics3::FindItem(const krsWorkID& object, const wchar_t* name) {
    for (int i = 0; i < m_items.GetSize(); ++i)
        if (m_items[i].m_object == object && (!name || krsSameFeatureName(m_items[i].m_name, name)))
            return i;
    return -1;
}

HRESULT CKrsGraphics3::highlight(const krsWorkID& object, const wchar_t* name, int flags, int color,
                                 bool all) {
    color = krsGraphicsColor(color);
    KrsObjectFeatures features;
    HRESULT hr = krsGetObjectFeatures(object, flags, features);
    if (FAILED(hr))
        return hr;
    if (features.names.GetSize() == 0)
        return E_FAIL;
    bool matched = false;
    for (int i = 0; i < features.names.GetSize(); ++i) {
        const KrsStringW& feature = features.names[i];
        if (!all && !krsSameFeatureName(feature, name))
            continue;
        matched = true;
        const int index = FindItem(object, feature);
        if (index >= 0) {
            // The item is updated in place and keeps its id. Emptying its geometry marks the glyph
            // as out of date, so UpdateGlyphs builds it again with the new size and colour.
            KrsGraphicsItem& item = m_items[index];
            item.m_dSize = features.size;
            item.m_nColor = color;
            item.m_geometry.RemoveAll();
            continue;
        }
        KrsFeature record;
        if (!features.find(feature, record))
            continue;
        KrsGraphicsItem item;
        item.m_point = record.point;
        item.m_direction = record.direction;
        item.m_nKind = record.kind;
        item.m_nColor = color;
        item.m_dSize = features.size;
        item.m_object = object;
        item.m_name = feature;
        // Features and markers draw from the same counter, so an id names one item whichever of
        // the two it is.
        item.m_nId = ++m_nLastId;
        m_items.Add(item);
    }
    // No item was changed or added in this case, so there is nothing to post.
    if (!matched)
        return E_FAIL;
    post();
    return S_OK;
}

HRESULT CKrsGraphics3::HighlightObject(const krsWorkID& object, int flags, int color) {
    return highlight(object, nullptr, flags, color, true);
}

HRESULT CKrsGraphics3::HighlightFeature(const krsWorkID& object, const wchar_t* cstrFeatureName, int flags,
                                        int color) {
    RETERRIF(!cstrFeatureName, E_FAIL);
    return highlight(object, cstrFeatureName, flags, color, false);
}

HRESULT CKrsGraphics3::UnhighlightObject(const krsWorkID& object) {
    // Each removal shifts the indices, so the search starts afresh; with three features it removes
    // three times and the fourth search returns -1.
    for (int index = FindItem(object, nullptr); index >= 0; index = FindItem(object, nullptr))
        m_items.RemoveAt(index);
    afterRemoval();
    return S_OK;
}

HRESULT CKrsGraphics3::UnhighlightFeature(const krsWorkID& object, const wchar_t* stName) {
    RETERRIF(!stName, E_FAIL);
    for (int i = m_items.GetSize() - 1; i >= 0; --i)
        if (m_items[i].m_object == object && krsSameFeatureName(m_items[i].m_name, stName))
            m_items.RemoveAt(i);
    afterRemoval();
    return S_OK;
}

HRESULT CKrsGraphics3::SetMarker(const KrGePoint3d* point, const KrGeVector3d* direction, int kind,
                                 int* handle, int color) {
    if (!handle)
        return E_POINTER;
    if (!point && !direction)
        return E_FAIL;
    color = krsGraphicsColor(color);
    if (*handle == KRS_GRAPHICS_NEW_MARKER) {
        KrsGraphicsItem item;
        if (point)
            item.m_point = *point;
        if (direction)
            item.m_direction = *direction;
        item.m_nKind = kind;
        item.m_nColor = color;
        item.m_nId = ++m_nLastId;
        m_items.Add(item);
        *handle = item.m_nId;
    } else {
        KrsGraphicsItem* found = nullptr;
        for (int i = 0; i < m_items.GetSize() && !found; ++i)
            if (m_items[i].m_nId == *handle)
                found = &m_items[i];
        if (!found)
            return E_FAIL;
        // A null argument leaves the item's present value. The geometry is emptied below so that
        // the glyph is built anew from the changed fields.
        if (point)
            found->m_point = *point;
        if (direction)
            found->m_direction = *direction;
        found->m_nKind = kind;
        found->m_nColor = color;
        found->m_dSize = 0.0;
        found->m_geometry.RemoveAll();
    }
    return post();
}

HRESULT CKrsGraphics3::RemoveMarker(int handle) {
    for (int i = m_items.GetSize() - 1; i >= 0; --i)
        if (m_items[i].m_nId == handle) {
            m_items.RemoveAt(i);
            break;
        }
    // Runs even if no item had this handle, and the result is S_OK then too, so removing a marker
    // twice is not an error.
    afterRemoval();
    return S_OK;
}

HRESULT CKrsGraphics3::Clear() {
    m_items.RemoveAll();
    if (m_nSourceItem)
        gKrsTransientGraphicsManager.Remove(m_nSourceItem);
    m_nSourceItem = 0;
    // Free geometry is posted apart from the items and needs its own clearing. m_nLastId is not
    // reset, so a handle from before the call does not hit a marker set later.
    m_geometryHandles.clear(gKrsTransientGraphicsManager);
    return S_OK;
}

const wchar_t* CKrsGraphics3::PickFeature(const krsWorkID& object, int mode, const wchar_t* prompt,
                                          int /*color*/) {
    m_nPickMode = mode;
    m_nPickedItem = 0;
    m_pickedName.Empty();
    m_pickObject = object;
    // The pick runs through the input service's object prompt, which reports each cursor move to
    // onPicked; without an input service there is nothing to pick.
    const HRESULT hr = krsRunFeaturePick(this, prompt);
    // The hover state ends with the pick, however the prompt finished, and the items are posted
    // again only if one of them was picked.
    for (int i = 0; i < m_items.GetSize(); ++i)
        if (m_items[i].m_nId == m_nPickedItem) {
            m_items[i].m_nHover = 0;
            m_items[i].m_geometry.RemoveAll();
        }
    if (m_nPickedItem)
        post();
    if (FAILED(hr) || m_pickedName.IsEmpty())
        return nullptr;
    return m_pickedName;
}

void CKrsGraphics3::onPicked(const KrsPickedGeometry& picked, bool* /*stop*/) {
    m_nPickedItem = 0;
    // The hit test measures the glyphs: those not drawn since they were emptied are built first, as the
    // next drawing would build them.
    UpdateGlyphs();
    const double aperture = krsGetPickAperture();
    double best = kNoDistance;
    int winner = -1;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        KrsGraphicsItem& item = m_items[i];
        // Measured before the hover reset below empties the geometry; the other way round the
        // hovered item would have nothing left to measure.
        const double distance = krsNearestDistance(item.m_geometry, picked.m_snapPoint);
        if (item.m_nHover) {
            item.m_nHover = 0;
            item.m_geometry.RemoveAll();
        }
        // A negative distance is no hit. The strict `<` lets the earlier item win a tie: with an
        // aperture of 5 and distances 4, 2 and 2 the second item is chosen.
        if (item.m_object == m_pickObject && distance >= 0 && distance <= aperture && distance < best) {
            best = distance;
            winner = i;
        }
    }
    if (winner >= 0) {
        KrsGraphicsItem& item = m_items[winner];
        item.m_nHover = m_nPickMode;
        item.m_geometry.RemoveAll();
        m_pickedName = krsPickedFeatureName(item.m_name, m_nPickMode);
        m_nPickedItem = item.m_nId;
    }
    // Posted on a miss too, so that an item which has just lost its hover state is redrawn without
    // it.
    post();
}

HRESULT CKrsGraphics3::CreateEmf(HENHMETAFILE* metafile, KrsArray<krsWorkID>* objects) {
    return krsCreateGraphicsEmf(metafile, objects);
}

HRESULT CKrsGraphics3::SetGeometry(int* handle, krsGeomEntArray* geometry) {
    return m_geometryHandles.set(gKrsTransientGraphicsManager, handle, geometry);
}

HRESULT CKrsGraphics3::RemoveGeometry(int handle) {
    return m_geometryHandles.remove(gKrsTransientGraphicsManager, handle);
}

HRESULT CKrsGraphics3::GetGeometry(krsGeomEntArray& geometry) {
    // Emptied glyphs would be missing from the result, so they are built first. The items are
    // appended; what the caller already had in `geometry` stays.
    UpdateGlyphs();
    for (int i = 0; i < m_items.GetSize(); ++i)
        geometry.Append(m_items[i].m_geometry);
    return S_OK;
}

HRESULT CKrsGraphics3::GetExtents(_krsBoundBlock& block) {
    // The bounds come from the glyphs' geometry, so an emptied glyph has to be rebuilt before it
    // can count.
    UpdateGlyphs();
    for (int i = 0; i < m_items.GetSize(); ++i)
        krsMergeOrthoBounds(m_items[i].m_geometry, block);
    return S_OK;
}
