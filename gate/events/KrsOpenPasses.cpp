#include "events/KrsOpenPasses.h"

#include "documents/CKrDocument.h"
#include "documents/CKrDocumentManager.h"
#include "documents/CIdsManager.h"
#include "geometry/KrsDrawingStandards.h"
#include "geometry/KrsStandardsUpdates.h"
#include "kernel/KrsPlatformContext.h"
#include "kernel/KrsProductModes.h"
#include "IKrObjects/IKrDocument.h"
#include "IKrTvqGate.h"
#include "KRSTypes/KrsFailure.h"
#include "RotnCtl.h"
#include "editor.h"

#include <cwchar>
#include <set>
#include <string>
#include <vector>

namespace {

// The platform's parameters read here: the standard's styles put into a new drawing; Regen after
// opening a drawing.
constexpr int32_t kSetupNewDrawingStandardsParam = 1052;
constexpr int32_t kRegenAfterOpenParam = 25006;

bool openPassHostFeaturesOn() {
    return !(krsContextFlags() & KRS_CONTEXT_NO_HOST_FEATURES);
}

// What one relinking pass has seen: the drawings relinked and the paths offered.
struct RelinkPass {
    explicit RelinkPass(NativeEventsDispatcher* answering) : dispatcher(answering) {}
    NativeEventsDispatcher* dispatcher;
    std::set<AcDbDatabase*> databases;
    std::set<std::wstring> offered;
    // The drawings read in a reference's place whose platform documents the pass made: the host
    // reports no end of such a drawing, so the pass lets its documents go when it ends.
    std::vector<AcDbDatabase*> madeDocuments;
    int relinked = 0;
};

// The referenced file is there as the host would find it: the path as given, else next to the
// drawing that refers to it, else on the support path.
bool referencedFileExists(const KrsStringW& path, AcDbDatabase* referring) {
    if (path.IsEmpty())
        return false;
    ACHAR found[1024];
    return acdbHostApplicationServices()->findFile(found, 1024, path, referring) == Acad::eOk;
}

void relinkDrawing(RelinkPass& pass, AcDbDatabase* database) {
    if (!database || !pass.databases.insert(database).second)
        return; // relinked earlier in this pass
    MComQIPtr<IKrDocument, IID_IKrDocument> document =
        gKrDocumentManager.getDocumentByDatabase(database, false);
    if (!document) {
        document = gKrDocumentManager.getDocumentByDatabase(database, true);
        if (!document)
            return;
        pass.madeDocuments.push_back(database);
    }
    KrsArray<IKrDocument*> xrefs;
    document->getXrefDocuments(xrefs);
    for (int i = 0; i < xrefs.GetSize(); ++i) {
        CKrDocument* xref = krsGateDocument(xrefs[i]);
        KrsStringW path;
        if (!xref || FAILED(xref->getPath(path)) || referencedFileExists(path, database))
            continue;
        if (!pass.offered.insert(std::wstring(path)).second)
            continue; // this pass offered the path already
        KrsStringW answer = path;
        if (pass.dispatcher->resolveMissingReference(answer) != S_OK || lstrcmpW(answer, path) == 0)
            continue;
        if (FAILED(xref->setPath(answer)))
            continue;
        ++pass.relinked;
        relinkDrawing(pass, xref->m_pDbBase);
    }
    for (int i = 0; i < xrefs.GetSize(); ++i)
        if (xrefs[i])
            xrefs[i]->Release();
}

} // namespace

int krsRelinkMissingReferences(NativeEventsDispatcher* dispatcher, AcDbDatabase* database) {
    if (!dispatcher || !database || !gKrDocumentManager.getDocumentByDatabase(database, true))
        return 0;
    IKrTvqGate* product = gpTvqGate;
    if (krsContextProductId() != KRS_PRODUCT_ROTANA || !openPassHostFeaturesOn() || !product ||
        !product->IsReferenceRelinkWanted())
        return 0;
    RelinkPass pass(dispatcher);
    relinkDrawing(pass, database);
    for (AcDbDatabase* made : pass.madeDocuments)
        if (made != database)
            gKrDocumentManager.removeDocument(made);
    return pass.relinked;
}

namespace {

// A drawing read from a file has a folder in its name.
bool drawingNeverSaved(AcApDocument* document) {
    const wchar_t* fileName = document ? document->fileName() : nullptr;
    return fileName && !wcschr(fileName, L'\\') && !wcschr(fileName, L'/');
}

} // namespace

void krsCleanNeverSavedDrawing(AcApDocument* document) {
    if (!drawingNeverSaved(document))
        return;
    MComQIPtr<IKrDocument, IID_IKrDocument> platform = gKrDocumentManager.getDocumentByApDocument(document);
    if (CKrDocument* gate = krsGateDocument(platform))
        gate->cleanCustomData();
}

void krsPrepareNewDrawing(AcApDocument* document) {
    // A drawing read from a file keeps its data, also when the host reports the file read before the
    // document that shows it.
    if (!drawingNeverSaved(document))
        return;
    MComQIPtr<IKrDocument, IID_IKrDocument> platform = gKrDocumentManager.getDocumentByApDocument(document);
    CKrDocument* gate = krsGateDocument(platform);
    AcDbDatabase* database = gate ? gate->m_pDbBase : nullptr;
    if (!database)
        return;
    AcAxDocLock lock(database);
    const bool undoWasOn = database->undoRecording();
    database->disableUndoRecording(true);
    if (gate->cleanCustomData() != S_OK)
        krsLogError(E_FAIL, L"LOGERRIF marco, expr:S_OK != pD.p->cleanCustomData() ", __FILE__, __LINE__);
    krsApplyDrawingLimits(database);
    if (KrGetBoolParam(kSetupNewDrawingStandardsParam))
        krsSetupDrawingStandards(database, false, true);
    database->disableUndoRecording(!undoWasOn);
}

bool krsQueueRegenAfterOpen(const krsWorkID& activated, const krsWorkID& opened) {
    if (!openPassHostFeaturesOn() || !KrGetBoolParam(kRegenAfterOpenParam) || opened.isNull() ||
        activated != opened || krsContextProductId() != KRS_PRODUCT_DRAFTORA)
        return false;
    KrsStringW expression;
    expression.Format(L"(command \"%sRegen\")\n",
                      static_cast<const wchar_t*>(krsContextText(KRS_TEXT_GLOBAL_PREFIX)));
    return ads_queueexpr(expression) == RTNORM;
}
