// IKrEntity: the drawable side of a platform entity (its view): the geometry it draws and the
// database object that owns it. The operations named here are the ones the database objects'
// header code calls; the positions between are placeholders until the entity code names them.
#pragma once

#include "IKrObjects/KrsPlaceholderSlot.h"
#include "IKrObjects/KrsPlatformInterface.h"
#include "KRSGeometry/KrsEntityGeometry.h"
#include "KRSTypes/MComQIPtr.h"
#include "KrGeL.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include <cstdint>

class IKrDbObject;
class IKrsStream;
class KRSVariant;
struct KrPropertyInfo;

class IKrEntity : public virtual IKrObject {
public:
    KRS_PLACEHOLDER_SLOT(IKrEntity, 0)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 1)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 2)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 3)
    // 4, 5: the entity's own data in a platform stream
    virtual HRESULT writeToStream(IKrsStream* /*stream*/) { return E_NOTIMPL; }
    virtual HRESULT readFromStream(IKrsStream* /*stream*/) { return E_NOTIMPL; }
    // 6
    virtual HRESULT transformBy(const KrGeMatrix3d& /*matrix*/) { return E_NOTIMPL; }
    // 7: takes over properties of another view (the flags of IKrDbEntity::copyPropertiesFrom)
    virtual HRESULT copyPropertiesFrom(IKrEntity* /*from*/, uint32_t /*flags*/) { return E_NOTIMPL; }
    // 8: the entity edited from a point (the mode: 0, 512 from a click or the tab, ...)
    virtual HRESULT onEdit(const KrGePoint3d& /*point*/, int32_t /*mode*/) { return E_NOTIMPL; }
    KRS_PLACEHOLDER_SLOT(IKrEntity, 9)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 10)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 11)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 12)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 13)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 14)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 15)
    // 16: the transform from the entity's block into the drawing
    virtual HRESULT getBlockTransform(KrGeMatrix3d& /*transform*/) { return E_NOTIMPL; }
    KRS_PLACEHOLDER_SLOT(IKrEntity, 17)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 18)
    // 19: the grip points (the arguments of IKrDbEntity::getGripPoints)
    virtual HRESULT getGripPoints(KrsArray<KrGePoint3d>& /*points*/, int32_t /*option*/) { return E_NOTIMPL; }
    KRS_PLACEHOLDER_SLOT(IKrEntity, 20)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 21)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 22)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 23)
    // 24-27: the entity's named properties
    virtual HRESULT getProperties(KrsArray<KrsStringW>& names) {
        names.RemoveAll();
        return E_NOTIMPL;
    }
    // (the value is left to the implementer: the variant's type lives above this library)
    virtual HRESULT getProperty(const wchar_t* /*name*/, KRSVariant& /*value*/) { return E_NOTIMPL; }
    virtual HRESULT setProperty(const wchar_t* /*name*/, const KRSVariant& /*value*/) { return E_NOTIMPL; }
    virtual HRESULT getPropertyInfo(const wchar_t* /*name*/, KrPropertyInfo& /*info*/) { return E_NOTIMPL; }

    KRS_PLATFORM_INTERFACE(IKrEntity, IKrObject)
    krsGeomEntArray m_Geometry;
    MComQIPtr<IKrDbObject, IID_IKrDbObject> m_DbObject; // released first, then the geometry is destroyed
    int32_t m_nFlags = 0; // kind flags (IKrCdEntity 1, block reference and standard geometry 4)
    int32_t m_nEntityReserved = 0;
};
KRS_DECLARE_IID(IKrEntity, IID_IKrEntity);

// The owner's interface: releasing m_DbObject needs it whole.
#include "IKrObjects/IKrDbObject.h"
