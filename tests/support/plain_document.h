// PlainDocument: an IKrDocument whose operations without a default answer E_NOTIMPL (or false, or
// nothing), for tests that need a document object but none of its work.
#pragma once

#include "IKrObjects/IKrObjects.h"

namespace krs::test {

// Every operation of the class is harmless to call: values come back empty or false and status
// results report failure. A test derives from it and overrides the operations it looks at.
class PlainDocument : public IKrDocument {
public:
    HRESULT getName(KrsStringW&) override { return E_NOTIMPL; }
    HRESULT getPath(KrsStringW&) override { return E_NOTIMPL; }
    // The out pointer is cleared before the failure is returned, so a caller that ignores the
    // result finds null, not an uninitialised pointer. A null argument is accepted.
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
    // Space, layout and block requests go through the virtual getParent to share its clearing, so
    // a subclass that overrides getParent changes these three as well.
    HRESULT getCurrentSpace(IKrDocument** space) override { return getParent(space); }
    HRESULT createLayout(IKrDocument** layout, const wchar_t*) override { return getParent(layout); }
    HRESULT createBlock(IKrDocument** block, const wchar_t*, bool) override { return getParent(block); }
    HRESULT getSubDocumentIds(krsWorkIDArray&, bool) override { return E_NOTIMPL; }
    HRESULT getSubDocuments(KrsArray<IKrDocument*>&, bool) override { return E_NOTIMPL; }
    krsWorkID copyBlockFrom(const wchar_t*, IKrDocument*) override { return krsWorkID(); }
    HRESULT writeStream(const wchar_t*, IKrsStream*, bool) override { return E_NOTIMPL; }
    HRESULT readStream(const wchar_t*, IKrsStream*, bool) override { return E_NOTIMPL; }
    HRESULT getStreamNames(KrsArray<KrsStringW>&, bool) override { return E_NOTIMPL; }
    bool isLayerLocked(const wchar_t*) override { return false; }
    // Clears its result as getParent does, but the pointer type differs, so it can't forward
    // there.
    HRESULT getView(IKrsNativeView** view) override {
        if (view)
            *view = nullptr;
        return E_NOTIMPL;
    }
    HRESULT addObject(IKrObject*) override { return E_NOTIMPL; }
};

} // namespace krs::test
