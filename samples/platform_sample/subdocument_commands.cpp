// SUBDOCS: a drawing's layouts, blocks and external references through the platform's documents. In
// the active drawing it makes a block and a layout, puts sample objects into model space, the layout
// and the block, asks the object query for them by type and layer, attaches a drawing as an external
// reference, reloads and binds it, and copies the model-space objects as a block into a second drawing
// (opened aside), which it saves.
#include "subdocument_commands.h"
#include "result_text.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrNativeGate.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "host_api.h"

namespace {

using Document = MComQIPtr<IKrDocument, IID_IKrDocument>;

// Without a loaded platform there is no context and the text is dropped, so callers need no check
// of their own.
void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

void say(const wchar_t* what, HRESULT hr) {
    KrsStringW text;
    text.Format(L"%s: %s.", what, static_cast<const wchar_t*>(resultText(hr)));
    print(text);
}

// The first argument 1 lets the answer contain spaces, which paths need. Enter alone gives an
// empty answer and still returns true; only a cancelled or failed prompt returns false and leaves
// the answer untouched.
bool ask(const wchar_t* prompt, KrsStringW& answer) {
    wchar_t text[512] = {};
    if (acedGetString(1, prompt, text, 512) != RTNORM)
        return false;
    answer = text;
    return true;
}

// Takes over the reference that an out parameter handed to the caller: the smart pointer holds one
// of its own, so the raw one is released here. A null document gives an empty result, which
// callers test.
Document adopt(IKrDocument* document) {
    Document kept(document);
    if (document)
        document->Release();
    return kept;
}

// The host block of a sub-document (its work id bound to the block).
AcDbObjectId blockOf(IKrDocument* document) {
    intptr_t native = 0;
    // Stays null without a document or a gate, or when the lookup fails; opening it then fails and
    // addTo gives up.
    AcDbObjectId id;
    if (document && gpKrNativeGate &&
        gpKrNativeGate->GetNativeIdFromId(document->getWorkID(), &native) == S_OK)
        id.setFromOldId(native);
    return id;
}

// Takes ownership of the entity: if the block cannot be opened nobody else would free it, so it is
// deleted here. The layer must already exist in the block's database.
void addTo(IKrDocument* document, AcDbEntity* entity, const wchar_t* layer) {
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockOf(document), AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        return;
    }
    // The defaults come first because they also set the database's current layer, which would
    // overwrite the one asked for.
    entity->setDatabaseDefaults(block->database());
    entity->setLayer(layer);
    block->appendAcDbEntity(entity);
    entity->close();
    block->close();
}

// A layer that already has this name is left as it is.
void makeLayer(AcDbDatabase* database, const wchar_t* name) {
    AcDbLayerTable* table = nullptr;
    if (acdbOpenObject(table, database->layerTableId(), AcDb::kForWrite) != Acad::eOk)
        return;
    if (!table->has(name)) {
        auto* record = new AcDbLayerTableRecord;
        record->setName(name);
        // Once added, the record belongs to the table and is only closed; a refused record is
        // still ours to delete.
        if (table->add(record) == Acad::eOk)
            record->close();
        else
            delete record;
    }
    table->close();
}

void count(IKrDocument* space, const wchar_t* label, const KrObjFilter& filter) {
    krsWorkIDArray ids;
    const HRESULT hr = space->getObjByFilter(ids, filter);
    KrsStringW text;
    text.Format(L"%s: %d (%s).", label, ids.GetSize(), static_cast<const wchar_t*>(resultText(hr)));
    print(text);
}

// Each document in the array comes with a reference that is released once its name has been read.
void listSubDocuments(IKrDocument* main, bool layouts) {
    KrsArray<IKrDocument*> documents;
    main->getSubDocuments(documents, layouts);
    KrsStringW line = layouts ? L"Layouts:" : L"Blocks:";
    for (int i = 0; i < documents.GetSize(); ++i) {
        KrsStringW name;
        documents[i]->getName(name);
        line += L" ";
        line += name;
        documents[i]->Release();
    }
    print(line);
}

void subDocumentsCommand(void*) {
    Document main = gpKrDocManager ? gpKrDocManager->getActiveDocument() : nullptr;
    if (!main) {
        print(L"There is no active document.");
        return;
    }
    KrsStringW path, targetPath;
    // Both paths are asked for before anything is made, so cancelling either prompt leaves the
    // drawing unchanged.
    if (!ask(L"Drawing to attach: ", path) || !ask(L"Drawing to copy into: ", targetPath))
        return;
    IKrDocument* out = nullptr;
    say(L"Block SampleBlock", main->createBlock(&out, L"SampleBlock", true));
    Document block = adopt(out);
    // Cleared before each reuse: if the next call fails without setting it, adopt would otherwise
    // release the previous document a second time.
    out = nullptr;
    say(L"New layout", main->createLayout(&out, nullptr));
    Document layout = adopt(out);
    out = nullptr;
    main->getCurrentSpace(&out);
    Document model = adopt(out);
    if (!block || !layout || !model)
        return;
    listSubDocuments(main, true);
    listSubDocuments(main, false);

    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    // Holds the document lock until the command returns, so it also covers the attaching, binding
    // and copying below.
    AcAxDocLock lock(database);
    // Has to run before addTo names the layer; layer 0 needs no such step because every drawing
    // has it.
    makeLayer(database, L"Sample");
    addTo(model, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), L"0");
    addTo(model, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 10, 0)), L"0");
    addTo(model, new AcDbCircle(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 2), L"Sample");
    addTo(layout, new AcDbCircle(AcGePoint3d(50, 50, 0), AcGeVector3d::kZAxis, 5), L"0");
    addTo(block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)), L"Sample");

    KrObjFilter all;
    count(model, L"Model space objects", all);
    KrObjFilter types;
    // The flag is added to the filter's default flags instead of replacing them.
    types.m_nFlags |= KrObjFilter::kTypeIdsOnly;
    count(model, L"Model space types", types);
    KrObjFilter onSample;
    onSample.m_nFlags |= KrObjFilter::kByLayerNames;
    onSample.m_LayerNames.Add(KrsStringW(L"Sample"));
    count(model, L"Model space objects on Sample", onSample);
    count(layout, L"Layout objects", all);
    count(block, L"Block objects", all);

    krsWorkID xrefId;
    say(L"Attach", main->attachXref(path, L"Part", &xrefId));
    KrsArray<IKrDocument*> xrefs;
    // This returns the drawing's references, not just the one attached above, so references that
    // were there before are reloaded and bound too.
    main->getXrefDocuments(xrefs);
    KrsStringW text;
    text.Format(L"External references: %d.", xrefs.GetSize());
    print(text);
    for (int i = 0; i < xrefs.GetSize(); ++i) {
        // Reloading has to come before binding, since a bound reference becomes an ordinary block
        // with no file left to reload.
        say(L"Reload", xrefs[i]->reloadXref());
        say(L"Bind", xrefs[i]->bindXrefs(false));
        xrefs[i]->Release();
    }
    listSubDocuments(main, false);

    out = nullptr;
    const HRESULT opened = gpKrDocManager->openDrawing(&out, targetPath, false, true);
    // Adopted before the result is tested, so a document handed out along with a failure is still
    // released.
    Document target = adopt(out);
    if (FAILED(opened) || !target) {
        say(L"Open", opened);
        return;
    }
    krsWorkIDArray ids;
    model->getObjByFilter(ids, all);
    // The same ids are copied twice, first under a block name and then with none; the save comes
    // last so that the file gets both copies.
    say(L"Copy as block Copied", main->copyObjectsAsBlock(ids, target, L"Copied", nullptr));
    say(L"Copy into the drawing", main->copyObjectsAsBlock(ids, target, nullptr, nullptr));
    say(L"Save the second drawing", target->save(targetPath));
}

// Its address goes to the context, so it lives at namespace scope and outlasts the registering
// call.
krsCmd gSubDocumentsCommand(subDocumentsCommand, L"SUBDOCS");

} // namespace

void registerSubDocumentCommands(IKrContext* context) {
    if (context)
        context->RegisterCommand(&gSubDocumentsCommand);
}
