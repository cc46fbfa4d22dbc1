// What the platform's own database entities (the contour polyline, the drawing frame) answer alike:
// the identity kept in m_GUID, no document, references, copies or native refresh of their own, the
// neutral answers for the host properties they do not keep, and explode handing out their view's
// primitives.
#pragma once

#include "IKrObjects/IKrObjects.h"

namespace krplatform::detail {

class CKrStandInDbEntity : public virtual IKrDbEntity {
public:
    // IKrDbObject
    HRESULT writeEnabled() override { return S_OK; }
    HRESULT erase() override { return S_OK; }
    MComQIPtr<IKrDbObject> getCopy(KrObjCopyModeEnum) override { return nullptr; }
    MComQIPtr<IKrDocument> getDocument() override { return nullptr; }
    krsWorkID getDocumentID() override { return krsWorkID(); }
    HRESULT addReference(const krsWorkID&) override { return E_NOTIMPL; }
    HRESULT removeReference(const krsWorkID&) override { return E_NOTIMPL; }
    HRESULT getReferences(krsWorkIDArray&) override { return E_NOTIMPL; }
    HRESULT removeFromDocument() override { return S_OK; }
    HRESULT updateFromNative() override { return E_NOTIMPL; }
    HRESULT setGUID(const GUID& guid) override {
        m_GUID = guid;
        return S_OK;
    }
    HRESULT getGUID(krsWorkID& id) override {
        id = krsWorkID(m_GUID);
        return S_OK;
    }
    HRESULT getGUID(GUID& guid) override {
        guid = m_GUID;
        return S_OK;
    }

    // IKrDbEntity
    HRESULT setLinetypeName(const wchar_t*) override { return E_NOTIMPL; }
    KrsStringW getLinetypeName() override { return KrsStringW(); }
    HRESULT setLinetypeScale(double) override { return E_NOTIMPL; }
    double getLinetypeScale() override { return 1.0; }
    KrsStringW getHyperlink() override { return KrsStringW(); }
    HRESULT setScale(double) override { return E_NOTIMPL; }
    double getScale() override { return 1.0; }
    HRESULT setDimScale(double) override { return E_NOTIMPL; }
    double getDimScale() override { return 1.0; }
    HRESULT getBlockTransform(KrGeMatrix3d&) override { return E_NOTIMPL; }
    HRESULT getOsnapPoints(KrOsnapMode, const KrGePoint3d&, const KrGePoint3d&,
                           KrsArray<KrGePoint3d>&) const override {
        return E_NOTIMPL;
    }
    HRESULT getContextMenu(KrsArray<KrContextMenuItem>&) const override { return E_NOTIMPL; }
    HRESULT explode(krsGeomEntArray& geometry) const override {
        geometry = m_pStdGeometry->m_Geometry;
        return S_OK;
    }
    HRESULT setVisibility(double) override { return E_NOTIMPL; }
    double getVisibility() const override { return 1.0; }
    HRESULT highlight(bool, uint32_t) override { return E_NOTIMPL; }
};

} // namespace krplatform::detail
