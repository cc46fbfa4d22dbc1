// The document's sub-documents: listing, creating and erasing layouts and blocks, and copying the
// contents of one document into another (a block from a document, a block or objects written into a
// drawing).
#include "CIdsManager.h"
#include "CKrDocument.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "KrsDocumentLock.h"
#include "KrsDocumentRegistry.h"
#include "KrsDocumentTexts.h"
#include "db_database.h"
#include "db_id_mapping.h"
#include "db_symtab.h"
#include "documents.h"
#include "geometry/KrsGeConversions.h"
#include "kernel/KrsHostObjectOpen.h"
#include "kernel/KrsHostWrappers.h"
#include "layouts.h"

#include <memory>

namespace {

// The sub-document of a block, made when missing.
MComQIPtr<IKrDocument, IID_IKrDocument> documentOfBlock(AcDbObjectId blockId) {
    // An empty pointer is the answer when a manager is not there or the block id is null, so
    // callers test the result and never reach the id look-up with a null id.
    if (!gpIdsManager || !gpKrDocManager || blockId.isNull())
        return nullptr;
    return gpKrDocManager->getDocumentById(gpIdsManager->getKrsIdByAcadId(blockId, true));
}

// The name checks of a copy into a block of `target`: 0x8004BA1E when its block table does not open
// for write, 0x8004BA1F when a block of the name is there.
HRESULT checkNewBlockName(AcDbDatabase* target, const wchar_t* name) {
    // The table is opened for write although it is only read here: the open itself is the test
    // whether the insert that follows can change the table. Lock and table are held only for this
    // check, so the callers take their own lock on the target for the insert.
    AcAxDocLock docLock(target);
    KrsOpenedObject<AcDbBlockTable> table;
    if (FAILED(table.open(target->blockTableId(), AcDb::kForWrite)))
        return KRS_E_BLOCK_TABLE_LOCKED;
    return table->has(name) ? KRS_E_BLOCK_EXISTS : S_OK;
}

// Null and empty both count as no name. createLayout then picks a name itself, while the copying
// methods insert the contents without making a named block.
bool hasName(const wchar_t* name) {
    return name && *name;
}

// Layouts are the blocks with a layout; blocks the others with a name that is neither anonymous nor
// the system's ('_' or '*' first).
bool isSubDocumentBlock(const AcDbBlockTableRecord* block, bool layouts) {
    // The layout test has to come before the name test: the blocks of layouts have names such as
    // *Model_Space, which the '*' check below would refuse.
    if (block->isLayout())
        return layouts;
    if (layouts)
        return false;
    const ACHAR* name = block->getName();
    return name && *name && name[0] != L'_' && name[0] != L'*';
}

} // namespace

// ---- listing -----------------------------------------------------------------------------------------

HRESULT CKrDocument::getSubDocumentIds(krsWorkIDArray& ids, bool layouts) {
    // A sub-document has no sub-documents of its own: the answer is S_FALSE and `ids` stays as the
    // caller passed it, because it is emptied only further down.
    if (isSub())
        return S_FALSE;
    RETERRIF(!m_pDbBase, E_FAIL);
    ids.RemoveAll();
    KrsOpenedObject<AcDbBlockTable> table;
    if (FAILED(table.open(m_pDbBase->blockTableId(), AcDb::kForRead)))
        return E_FAIL;
    // The record ids are taken out and the table closed before any block is opened, so no
    // sub-document is made while the table is still held open.
    const AcDbObjectIdArray records = table->recordIds();
    table.close();
    for (int i = 0; i < records.length(); ++i) {
        KrsOpenedObject<AcDbBlockTableRecord> block;
        // The block is looked at only when its open succeeded. One that cannot be opened or is of
        // the other kind is left out and does not fail the listing.
        if (FAILED(block.open(records[i], AcDb::kForRead)) || !isSubDocumentBlock(block.get(), layouts))
            continue;
        MComQIPtr<IKrDocument, IID_IKrDocument> sub =
            krsDocumentRegistry().createSubDocument(block.get(), m_docId, m_pDbBase);
        if (!sub)
            continue;
        // `ids` holds this call's result only, while m_SubDocIds gathers the ids of all listings,
        // layouts and blocks alike. The search keeps it free of duplicates: listing the same three
        // layouts twice adds three ids the first time and none the second.
        const krsWorkID id = sub->getWorkID();
        ids.Add(id);
        bool known = false;
        for (int k = 0; k < m_SubDocIds.GetSize() && !known; ++k)
            known = m_SubDocIds[k] == id;
        if (!known)
            m_SubDocIds.Add(id);
    }
    return S_OK;
}

// Found documents are added to `documents`, which is not emptied first. Each pointer carries a
// reference that the caller must release.
HRESULT CKrDocument::getSubDocuments(KrsArray<IKrDocument*>& documents, bool layouts) {
    if (isSub())
        return S_FALSE;
    krsWorkIDArray ids;
    const HRESULT hr = getSubDocumentIds(ids, layouts);
    // An id for which the manager has no document is passed over, so there can be fewer documents
    // than ids while the answer is still a success.
    if (SUCCEEDED(hr) && gpKrDocManager)
        for (int i = 0; i < ids.GetSize(); ++i)
            if (MComQIPtr<IKrDocument, IID_IKrDocument> sub = gpKrDocManager->getDocumentById(ids[i]))
                documents.Add(sub.Detach());
    return hr;
}

// ---- layouts -----------------------------------------------------------------------------------------

HRESULT CKrDocument::createLayout(IKrDocument** layout, const wchar_t* name) {
    // Cleared before the first check, so a failed call leaves null and not an old pointer.
    if (layout)
        *layout = nullptr;
    RETERRIF(!m_pDbBase || isSub(), E_FAIL);
    AcDbLayoutManager* pLM = acdbLayoutManager();
    RETERRIF(!pLM, E_FAIL);
    KrsStringW stName;
    if (hasName(name)) {
        // A name the caller chose is refused when taken, not altered; only the names made below
        // are numbered.
        if (pLM->layoutExists(name, m_pDbBase))
            return E_INVALIDARG;
        stName = name;
    } else {
        // Numbers start at 1 and the first free one wins: with 1 and 3 in use the new layout gets
        // 2.
        const KrsStringW base = krsDocumentText(KRS_TEXT_SHEET);
        for (int n = 1;; ++n) {
            stName.Format(L"%s%d", static_cast<const wchar_t*>(base), n);
            if (!pLM->layoutExists(stName, m_pDbBase))
                break;
        }
    }
    AcDbObjectId idL, idBlock;
    pLM->createLayout(stName, idL, idBlock, m_pDbBase);
    // The layout id tells whether the host made the layout; the status of the call is not looked
    // at.
    RETERRIF(idL.isNull(), E_FAIL);
    pLM->updateLayoutTabs();
    if (layout) {
        // The sub-document is fetched only for a caller who wants it; a null `layout` is allowed
        // and skips this step.
        MComQIPtr<IKrDocument, IID_IKrDocument> pD = documentOfBlock(idBlock);
        RETERRIF(!pD.p, E_FAIL);
        *layout = pD.Detach();
    }
    return S_OK;
}

HRESULT CKrDocument::eraseLayout(IKrDocument* sheet) {
    RETERRIF(!m_pDbBase, E_FAIL);
    CKrDocument* given = krsGateDocument(sheet);
    // `sheet` counts only when it is a layout and this document is not the model. Otherwise the
    // call is meant for this document itself, so a layout's own document can be asked to erase
    // itself with a null argument.
    MComQIPtr<IKrDocument, IID_IKrDocument> pSheet(given && given->m_bLayout && !m_bModel
                                                       ? static_cast<IKrDocument*>(given)
                                                       : static_cast<IKrDocument*>(this));
    CKrDocument* target = krsGateDocument(pSheet.p);
    // The layout must be in this document's drawing, and the model is refused, since AutoCAD does
    // not let its layout be deleted.
    RETERRIF(!pSheet.p || target->m_pDbBase != m_pDbBase || !target->m_bLayout || target->isModel(), E_FAIL);
    AcDbLayoutManager* pLM = acdbLayoutManager();
    RETERRIF(!pLM, E_FAIL);
    // The layout manager deletes by name, so the way goes from block record to layout id to layout
    // name. Each object is opened in a scope of its own, so that neither is still open when
    // deleteLayout needs them.
    AcDbObjectId idL;
    {
        KrsOpenedObject<AcDbBlockTableRecord> block;
        if (SUCCEEDED(block.open(target->m_idTableRecord, AcDb::kForRead)))
            idL = block->getLayoutId();
    }
    RETERRIF(idL.isNull(), E_FAIL);
    std::wstring stL;
    {
        KrsOpenedObject<AcDbLayout> layoutRecord;
        if (SUCCEEDED(layoutRecord.open(idL, AcDb::kForRead)))
            layoutRecord->getLayoutName(stL);
    }
    RETERRIF(stL.empty(), E_FAIL);
    return pLM->deleteLayout(stL.c_str(), m_pDbBase) == Acad::eOk ? S_OK : E_FAIL;
}

// ---- blocks ------------------------------------------------------------------------------------------

HRESULT CKrDocument::createBlock(IKrDocument** block, const wchar_t* name, bool unique) {
    if (block)
        *block = nullptr;
    if (!m_pDbBase || !hasName(name))
        return E_FAIL;
    AcDbObjectId blockId;
    {
        // Lock, table and record are needed only until the block is in the table. The scope ends
        // before the sub-document is fetched, which opens the block again.
        AcAxDocLock docLock(m_pDbBase);
        if (FAILED(lockAnswer(docLock)))
            return E_ACCESSDENIED;
        KrsOpenedObject<AcDbBlockTable> table;
        if (FAILED(table.open(m_pDbBase->blockTableId(), AcDb::kForWrite)))
            return KRS_E_BLOCK_TABLE_LOCKED;
        KrsStringW candidate = name;
        // Each candidate is built from `name`, not from the last candidate, so suffixes do not
        // pile up: with A and A_1 in the table the result is A_2, not A_1_2. Without `unique` the
        // first clash ends the call.
        for (int n = 1; table->has(candidate); ++n) {
            if (!unique)
                return KRS_E_BLOCK_EXISTS;
            candidate.Format(L"%s_%d", name, n);
        }
        auto* record = new AcDbBlockTableRecord;
        record->setName(candidate);
        if (table->add(blockId, record) != Acad::eOk) {
            // A record the host refused leaves nothing behind.
            delete record;
            return E_FAIL;
        }
        // Once added, the record belongs to the drawing: it is closed here and must not be
        // deleted.
        record->close();
    }
    if (block) {
        MComQIPtr<IKrDocument, IID_IKrDocument> sub = documentOfBlock(blockId);
        if (!sub)
            return E_FAIL;
        *block = sub.Detach();
    }
    return S_OK;
}

krsWorkID CKrDocument::copyBlockFrom(const wchar_t* name, IKrDocument* source) {
    // An empty krsWorkID is the answer for each failure in this method.
    if (!m_pDbBase || !hasName(name) || !gpIdsManager)
        return krsWorkID();
    AcDbObjectId blockId;
    {
        // A block of that name already in this drawing is used as it is and the source is not
        // touched. The scope closes the table before the cloning below, which has to write to it.
        KrsOpenedObject<AcDbBlockTable> table;
        if (FAILED(table.open(m_pDbBase->blockTableId(), AcDb::kForRead)))
            return krsWorkID();
        table->getAt(name, blockId);
    }
    CKrDocument* from = krsGateDocument(source);
    // With a null source the method is a plain look-up by name: it gives the id of a block that is
    // already here, or the empty id.
    if (blockId.isNull() && from && from->m_pDbBase) {
        AcDbObjectId sourceId;
        {
            KrsOpenedObject<AcDbBlockTable> table;
            if (SUCCEEDED(table.open(from->m_pDbBase->blockTableId(), AcDb::kForRead)))
                table->getAt(name, sourceId);
        }
        if (!sourceId.isNull()) {
            // The block itself was just found missing here, so replacing on equal names concerns
            // the records it brings along, such as layers: the source's definitions take the place
            // of this drawing's.
            AcDbIdMapping mapping;
            mapping.setDestDb(m_pDbBase);
            AcDbObjectIdArray ids;
            ids.append(sourceId);
            // The block goes into this drawing's block table (the host puts a cloned record there).
            if (from->m_pDbBase->wblockCloneObjects(ids, m_pDbBase->blockTableId(), mapping,
                                                    AcDb::kDrcReplace) == Acad::eOk) {
                // The clone has an id of its own in this drawing. The mapping is asked with the
                // source id as key and fills in the clone's id as value.
                AcDbIdPair pair(sourceId, AcDbObjectId(), false);
                if (mapping.compute(pair))
                    blockId = pair.value();
            }
        }
    }
    return blockId.isNull() ? krsWorkID() : gpIdsManager->getKrsIdByAcadId(blockId, true);
}

HRESULT CKrDocument::eraseSubDocument(IKrDocument* document) {
    RETERRIF(!m_pDbBase, E_FAIL);
    CKrDocument* sub = krsGateDocument(document);
    // Whole drawings and the model are refused; what is left is a layout or a block.
    if (!sub || !sub->isSub() || sub->isModel())
        return E_FAIL;
    // A layout is more than its block record, so it goes through the layout manager.
    if (sub->m_bLayout)
        return eraseLayout(document);
    AcAxDocLock docLock(m_pDbBase);
    if (FAILED(lockAnswer(docLock)))
        return E_ACCESSDENIED;
    KrsOpenedObject<AcDbBlockTableRecord> block;
    if (FAILED(block.open(sub->m_idTableRecord, AcDb::kForWrite)) || block->erase() != Acad::eOk)
        return E_FAIL;
    // Closed before the object manager is told, so the erased block is not still held open for
    // write during that call.
    block.close();
    if (IKrObjManager* objects = gpKrObjManager)
        objects->ObjectRemoved(sub->getWorkID());
    return S_OK;
}

// ---- copying into other documents --------------------------------------------------------------------

HRESULT CKrDocument::insertDrawingAsBlock(IKrDocument* target, const wchar_t* name,
                                          const KrGeMatrix3d* transform) {
    CKrDocument* into = krsGateDocument(target);
    if (!m_pDbBase || !into || !into->m_pDbBase)
        return E_FAIL;
    // The source must be a block or layout and the target a whole drawing; other pairs are not
    // supported.
    if (!isSub() || into->isSub())
        return E_NOTIMPL;
    // Checked before the block is written out, so a name clash ends the call with neither drawing
    // changed.
    if (hasName(name))
        if (const HRESULT checked = checkNewBlockName(into->m_pDbBase, name); checked != S_OK)
            return checked;
    // The block is first written to a temporary drawing. The source's lock lasts only for this
    // step and is gone before the target is locked.
    AcDbDatabase* raw = nullptr;
    {
        AcAxDocLock docLock(m_pDbBase);
        const AcDbObjectId blockId = gpIdsManager ? gpIdsManager->getIdByKrsId(m_docId) : AcDbObjectId();
        if (blockId.isNull() || krs_wblock(m_pDbBase, raw, blockId) != Acad::eOk || !raw)
            return E_FAIL;
    }
    // The temporary drawing is owned here and is freed through the host's own delete function,
    // whether the insert succeeds or not.
    std::unique_ptr<AcDbDatabase, void (*)(AcDbDatabase*)> written(raw, krs_deleteAcDbDatabase);
    AcAxDocLock targetLock(into->m_pDbBase);
    Acad::ErrorStatus es;
    // With a name the contents become a block definition in the target. Without one they go
    // straight into the drawing, and only there is `transform` applied, null meaning identity.
    if (hasName(name)) {
        AcDbObjectId blockId;
        es = krs_insert(into->m_pDbBase, blockId, name, written.get(), true);
    } else {
        es = krs_insert(into->m_pDbBase, transform ? toAcGeMatrix3d(*transform) : AcGeMatrix3d::kIdentity,
                        written.get(), true);
    }
    return es == Acad::eOk ? S_OK : E_FAIL;
}

HRESULT CKrDocument::copyObjectsAsBlock(const krsWorkIDArray& ids, IKrDocument* target, const wchar_t* name,
                                        const KrGeMatrix3d* transform) {
    CKrDocument* into = krsGateDocument(target);
    if (!m_pDbBase || !into || !into->m_pDbBase || !gpIdsManager)
        return E_FAIL;
    // Only the target has to be a whole drawing; this document may be a sub-document, as the
    // objects are found by their ids.
    if (into->isSub())
        return E_NOTIMPL;
    if (hasName(name))
        if (const HRESULT checked = checkNewBlockName(into->m_pDbBase, name); checked != S_OK)
            return checked;
    AcDbObjectIdArray objects;
    gpIdsManager->getIdsByKrsIds(objects, ids);
    if (objects.isEmpty())
        return E_FAIL;
    AcAxDocLock docLock(m_pDbBase);
    // The base point of the new block is the insertion point for a single block reference, else
    // the lowest corner of the common box: boxes (2,3)-(5,6) and (0,4)-(1,9) give (0,3). When no
    // object has extents it stays at the origin.
    AcGePoint3d base;
    bool haveBase = false;
    AcDbExtents all;
    for (int i = 0; i < objects.length(); ++i) {
        KrsOpenedObject<AcDbEntity> entity;
        // An object that cannot be opened is missing from the box only; its id stays in the list
        // to be copied.
        if (FAILED(entity.open(objects[i], AcDb::kForRead)))
            continue;
        if (objects.length() == 1)
            if (const AcDbBlockReference* reference = AcDbBlockReference::cast(entity.get())) {
                base = reference->position();
                haveBase = true;
                break;
            }
        AcDbExtents box;
        if (entity->getGeomExtents(box) == Acad::eOk)
            all.addExt(box);
    }
    if (!haveBase && !all.isEmpty())
        base = all.minPoint();
    // The transform moves the base point, not the objects: a base of (0,3) with a shift of 10
    // along X becomes (10,3).
    if (transform)
        base.transformBy(toAcGeMatrix3d(*transform));

    AcAxDocLock targetLock(into->m_pDbBase);
    // Base point and transform play no part in this branch; they serve the named block only.
    if (!hasName(name)) {
        // Into the target's drawing as they are, records already there kept.
        AcDbObjectId modelId;
        {
            // The table is closed again before the cloning, which writes into the same target.
            KrsOpenedObject<AcDbBlockTable> table;
            if (FAILED(table.open(into->m_pDbBase->blockTableId(), AcDb::kForRead)))
                return E_FAIL;
            table->getAt(L"*Model_Space", modelId);
        }
        AcDbIdMapping mapping;
        mapping.setDestDb(into->m_pDbBase);
        return m_pDbBase->wblockCloneObjects(objects, modelId, mapping, AcDb::kDrcIgnore) == Acad::eOk
                   ? S_OK
                   : E_FAIL;
    }
    AcDbDatabase* raw = nullptr;
    // The objects go to a temporary drawing with `base` as its insertion base, and that drawing
    // becomes the block.
    if (krs_wblock(m_pDbBase, raw, objects, base) != Acad::eOk || !raw)
        return E_FAIL;
    std::unique_ptr<AcDbDatabase, void (*)(AcDbDatabase*)> written(raw, krs_deleteAcDbDatabase);
    AcDbObjectId blockId;
    return krs_insert(into->m_pDbBase, blockId, name, written.get(), true) == Acad::eOk ? S_OK : E_FAIL;
}
