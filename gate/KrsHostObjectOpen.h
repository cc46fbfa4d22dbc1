// How the gate's platform-data functions open host objects: one object open for the length of a
// scope, closed at its end. This is the one place they open objects, so the gate's transactions can
// take it over without touching the callers.
#pragma once

#include "db_object.h"

#include "windows.h"

template <class T> class KrsOpenedObject {
public:
    KrsOpenedObject() = default;
    ~KrsOpenedObject() { close(); }
    KrsOpenedObject(const KrsOpenedObject&) = delete;
    KrsOpenedObject& operator=(const KrsOpenedObject&) = delete;

    // S_OK with the object open (of class T), E_FAIL otherwise.
    HRESULT open(AcDbObjectId id, AcDb::OpenMode mode) {
        close();
        return acdbOpenObject(m_object, id, mode) == Acad::eOk ? S_OK : E_FAIL;
    }
    // An object made here that has just become resident (open for write): closed with the scope.
    void adopt(T* object) {
        close();
        m_object = object;
    }
    void close() {
        if (m_object)
            m_object->close();
        m_object = nullptr;
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }

private:
    T* m_object = nullptr;
};
