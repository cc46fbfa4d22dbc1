// IKrBlockRef: a host block reference seen by the platform: its position, scale and rotation, the
// block it shows (for a dynamic block the dynamic definition), the entities of that block, and the
// document of the block. Its attributes and dynamic-block properties are the entity's named
// properties (IKrEntity::getProperties and the calls beside it).
#pragma once

#include "IKrObjects/IKrGeometryViews.h"

class IKrDocument;
struct krsWorkID;

// {00000015-0001-AAAA-AAAA-050B00000000}
inline constexpr IID IID_IKrBlockRef = KRS_PLATFORM_ID(0x00000015, 0x0001);

class IKrBlockRef : public virtual IKrCdEntity {
public:
    KRS_PLATFORM_INTERFACE(IKrBlockRef, IKrCdEntity)
    // 0, 1: the insertion point (read from the host reference; set in the cache only)
    virtual HRESULT getPosition(KrGePoint3d& position) = 0;
    virtual HRESULT setPosition(const KrGePoint3d& position) = 0;
    // 2: the work ids of the block's entities, or of the pieces of the reference exploded one level
    // into its space
    virtual HRESULT getBlockEntities(KrsArray<krsWorkID>& ids, bool explode) = 0;
    // 3, 4
    virtual HRESULT setBlockName(const KrsStringW& name) = 0;
    virtual const wchar_t* getBlockName() = 0;
    // 5, 6: the scale factors; a component by axis 0, 1 or 2
    virtual HRESULT setScale(double x, double y, double z) = 0;
    virtual double getScale(int axis) = 0;
    // 7, 8: the rotation in radians
    virtual HRESULT setRotation(double rotation) = 0;
    virtual double getRotation() = 0;
    // 9, 10
    virtual bool isExternal() = 0;
    virtual bool isDynamic() = 0;
    // 11: the block transform is IKrEntity::getBlockTransform
    // 12: the document of the block (may be null)
    virtual MComQIPtr<IKrDocument, IID_IKrDocument> getBlockDocument() = 0;
};
KRS_DECLARE_IID(IKrBlockRef, IID_IKrBlockRef);
