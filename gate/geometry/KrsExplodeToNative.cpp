// Explode to native entities (KrsExplodeToNative.h).
#include "geometry/KrsExplodeToNative.h"

#include "geometry/KrsEntityClasses.h"
#include "geometry/KrsLinetypes.h"
#include "kernel/CKrsTransactionManager.h"
#include "kernel/KrsGateCaptions.h"
#include "kernel/KrsGateOperation.h"
#include "kernel/KrsPlatformContext.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrsProgress.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "db_dictionary.h"

#include <cwchar>
#include <memory>

namespace {

constexpr int kByBlockColour = 0;
constexpr int kByBlockLinetypeCode = -2;
// Id of the message krsExplodeAll prints; its text is used as a format with one int argument.
constexpr UINT kExplodedCountString = 6;

// Compares the exact class name, so objects of derived classes do not match; null gives false.
bool isClass(const AcRxObject* object, const wchar_t* name) {
    const AcRxClass* cls = object ? object->isA() : nullptr;
    return cls && cls->name() && std::wcscmp(cls->name(), name) == 0;
}

// For pieces not yet in a database only: they are deleted directly, and the array is emptied so
// that no dangling pointers stay behind.
void deletePieces(AcDbVoidPtrArray& pieces) {
    for (void* piece : pieces)
        delete static_cast<AcDbEntity*>(piece);
    pieces.clear();
}

// A visible attribute as a single-line text with the attribute's text and placement.
AcDbText* textOfAttribute(const AcDbAttribute& attribute) {
    auto* text = new AcDbText(attribute.position(), attribute.textStringConst(), attribute.textStyle(),
                              attribute.height(), attribute.rotation());
    // The modes are set before the alignment point because that point only governs the placement
    // when the text is not plain left and baseline aligned.
    text->setHorizontalMode(attribute.horizontalMode());
    text->setVerticalMode(attribute.verticalMode());
    text->setNormal(attribute.normal());
    text->setOblique(attribute.oblique());
    text->setThickness(attribute.thickness());
    text->setWidthFactor(attribute.widthFactor());
    text->setAlignmentPoint(attribute.alignmentPoint());
    text->setColor(attribute.color());
    return text;
}

HRESULT explodeBlockReference(const AcDbBlockReference& reference, AcDbVoidPtrArray& pieces,
                              AcDbDatabase* database, bool keepXrefs) {
    if (!database)
        database = reference.database();
    if (!database)
        database = acdbHostApplicationServices()->workingDatabase();
    if (!database)
        return E_FAIL;
    // An external reference is refused before anything is exploded. A block record that cannot be
    // opened does not stop the explosion.
    if (keepXrefs) {
        AcDbBlockTableRecord* block = nullptr;
        if (acdbOpenObject(block, reference.blockTableRecord(), AcDb::kForRead) == Acad::eOk && block) {
            // The answer is kept in a local because the record must not be used after close().
            const bool xref = block->isFromExternalReference();
            block->close();
            if (xref)
                return E_FAIL;
        }
    }
    AcDbVoidPtrArray exploded;
    if (reference.explode(exploded) != Acad::eOk || exploded.empty()) {
        // A failed explode may still have left some pieces in the array; they are freed here since
        // the caller never sees them.
        deletePieces(exploded);
        return E_FAIL;
    }
    std::unique_ptr<AcDbObjectIterator> attributes(reference.attributeIterator());
    for (; attributes && !attributes->done(); attributes->step()) {
        AcDbAttribute* attribute = nullptr;
        if (attributes->getEntity(attribute, AcDb::kForRead) != Acad::eOk || !attribute)
            continue;
        if (attribute->visibility() != AcDb::kInvisible && !attribute->isInvisible()) {
            AcDbText* text = textOfAttribute(*attribute);
            // The attribute comes first and the reference second, so the nearer owner wins. An
            // attribute on layer "0" in a reference on layer "A" gives a text on "A"; an attribute
            // on layer "B" gives a text on "B", which the second call leaves alone.
            krsInheritOwnerProperties(text, attribute);
            krsInheritOwnerProperties(text, &reference);
            pieces.push_back(text);
        }
        attribute->close();
    }
    // Counts down without the unsigned index wrapping: the test compares before it decrements, so
    // the last pass has i = 0. Pieces a, b, c are added as c, b, a after the texts.
    for (size_t i = exploded.size(); i-- > 0;) {
        auto* piece = static_cast<AcDbEntity*>(exploded[i]);
        // Attribute definitions are only templates for the values; the visible values were already
        // added as texts above, so the definitions are freed instead of being handed on.
        if (AcDbAttributeDefinition::cast(piece)) {
            delete piece;
            continue;
        }
        krsInheritOwnerProperties(piece, &reference);
        pieces.push_back(piece);
    }
    return S_OK;
}

// The draw order of the owner block with the pieces just above the exploded entity: the pieces go to
// the top, then what drew above the entity goes above them (a move keeps the relative order).
void placeAbove(AcDbBlockTableRecord* owner, AcDbObjectId exploded, const AcDbObjectIdArray& pieces) {
    AcDbSortentsTable* order = nullptr;
    if (pieces.isEmpty() || owner->getSortentsTable(order, AcDb::kForWrite, true) != Acad::eOk || !order)
        return;
    AcDbObjectIdArray full;
    order->getFullDrawOrder(full);
    AcDbObjectIdArray above;
    bool reached = false;
    for (const AcDbObjectId& id : full) {
        // The flag is tested before it is updated, so the exploded entity itself never enters the
        // list. The new pieces are left out because they were already appended to the block and
        // may be listed after it.
        if (reached && !pieces.contains(id))
            above.append(id);
        reached = reached || id == exploded;
    }
    if (reached) {
        // With the order A, E, B, P, where E is exploded into P, `above` holds B. Moving P and
        // then B to the top gives A, E, P, B. If E is not in the list, the order stays as it was.
        order->moveToTop(pieces);
        if (!above.isEmpty())
            order->moveToTop(above);
    }
    order->close();
}

// Walks every entity of every block of the database.
template <class Visit> HRESULT forEachEntity(AcDbDatabase* database, Visit visit) {
    AcDbBlockTable* table = nullptr;
    if (database->getSymbolTable(table, AcDb::kForRead) != Acad::eOk || !table)
        return E_FAIL;
    // The ids are copied so that the table can be closed before any block or entity is opened.
    const AcDbObjectIdArray blocks = table->recordIds();
    table->close();
    for (const AcDbObjectId& blockId : blocks) {
        AcDbBlockTableRecord* block = nullptr;
        // A block that does not open is passed over, so S_OK does not promise that every block was
        // walked.
        if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk || !block)
            continue;
        AcDbBlockTableRecordIterator* walk = nullptr;
        block->newIterator(walk);
        block->close();
        std::unique_ptr<AcDbBlockTableRecordIterator> entities(walk);
        for (; entities && !entities->done(); entities->step())
            visit(entities->objectId());
    }
    return S_OK;
}

HRESULT collect(AcDbObjectIdArray& ids, AcDbDatabase* database, bool (*keeps)(const AcDbEntity*)) {
    // The list is emptied first, so it holds no earlier ids even when the call fails for want of a
    // database.
    ids.setLogicalLength(0);
    if (!database)
        database = acdbHostApplicationServices()->workingDatabase();
    if (!database)
        return E_FAIL;
    return forEachEntity(database, [&](const AcDbObjectId& id) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk || !entity)
            return;
        if (keeps(entity))
            ids.append(id);
        entity->close();
    });
}

bool keepsPlatformObject(const AcDbEntity* entity) {
    return krsIsPlatformFamilyObject(entity);
}

bool keepsPseudoEntity(const AcDbEntity* entity) {
    // Exactly one of the six classes: the managed entities less the platform entity itself.
    return krsIsPlatformManagedEntity(entity) && !krsIsPlatformEntity(entity);
}

// The platform containers in the entity's extension dictionary, erased; their number.
int eraseContainers(const AcDbObjectId& id) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk || !entity)
        return 0;
    const AcDbObjectId dictionaryId = entity->extensionDictionary();
    entity->close();
    AcDbDictionary* dictionary = nullptr;
    if (dictionaryId.isNull() || acdbOpenObject(dictionary, dictionaryId, AcDb::kForRead) != Acad::eOk ||
        !dictionary)
        return 0;
    std::unique_ptr<AcDbDictionaryIterator> entries(dictionary->newIterator());
    dictionary->close();
    int erased = 0;
    for (; entries && !entries->done(); entries->next()) {
        AcDbObject* entry = nullptr;
        if (acdbOpenObject(entry, entries->objectId(), AcDb::kForRead) != Acad::eOk || !entry)
            continue;
        // Upgrading from read to write can be refused; such a container stays in the dictionary
        // and is not counted.
        if ((isClass(entry, L"KrDbContainer2") || isClass(entry, L"KrDbContainer")) &&
            entry->upgradeOpen() == Acad::eOk) {
            entry->erase();
            entry->downgradeOpen();
            ++erased;
        }
        entry->close();
    }
    return erased;
}

} // namespace

HRESULT krsExplodeEntity(const AcDbEntity* entity, AcDbVoidPtrArray& pieces, AcDbDatabase* database,
                         bool platformOnly, bool keepHatches, bool keepXrefs) {
    if (!entity)
        return E_FAIL;
    if (platformOnly && !krsIsPlatformFamilyObject(entity))
        return E_FAIL;
    // Polylines stay whole: in a deep explosion this refusal makes them final pieces instead of
    // breaking them into lines and arcs.
    if (AcDbPolyline::cast(entity) || AcDb3dPolyline::cast(entity))
        return E_FAIL;
    if (keepHatches && AcDbHatch::cast(entity))
        return E_FAIL;
    // Block references take their own route because their attributes need turning into texts and
    // their pieces need the reference's properties.
    if (const AcDbBlockReference* reference = AcDbBlockReference::cast(entity))
        return explodeBlockReference(*reference, pieces, database, keepXrefs);
    return entity->explode(pieces) == Acad::eOk ? S_OK : E_FAIL;
}

// Each property is changed only where the piece defers to its owner, so explicit values survive
// and a second call with an outer owner fills only what is still open. Layer "0" counts as
// deferring, following the host's rule for block contents.
void krsInheritOwnerProperties(AcDbEntity* piece, const AcDbEntity* owner) {
    if (!piece || !owner)
        return;
    const std::wstring layer = piece->layer();
    if (layer.empty() || layer == L"0")
        piece->setLayer(owner->layerId(), true);
    if (piece->colorIndex() == kByBlockColour)
        piece->setColor(owner->color(), true);
    if (piece->lineWeight() == AcDb::kLnWtByBlock)
        piece->setLineWeight(owner->lineWeight(), true);
    if (krsGetLinetypeCode(piece->linetypeId()) == kByBlockLinetypeCode)
        piece->setLinetype(owner->linetypeId(), true);
}

HRESULT krsExplodeDeep(const AcDbEntity* entity, AcDbVoidPtrArray& pieces, AcDbDatabase* database,
                       bool platformOnly, bool keepHatches, bool keepXrefs) {
    if (!entity) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: !pEnt ", "KrsExplodeToNative", __LINE__);
        return E_FAIL;
    }
    // Taken from the root entity and passed down, because the pieces made on the way are not yet
    // in a database and could not supply one themselves.
    if (!database)
        database = entity->database();
    AcDbVoidPtrArray work;
    const HRESULT first = krsExplodeEntity(entity, work, database, platformOnly, keepHatches, keepXrefs);
    if (FAILED(first))
        return first;
    // The index and the size test run afresh on each pass because `work` grows inside the loop.
    // With work a, b and a giving a1, a2, the queue becomes a, b, a1, a2, and if those three are
    // atomic the result is b, a1, a2.
    for (size_t i = 0; i < work.size(); ++i) {
        auto* piece = static_cast<AcDbEntity*>(work[i]);
        if (!piece) {
            krsLogError(E_FAIL, L"ERRCONTINUE marco", "KrsExplodeToNative", __LINE__);
            continue;
        }
        AcDbVoidPtrArray own;
        // A piece that refuses to explode is not an error: it is atomic under the given options
        // and goes to the caller as it is. Wipeouts are kept whole without trying.
        if (isClass(piece, L"AcDbWipeout") ||
            FAILED(krsExplodeEntity(piece, own, database, platformOnly, keepHatches, keepXrefs))) {
            deletePieces(own);
            pieces.push_back(piece);
            continue;
        }
        for (void* part : own)
            work.push_back(part);
        // Its parts have taken its place in the queue, so the piece is freed and its slot cleared;
        // pieces handed to `pieces` belong to the caller instead.
        delete piece;
        work[i] = nullptr;
    }
    return S_OK;
}

HRESULT krsExplodeToNative(AcDbObjectId id, bool deep, bool platformOnly) {
    AcDbEntity* entity = nullptr;
    if (FAILED(openEntity(entity, id, AcDb::kForWrite)) || !entity)
        return E_FAIL;
    AcDbVoidPtrArray pieces;
    // Hatches and external references are kept whole in both modes. The null database lets the
    // explosion find it from the entity.
    const HRESULT exploded = deep ? krsExplodeDeep(entity, pieces, nullptr, platformOnly, true, true)
                                  : krsExplodeEntity(entity, pieces, nullptr, platformOnly, true, true);
    if (FAILED(exploded)) {
        deletePieces(pieces);
        closeEntity(entity);
        return E_FAIL;
    }
    // The owner is opened only after the explosion succeeded; until then nothing in the drawing
    // has changed, so both failure paths just free the pieces and close the entity.
    AcDbBlockTableRecord* owner = nullptr;
    if (acdbOpenObject(owner, entity->ownerId(), AcDb::kForWrite) != Acad::eOk || !owner) {
        deletePieces(pieces);
        closeEntity(entity);
        return E_FAIL;
    }
    AcDbObjectIdArray added;
    for (void* item : pieces) {
        auto* piece = static_cast<AcDbEntity*>(item);
        AcDbObjectId pieceId;
        // A successful append hands the piece to the database, so it is closed, not deleted. One
        // that was refused still belongs to this code and is freed.
        if (owner->appendAcDbEntity(pieceId, piece) == Acad::eOk) {
            added.append(pieceId);
            piece->close();
        } else {
            delete piece;
        }
    }
    // Must run before the erase below, since the entity's place in the draw order is what the
    // pieces are positioned by.
    placeAbove(owner, id, added);
    owner->close();
    entity->erase();
    closeEntity(entity);
    return S_OK;
}

HRESULT krsCollectPlatformObjects(AcDbObjectIdArray& ids, AcDbDatabase* database) {
    return collect(ids, database, &keepsPlatformObject);
}

HRESULT krsCollectPseudoEntities(AcDbObjectIdArray& ids, AcDbDatabase* database) {
    return collect(ids, database, &keepsPseudoEntity);
}

void krsReportExplodeProgress(IKrsProgress* progress, int index, int count) {
    // Integer division drops the fraction: index 1 of 3 gives 33. As krsExplodeAll counts from 0,
    // its last report stays below 100, for example 75 for index 3 of 4.
    if (progress && count > 0)
        progress->setPos(static_cast<double>(100 * index / count));
}

HRESULT krsExplodeAll(AcDbDatabase* database, bool silent, int* exploded) {
    if (!database)
        database = acdbHostApplicationServices()->workingDatabase();
    if (!database) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: !pDb ", "KrsExplodeToNative", __LINE__);
        return E_FAIL;
    }
    IKrContext* context = gpKrContext;
    IKrsProgress* progress = context ? context->CreateProgress(0, 0) : nullptr;
    AcDbObjectIdArray ids;
    // The ids are gathered before anything is exploded, so the walk never runs over blocks that
    // are being changed.
    krsCollectPlatformObjects(ids, database);
    // The earlier value is kept and put back after the last change to the drawing, so a caller's
    // own operation code survives this call.
    const int32_t previous = gGateOperation;
    gGateOperation = KRS_GATE_OPERATION_CONVERTING;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) == Acad::eOk && entity) {
            // A first pass over all the entities before any is exploded: asserting write access
            // with both flags on records their state for undo and marks them modified.
            entity->assertWriteEnabled(true, true);
            entity->close();
        }
    }
    int count = 0;
    const int total = static_cast<int>(ids.length());
    for (int j = 0; j < total; ++j) {
        krsReportExplodeProgress(progress, j, total);
        // An entity that fails is left in place and the loop goes on with the next.
        if (SUCCEEDED(krsExplodeToNative(ids[j], true, false)))
            ++count;
    }
    // This second walk also reaches the pieces just appended. Each container erased adds to the
    // same count, so 5 entities exploded and 2 containers erased report 7.
    forEachEntity(database, [&](const AcDbObjectId& id) { count += eraseContainers(id); });
    gGateOperation = previous;
    if (progress)
        progress->Release();
    if (!silent)
        acutPrintf(krsGateString(kExplodedCountString), count);
    if (exploded)
        *exploded = count;
    return S_OK;
}
