// The free geometry a graphics service posted to its manager: the handles kept as 64-bit values (the
// managers key their items by the low 32 bits), added when a posting succeeds and taken out when a
// removal does; Clear hands every one back to the manager.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsArraySearch.h"

#include "windows.h"

#include <cstdint>

class KrsGeometryHandles {
public:
    // The manager's SetGeometry; the handle is kept on a non-negative answer. E_POINTER for a null handle.
    template <class Manager> HRESULT set(Manager& manager, int* handle, krsGeomEntArray* geometry) {
        if (!handle)
            return E_POINTER;
        const HRESULT hr = manager.SetGeometry(handle, geometry);
        if (hr >= 0)
            m_handles.AddDistinct(key(*handle));
        return hr;
    }
    // The manager's Remove; the handle is taken out on a non-negative answer.
    template <class Manager> HRESULT remove(Manager& manager, int handle) {
        const HRESULT hr = manager.Remove(handle);
        if (hr >= 0)
            for (int i = m_handles.GetSize() - 1; i >= 0; --i)
                if (m_handles[i] == key(handle))
                    m_handles.RemoveAt(i);
        return hr;
    }
    // Every handle removed from the manager, from the last to the first; the list emptied.
    template <class Manager> void clear(Manager& manager) {
        for (int i = m_handles.GetSize() - 1; i >= 0; --i)
            manager.Remove(static_cast<int>(reinterpret_cast<intptr_t>(m_handles[i])));
        m_handles.RemoveAll();
    }

private:
    static void* key(int handle) { return reinterpret_cast<void*>(static_cast<intptr_t>(handle)); }

    KrsArray<void*> m_handles;
};
