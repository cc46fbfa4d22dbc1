// PlainDocument: an IKrDocument whose operations without a default answer E_NOTIMPL (or false, or
// nothing), for tests that need a document object but none of its work.
#pragma once

#include "IKrObjects/IKrObjects.h"

namespace krs::test {

class PlainDocument : public IKrDocument {
public:
    HRESULT getName(KrsStringW&) override { return E_NOTIMPL; }
    HRESULT getPath(KrsStringW&) override { return E_NOTIMPL; }
    HRESULT getParent(IKrDocument** parent) override {
        if (parent)
            *parent = nullptr;
        return E_NOTIMPL;
    }
    bool isSub() override { return false; }
    bool isLayout() override { return false; }
    HRESULT getObjByFilter(krsWorkIDArray&, const KrObjFilter&) override { return E_NOTIMPL; }
    HRESULT activate() override { return E_NOTIMPL; }
    HRESULT save(const wchar_t*) override { return E_NOTIMPL; }
    HRESULT close() override { return E_NOTIMPL; }
    HRESULT getCurrentSpace(IKrDocument** space) override { return getParent(space); }
    HRESULT createLayout(const wchar_t*, IKrDocument** layout) override { return getParent(layout); }
    HRESULT createBlock(const wchar_t*, bool, IKrDocument** block) override { return getParent(block); }
    HRESULT getSubDocumentIds(krsWorkIDArray&, int32_t) override { return E_NOTIMPL; }
    HRESULT getSubDocuments(KrsArray<IKrDocument*>&, int32_t) override { return E_NOTIMPL; }
    HRESULT copyBlockFrom(IKrDocument*, const wchar_t*, IKrDocument** block) override {
        return getParent(block);
    }
    HRESULT writeStream(const wchar_t*, IKrsStream*, bool) override { return E_NOTIMPL; }
    HRESULT readStream(const wchar_t*, IKrsStream*, bool) override { return E_NOTIMPL; }
    HRESULT getStreamNames(KrsArray<KrsStringW>&, bool) override { return E_NOTIMPL; }
    bool isLayerLocked(const wchar_t*) override { return false; }
    HRESULT getView(IKrsNativeView** view) override {
        if (view)
            *view = nullptr;
        return E_NOTIMPL;
    }
    HRESULT addObject(IKrObject*) override { return E_NOTIMPL; }
};

} // namespace krs::test
