// CKrDocument: the gate's platform document, for four kinds of document: a main document (one host
// database: a drawing in the editor or a side database read from a file), a layout sub-document
// (model space or a paper-space layout's block), a block sub-document and an external reference's
// sub-document (whose operations work on the referenced database). The documents manager makes them
// (CKrDocumentManager) and the platform's object manager keeps them under their work id.
//
// Its sources: CKrDocument.cpp (names, kinds, activation, saving, closing, spaces, layers, extents,
// undo, UCS, parameters, albums), CKrDocumentStreams.cpp (the named streams),
// CKrDocumentProperties.cpp (the summary information and the property source),
// CKrDocumentObjectFilter.cpp (the object query), CKrDocumentSubDocuments.cpp (layouts, blocks and
// copying between documents), CKrDocumentXrefs.cpp (external references).
#pragma once

#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrPropertySource.h"
#include "db_object.h"
#include "krsBoundBlock.h"
#include "krsWorkIDArray.h"

#include <vector>

class AcDbDatabase;
class AcDbEntity;
class CKrDbEntity;

class CKrDocument : public IKrDocument, public IKrPropertySource {
public:
    CKrDocument();
    ~CKrDocument() override;

    HRESULT QueryInterface(REFIID id, void** out) override;
    const IID& getIID() override { return IID_IKrDocument; }
    const krsWorkID& getWorkID() override { return m_docId; }

    // IKrDocument
    HRESULT getName(KrsStringW& name) override;
    HRESULT getPath(KrsStringW& path) override;
    HRESULT setPath(const wchar_t* path) override;
    HRESULT getParent(IKrDocument** parent) override;
    bool isSub() override { return !m_parentId.isNull(); }
    bool isLayout() override { return m_bLayout; }
    bool isModel() override { return m_bModel; }
    int32_t getDocumentType() override;
    HRESULT getObjByFilter(krsWorkIDArray& ids, const KrObjFilter& filter) override;
    HRESULT activate() override;
    HRESULT save(const wchar_t* path) override;
    HRESULT close() override;
    HRESULT getCurrentSpace(IKrDocument** space) override;
    HRESULT createLayout(IKrDocument** layout, const wchar_t* name) override;
    HRESULT eraseLayout(IKrDocument* sheet) override;
    HRESULT createBlock(IKrDocument** block, const wchar_t* name, bool unique) override;
    HRESULT getSubDocumentIds(krsWorkIDArray& ids, bool layouts) override;
    HRESULT getSubDocuments(KrsArray<IKrDocument*>& documents, bool layouts) override;
    krsWorkID copyBlockFrom(const wchar_t* name, IKrDocument* source) override;
    HRESULT eraseSubDocument(IKrDocument* document) override;
    HRESULT getXrefDocuments(KrsArray<IKrDocument*>& documents) override;
    HRESULT repathXrefs(const wchar_t* from, const wchar_t* to) override;
    HRESULT attachXref(const wchar_t* path, const wchar_t* blockName, krsWorkID* id) override;
    HRESULT reloadXref() override;
    HRESULT bindXrefs(bool insert) override;
    HRESULT writeStream(const wchar_t* name, IKrsStream* stream, bool bDatabaseLevel) override;
    HRESULT readStream(const wchar_t* name, IKrsStream* stream, bool bDatabaseLevel) override;
    HRESULT getStreamNames(KrsArray<KrsStringW>& names, bool bDatabaseLevel) override;
    bool isLayerLocked(const wchar_t* layer) override;
    HRESULT getView(IKrsNativeView** view) override;
    KrGePoint3d getBasePoint() override;
    HRESULT getExtents(_krsBoundBlock& extents) override;
    HRESULT addObject(IKrObject* object) override;
    HRESULT getAlbums(IKrAlbums** albums) override;
    HRESULT setAlbums(IKrAlbums* albums) override;
    HRESULT disableUndoRecording(bool bDisable) override;
    HRESULT GetUCS(KrGeMatrix3d& ucs) override;
    HRESULT SetUCS(const KrGeMatrix3d& ucs) override;
    HRESULT insertDrawingAsBlock(IKrDocument* target, const wchar_t* name,
                                 const KrGeMatrix3d* transform) override;
    HRESULT copyObjectsAsBlock(const krsWorkIDArray& ids, IKrDocument* target, const wchar_t* name,
                               const KrGeMatrix3d* transform) override;
    IKrDocParams* params() override;

    // Own operations, after the interface's.
    virtual bool isXref() { return m_bXref; }
    // E_ACCESSDENIED when the document owns its database, S_FALSE when it has none, else S_OK and the
    // database forgotten.
    virtual HRESULT detachDatabase();
    // E_FAIL for an object without host object, else the object's own answer (IKrDbObject slot 8).
    virtual HRESULT callObject(IKrObject* object);
    virtual HRESULT getSummaryInfoNames(KrsArray<KrsStringW>& names);
    virtual HRESULT getSummaryInfoValue(const wchar_t* key, KRSVariant& value);
    virtual HRESULT setSummaryInfoValue(const wchar_t* key, const KRSVariant& value);
    // Erases every database-level stream but the document id: S_OK, S_FALSE when there are none.
    virtual HRESULT clearStreams();
    // The platform's data of a drawing new to it emptied (every database-level stream but the document
    // id; CKrDocumentCustomData.cpp): S_OK, S_FALSE when the drawing has no stream dictionary,
    // E_UNEXPECTED without a database, E_ACCESSDENIED when the document does not lock.
    HRESULT cleanCustomData();

    // IKrPropertySource: kind 0x2000 the custom summary information, 0x4000 the document streams.
    HRESULT getProperties(KrsArray<KrsStringW>& names, krsPropertyType kind) override;
    HRESULT getProperty(const wchar_t* name, krsPropertyType kind, KRSVariant& value) override;
    HRESULT setProperty(const wchar_t* name, krsPropertyType kind, const KRSVariant& value) override;
    HRESULT getPropertyInfo(const wchar_t* name, KrPropertyInfo& info, krsPropertyType kind) override;

    // Filled by the documents manager.
    AcDbObjectId m_idTableRecord;      // the block of a sub-document; null for a main document
    AcDbDatabase* m_pDbBase = nullptr; // the database worked on; null after close or detach
    bool m_bOwnsDatabase = false;      // close deletes the database (side databases)
    bool m_bLayout = false;
    bool m_bXref = false;
    bool m_bModel = false;
    bool m_bExtentsDirty = true;
    krsWorkID m_docId;
    krsWorkID m_parentId;              // the main document of a sub-document
    krsWorkIDArray m_SubDocIds;        // sub-documents made for this main document, each once
    _krsBoundBlock m_Extents;          // cached extents of a block sub-document
    MComQIPtr<IKrDocParams> m_pParams; // shared by a main document and its sub-documents

private:
    // Adding objects (CKrDocumentAddObject.cpp): the branches by what the object is, appending a new
    // entity to the document's block (deleted when it cannot be appended; left open for write) and
    // the common tail of a wrapped host entity.
    HRESULT addGeometryObject(IKrObject* object, const AcDbObjectId& layer);
    HRESULT addForeignEntity(IKrObject* object);
    HRESULT placeObject(IKrObject* object);
    HRESULT addBlockReference(IKrObject* object);
    HRESULT addImageReference(IKrObject* object, const AcDbObjectId& layer);
    HRESULT addPlatformEntity(IKrObject* object, const AcDbObjectId& layer);
    HRESULT addDimension(IKrObject* object, const AcDbObjectId& layer);
    HRESULT appendEntity(AcDbEntity* entity);
    HRESULT placeEntity(IKrObject* object, AcDbEntity* entity, const AcDbObjectId& layer,
                        CKrDbEntity* wrapper);
    // The save of an external reference's drawing, under the reference's file lock.
    HRESULT saveXref(const wchar_t* path);
    // The guarded walk of repathXrefs: `visited` holds the xref databases already on the path.
    HRESULT repathXrefs(const wchar_t* from, const wchar_t* to, int depth,
                        std::vector<AcDbDatabase*>& visited);
    // Block level is used when it is asked for and the document's record opens as a block.
    bool useBlockLevel(bool bDatabaseLevel) const;
    HRESULT listDatabaseStreams(KrsArray<KrsStringW>* names, bool erase);
};

// The gate's own document behind a platform document interface (null for null).
inline CKrDocument* krsGateDocument(IKrDocument* document) {
    return document ? static_cast<CKrDocument*>(document->getInterface(CLSID_CKrDocument)) : nullptr;
}
