// The sample's base of platform entities that draw: what IKrDbEntity leaves to the class and the
// sample's types do not use answers E_NOTIMPL or a neutral value; the identity (m_GUID) is kept, and
// explode hands out the view's primitives.
#pragma once

#include "IKrObjects/IKrObjects.h"

// A derived class supplies the drawing, the stream and the placement, and overrides whatever else
// it supports. It must also set m_pStdGeometry before explode can be called, as CShapeRowObject
// does in its constructor.
class CSampleDbEntity : public IKrDbEntity {
public:
    // IKrDbObject
    HRESULT writeEnabled() override { return S_OK; }
    // Succeeds without doing anything here; a derived class with state to clear on erasing has to
    // override it.
    HRESULT erase() override { return S_OK; }
    MComQIPtr<IKrDbObject> getCopy(KrObjCopyModeEnum) override { return nullptr; }
    // The object keeps no link to its document, so this gives null and getDocumentID gives a
    // default work id; callers have to be ready for both.
    MComQIPtr<IKrDocument> getDocument() override { return nullptr; }
    krsWorkID getDocumentID() override { return krsWorkID(); }
    HRESULT addReference(const krsWorkID&) override { return E_NOTIMPL; }
    HRESULT removeReference(const krsWorkID&) override { return E_NOTIMPL; }
    HRESULT getReferences(krsWorkIDArray&) override { return E_NOTIMPL; }
    HRESULT removeFromDocument() override { return S_OK; }
    HRESULT updateFromNative() override { return E_NOTIMPL; }
    // Stores the GUID as given, with no check; both forms of getGUID read this one member, so they
    // agree with each other.
    HRESULT setGUID(const GUID& guid) override {
        m_GUID = guid;
        return S_OK;
    }
    // Wraps the same GUID in a work id for callers that deal in ids.
    HRESULT getGUID(krsWorkID& id) override {
        id = krsWorkID(m_GUID);
        return S_OK;
    }
    HRESULT getGUID(GUID& guid) override {
        guid = m_GUID;
        return S_OK;
    }

    // IKrDbEntity: no host properties of its own.
    HRESULT setLayer(const wchar_t*) override { return E_NOTIMPL; }
    KrsStringW getLayer() override { return KrsStringW(); }
    HRESULT setColor(uint32_t) override { return E_NOTIMPL; }
    HRESULT setLinetype(int32_t) override { return E_NOTIMPL; }
    int32_t getLinetype() override { return 0; }
    HRESULT setLinetypeName(const wchar_t*) override { return E_NOTIMPL; }
    KrsStringW getLinetypeName() override { return KrsStringW(); }
    HRESULT setLinetypeScale(double) override { return E_NOTIMPL; }
    // The scale getters answer 1.0 because multiplying by it changes nothing, whereas 0 would
    // collapse a size.
    double getLinetypeScale() override { return 1.0; }
    HRESULT setLineWeight(int32_t) override { return E_NOTIMPL; }
    int32_t getLineWeight() override { return 0; }
    KrsStringW getHyperlink() override { return KrsStringW(); }
    HRESULT setScale(double) override { return E_NOTIMPL; }
    double getScale() override { return 1.0; }
    HRESULT setDimScale(double) override { return E_NOTIMPL; }
    double getDimScale() override { return 1.0; }
    HRESULT getBlockTransform(KrGeMatrix3d&) override { return E_NOTIMPL; }
    HRESULT getContextMenu(KrsArray<KrContextMenuItem>&) const override { return E_NOTIMPL; }
    // Assigns the view's primitives to the caller's array, replacing what it held. The result is
    // only as current as the view, so a derived class has to rebuild its geometry whenever its
    // data changes.
    HRESULT explode(krsGeomEntArray& geometry) const override {
        geometry = m_pStdGeometry->m_Geometry;
        return S_OK;
    }
    HRESULT setVisibility(double) override { return E_NOTIMPL; }
    double getVisibility() const override { return 1.0; }
    HRESULT highlight(bool, uint32_t) override { return E_NOTIMPL; }
};
