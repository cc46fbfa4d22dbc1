// KrBBoxResultList and CBBoxUnit: the bounding-box results of an object query. A caller that wants the
// extents of what a document's query found puts a list in the filter (KrObjFilter::m_pBoxList); the
// query adds one unit per hit (the work id, the extents' corners and the class id that matched) and
// sets the list's flag.
#pragma once

#include "KRSTypes/IKrObject.h"
#include "KrGeL.h"
#include "krsBoundBlock.h"
#include "krsWorkID.h"
#include "krstempl/KrsArray.h"

class CBBoxUnit : public IKrObject {
public:
    krsWorkID m_id;
    KrGePoint3d m_minPoint;
    KrGePoint3d m_maxPoint;
    GUID m_classId{}; // the null GUID when the query had no class list
    _krsBoundBlock m_block;
};

class KrBBoxResultList {
public:
    KrBBoxResultList() = default;
    KrBBoxResultList(const KrBBoxResultList&) = delete;
    KrBBoxResultList& operator=(const KrBBoxResultList&) = delete;
    ~KrBBoxResultList() {
        for (int i = 0; i < m_units.GetSize(); ++i)
            m_units[i]->Release();
    }
    // The list takes its own reference.
    void Add(CBBoxUnit* unit) {
        unit->AddRef();
        m_units.Add(unit);
    }
    int GetSize() const { return m_units.GetSize(); }
    CBBoxUnit* GetAt(int index) const { return m_units.GetAt(index); }

    bool m_bReceived = false; // set by the query when it added a unit

private:
    KrsArray<CBBoxUnit*> m_units;
};
