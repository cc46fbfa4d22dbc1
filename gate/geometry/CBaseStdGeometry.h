// CBaseStdGeometry: the standard-geometry view of a plain host entity (a line, an arc, a circle, a
// point, a polyline, an ellipse, a spline, a text, a hatch ...): a platform entity that holds exactly
// one geometry variant describing the entity. Its owner is the host-object wrapper of the entity; the
// view hands out tear-offs (KrsGeometryTearOffs.h) that read and write the held geometry, and the
// wrapper writes a changed geometry back to the host entity on its next update.
//
// The controls library supplies the covering, the write access and the named properties
// (KrStdGeometryPrototype.h); construction, identity, stream, transform and the tear-off factory are
// the gate's.
#pragma once

#include "IKrObjects/IKrObjects.h"
#include "geometry/KrsGeometryTearOffs.h"
#include "geometry/KrsViewPairing.h"

#include "windows.h"

#include <cstdint>

class CBaseStdGeometry : public IKrCdEntity, public KrsTearOffSource {
public:
    // `extraType` (not IID_IUnknown) is answered by isKindOf as well: the multiline-text type for
    // host multiline texts and markers.
    explicit CBaseStdGeometry(REFIID extraType);
    CBaseStdGeometry(const CBaseStdGeometry&) = delete;
    CBaseStdGeometry& operator=(const CBaseStdGeometry&) = delete;
    ~CBaseStdGeometry() override = default;

    // KrsTearOffSource: the held geometry is element 0 of the list.
    KrsEntityGeometry* geometry() const override;
    KrsEntityGeometry* geometryForWrite() override;
    bool isClosedArc() const override;
    IKrDbObject* owner() const override { return m_DbObject.p; }
    MComQIPtr<IKrDbEntity> ownerEntity() const override;
    void ownerWriteEnabled() override;
    void replaceGeometry(const KrsEntityGeometry& geometry) override;
    void drawHeldGeometry() override { m_Geometry = m_GeometryA; }

    // Filled by the view's creator: marks the view modified; the geometry becomes element 0.
    HRESULT setGeometry(const KrsEntityGeometry& geometry);
    // Line, circular or elliptic arc, polyline, hatch, or an empty kind.
    bool isCurveLike() const;

    int32_t viewRefCount() const { return m_nRefCount; }
    bool modified() const { return m_bModified; }
    void setModified(bool modified) { m_bModified = modified; }
    krsGeomEntArray& geometryList() { return m_GeometryA; }

    // IKrObject
    HRESULT QueryInterface(REFIID id, void** out) override;
    ULONG Release() override;
    const IID& getIID() override;
    const krsWorkID& getWorkID() override;
    bool isKindOf(REFIID id) const override;

    // IKrCdEntity
    HRESULT updateCovering() override;

    // IKrEntity
    HRESULT writeToStream(IKrsStream* stream) override;
    HRESULT readFromStream(IKrsStream* stream) override;
    HRESULT transformBy(const KrGeMatrix3d& matrix) override;
    HRESULT getProperties(KrsArray<KrsStringW>& names) override;
    HRESULT getProperty(const wchar_t* name, KRSVariant& value) override;
    HRESULT setProperty(const wchar_t* name, const KRSVariant& value) override;
    HRESULT getPropertyInfo(const wchar_t* name, KrPropertyInfo& info) override;

private:
    // The answer of the typed step of the query: S_OK with a new tear-off, E_OUTOFMEMORY when it could
    // not be made, S_FALSE when no tear-off matches the id.
    HRESULT queryTearOff(REFIID id, void** out);
    // The IKrEntity rule: the object's own ids, then the owner's answer under the recursion guard.
    HRESULT queryEntity(REFIID id, void** out);
    int32_t kind() const;

    bool m_bModified = false;
};
