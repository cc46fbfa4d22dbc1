// CKrDbObject: the platform object of a host object that is not an entity (a group, a dictionary
// entry ...). It keeps no host pointer: every operation opens the host object through the gate's
// transactions, works and closes it. References to it become persistent reactors of the host object
// at once while it is in a document, and are collected until it is placed otherwise.
#pragma once

#include "documents/CDbObject.h"
#include "documents/CDbObjectPrototype.h"

class CKrDbObject : public CDbObjectPrototype, public CDbObject {
public:
    CKrDbObject();
    ~CKrDbObject() override = default;

    // IKrObject: the IKrDbObject id and the class id, then RotnCtl's query of the IKrDbObject part.
    HRESULT QueryInterface(REFIID id, void** out) override;
    const IID& getIID() override { return CLSID_CDbObjectPrototype; }
    const krsWorkID& getWorkID() override { return m_WorkID; }

    // CDbObjectPrototype's own table
    HRESULT assertNativeWriteEnabled() override;

    // IKrDbObject
    HRESULT erase() override;
    HRESULT update() override;
    MComQIPtr<IKrDocument> getDocument() override { return CDbObject::getDocument(); }
    krsWorkID getDocumentID() override { return m_DocumentID; }
    HRESULT addReference(const krsWorkID& id) override;
    HRESULT removeReference(const krsWorkID& id) override;
    HRESULT getReferences(krsWorkIDArray& ids) override;
    HRESULT updateFromNative() override;

private:
    // The host ids of `id` and of this object, for the reactor changes: 0x8004BA0C when either is unbound.
    HRESULT hostIdsFor(const krsWorkID& id, AcDbObjectId& reactor, AcDbObjectId& self) const;
    HRESULT changeReactor(const krsWorkID& id, bool add);
};

// The failure of a reference whose work id has no host object.
inline constexpr HRESULT KRS_E_UNBOUND_REFERENCE = static_cast<HRESULT>(0x8004BA0C);
// A new wrapper of a plain host object with one reference (the factory's object), or null.
IKrObject* krsNewDbObjectWrapper();
