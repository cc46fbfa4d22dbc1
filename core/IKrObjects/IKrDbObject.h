// IKrDbObject and IKrDbEntity: the platform's database objects and entities, each a property source
// with a work id of its own. The interfaces are not pure: they carry data members and default bodies,
// which every class that implements them compiles in (the host-object wrappers, the prototype bases,
// the platform dimension). A few defaults live in the controls library RotnCtl, which exports them
// (the functions after the classes); the header's bodies call those exports.
//
// Operations keep their slot order: each interface declares its own operations first, in slot
// order, and its IKrObject parts after them, so slot n is the n-th of the interface's own
// operations. Defaults:
// "pure" operations are the class's; E_NOTIMPL means the class does not offer the operation, which
// callers take as a normal answer. Defaults never touch host objects.
#pragma once

#include "IKrObjects/IKrEntity.h"
#include "IKrObjects/IKrParameterRedefinition.h"
#include "IKrObjects/IKrPropertySource.h"
#include "IKrObjects/KrsPlatformImport.h"
#include "IKrObjects/KrsPlatformInterface.h"
#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrGeomExtendedProp.h"
#include "KRSTypes/KrsFailure.h"
#include "KRSTypes/MComQIPtr.h"
#include "KrGeL.h"
#include "krsBoundBlock.h"
#include "krsMatrix.h"
#include "krsWorkIDArray.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include "windows.h"

#include <cstdint>

class IKrsStream;
class IKrDocument;
class IKrAlbums;
class IKrObjNode;       // a node of the platform's project tree
class IKrReferenceItem; // a reference item of the platform (IID_IKrReferenceItem)
class KrGeometryParam;
class KrGripDataPtrArray;
struct KrContextMenuItem;
enum KrObjCopyModeEnum : int32_t; // how getCopy copies; the platform's values
enum KrOsnapMode : int32_t;       // the object snap mode of getOsnapPoints; the platform's values

// The 3D model's id information of an entity (IKrDbEntity::get3dIDInfo).
class IKr3dFEVIDInfo : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKr3dFEVIDInfo, IKrObject)
};
KRS_DECLARE_IID(IKr3dFEVIDInfo, IID_IKr3dFEVIDInfo);

// Bits of the status word m_lStatus.
constexpr int32_t KRS_DB_MODIFIED = 0x1;              // the platform object changed
constexpr int32_t KRS_DB_NATIVE_MARKED = 0x2;         // the host object is marked modified for the counter
constexpr int32_t KRS_DB_REMOVING = 0x4;              // being removed
constexpr int32_t KRS_DB_EXTENTS_DIRTY = 0x100;       // the cached bounding block is stale
constexpr int32_t KRS_DB_LOCKED = 0x200;              // no changes (the layer is locked)
constexpr int32_t KRS_DB_XDATA_MODIFIED = 0x1000;     // the XData properties need writing
constexpr int32_t KRS_DB_HAS_REACTORS = 0x2000;       // the host object carries reference reactors
constexpr int32_t KRS_DB_REACTORS_MODIFIED = 0x10000; // the reference list changed since the last sync

// A fresh work id (a new GUID, the whole object).
inline krsWorkID krsNewObjectWorkID() {
    krsWorkID id;
    CoCreateGuid(&id.guid);
    return id;
}

class IKrDbObject;
class IKrDbEntity;
KRS_DECLARE_IID(IKrDbObject, IID_IKrDbObject);
KRS_DECLARE_IID(IKrDbEntity, IID_IKrDbEntity);

// The defaults that RotnCtl exports, by the operation they serve. `part` is the object's IKrDbObject
// or IKrDbEntity part.
KRS_PLATFORM_IMPORT HRESULT IKrDbObject_QueryInterface(IKrDbObject* part, REFIID id, void** out);
KRS_PLATFORM_IMPORT ULONG IKrDbObject_Release(IKrDbObject* part);
KRS_PLATFORM_IMPORT bool IKrDbObject_isKindOf(const IKrDbObject* part, REFIID id);
KRS_PLATFORM_IMPORT MComQIPtr<IKrAlbums, IID_IKrAlbums> IKrDbObject_getAlbums(IKrDbObject* part);
KRS_PLATFORM_IMPORT MComQIPtr<IKrObject> IKrDbObject_getPrjNode(IKrDbObject* part);
KRS_PLATFORM_IMPORT HRESULT IKrDbObject_setPrjNode(IKrDbObject* part, IKrObjNode* node);
KRS_PLATFORM_IMPORT HRESULT IKrDbEntity_getChildrenIDsEx(IKrDbEntity* part, krsWorkIDArray& ids,
                                                         int32_t option);
KRS_PLATFORM_IMPORT MComQIPtr<IKrDbEntity> IKrDbEntity_getParent(IKrDbEntity* part);
KRS_PLATFORM_IMPORT MComQIPtr<IKr3dFEVIDInfo> IKrDbEntity_get3dIDInfo(IKrDbEntity* part);

// Header positions of the assertion sites of IKrDbObject's defaults.
#define KRS_OBJECTS_FILE "IKrObjects"

class IKrDbObject : public virtual IKrPropertySource {
public:
    // 0-2
    virtual HRESULT writeEnabled() = 0;
    virtual HRESULT erase() = 0;
    virtual HRESULT write(IKrsStream* stream) const = 0;
    // 3: unnamed in this host
    virtual int32_t reserved3() { return 1; }
    // 4
    virtual HRESULT read(IKrsStream* stream) = 0;
    // 5: unnamed in this host
    virtual int32_t reserved5() { return 1; }
    // 6-12
    virtual HRESULT update() = 0;
    virtual MComQIPtr<IKrDbObject> getCopy(KrObjCopyModeEnum mode) = 0;
    virtual MComQIPtr<IKrDocument, IID_IKrDocument> getDocument() = 0;
    virtual krsWorkID getDocumentID() = 0;
    virtual HRESULT addReference(const krsWorkID& id) = 0;
    virtual HRESULT removeReference(const krsWorkID& id) = 0;
    virtual HRESULT getReferences(krsWorkIDArray& ids) = 0;
    // 13: the object's parameter redefinitions
    virtual IKrParameterRedefinition* PR() const { return nullptr; }
    // 14: the drawing standard the object follows
    virtual int32_t getStandard() { return 1; }
    // 15
    virtual HRESULT removeFromDocument() = 0;
    // 16, 17: unnamed in this host
    virtual bool reserved16() { return false; }
    virtual krsWorkID reserved17() { return krsWorkID(); }
    // 18
    virtual HRESULT updateFromNative() = 0;
    // 19, 20: unnamed in this host
    virtual HRESULT reserved19() { return E_NOTIMPL; }
    virtual HRESULT reserved20() { return E_NOTIMPL; }
    // 21-24
    virtual HRESULT onSystemEvent(uint32_t /*event*/, int64_t /*argument*/) { return E_NOTIMPL; }
    virtual HRESULT insertField(HWND /*parent*/, KrsStringW* /*name*/, void* /*unused*/) { return E_NOTIMPL; }
    virtual HRESULT editField(const wchar_t* /*name*/, HWND /*parent*/) { return E_NOTIMPL; }
    virtual HRESULT removeField(const wchar_t* /*name*/) { return E_NOTIMPL; }
    // 25: whether the object may be removed while it refers to id (0: yes)
    virtual HRESULT canRemove(const krsWorkID& /*id*/) { return 0; }
    // 26-28
    virtual HRESULT setGUID(const GUID& guid) = 0;
    virtual HRESULT getGUID(krsWorkID& id) = 0;
    virtual HRESULT getGUID(GUID& guid) = 0;
    // 29: RotnCtl
    virtual MComQIPtr<IKrAlbums, IID_IKrAlbums> getAlbums() { return IKrDbObject_getAlbums(this); }
    // 30, 31: report the misuse (assertions on) and offer nothing
    virtual MComQIPtr<IKrPropertySource> getAlbumsNode() {
        KRS_ASSERT_AT(false, "(__FSTREXP __FUNCTION__  )", KRS_OBJECTS_FILE, 775);
        return nullptr;
    }
    virtual HRESULT setAlbumsNode(IKrPropertySource* /*node*/) {
        KRS_ASSERT_AT(false, "(__FSTREXP __FUNCTION__  )", KRS_OBJECTS_FILE, 776);
        return E_NOTIMPL;
    }
    // 32, 33: RotnCtl
    virtual MComQIPtr<IKrObject> getPrjNode() { return IKrDbObject_getPrjNode(this); }
    virtual HRESULT setPrjNode(IKrObjNode* node) { return IKrDbObject_setPrjNode(this, node); }

    // IKrObject: the query goes on to RotnCtl's; Release and isKindOf are RotnCtl's; the work id is
    // the object's own.
    KRS_PLATFORM_INTERFACE_PARTS(IKrDbObject)
    HRESULT QueryInterface(REFIID id, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (IsEqualGUID(id, IID_IKrDbObject)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        return IKrDbObject_QueryInterface(this, id, out);
    }
    ULONG Release() override { return IKrDbObject_Release(this); }
    bool isKindOf(REFIID id) const override { return IKrDbObject_isKindOf(this, id); }
    const krsWorkID& getWorkID() override { return m_WorkID; }

    MComQIPtr<IKrEntity> m_pStdGeometry; // the standard-geometry view
    krsWorkID m_WorkID = krsNewObjectWorkID();
    int32_t m_nModCounter = 0;        // the platform object's modification counter
    int32_t m_lStatus = 0;            // KRS_DB_... bits
    krsWorkIDArray m_reservedIDs;     // kept for the platform
    MComQIPtr<IKrObject> m_pReserved; // kept for the platform
    GUID m_GUID{};                    // setGUID/getGUID
    // Property values handed to the object for its next read (514: the linetype scale); emptied after it.
    KrGeomExtendedPropArray m_ExtendedProps;
};

class IKrDbEntity : public virtual IKrDbObject, public virtual IKrPropertySource {
public:
    // 0-12: cached properties (colour and linetype codes, line weights: the platform's codes)
    virtual HRESULT setLayer(const wchar_t* name) = 0;
    virtual KrsStringW getLayer() = 0;
    virtual HRESULT setColor(uint32_t color) = 0;
    virtual uint32_t getColor() = 0;
    virtual HRESULT setLinetype(int32_t code) = 0;
    virtual int32_t getLinetype() = 0;
    virtual HRESULT setLinetypeName(const wchar_t* name) = 0;
    virtual KrsStringW getLinetypeName() = 0;
    virtual HRESULT setLinetypeScale(double scale) = 0;
    virtual double getLinetypeScale() = 0;
    virtual HRESULT setLineWeight(int32_t weight) = 0;
    virtual int32_t getLineWeight() = 0;
    virtual KrsStringW getHyperlink() = 0;
    // 13
    virtual HRESULT copyPropertiesFrom(IKrDbEntity* /*from*/, uint32_t /*flags*/) { return E_NOTIMPL; }
    // 14-21
    virtual HRESULT setScale(double scale) = 0;
    virtual double getScale() = 0;
    virtual HRESULT setDimScale(double scale) = 0;
    virtual double getDimScale() = 0;
    virtual HRESULT getBlockTransform(KrGeMatrix3d& transform) = 0;
    virtual HRESULT transform(const krsMatrix& matrix) = 0;
    virtual HRESULT getBoundingBox(_krsBoundBlock& box) const = 0;
    virtual HRESULT getOsnapPoints(KrOsnapMode mode, const KrGePoint3d& pickPoint,
                                   const KrGePoint3d& lastPoint, KrsArray<KrGePoint3d>& points) const = 0;
    // 22
    virtual HRESULT getGripPoints(KrsArray<KrGePoint3d>& /*points*/, int32_t /*option*/) { return E_NOTIMPL; }
    // 23-27
    virtual HRESULT getContextMenu(KrsArray<KrContextMenuItem>& items) const = 0;
    virtual HRESULT explode(krsGeomEntArray& geometry) const = 0;
    virtual HRESULT setVisibility(double visibility) = 0;
    virtual double getVisibility() const = 0;
    virtual HRESULT highlight(bool on, uint32_t flags) = 0;
    // 28-30
    virtual HRESULT getParamAtPoint(KrGeometryParam& /*param*/, const KrGePoint3d& /*point*/) const {
        return E_NOTIMPL;
    }
    virtual HRESULT getPointAtParam(KrGePoint3d& /*point*/, const KrGeometryParam& /*param*/,
                                    KrsEntityGeometry* /*geometry*/) const {
        return E_NOTIMPL;
    }
    virtual HRESULT getNearestPoint(KrGePoint3d& /*point*/, const KrGePoint3d& /*from*/) { return E_NOTIMPL; }
    // 31
    virtual HRESULT checkRefObject(const krsWorkID& /*id*/) { return E_FAIL; }
    // 32, 33
    virtual HRESULT FormatProperty(const wchar_t* /*name*/, const wchar_t* /*format*/,
                                   IKrPropertySource* /*source*/) {
        return E_NOTIMPL;
    }
    virtual HRESULT setParent(IKrDbEntity* /*parent*/) { return E_NOTIMPL; }
    // 34, 35: the members themselves
    virtual krsWorkID* getParentID() { return &m_ParentID; }
    virtual krsWorkIDArray& getChildrenIDs() { return m_ChildrenIDs; }
    // 36-38: RotnCtl
    virtual HRESULT getChildrenIDsEx(krsWorkIDArray& ids, int32_t option) {
        return IKrDbEntity_getChildrenIDsEx(this, ids, option);
    }
    virtual MComQIPtr<IKrDbEntity> getParent() { return IKrDbEntity_getParent(this); }
    virtual MComQIPtr<IKr3dFEVIDInfo> get3dIDInfo() { return IKrDbEntity_get3dIDInfo(this); }
    // 39, 40
    virtual HRESULT onGetGripPoints(KrGripDataPtrArray& /*grips*/, double /*viewSize*/, int32_t /*pixels*/,
                                    const KrGeVector3d& /*viewDirection*/, int32_t /*flags*/) const {
        return E_NOTIMPL;
    }
    virtual HRESULT onMoveGripPointsAt(const KrGripDataPtrArray& /*grips*/, const KrGeVector3d& /*offset*/,
                                       int32_t /*flags*/) {
        return E_NOTIMPL;
    }
    // 41: the default leaves the identity
    virtual HRESULT getViewportTransform(KrGeMatrix3d& transform) {
        transform.setToIdentity();
        return E_NOTIMPL;
    }
    // 42
    virtual HRESULT GetReferenceItems(KrsArray<MComQIPtr<IKrReferenceItem, IID_IKrReferenceItem>>& /*items*/,
                                      int32_t /*option*/) {
        return E_FAIL;
    }

    // IKrObject: the query goes on to RotnCtl's query of the IKrDbObject part.
    KRS_PLATFORM_INTERFACE_PARTS(IKrDbEntity)
    HRESULT QueryInterface(REFIID id, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (IsEqualGUID(id, IID_IKrDbEntity)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        return IKrDbObject_QueryInterface(static_cast<IKrDbObject*>(this), id, out);
    }

    krsWorkID m_ParentID;         // null
    krsWorkIDArray m_ChildrenIDs; // destroyed first; the work id needs nothing
    double m_dScale = 1.0;        // setScale/getScale of the prototype base
    double m_dDimScale = 1.0;     // setDimScale/getDimScale of the prototype base
};
