// KrObjFilter: the conditions with which a module asks for the platform objects of a document
// (classes, a region, layers, visibility, kinds). A caller fills one on the stack and hands it to
// the platform object manager's query, which passes it on to the document's object query.
#pragma once

#include "krsBoundBlock.h"
#include "krsWorkIDArray.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include "windows.h"

#include <cstdint>

class KrBBoxResultList; // the bounding-box result items of a query, owned by the caller

struct KrObjFilter {
    // Condition bits; the document's query reads those named here.
    static constexpr int32_t kByClass = 0x1;          // with kByClassAlso: apply m_ClassIds
    static constexpr int32_t kByRegion = 0x2;         // extents must overlap m_Region in XY
    static constexpr int32_t kByWorkIds = 0x4;        // read by the platform core's query only
    static constexpr int32_t kByClassAlso = 0x8;      // as kByClass
    static constexpr int32_t kPlatformDefault = 0x20; // read by the platform core's query only
    static constexpr int32_t kByLayerNames = 0x40;    // m_LayerNames is an include list
    static constexpr int32_t kByKind = 0x80;          // platform entities must share a bit of m_nKindMask
    static constexpr int32_t kIncludeInvisible = 0x100;
    static constexpr int32_t kTypeIdsOnly = 0x1000; // the result is the distinct platform type ids

    KrObjFilter() = default;
    KrObjFilter(const KrObjFilter&) = default;
    KrObjFilter& operator=(const KrObjFilter&) = default;
    ~KrObjFilter() = default; // second class ids, layer names, work ids, region, class ids

    int32_t m_nFlags = kPlatformDefault;
    KrsArray<GUID> m_ClassIds;
    bool m_bExcludeHiddenLayers = true; // the document's parameter 1034 and "VQ_INVISIBLE"
    bool m_bExcludeOffLayers = true;    // off and frozen layers
    int32_t m_nKindMask = 0;
    _krsBoundBlock m_Region;
    krsWorkIDArray m_WorkIds;
    KrsArray<KrsStringW> m_LayerNames;
    KrBBoxResultList* m_pBoxList = nullptr; // not owned
    KrsArray<GUID> m_ClassIds2;
};
