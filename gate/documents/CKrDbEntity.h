// CKrDbEntity: the platform object of a host entity that the platform did not create (a line, a
// circle, a text, a block reference ...). It keeps no host pointer: every operation opens the host
// entity through the gate's transactions, works and closes it. Properties set through IKrDbEntity are
// cached and written to the host entity by update; properties read are cached on first use. Its
// standard-geometry view (CBaseStdGeometry) holds the entity's geometry; a changed geometry is
// written back by update as well.
//
// The operations are spread over files by subject: properties and the update cycle
// (CKrDbEntity.cpp), geometry services (CKrDbEntityGeometry.cpp), references and persistent reactors
// (CKrDbEntityReferences.cpp), fields and the property source (CKrDbEntityFields.cpp).
#pragma once

#include "documents/CDbEntityPrototype.h"
#include "documents/CDbObject.h"
#include "geometry/CBaseStdGeometry.h"
#include "host_api.h"
#include "krstempl/KrsMap.h"

class CKrBlockRef;

// The type id of the host-entity wrapper ({00000003-0001-AAAA-AAAA-050B00000000}, the IKrDbEntity id).
inline constexpr IID CLSID_CKrDbEntityWrapperType = IID_IKrDbEntity;

class CKrDbEntity : public CDbEntityPrototype, public CDbObject, public KrsViewOwner {
public:
    CKrDbEntity();
    // Deletes the fields still pending.
    ~CKrDbEntity() override;

    // Binds the wrapper to a host entity (no refresh).
    void bind(AcDbObjectId id, const krsWorkID& workId);
    // The view as a standard-geometry view (null when there is none or it is of another class).
    CBaseStdGeometry* stdGeometry() const;
    // The view as a block-reference view (null when it is none).
    CKrBlockRef* blockReferenceView() const;

    // IKrObject
    HRESULT QueryInterface(REFIID id, void** out) override;
    ULONG Release() override;
    const IID& getIID() override { return CLSID_CKrDbEntityWrapperType; }
    const krsWorkID& getWorkID() override { return m_WorkID; }
    void stateHook() override;

    // CDbObjectPrototype's own table
    HRESULT assertNativeWriteEnabled() override;
    // Own slot after the prototype's table: brings an erased host entity back.
    virtual HRESULT unerase();

    // IKrDbObject
    HRESULT erase() override;
    HRESULT update() override;
    MComQIPtr<IKrDocument> getDocument() override { return CDbObject::getDocument(); }
    krsWorkID getDocumentID() override { return m_DocumentID; }
    HRESULT addReference(const krsWorkID& id) override;
    HRESULT removeReference(const krsWorkID& id) override;
    HRESULT getReferences(krsWorkIDArray& ids) override;
    HRESULT removeFromDocument() override;
    HRESULT updateFromNative() override;
    HRESULT insertField(HWND parent, KrsStringW* name, void* option) override;
    HRESULT editField(const wchar_t* name, HWND parent) override;
    HRESULT removeField(const wchar_t* name) override;

    // IKrPropertySource
    HRESULT getProperties(KrsArray<KrsStringW>& names, krsPropertyType kind) override;
    HRESULT getProperty(const wchar_t* name, krsPropertyType kind, KRSVariant& value) override;
    HRESULT setProperty(const wchar_t* name, krsPropertyType kind, const KRSVariant& value) override;

    // IKrDbEntity: cached properties
    HRESULT setLayer(const wchar_t* name) override;
    KrsStringW getLayer() override;
    HRESULT setColor(uint32_t color) override;
    uint32_t getColor() override;
    HRESULT setLinetype(int32_t code) override;
    int32_t getLinetype() override;
    HRESULT setLinetypeName(const wchar_t* name) override;
    KrsStringW getLinetypeName() override;
    HRESULT setLinetypeScale(double scale) override;
    double getLinetypeScale() override;
    HRESULT setLineWeight(int32_t weight) override;
    int32_t getLineWeight() override;
    KrsStringW getHyperlink() override;
    HRESULT copyPropertiesFrom(IKrDbEntity* from, uint32_t flags) override;

    // IKrDbEntity: geometry services
    HRESULT transform(const krsMatrix& matrix) override;
    HRESULT getBoundingBox(_krsBoundBlock& box) const override;
    HRESULT getOsnapPoints(KrOsnapMode mode, const KrGePoint3d& pickPoint, const KrGePoint3d& lastPoint,
                           KrsArray<KrGePoint3d>& points) const override;
    HRESULT getGripPoints(KrsArray<KrGePoint3d>& points, int32_t option) override;
    HRESULT explode(krsGeomEntArray& geometry) const override;
    double getVisibility() const override;
    HRESULT highlight(bool on, uint32_t flags) override;
    HRESULT getParamAtPoint(KrGeometryParam& param, const KrGePoint3d& point) const override;
    HRESULT getPointAtParam(KrGePoint3d& point, const KrGeometryParam& param,
                            KrsEntityGeometry* geometry) const override;
    HRESULT getViewportTransform(KrGeMatrix3d& transform) override;

    // References: the host reactors brought in line with the list (host object open for write), and
    // the list rebuilt from them (open for read).
    HRESULT syncPersistentReactors(AcDbObject* object);
    HRESULT refreshReferences(AcDbObject* object);

    // Fields: the field of that name in the host object (given, or opened here for read) or in the
    // pending map; S_OK or E_FAIL. A field from the host is the caller's to close.
    HRESULT findField(const wchar_t* name, AcDb::OpenMode mode, AcDbField*& field,
                      AcDbObject* object = nullptr);
    // Moves the pending fields to the host entity (the entity was added to a document).
    HRESULT attachPendingFields();
    int pendingFieldCount() const { return m_PendingFields.GetCount(); }

    // KrsViewOwner
    int32_t viewOwnerRefCount() const override { return m_nRefCount; }
    void dropViewLink() override { m_pStdGeometry.Detach(); }

    // Field name to a host field created while the entity had no document.
    KrsMap<KrsStringW, const wchar_t*, AcDbField*, AcDbField*> m_PendingFields{10, true};
    int32_t m_nCarrierStamp = -1;
    double m_dNativeLinetypeScale = 1.0; // the host's linetype scale at the last refresh

private:
    // A cached property read from the host entity on first use (false when it cannot be opened).
    bool fetchProperties();
    // The value stored in the view's first primitive as well (step 3 of the setters).
    KrsEntityGeometry* viewPrimitive() const;
    // The cached properties written to the open host entity (update, step 6), and the scale.
    void writeCachedProperties(AcDbEntity* entity, bool& scaleSet, double& scale);
    // The view's changed primitive written back into the host entity (update, step 9).
    void writeBackPrimitive(AcDbEntity* entity);
    // The view made or refreshed from the host entity (updateFromNative, step 4).
    void primeView(AcDbEntity* entity);
    // The block-reference, image or unknown-entity view made or refreshed (CKrDbEntityViews.cpp).
    void primeHostViews(AcDbEntity* entity);
};

// The failure of update on an entity whose layer is locked.
inline constexpr HRESULT KRS_E_ENTITY_LOCKED = static_cast<HRESULT>(0x8004BA1E);
// The view's hatch, polyline or text written into the host entity of the same kind (update); false
// for any other pair. A hatch's primitive is marked as made from a host hatch (property 256 = 1).
bool krsWriteBackShape(AcDbEntity* entity, KrsEntityGeometry& primitive);
// A new wrapper of a host entity with one reference (the factory's object), or null.
IKrObject* krsNewDbEntityWrapper();
