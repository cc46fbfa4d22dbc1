// How the gate's platform-data functions open host objects: one object open for the length of a
// scope, closed at its end. Objects are opened through the gate's transactions (openObject), so an
// object another part of the gate holds open in a transaction is shared rather than refused.
#pragma once

#include "kernel/CKrsTransactionManager.h"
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
        AcDbObject* object = nullptr;
        if (openObject(object, id, mode) != S_OK)
            return E_FAIL;
        m_object = T::cast(object);
        if (!m_object) {
            closeObject(object);
            return E_FAIL;
        }
        m_inTransaction = true;
        return S_OK;
    }
    // An object made here that has just become resident (open for write): closed with the scope.
    void adopt(T* object) {
        close();
        m_object = object;
    }
    void close() {
        if (m_object && m_inTransaction)
            closeObject(m_object);
        else if (m_object)
            m_object->close();
        m_object = nullptr;
        m_inTransaction = false;
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }

private:
    T* m_object = nullptr;
    bool m_inTransaction = false;
};
