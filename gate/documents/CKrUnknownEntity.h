// CKrUnknownEntity: the platform face of a host entity whose class the platform does not know ("Non
// VQ entity"). It offers the host class name and the entity's properties as the Properties palette's
// registries give them (the class's property manager and the per-object property sources), readable
// and writable back through the owner wrapper (m_DbObject, a CKrDbEntity). Every refresh rebuilds the
// class name and the property list from the host entity.
#pragma once

#include "IKrObjects/IKrGeometryViews.h"
#include "IKrObjects/IKrObjects.h"
#include "documents/KrNativeProperty.h"
#include "geometry/KrsViewPairing.h"
#include "host_api.h"

// {E0CD6EC5-733D-4712-BD9B-BF0033947636}: CLSID_CKrUnknownEntity (KrsInterfaceIds.h).
class CKrUnknownEntity : public IKrAlienEntity, public KrsPairedView {
public:
    CKrUnknownEntity();

    HRESULT QueryInterface(REFIID id, void** out) override;
    const IID& getIID() override;
    // Paired with the owner wrapper that holds it as its view (geometry/KrsViewPairing.h).
    ULONG Release() override { return krsReleasePairedView(this, m_nRefCount); }
    int32_t pairedViewRefCount() const override { return m_nRefCount; }
    bool isKindOf(REFIID id) const override;

    // The one operation of a host entity shown as a platform entity: an unknown entity cannot be made
    // again in a drawing (E_NOTIMPL).
    virtual HRESULT addToDocument(AcDbObjectId space);
    HRESULT addToDocument(intptr_t space) override {
        return addToDocument(AcDbObjectId().setFromOldId(space));
    }
    // The class name and the properties read again from the open host entity; 0.
    virtual HRESULT refresh(AcDbObject* object);
    // The property list rebuilt: 0, 1 when the host offers no property manager, or the failure.
    virtual HRESULT collectProperties(AcDbObject* object);
    // One property read from a host dynamic property (0, or why it is not taken).
    virtual HRESULT readDynamicProperty(AcDbObject* object, IDynamicProperty* property,
                                        KrNativeProperty& out);

    // IKrEntity property slots
    HRESULT getProperties(KrsArray<KrsStringW>& names) override;
    HRESULT getProperty(const wchar_t* name, KRSVariant& value) override;
    // Written through the host's property: E_INVALIDARG for an unknown or read-only name and for a
    // value whose type does not fit the property's; E_FAIL without owner, manager or a host property of
    // that name; otherwise the host's answer (0 re-collects the properties).
    HRESULT setProperty(const wchar_t* name, const KRSVariant& value) override;
    HRESULT getPropertyInfo(const wchar_t* name, KrPropertyInfo& info) override;
    // The class name, the owner's exploded geometry and the type id, in the stream's full format.
    HRESULT writeToStream(IKrsStream* stream) override;
    HRESULT readFromStream(IKrsStream* stream) override;
    // IKrCdEntity: the covering applied through the class's KrRxObjectExtension (E_NOTIMPL without
    // one), and the geometry regenerated from the owner's explode.
    HRESULT updateCovering() override;
    HRESULT regenerate() override;

    const KrsStringW& className() const { return m_className; }
    const KrNativePropertyArray& properties() const { return m_Properties; }

private:
    AcDbObjectId ownerHostId() const;

    KrsStringW m_className;
    KrGePoint3d m_basePoint;
    GUID m_typeId{};
    KrNativePropertyArray m_Properties;
};

// A new unknown entity with one reference, or a failure and null.
HRESULT krsNewUnknownEntity(IKrObject** object);
