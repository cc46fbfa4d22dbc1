// CKRSEntity2: the mixin of every host entity that carries a platform object (krsDbObject and the
// pseudo entities). It holds the link to the platform object (one reference), the hatch cache, and the
// work the host classes share: filing the link block in DWG records, and binding the platform object's
// work id to the host id when the entity is closed, erased or transformed.
//
// The mixin knows its host entity only through its own virtual operations (slots 1-5), which each
// host class overrides by forwarding to the host object it is part of.
//
// The platform object is an IKrDbObject; its platform entity is the object's standard-geometry view.
// The host id of the platform object is kept here, beside the link.
#pragma once

#include "entities/KrHatchCache.h"

#include "IKrObjects/IKrObjects.h"
#include "db_entities.h"

#include "windows.h"

#include <cstdint>

class AcDbDwgFiler;
class AcGiWorldDraw;
class CDbEntityPrototype;
class AcGiViewportDraw;
class IKrsStream;
class KrGeomPartStateArray;

// The link block's version and its status for a block it cannot read (an unsupported version, a
// damaged record, no stream).
constexpr int32_t KRS_LINK_BLOCK_VERSION = 2;
constexpr HRESULT KRS_E_LINK_BLOCK = static_cast<HRESULT>(0x8004BA10u);
// The class id of the platform's standard objects, and their linetype-scale property.
inline constexpr GUID KRS_CLSID_STD_OBJECT{
    0xEB98CA4F, 0x8D76, 0x4D9C, {0xB7, 0x92, 0xC7, 0xA5, 0x89, 0xD9, 0x3E, 0xC5}};

// The world drawing's answer that the platform entity draws per viewport.
constexpr HRESULT KRS_S_DRAW_PER_VIEWPORT = 0x4BA02;
// The platform entity's flag of a drawing that depends on the viewport.
constexpr int32_t KRS_SINK_VIEWPORT_DRAWING = 0x100;

// Entity flags.
constexpr uint32_t KRS_ENTITY_DBOBJECT = 0x40; // the mixin belongs to a krsDbObject

// Platform object state flags the mixin reads and writes.
constexpr int32_t KRS_OBJECT_LINKED = 0x001;
constexpr int32_t KRS_OBJECT_HOST_CHANGED = 0x002;
constexpr int32_t KRS_OBJECT_QUIET = 0x004;
constexpr int32_t KRS_OBJECT_CONVERTED = 0x010;
constexpr int32_t KRS_OBJECT_NO_ERASE = 0x200;

class CKRSEntity2 {
public:
    CKRSEntity2() = default;
    CKRSEntity2(const CKRSEntity2&) = delete;
    CKRSEntity2& operator=(const CKRSEntity2&) = delete;
    // Lets go of the platform object: the id map's binding is removed at the next command boundary,
    // the object manager lets go of it, and the mixin's reference is released.
    virtual ~CKRSEntity2();

    // 1-5: the host entity, as each host class forwards them.
    virtual double linetypeScale() const { return 1.0; }
    virtual AcDbObjectId objectId() const { return AcDbObjectId(); }
    virtual AcDbObjectId ownerId() const { return AcDbObjectId(); }
    virtual void assertReadEnabled() const {}
    virtual void assertWriteEnabled(bool /*autoUndo*/ = true, bool /*recordModified*/ = true) {}
    // 6: the intersections of this entity (the host curve `owner`) with another entity: the pieces of
    // the platform geometry (the primitive of `thisMarker`, or every curve for marker 0 or below) with
    // the other's pieces (KrsIntersections.cpp).
    virtual Acad::ErrorStatus intersectWith(const AcDbEntity* owner, const AcDbEntity* other,
                                            AcDb::Intersect type, const AcGePlane* plane,
                                            AcGePoint3dArray& points, intptr_t thisMarker,
                                            intptr_t otherMarker) const;

    // Attaches a platform object (a reference of the mixin's own is taken); a previous one is let go.
    void attach(IKrDbObject* object);
    IKrDbObject* platformObject() const { return m_pDbObject; }
    // The platform object's entity (its standard-geometry view), or null.
    IKrEntity* platformEntity() const;
    const AcDbObjectId& objectHostId() const { return m_ObjectHostId; }

    // Writes the link block into the record; always 0 (the filer keeps its errors).
    int writeLinkBlock(AcDbDwgFiler* filer, AcDbObject* entity);
    // Reads the link block: S_OK, E_FAIL (no object filed, none could be made, its read failed) or
    // KRS_E_LINK_BLOCK (unsupported version, damaged record, no stream). A given stream and type
    // come from an old record's conversion.
    HRESULT readLinkBlock(AcDbDwgFiler* filer, IKrsStream* stream = nullptr, const GUID* type = nullptr,
                          const char* legacyClassName = nullptr);

    // A new platform object of the type through the object manager, attached: S_OK, or E_FAIL when
    // none can be made.
    HRESULT createPlatformObject(const GUID& type);

    // After the host's own close succeeded.
    void onClose(AcDbObject* entity);
    // After the host's own erase succeeded.
    Acad::ErrorStatus onErase(bool erasing);
    // The platform entity's primitives drawn for the host entity `owner` (krsDrawGeometry): S_OK,
    // KRS_S_DRAW_PER_VIEWPORT (nothing drawn) for an entity that draws per viewport, E_FAIL without
    // owner or platform entity.
    HRESULT worldDraw(AcDbEntity* owner, AcGiWorldDraw* worldDraw, bool numbered);
    // The viewport-dependent drawing of a platform entity that draws per viewport: S_OK (nothing for
    // another entity), E_FAIL without owner or platform entity.
    HRESULT viewportDraw(AcDbEntity* owner, AcGiViewportDraw* viewportDraw);
    // The platform geometry as new host entities (the caller's) on the owner's layer, appended to
    // `entities`: S_OK, E_FAIL without platform object or entity.
    HRESULT explode(const AcDbEntity* owner, AcDbVoidPtrArray& entities) const;

    // The sub-entities of the platform geometry by selection marker (KrsSubentities.cpp): edges only.
    // The path of a marker (one path, allocated for the caller with new[]): 230 for another type,
    // eInvalidInput for a marker no primitive can have.
    Acad::ErrorStatus subentPathsAtMarker(AcDb::SubentType type, intptr_t marker, int& count,
                                          AcDbFullSubentPath*& paths) const;
    Acad::ErrorStatus markersAtSubentPath(const AcDbFullSubentPath& path, AcDbGsMarkerArray& markers) const;
    // A new host entity (the caller's) of the primitive or polyline segment the path's marker names,
    // placed by the platform entity's block transform; null when there is none.
    AcDbEntity* subentPtr(const AcDbFullSubentPath& path) const;
    // The object's part states, or null.
    const KrGeomPartStateArray* partStates() const;

    // The pseudo entities' transformation: the platform entity takes the matrix.
    int onTransform(const AcGeMatrix3d& transformation);

    uint32_t m_nEntityFlags = 0;
    KrHatchCache m_HatchCache;

protected:
    IKrDbObject* m_pDbObject = nullptr;
    AcDbObjectId m_ObjectHostId; // the host id the platform object is bound to

private:
    // The platform object as an entity and as the gate's entity prototype (null where it is not one),
    // cast once when it is attached: every drawing asks both, and a cross cast through the platform's
    // interfaces costs more than a line's drawing.
    IKrDbEntity* m_pDbEntity = nullptr;
    CDbEntityPrototype* m_pPrototype = nullptr;

    HRESULT readObjectStream(IKrsStream* stream, const GUID& type, const char* legacyClassName);
    krsWorkID* parentWorkId() const;
    void writeSymbolReferences(AcDbDwgFiler* filer, AcDbObject* entity);
};
