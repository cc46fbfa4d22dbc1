// IKrDocument: the platform's view of one drawing, or of one layout, block or external reference
// inside it; IKrDocumentsManager: the platform's entry to the host's drawings (the gate's documents
// manager, reached through the types library's global gpKrDocManager).
//
// Operations keep their slot order. The defaults below are the interfaces' own behaviour for
// implementations that do not override an operation; "not implemented" defaults trace
// "Method IKrDocument::<name> is not implemented" (flags 0x8040000, colour 80).
#pragma once

#include "IKrObjects/IKrsStream.h"
#include "IKrObjects/KrObjFilter.h"
#include "IKrObjects/KrsPlatformInterface.h"
#include "KRSTypes/KrsFailure.h"
#include "KRSTypes/KrsTrace.h"
#include "KRSTypes/MComQIPtr.h"
#include "KrGeL.h"
#include "krsBoundBlock.h"
#include "krsWorkIDArray.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include <cstdint>

class IKrsNativeView;
class IKrAlbums;
class IKrDocParams;

// Kind bits of getDocumentType.
constexpr int32_t KRS_DOCTYPE_DOCUMENT = 8;
constexpr int32_t KRS_DOCTYPE_SUB = 16;
constexpr int32_t KRS_DOCTYPE_LAYOUT = 32;
constexpr int32_t KRS_DOCTYPE_MODEL = 64;
constexpr int32_t KRS_DOCTYPE_XREF = 128;

// Platform results of the document operations besides the standard ones.
constexpr HRESULT KRS_E_NOT_FOUND = static_cast<HRESULT>(0x8004BA0Cu); // no stream or object of that name
constexpr HRESULT KRS_E_BLOCK_TABLE_LOCKED =
    static_cast<HRESULT>(0x8004BA1Eu);                                    // the block table not writable
constexpr HRESULT KRS_E_BLOCK_EXISTS = static_cast<HRESULT>(0x8004BA1Fu); // a block of that name exists

inline HRESULT krsDocumentNotImplemented(const wchar_t* text) {
    krsTraceExW(text, KRS_TRACE_FLAGS_PLAIN, 80, __FILE__, __LINE__);
    return E_NOTIMPL;
}

class IKrDocument : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrDocument, IKrObject)

    // 0, 1: the display name; the file path
    virtual HRESULT getName(KrsStringW& name) = 0;
    virtual HRESULT getPath(KrsStringW& path) = 0;
    // 2: a new path of an external reference
    virtual HRESULT setPath(const wchar_t* /*path*/) { return E_NOTIMPL; }
    // 3: the main document of a sub-document (one reference for the caller), null for a main document
    virtual HRESULT getParent(IKrDocument** parent) = 0;
    // 4
    virtual bool isSub() = 0;
    // 5: a drawing never saved: its path has no folder
    virtual bool isNew() {
        KrsStringW st;
        ERRRET3(this->getPath(st), true);
        return st.Find(L'\\') < 0;
    }
    // 6 - 9
    virtual bool isLayout() = 0;
    virtual bool reserved7() { return false; }
    virtual bool isModel() { return false; }
    virtual int32_t getDocumentType() { return 1; }
    // 10: the work ids of the entities that pass the filter, appended
    virtual HRESULT getObjByFilter(krsWorkIDArray& ids, const KrObjFilter& filter) = 0;
    // 11 - 13
    virtual HRESULT activate() = 0;
    virtual HRESULT save(const wchar_t* path) = 0;
    virtual HRESULT close() = 0;
    // 14: the sub-document of the current space (one reference for the caller)
    virtual HRESULT getCurrentSpace(IKrDocument** space) = 0;
    // 15 - 26: layouts, blocks, sub-documents and external references (out documents: one reference for
    // the caller; lists of documents: one reference per element)
    virtual HRESULT createLayout(IKrDocument** layout, const wchar_t* name) = 0;
    virtual HRESULT eraseLayout(IKrDocument* /*sheet*/) { return E_NOTIMPL; }
    virtual HRESULT createBlock(IKrDocument** block, const wchar_t* name, bool unique) = 0;
    virtual HRESULT getSubDocumentIds(krsWorkIDArray& ids, bool layouts) = 0;
    virtual HRESULT getSubDocuments(KrsArray<IKrDocument*>& documents, bool layouts) = 0;
    // the work id of the block of that name here, cloned from `source` when missing (null: none)
    virtual krsWorkID copyBlockFrom(const wchar_t* name, IKrDocument* source) = 0;
    virtual HRESULT eraseSubDocument(IKrDocument* /*document*/) { return E_NOTIMPL; }
    virtual HRESULT getXrefDocuments(KrsArray<IKrDocument*>& /*documents*/) { return E_NOTIMPL; }
    virtual HRESULT repathXrefs(const wchar_t* /*from*/, const wchar_t* /*to*/) { return E_NOTIMPL; }
    virtual HRESULT attachXref(const wchar_t* /*path*/, const wchar_t* /*blockName*/, krsWorkID* /*id*/) {
        return E_NOTIMPL;
    }
    virtual HRESULT reloadXref() { return E_NOTIMPL; }
    virtual HRESULT bindXrefs(bool /*insert*/) { return E_NOTIMPL; }
    // 27 - 29: the document's named streams (null stream: remove)
    virtual HRESULT writeStream(const wchar_t* name, IKrsStream* stream, bool bDatabaseLevel) = 0;
    virtual HRESULT readStream(const wchar_t* name, IKrsStream* stream, bool bDatabaseLevel) = 0;
    virtual HRESULT getStreamNames(KrsArray<KrsStringW>& names, bool bDatabaseLevel) = 0;
    // 30: true (with a message) when objects cannot be put on the layer
    virtual bool isLayerLocked(const wchar_t* layer) = 0;
    // 31: a native view of the document (one reference for the caller)
    virtual HRESULT getView(IKrsNativeView** view) = 0;
    // 32
    virtual HRESULT reserved32() { return E_NOTIMPL; }
    // 33, 34
    virtual KrGePoint3d getBasePoint() { return KrGePoint3d(0, 0, 0); }
    virtual HRESULT getExtents(_krsBoundBlock& /*extents*/) { return E_NOTIMPL; }
    // 35: the object's host entity made in this document
    virtual HRESULT addObject(IKrObject* object) = 0;
    // 36, 37: the document's albums (out: one reference for the caller)
    virtual HRESULT getAlbums(IKrAlbums** albums) {
        if (albums)
            *albums = nullptr;
        return E_NOTIMPL;
    }
    virtual HRESULT setAlbums(IKrAlbums* /*albums*/) { return E_NOTIMPL; }
    // 38
    virtual HRESULT disableUndoRecording(bool /*bDisable*/) { return E_NOTIMPL; }
    // 39
    virtual HRESULT get3dHistory(IKrObject** history) {
        if (history)
            *history = nullptr;
        return E_NOTIMPL;
    }
    // 40, 41: the current user coordinate system
    virtual HRESULT GetUCS(KrGeMatrix3d& /*ucs*/) {
        return krsDocumentNotImplemented(L"Method IKrDocument::GetUCS is not implemented");
    }
    virtual HRESULT SetUCS(const KrGeMatrix3d& /*ucs*/) {
        return krsDocumentNotImplemented(L"Method IKrDocument::SetUCS is not implemented");
    }
    // 42
    virtual int32_t reserved42() { return 0; }
    // 43: this block written into `target` (a main document): as a block of that name, or without a name
    // inserted with the transform (null: identity)
    virtual HRESULT insertDrawingAsBlock(IKrDocument* /*target*/, const wchar_t* /*name*/,
                                         const KrGeMatrix3d* /*transform*/) {
        return E_FAIL;
    }
    // 44: the objects written into `target`: as a block of that name, or without a name into its drawing
    virtual HRESULT copyObjectsAsBlock(const krsWorkIDArray& /*ids*/, IKrDocument* /*target*/,
                                       const wchar_t* /*name*/, const KrGeMatrix3d* /*transform*/) {
        return E_FAIL;
    }
    // 45
    virtual HRESULT GetPreviewBlocksOfDocument(krsWorkIDArray& /*ids*/) { return E_NOTIMPL; }
    // 46: the document's parameter set (no reference added)
    virtual IKrDocParams* params() {
        krsDocumentNotImplemented(L"Method IKrDocument::params() is not implemented");
        return nullptr;
    }
};
KRS_DECLARE_IID(IKrDocument, IID_IKrDocument);

class IKrDocumentsManager : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrDocumentsManager, IKrObject)

    // 0: the document of the host's working drawing, made on first demand
    virtual MComQIPtr<IKrDocument, IID_IKrDocument> getActiveDocument() = 0;
    // 1: the active document, or for a main document the sub-document of its current space
    virtual MComQIPtr<IKrDocument, IID_IKrDocument> getActiveSpaceDocument() {
        MComQIPtr<IKrDocument, IID_IKrDocument> document = getActiveDocument();
        if (document && !document->isSub()) {
            IKrDocument* space = nullptr;
            document->getCurrentSpace(&space);
            document = space;
            if (space)
                space->Release();
        }
        return document;
    }
    // 2, 3: the document the platform works on (null at start)
    virtual HRESULT setCurrentDocument(IKrDocument* document) = 0;
    virtual MComQIPtr<IKrDocument, IID_IKrDocument> getCurrentDocument() = 0;
    // 4: the document of an open drawing by file name (null: the active document)
    virtual MComQIPtr<IKrDocument, IID_IKrDocument> findDocumentByPath(const wchar_t* path) = 0;
    // 5: the document or sub-document of a work id
    virtual MComQIPtr<IKrDocument, IID_IKrDocument> getDocumentById(const krsWorkID& id) = 0;
    // 6: the documents of the open host documents, one reference each
    virtual HRESULT getOpenDocuments(KrsArray<IKrDocument*>& documents) = 0;
    // 7: the drawing file dialog on `path`; the chosen path and two options of the dialog come back
    virtual HRESULT browseDrawingFile(KrsStringW& /*path*/, int32_t* /*options*/) { return E_NOTIMPL; }
    // 8: opens a drawing file (out: one reference for the caller): S_FALSE for a drawing already
    // open, S_OK for one opened now, E_NOINTERFACE, E_FAIL
    virtual HRESULT openDrawing(IKrDocument** document, const wchar_t* path, bool bActivate,
                                bool bSideOnly) = 0;
    // 9: a new drawing from the default template (out: one reference for the caller)
    virtual HRESULT newDocument(IKrDocument** document, void* reserved, bool bActivate) = 0;
};
KRS_DECLARE_IID(IKrDocumentsManager, IID_IKrDocumentsManager);
