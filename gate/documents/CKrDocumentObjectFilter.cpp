// The document's object query (IKrDocument::getObjByFilter): the entities of one space or block that
// pass a filter of visibility, platform kind, platform class, layer and region, in block order.
#include "CIdsManager.h"
#include "CKrDocument.h"
#include "IKrObjects/IKrDocParams.h"
#include "IKrObjects/KrBBoxResultList.h"
#include "KRSTypes/KrsFailure.h"
#include "KRSTypes/KrsTrace.h"
#include "KRSVariant.h"
#include "KrsObjectFilter.h"
#include "db_symtab.h"
#include "kernel/KrsGateSwitches.h"
#include "kernel/KrsHostObjectOpen.h"

#include <algorithm>
#include <string>
#include <vector>
#include <cmath>
#include <memory>
#include <set>
#include <unordered_map>

namespace {

// Collects the entities of one block that pass a filter and returns their work ids, or the
// distinct types among them. A main document hands the query to its current space; a sub-document
// gathers the excluded layer names, then walks its block once. Visibility, kind and class are
// tested before layer and extents, and the first failed test drops the entity. The kind, class and
// type questions go through the function pointers in gServices, so they must be set before a query
// that needs them: without platformKind the kind test is skipped, but without isKindOf a class
// filter matches nothing.
KrsFilterEntityServices gServices;

constexpr double kTolerance = 1e-4;
constexpr int32_t kHiddenLayersParam = 1034;
constexpr int32_t kStringArrayStandard = 0x8000;

// Starts as the single point (0, 0), so a Range has to be seeded from a real point before it is
// widened; otherwise the origin would be part of it.
struct Range {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The XY range of a bound block: its corners (base and the sums of its edges).
Range rangeOf(const _krsBoundBlock& block) {
    Range range{block.m_base.x, block.m_base.y, block.m_base.x, block.m_base.y};
    const KrGeVector3d edges[3] = {block.m_axisX, block.m_axisY, block.m_axisZ};
    // Each bit of mask adds one edge to the base, and mask 0 is the base that seeded the range.
    // With base (0, 0), X edge (10, 0) and Y edge (0, 5), mask 3 gives the corner (10, 5). An edge
    // may point backwards: an X edge of (-4, 0) moves minX to -4.
    for (int mask = 1; mask < 8; ++mask) {
        double x = block.m_base.x, y = block.m_base.y;
        for (int edge = 0; edge < 3; ++edge)
            if (mask & (1 << edge)) {
                x += edges[edge].x;
                y += edges[edge].y;
            }
        range.minX = std::min(range.minX, x);
        range.minY = std::min(range.minY, y);
        range.maxX = std::max(range.maxX, x);
        range.maxY = std::max(range.maxY, y);
    }
    return range;
}

// With a limit of 10, the value 9.99995 passes because it is 0.00005 short, while 9.99 fails.
bool notBelow(double value, double limit) {
    return value >= limit || std::fabs(value - limit) <= kTolerance;
}

// The extents overlap the region in X and Y, each border touched within the tolerance.
bool overlaps(const Range& region, const AcDbExtents& box) {
    return notBelow(box.maxPoint().x, region.minX) && notBelow(region.maxX, box.minPoint().x) &&
           notBelow(box.maxPoint().y, region.minY) && notBelow(region.maxY, box.minPoint().y);
}

// The names of the layers whose entities are never returned.
std::vector<std::wstring> excludedLayers(CKrDocument& document, const KrObjFilter& filter) {
    std::vector<std::wstring> names;
    if (filter.m_bExcludeHiddenLayers) {
        if (IKrDocParams* params = document.params()) {
            KRSVariant value;
            if (SUCCEEDED(params->GetParam(kHiddenLayersParam, kStringArrayStandard, &value)))
                if (const KrsArray<KrsStringW>* hidden = value.getStringArray())
                    for (int i = 0; i < hidden->GetSize(); ++i)
                        names.emplace_back(static_cast<const wchar_t*>(hidden->GetAt(i)));
        }
        // Added even when the parameter above is missing or unreadable.
        names.emplace_back(L"VQ_INVISIBLE");
    }
    if (filter.m_bExcludeOffLayers) {
        KrsOpenedObject<AcDbLayerTable> table;
        AcDbSymbolTableIterator* raw = nullptr;
        if (SUCCEEDED(table.open(document.m_pDbBase->layerTableId(), AcDb::kForRead)))
            table->newIterator(raw);
        std::unique_ptr<AcDbSymbolTableIterator> layers(raw);
        // A layer table that failed to open ends up here too, since raw is then still null.
        if (!layers) {
            krsTraceExW(L"Cant get Iterator", KRS_TRACE_FLAGS_PLAIN, 80, __FILE__, __LINE__);
        } else {
            for (; !layers->done(); layers->step()) {
                KrsOpenedObject<AcDbLayerTableRecord> layer;
                if (SUCCEEDED(layer.open(layers->objectId(), AcDb::kForRead)) &&
                    (layer->isOff() || layer->isFrozen()) && layer->getName())
                    names.emplace_back(layer->getName());
            }
        }
    }
    return names;
}

// Exclusion wins over the filter's own list: a layer that is both excluded and listed is refused,
// and so is a listed one with "RefEdit" anywhere in its name. Comparisons are case-sensitive. With
// kByLayerNames set and an empty list, no named layer is allowed.
bool layerAllowed(const std::wstring& name, const std::vector<std::wstring>& excluded,
                  const KrObjFilter& filter) {
    if (std::find(excluded.begin(), excluded.end(), name) != excluded.end())
        return false;
    if (name.find(L"RefEdit") != std::wstring::npos)
        return false;
    if (filter.m_nFlags & KrObjFilter::kByLayerNames) {
        for (int i = 0; i < filter.m_LayerNames.GetSize(); ++i)
            if (name == static_cast<const wchar_t*>(filter.m_LayerNames.GetAt(i)))
                return true;
        return false;
    }
    return true;
}

// Rejections per test, for the verbose trace. Entities that fail to open or are invisible show up
// in checked alone, so the numbers need not add up.
struct Counters {
    int checked = 0, system = 0, kind = 0, layer = 0, bounds = 0;
};

} // namespace

// Replaces the whole set, so a caller that wants to change one function has to pass the others
// again.
void krsSetFilterEntityServices(const KrsFilterEntityServices& services) {
    gServices = services;
}

// The reference is to the live set: a caller that wants to restore the services later must copy
// them before replacing them.
const KrsFilterEntityServices& krsFilterEntityServices() {
    return gServices;
}

HRESULT CKrDocument::getObjByFilter(krsWorkIDArray& ids, const KrObjFilter& filter) {
    if (!isSub()) {
        // A main document answers for its current space.
        IKrDocument* space = nullptr;
        const HRESULT got = getCurrentSpace(&space);
        if (FAILED(got) || !space)
            return E_FAIL;
        const HRESULT hr = space->getObjByFilter(ids, filter);
        // Gives back the reference obtained from getCurrentSpace, after the last use of space.
        space->Release();
        return hr;
    }
    if (!m_pDbBase)
        return E_FAIL;
    const std::vector<std::wstring> excluded = excludedLayers(*this, filter);

    // Declared outside the scope below so that the iterator outlives the opened record, which is
    // released before the entities are opened. A record that is not a block leaves it null, and
    // the loop then does not run.
    std::unique_ptr<AcDbBlockTableRecordIterator> entities;
    {
        KrsOpenedObject<AcDbObject> record;
        if (FAILED(record.open(m_idTableRecord, AcDb::kForRead)))
            return E_FAIL;
        if (AcDbBlockTableRecord* block = AcDbBlockTableRecord::cast(record.get())) {
            AcDbBlockTableRecordIterator* raw = nullptr;
            block->newIterator(raw);
            if (!raw)
                return E_FAIL;
            entities.reset(raw);
        }
    }
    const bool byRegion = (filter.m_nFlags & KrObjFilter::kByRegion) != 0;
    const Range region = byRegion ? rangeOf(filter.m_Region) : Range{};
    // A class flag with an empty class list switches the class test off instead of rejecting
    // everything.
    const bool byClass = (filter.m_nFlags & (KrObjFilter::kByClass | KrObjFilter::kByClassAlso)) != 0 &&
                         filter.m_ClassIds.GetSize() > 0;
    const bool typesOnly = (filter.m_nFlags & KrObjFilter::kTypeIdsOnly) != 0;

    AcDbObjectIdArray hits;
    std::vector<GUID> types;
    // Keeps the verdict per layer id, so the name comparisons run once for a layer however many
    // entities lie on it.
    std::unordered_map<int64_t, bool> layerCache;
    Counters count;
    for (; entities && !entities->done(); entities->step()) {
        ++count.checked;
        KrsOpenedObject<AcDbEntity> entity;
        if (FAILED(entity.open(entities->objectId(), AcDb::kForRead)))
            continue;
        if (entity->visibility() != AcDb::kVisible && !(filter.m_nFlags & KrObjFilter::kIncludeInvisible))
            continue;
        if ((filter.m_nFlags & KrObjFilter::kByKind) && gServices.platformKind) {
            int32_t bits = 0;
            // An entity for which platformKind returns false passes this test. Otherwise one
            // shared bit is enough: bits 0x3 pass a mask of 0x6 but not one of 0x4.
            if (gServices.platformKind(entity.get(), &bits) && !(bits & filter.m_nKindMask)) {
                ++count.system;
                continue;
            }
        }
        GUID matched{};
        if (byClass) {
            bool found = false;
            // Runs from the last class to the first, so an entity that fits several listed classes
            // is reported under the one listed last.
            for (int i = filter.m_ClassIds.GetSize() - 1; i >= 0 && !found; --i)
                if (gServices.isKindOf && gServices.isKindOf(entity.get(), filter.m_ClassIds.GetAt(i))) {
                    matched = filter.m_ClassIds.GetAt(i);
                    found = true;
                }
            if (!found) {
                ++count.kind;
                continue;
            }
        }
        const AcDbObjectId layerId = entity->layerId();
        auto cached = layerCache.find(layerId.asOldId());
        if (cached == layerCache.end()) {
            // An entity whose layer has no name is allowed.
            const std::wstring name = entity->layer();
            const bool allowed = name.empty() || layerAllowed(name, excluded, filter);
            cached = layerCache.emplace(layerId.asOldId(), allowed).first;
        }
        if (!cached->second) {
            ++count.layer;
            continue;
        }
        AcDbExtents box;
        bool haveBox = false;
        if (byRegion) {
            // An entity without valid extents cannot be compared with the region and stays in the
            // result.
            haveBox = entity->getGeomExtents(box) != Acad::eInvalidExtents;
            if (haveBox && !overlaps(region, box)) {
                ++count.bounds;
                continue;
            }
        }
        // Only distinct types are gathered in this mode; neither hits nor the box list receives
        // anything.
        if (typesOnly) {
            const GUID type = gServices.typeOf ? gServices.typeOf(entity.get()) : GUID{};
            if (std::find(types.begin(), types.end(), type) == types.end())
                types.push_back(type);
            continue;
        }
        hits.append(entity->objectId());
        if (filter.m_pBoxList) {
            // The region test may have fetched the extents already; they are computed here only if
            // it did not.
            if (!haveBox)
                haveBox = entity->getGeomExtents(box) != Acad::eInvalidExtents;
            if (haveBox && gpIdsManager) {
                auto* unit = new CBBoxUnit;
                unit->m_id = gpIdsManager->getKrsIdByAcadId(entity->objectId(), true);
                unit->m_minPoint = KrGePoint3d(box.minPoint().x, box.minPoint().y, box.minPoint().z);
                unit->m_maxPoint = KrGePoint3d(box.maxPoint().x, box.maxPoint().y, box.maxPoint().z);
                // Stays the zero GUID when no class test ran.
                unit->m_classId = matched;
                filter.m_pBoxList->m_bReceived = true;
                filter.m_pBoxList->Add(unit);
                // Drops the reference held by this code, so unit must not be used after this line.
                unit->Release();
            }
        }
    }
    if (gbVerbose) {
        KrsStringW trace;
        trace.Format(L"getObjByFilter checked:%d, Sys:%d, Koff:%d, Layer:%d, Bounds:%d", count.checked,
                     count.system, count.kind, count.layer, count.bounds);
        krsTraceExW(trace, KRS_TRACE_FLAGS_PLAIN, 0, __FILE__, __LINE__);
    }
    if (typesOnly) {
        // These results carry a type GUID with -1 as the number and do not identify an entity.
        for (const GUID& type : types)
            ids.Add(krsWorkID(type, -1));
    } else if (gpIdsManager) {
        gpIdsManager->getKrsIdsByAcadIds(ids, hits, true);
    }
    // S_FALSE means that the array is empty at the end, which is not a failure; SUCCEEDED alone
    // does not tell the two apart.
    return ids.GetSize() > 0 ? S_OK : S_FALSE;
}
