// STREAMCOPY: in the active drawing a line on a layer of its own, a circle and a multiline text made
// by the native gate's text service (its text and fragments read back) are copied into a platform
// stream; the other open drawing becomes current, the stream is pasted into it and that drawing is
// saved through its platform document; the first drawing is current again at the end.
#include "stream_copy_command.h"
#include "result_text.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrNativeGate.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "geometry/KrMTextFragment.h"
#include "host_api.h"

#include <memory>

namespace {

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

void say(const wchar_t* what, HRESULT hr) {
    KrsStringW text;
    text.Format(L"%s: %s.", what, static_cast<const wchar_t*>(resultText(hr)));
    print(text);
}

// The open document other than `current`, or null.
AcApDocument* otherDocument(AcApDocument* current) {
    std::unique_ptr<AcApDocumentIterator> documents(acDocManager->newAcApDocumentIterator());
    for (; documents && !documents->done(); documents->step())
        if (documents->document() != current)
            return documents->document();
    return nullptr;
}

// A line on the layer "Copied" in red and a circle, appended to model space; their work ids.
void addObjects(IKrNativeGate* gate, krsWorkIDArray& ids) {
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    AcAxDocLock lock(database);
    AcDbObjectId layerId;
    AcDbLayerTable* layers = nullptr;
    if (database->getSymbolTable(layers, AcDb::kForWrite) == Acad::eOk) {
        if (layers->getAt(L"Copied", layerId) != Acad::eOk) {
            auto* layer = new AcDbLayerTableRecord;
            layer->setName(L"Copied");
            if (layers->add(layerId, layer) == Acad::eOk)
                layer->close();
            else
                delete layer;
        }
        layers->close();
    }
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(20, 5, 0));
    line->setLayer(layerId);
    line->setColorIndex(1);
    AcDbEntity* entities[] = {line, new AcDbCircle(AcGePoint3d(10, 10, 0), AcGeVector3d::kZAxis, 4)};
    AcDbBlockTableRecord* model = nullptr;
    if (acdbOpenObject(model, database->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        for (AcDbEntity* entity : entities)
            delete entity;
        return;
    }
    for (AcDbEntity* entity : entities) {
        AcDbObjectId id;
        krsWorkID workId;
        if (model->appendAcDbEntity(id, entity) != Acad::eOk) {
            delete entity;
            continue;
        }
        entity->close();
        if (gate->GetIdFromNativeId(static_cast<intptr_t>(id.asOldId()), &workId) == S_OK)
            ids.Add(workId);
    }
    model->close();
}

// A multiline text through the text service, its text and fragments read back.
void addText(IKrNativeGate* gate, krsWorkIDArray& ids) {
    krsWorkID id;
    say(L"Text", gate->CreateMText(&id, L"Copied through a stream\r\nSecond line", KrGePoint3d(0, 20, 0),
                                   KrGeVector3d(1, 0, 0), 2.5, 1, 0, 40.0, nullptr));
    if (id.isNull())
        return;
    ids.Add(id);
    KrsStringW contents;
    gate->GetText(id, &contents);
    KrsStringW line = L"Contents: ";
    line += contents;
    print(line);
    KrsArray<KrMTextFragment> fragments;
    const HRESULT hr = gate->GetMTextFragments(id, &fragments);
    KrsStringW text;
    text.Format(L"Fragments: %d (%s).", fragments.GetSize(), static_cast<const wchar_t*>(resultText(hr)));
    print(text);
}

void streamCopyCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    AcApDocument* source = acDocManager->curDocument();
    AcApDocument* target = otherDocument(source);
    if (!gate || !source || !target) {
        print(L"Two open drawings are needed.");
        return;
    }
    krsWorkIDArray ids;
    addObjects(gate, ids);
    addText(gate, ids);

    IKrsStream* stream = nullptr;
    say(L"Copy", gate->CopyObjectsToStream(&stream, ids));
    if (!stream)
        return;
    acDocManager->setCurDocument(target, AcAp::kNone, false);
    krsWorkIDArray pasted;
    say(L"Paste", gate->PasteObjectsFromStream(&pasted, stream));
    KrsStringW text;
    text.Format(L"Pasted objects: %d.", pasted.GetSize());
    print(text);
    MComQIPtr<IKrDocument, IID_IKrDocument> document =
        gpKrDocManager ? gpKrDocManager->getActiveDocument() : nullptr;
    say(L"Save the other drawing", document ? document->save(nullptr) : E_FAIL);
    acDocManager->setCurDocument(source, AcAp::kNone, false);
}

krsCmd gStreamCopyCommand(streamCopyCommand, L"STREAMCOPY");

} // namespace

void registerStreamCopyCommand(IKrContext* context) {
    if (context)
        context->RegisterCommand(&gStreamCopyCommand);
}
