// Plain database objects for tests: every operation that IKrDbObject and IKrDbEntity leave to the
// class answers E_NOTIMPL or a neutral value, so a test class derives from one of these and
// overrides only what it looks at; the interfaces' own defaults stay as the header gives them.
// Programs that use them link the controls library (rotnctl), which exports the interfaces'
// RotnCtl defaults.
#pragma once

#include "IKrObjects/IKrObjects.h"

namespace krs::test {

// The operations of IKrDbObject that only the class can answer, even on the platform's prototype
// bases: the document and the references.
template <class Base> class PlainDocumentOperations : public Base {
public:
    int32_t count() const { return this->m_nRefCount; }

    MComQIPtr<IKrDocument> getDocument() override { return nullptr; }
    krsWorkID getDocumentID() override { return krsWorkID(); }
    HRESULT addReference(const krsWorkID&) override { return E_NOTIMPL; }
    HRESULT removeReference(const krsWorkID&) override { return E_NOTIMPL; }
    HRESULT getReferences(krsWorkIDArray&) override { return E_NOTIMPL; }
    HRESULT updateFromNative() override { return E_NOTIMPL; }
};

// The operations IKrDbObject leaves to the class.
template <class Base> class PlainDbObjectOperations : public PlainDocumentOperations<Base> {
public:
    HRESULT writeEnabled() override { return E_NOTIMPL; }
    HRESULT erase() override { return E_NOTIMPL; }
    HRESULT write(IKrsStream*) const override { return E_NOTIMPL; }
    HRESULT read(IKrsStream*) override { return E_NOTIMPL; }
    HRESULT update() override { return E_NOTIMPL; }
    MComQIPtr<IKrDbObject> getCopy(KrObjCopyModeEnum) override { return nullptr; }
    HRESULT removeFromDocument() override { return E_NOTIMPL; }
    HRESULT setGUID(const GUID&) override { return E_NOTIMPL; }
    HRESULT getGUID(krsWorkID&) override { return E_NOTIMPL; }
    HRESULT getGUID(GUID&) override { return E_NOTIMPL; }
};

class PlainDbObject : public PlainDbObjectOperations<IKrDbObject> {};

// The cached properties IKrDbEntity leaves to the class (layer, colour, linetype, line weight,
// hyperlink), for test classes on IKrDbEntity or on a base that implements the rest.
template <class Base> class PlainEntityProperties : public Base {
public:
    HRESULT setLayer(const wchar_t*) override { return E_NOTIMPL; }
    KrsStringW getLayer() override { return KrsStringW(); }
    HRESULT setColor(uint32_t) override { return E_NOTIMPL; }
    uint32_t getColor() override { return 0; }
    HRESULT setLinetype(int32_t) override { return E_NOTIMPL; }
    int32_t getLinetype() override { return 0; }
    HRESULT setLinetypeName(const wchar_t*) override { return E_NOTIMPL; }
    KrsStringW getLinetypeName() override { return KrsStringW(); }
    HRESULT setLinetypeScale(double) override { return E_NOTIMPL; }
    double getLinetypeScale() override { return 0; }
    HRESULT setLineWeight(int32_t) override { return E_NOTIMPL; }
    int32_t getLineWeight() override { return 0; }
    KrsStringW getHyperlink() override { return KrsStringW(); }
};

// The operations IKrDbEntity leaves to the class, on top of IKrDbObject's.
class PlainDbEntity : public PlainDbObjectOperations<PlainEntityProperties<IKrDbEntity>> {
public:
    HRESULT setScale(double) override { return E_NOTIMPL; }
    double getScale() override { return 0; }
    HRESULT setDimScale(double) override { return E_NOTIMPL; }
    double getDimScale() override { return 0; }
    HRESULT getBlockTransform(KrGeMatrix3d&) override { return E_NOTIMPL; }
    HRESULT transform(const krsMatrix&) override { return E_NOTIMPL; }
    HRESULT getBoundingBox(_krsBoundBlock&) const override { return E_NOTIMPL; }
    HRESULT getOsnapPoints(KrOsnapMode, const KrGePoint3d&, const KrGePoint3d&,
                           KrsArray<KrGePoint3d>&) const override {
        return E_NOTIMPL;
    }
    HRESULT getContextMenu(KrsArray<KrContextMenuItem>&) const override { return E_NOTIMPL; }
    HRESULT explode(krsGeomEntArray&) const override { return E_NOTIMPL; }
    HRESULT setVisibility(double) override { return E_NOTIMPL; }
    double getVisibility() const override { return 0; }
    HRESULT highlight(bool, uint32_t) override { return E_NOTIMPL; }
};

} // namespace krs::test
