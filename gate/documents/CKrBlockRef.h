// CKrBlockRef: the platform face of a host block reference (IKrBlockRef), dynamic blocks and external
// references included. Its fields are a cache of the host reference, filled by init at every refresh
// of the owner wrapper (m_DbObject, a CKrDbEntity) and changed by the setters; addToDocument turns the
// cache into a new host reference with the attributes of its block. Its named properties are
// "BlockName", "DynBlockName", "Name", the reference's attributes by tag and the dynamic block's
// properties.
#pragma once

#include "IKrObjects/IKrBlockRef.h"
#include "IKrObjects/IKrGeometryViews.h"
#include "IKrObjects/IKrObjects.h"
#include "KRSVariant.h"
#include "documents/KrPropertyInfo.h"
#include "geometry/KrsViewPairing.h"
#include "host_api.h"

// {CCECF0C6-0E7B-48C1-95CC-45848388B040}: CLSID_CKrBlockRef (KrsInterfaceIds.h).
class CKrBlockRef : public IKrBlockRef, public IKrAlienEntity, public KrsPairedView {
public:
    CKrBlockRef();

    HRESULT QueryInterface(REFIID id, void** out) override;
    const IID& getIID() override { return IID_IKrBlockRef; }
    // Paired with the owner wrapper that holds it as its view (geometry/KrsViewPairing.h).
    ULONG Release() override { return krsReleasePairedView(this, m_nRefCount); }
    int32_t pairedViewRefCount() const override { return m_nRefCount; }
    // IKrAlienEntity: addToDocument by the space's native id.
    HRESULT addToDocument(intptr_t space) override {
        return addToDocument(AcDbObjectId().setFromOldId(space));
    }

    // A new host reference in `space` made from the cache, with an attribute for every attribute
    // definition of the block that is not constant; the owner's host id becomes the new reference.
    virtual HRESULT addToDocument(AcDbObjectId space);
    // The cache read from the host reference: E_FAIL for another object or a block that cannot be read.
    HRESULT init(AcDbObject* object);

    // IKrBlockRef
    HRESULT getPosition(KrGePoint3d& position) override;
    HRESULT setPosition(const KrGePoint3d& position) override;
    HRESULT getBlockEntities(KrsArray<krsWorkID>& ids, bool explode) override;
    HRESULT setBlockName(const KrsStringW& name) override;
    const wchar_t* getBlockName() override;
    HRESULT setScale(double x, double y, double z) override;
    double getScale(int axis) override;
    HRESULT setRotation(double rotation) override;
    double getRotation() override;
    bool isExternal() override;
    bool isDynamic() override;
    HRESULT getBlockTransform(KrGeMatrix3d& transform) override;
    MComQIPtr<IKrDocument, IID_IKrDocument> getBlockDocument() override;

    // IKrEntity
    HRESULT getProperties(KrsArray<KrsStringW>& names) override;
    HRESULT getProperty(const wchar_t* name, KRSVariant& value) override;
    // An attribute takes the value's text; a dynamic property the value when the host accepts it
    // (E_FAIL when it refuses it: read-only, another kind, not among the allowed values).
    HRESULT setProperty(const wchar_t* name, const KRSVariant& value) override;
    HRESULT getPropertyInfo(const wchar_t* name, KrPropertyInfo& info) override;
    HRESULT writeToStream(IKrsStream* stream) override;
    HRESULT readFromStream(IKrsStream* stream) override;
    // IKrCdEntity
    HRESULT regenerate() override;

    const KrsArray<KrsStringW>& dynamicNames() const { return m_DynNames; }
    const KrsArray<KRSVariant>& dynamicValues() const { return m_DynValues; }
    const KrsStringW& recordName() const { return m_RecordName; }

private:
    AcDbObjectId ownerHostId() const;
    // Until the owner wrapper refreshes it, the cache is read from the owner's host reference the
    // first time it is used with that owner.
    void initFromOwnerOnce();
    int dynamicIndex(const wchar_t* name) const;

    KrsStringW m_BlockName;
    KrsStringW m_RecordName;
    KrsArray<KrsStringW> m_DynNames;
    KrsArray<KRSVariant> m_DynValues;
    KrsArray<KrPropertyInfo> m_DynInfos;
    KrGePoint3d m_Position;
    AcGeVector3d m_Scale{1, 1, 1};
    double m_Rotation = 0;
    bool m_bDynamic = false;
    bool m_bExternal = false;
    KrGeMatrix3d m_BlockTransform;
    AcDbObjectId m_InitialisedFrom;
};

// A new block reference with one reference, or a failure and null.
HRESULT krsNewBlockReference(IKrObject** object);
