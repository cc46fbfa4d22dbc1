// The document services over the documents manager, and the installation of the style services.
#include "documents/KrsDocumentsServices.h"

#include "documents/CKrDocumentManager.h"
#include "geometry/KrsDrawingStandards.h"
#include "kernel/KrsDocumentServices.h"
#include "kernel/KrsPlatformDocumentParams.h"
#include "kernel/KrsStyleManagerServices.h"

#include "IKrObjects/IKrObjects.h"
#include "KrTypGlobals.h"

namespace {

// Answers the kernel's questions from the documents manager; a single instance serves all
// databases.
class DocumentsManagerServices final : public KrsDocumentServices {
public:
    KrsDocumentParams* documentParams(AcDbDatabase* database) override {
        MComQIPtr<IKrDocument, IID_IKrDocument> document =
            gKrDocumentManager.getDocumentByDatabase(database, true);
        IKrDocParams* params = document ? document->params() : nullptr;
        // The result is the address of this one member, so a later call for another database
        // changes what an earlier caller sees. Use the returned parameters before asking again.
        m_params.reset(params);
        return params ? &m_params : nullptr;
    }

    // The active document's native view gives its world-to-window matrix.
    ViewMatrixStatus activeViewMatrix(KrGeMatrix3d& matrix) override {
        IKrDocumentsManager* documents = gpKrDocManager;
        // Without a documents manager the answer is the same as without an active document.
        MComQIPtr<IKrDocument, IID_IKrDocument> active = documents ? documents->getActiveDocument() : nullptr;
        if (!active)
            return kNoActiveDocument;
        IKrsNativeView* view = nullptr;
        if (FAILED(active->getView(&view)) || !view)
            return kNoView;
        view->getWorldToDC(matrix);
        // The matrix is already in the caller's variable, so the reference that getView gave can
        // go.
        view->Release();
        return kViewMatrixOk;
    }

    void loadStandardLinetypes(AcDbDatabase* database, int32_t index) override {
        krsLoadStandardLinetypes(database, index);
    }

private:
    KrsPlatformDocumentParams m_params;
};

// These objects live as long as the module, so the addresses given to install stay valid until the
// matching remove. Each service is declared before its installation and is therefore destroyed
// after it.
DocumentsManagerServices gDocumentServices;
KrsServiceInstallation<KrsDocumentServices> gDocumentServicesInstallation;
KrsStyleManagerServices gStyleServices;
KrsServiceInstallation<KrsStyleServices> gStyleServicesInstallation;

} // namespace

void krsInstallDocumentServices() {
    gDocumentServicesInstallation.install(&gDocumentServices);
}

void krsRemoveDocumentServices() {
    gDocumentServicesInstallation.remove();
}

void krsInstallStyleServices() {
    gStyleServicesInstallation.install(&gStyleServices);
}

void krsRemoveStyleServices() {
    gStyleServicesInstallation.remove();
}
