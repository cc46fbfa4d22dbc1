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

class IKrDbEntity;
class IKrDbObject;
class IKrsStream;
class KrsNamedPropertyList;
class krsWorkIDArray;
class KRSVariant;
struct KrPropertyInfo;

// What an entity that draws per viewport is told of the viewport (in), and the placement of the view
// geometry it gives back (out).
struct KrsViewParameters {
    intptr_t viewport = 0;          // the viewport's object as a native id (0: none)
    KrGeVector3d direction;         // the view direction
    int32_t number = 0;             // the viewport number
    bool hasViewportObject = false; // the viewport is a viewport entity
    double customScale = 1.0;       // the viewport entity's custom scale; 1 without one
    KrGeMatrix3d transform;         // out: the placement of the view geometry (the identity when new)
};

class IKrEntity : public virtual IKrObject {
public:
    KRS_PLACEHOLDER_SLOT(IKrEntity, 0)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 1)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 2)
    // 3: the geometry the entity draws in one viewport, when it draws per viewport; 0 when it gives one
    virtual HRESULT getViewGeometry(KrsViewParameters& /*view*/, krsGeomEntArray& /*geometry*/) {
        return E_NOTIMPL;
    }
    // 4, 5: the entity's own data in a platform stream
    virtual HRESULT writeToStream(IKrsStream* /*stream*/) { return E_NOTIMPL; }
    virtual HRESULT readFromStream(IKrsStream* /*stream*/) { return E_NOTIMPL; }
    // 6
    virtual HRESULT transformBy(const KrGeMatrix3d& /*matrix*/) { return E_NOTIMPL; }
    // 7: takes over properties of another view (the flags of IKrDbEntity::copyPropertiesFrom)
    virtual HRESULT copyPropertiesFrom(IKrEntity* /*from*/, uint32_t /*flags*/) { return E_NOTIMPL; }
    // 8: an event of the platform's own (the entity host sends 0x40000 with the property "newobject"
    // when its host entity is replaced)
    virtual HRESULT onSystemEvent(uint32_t /*event*/, const KrsNamedPropertyList* /*properties*/) {
        return E_NOTIMPL;
    }
    // 9: the entity's curve as one variant (the first curve of its list by default), with the work ids
    // it refers to when a list is given. E_FAIL when it has none.
    virtual HRESULT getGeometry(KrsEntityGeometry& geometry, krsWorkIDArray* /*ids*/) {
        for (int i = 0; i < m_Geometry.GetSize(); ++i)
            if (m_Geometry[i].curve()) {
                geometry = m_Geometry[i];
                return S_OK;
            }
        return E_FAIL;
    }
    // 10: takes a changed curve (by default in place of the first curve of its list). E_FAIL when it
    // has none.
    virtual HRESULT setGeometry(const KrsEntityGeometry& geometry, const krsWorkIDArray* /*ids*/) {
        for (int i = 0; i < m_Geometry.GetSize(); ++i)
            if (m_Geometry[i].curve()) {
                m_Geometry[i] = geometry;
                return S_OK;
            }
        return E_FAIL;
    }
    // 11: the entity edited from a point (the mode: 0, 512 from a click or the tab, ...)
    virtual HRESULT onEdit(const KrGePoint3d& /*point*/, int32_t /*mode*/) { return E_NOTIMPL; }
    // 12: the state the object manager keeps for the entity's object (told after an old record is read)
    virtual int32_t getStateValue() { return 0; }
    // 13: the entity exploded into platform objects, when it explodes into objects rather than into
    // its primitives: 0 with the objects in the list (new objects, not in a document). The default
    // empties the list and answers E_NOTIMPL.
    virtual HRESULT explodeToObjects(KrsArray<MComQIPtr<IKrDbEntity, IID_IKrDbEntity>>& objects);
    KRS_PLACEHOLDER_SLOT(IKrEntity, 14)
    // 15: takes named properties (flag 0x4000: properties of an old record, "OldClass")
    virtual HRESULT setProperties(const KrsNamedPropertyList& /*properties*/, uint32_t /*flags*/) {
        return E_NOTIMPL;
    }
    // 16: the transform from the entity's block into the drawing
    virtual HRESULT getBlockTransform(KrGeMatrix3d& /*transform*/) { return E_NOTIMPL; }
    KRS_PLACEHOLDER_SLOT(IKrEntity, 17)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 18)
    // 19: the grip points (the arguments of IKrDbEntity::getGripPoints)
    virtual HRESULT getGripPoints(KrsArray<KrGePoint3d>& /*points*/, int32_t /*option*/) { return E_NOTIMPL; }
    // 20: the grip points of the indices (as getGripPoints lists them) moved by the offset; option 1
    // moves the stretch points instead
    virtual HRESULT moveGripPointsAt(const KrsArray<int32_t>& /*indices*/, const KrGeVector3d& /*offset*/,
                                     int32_t /*option*/) {
        return E_NOTIMPL;
    }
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
    KRS_PLACEHOLDER_SLOT(IKrEntity, 28)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 29)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 30)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 31)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 32)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 33)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 34)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 35)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 36)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 37)
    // 38: the contour a trim or an extend works on, as one primitive; 0 or more when it has one
    virtual HRESULT getContour(KrsEntityGeometry& /*contour*/) { return E_NOTIMPL; }
    KRS_PLACEHOLDER_SLOT(IKrEntity, 39)
    KRS_PLACEHOLDER_SLOT(IKrEntity, 40)
    // 41: a second list drawn over the entity's own while its object is marked (state flag 0x010);
    // non-zero when it gives one
    virtual int32_t getSecondGeometry(krsGeomEntArray& /*geometry*/) { return 0; }

    KRS_PLATFORM_INTERFACE(IKrEntity, IKrObject)
    krsGeomEntArray m_Geometry;
    MComQIPtr<IKrDbObject, IID_IKrDbObject> m_DbObject; // released first, then the geometry is destroyed
    int32_t m_nFlags = 0; // kind flags (IKrCdEntity 1, block reference and standard geometry 4)
    int32_t m_nEntityReserved = 0;
};
KRS_DECLARE_IID(IKrEntity, IID_IKrEntity);

// The owner's interface: releasing m_DbObject needs it whole.
#include "IKrObjects/IKrDbObject.h"

inline HRESULT IKrEntity::explodeToObjects(KrsArray<MComQIPtr<IKrDbEntity, IID_IKrDbEntity>>& objects) {
    objects.RemoveAll();
    return E_NOTIMPL;
}
