// The items of a transient graphics container and their array: each item has an id and holds either
// geometries (kind 1) or a dynamic-input object (kind 2).
#pragma once

#include "IKrObjects/IKrObjects.h"
#include "KRSGeometry/KrsEntityGeometry.h"
#include "KRSTypes/MComQIPtr.h"
#include "krstempl/KrsArray.h"

#include <cstdint>

struct KrsGraphicsContainerItem {
    static constexpr int32_t kGeometry = 1;
    static constexpr int32_t kDynInput = 2;

    KrsGraphicsContainerItem() = default;
    KrsGraphicsContainerItem(const KrsGraphicsContainerItem& other) { *this = other; }
    KrsGraphicsContainerItem& operator=(const KrsGraphicsContainerItem& other) {
        if (this != &other) {
            m_nId = other.m_nId;
            m_nKind = other.m_nKind;
            m_geometry = other.m_geometry;
            m_dynInput = other.m_dynInput;
        }
        return *this;
    }

    int32_t m_nId = 0;
    int32_t m_nKind = 0;
    krsGeomEntArray m_geometry;        // kind 1
    MComQIPtr<IKrDynInput> m_dynInput; // kind 2
};

class KrsGraphicsContainerItemArray : public KrsArray<KrsGraphicsContainerItem> {
public:
    // Index of the last item with this id, searching from the end; -1 when absent.
    int FindById(int32_t id) const {
        for (int i = GetSize() - 1; i >= 0; --i)
            if (GetData()[i].m_nId == id)
                return i;
        return -1;
    }
    // 0 when the item was removed, 1 when no item has the id.
    int RemoveById(int32_t id) {
        const int index = FindById(id);
        if (index < 0)
            return 1;
        RemoveAt(index);
        return 0;
    }
    // Replaces the item FindById finds by a geometry item, or appends one; answers 0.
    int SetGeometry(int32_t id, const krsGeomEntArray& geometry) {
        KrsGraphicsContainerItem item;
        item.m_nId = id;
        item.m_nKind = KrsGraphicsContainerItem::kGeometry;
        item.m_geometry = geometry;
        return put(item);
    }
    // The same with a dynamic-input object, asked for IKrDynInput.
    int SetDynInput(int32_t id, IUnknown* object) {
        KrsGraphicsContainerItem item;
        item.m_nId = id;
        item.m_nKind = KrsGraphicsContainerItem::kDynInput;
        item.m_dynInput = object;
        return put(item);
    }

private:
    int put(const KrsGraphicsContainerItem& item) {
        const int index = FindById(item.m_nId);
        if (index >= 0)
            SetAt(index, item);
        else
            Add(item);
        return 0;
    }
};
