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

#include <cstdint>

class IKrDbObject;

class IKrEntity : public virtual IKrObject {
public:
    KRS_PLACEHOLDER_SLOT(IKrEntity, 0)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 1)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 2)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 3)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 4)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 5)
    // 6: the view's geometry is transformed (the default transforms its geometry list)
    virtual HRESULT transformBy(const KrGeMatrix3d& transform) {
        for (int i = 0; i < m_Geometry.GetSize(); ++i)
            m_Geometry[i].transformBy(transform);
        return S_OK;
    }
    // 7: takes over properties of another view (the flags of IKrDbEntity::copyPropertiesFrom)
    virtual HRESULT copyPropertiesFrom(IKrEntity* /*from*/, uint32_t /*flags*/) { return E_NOTIMPL; }
    KRS_PLACEHOLDER_SLOT(IKrEntity, 8)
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

    KRS_PLATFORM_INTERFACE(IKrEntity, IKrObject)
    krsGeomEntArray m_Geometry;
    MComQIPtr<IKrDbObject, IID_IKrDbObject> m_DbObject; // released first, then the geometry is destroyed
};
KRS_DECLARE_IID(IKrEntity, IID_IKrEntity);

// The owner's interface: releasing m_DbObject needs it whole.
#include "IKrObjects/IKrDbObject.h"
