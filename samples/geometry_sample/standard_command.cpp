// GEOMSTANDARD shows what the gate's geometry code makes of the drafting standard when a gate runs:
// the linetype code of each linetype of the working drawing (the standard's codes, else codes from
// 1001) and the linetype of a code, a line whose colour and line weight are the standard's for its
// linetype code, a text whose style the drawing lacks (made as the standard's), and the document
// scale of the current drawing. The geometry code reaches the standard through the services it asks:
// the style manager's, which the sample installs as the gate does (kernel/KrsStyleManagerServices.h),
// and the current drawing's platform document, whose parameter set the sample reads the way the gate
// does (kernel/KrsPlatformDocumentParams.h).
#include "standard_command.h"

#include "IKrDefParamManager.h"
#include "IKrObjects/IKrDocument.h"
#include "KRSGeometry/krsText.h"
#include "KrTypGlobals.h"
#include "geometry/KrsApplyProperties.h"
#include "geometry/KrsCreateEntityFromGeometry.h"
#include "geometry/KrsDocumentScale.h"
#include "geometry/KrsLinetypes.h"
#include "host_api.h"
#include "kernel/KrsColors.h"
#include "kernel/KrsPlatformDocumentParams.h"
#include "kernel/KrsStyleManagerServices.h"

#include <memory>
#include <string>

namespace {

// The platform's documents manager knows the document of the drawing the host works in as its active
// one; the sample's drawings are always that one.
class ActiveDocumentServices final : public KrsDocumentServices {
public:
    KrsDocumentParams* documentParams(AcDbDatabase* database) override {
        IKrDocumentsManager* documents = gpKrDocManager;
        if (!documents || !database || database != acdbHostApplicationServices()->workingDatabase())
            return nullptr;
        MComQIPtr<IKrDocument, IID_IKrDocument> active = documents->getActiveDocument();
        IKrDocParams* params = active ? active->params() : nullptr;
        m_params.reset(params);
        return params ? &m_params : nullptr;
    }
    ViewMatrixStatus activeViewMatrix(KrGeMatrix3d&) override { return kNoView; }
    void loadStandardLinetypes(AcDbDatabase*, int32_t) override {}

private:
    KrsPlatformDocumentParams m_params;
};

KrsStyleManagerServices gStyles;
ActiveDocumentServices gDocuments;
KrsServiceInstallation<KrsStyleServices> gStylesInstallation;
KrsServiceInstallation<KrsDocumentServices> gDocumentsInstallation;

constexpr int32_t kDashed = 4;

std::wstring linetypeName(AcDbObjectId id) {
    AcDbLinetypeTableRecord* record = nullptr;
    if (id.isNull() || acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk)
        return L"none";
    const std::wstring name = record->getName() ? record->getName() : L"";
    record->close();
    return name;
}

void listLinetypeCodes(AcDbDatabase* database) {
    AcDbLinetypeTable* table = nullptr;
    if (database->getSymbolTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbSymbolTableIterator* iterator = nullptr;
    if (table->newIterator(iterator) == Acad::eOk) {
        for (; !iterator->done(); iterator->step()) {
            AcDbObjectId id;
            if (iterator->getRecordId(id) == Acad::eOk)
                acutPrintf(L"Linetype %s: code %d\n", linetypeName(id).c_str(), krsGetLinetypeCode(id));
        }
        delete iterator;
    }
    table->close();
    AcDbObjectId id;
    acutPrintf(L"Code %d: linetype %s\n", kDashed,
               linetypeName(krsGetLinetypeId(id, kDashed, database)).c_str());
}

// A line of the linetype code with the standard's colour and line weight of that code.
void standardLine() {
    KrsEntityGeometry line(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(10, 0, 0)));
    line.m_lineType = kDashed;
    line.m_color = KRS_COLOR_BY_STANDARD;
    line.m_lineWeight = -3;
    AcDbEntity* made = nullptr;
    if (krsCreateEntityFromGeometry(made, line, KRS_STANDARD, nullptr, nullptr) != S_OK || !made) {
        acutPrintf(L"No line of code %d\n", kDashed);
        return;
    }
    std::unique_ptr<AcDbEntity> entity(made);
    acutPrintf(L"Line of code %d: linetype %s, colour 0x%08X, line weight %d\n", kDashed,
               linetypeName(entity->linetypeId()).c_str(),
               static_cast<unsigned>(KrColorFromAcCmColor(entity->color())),
               static_cast<int>(entity->lineWeight()));
}

// A text in the standard's text style, which the drawing does not have yet.
void standardText(AcDbDatabase* database) {
    krsText text;
    text.setText(L"Section A-A");
    text.setTextStyleName(L"GOST 2.304");
    text.height() = 3.5;
    krsGeomEntArray geometries;
    KrsEntityGeometry geometry;
    geometry.setText(text);
    geometries.Add(geometry);
    krsPrepareStylesForGeometry(database, geometries, nullptr, nullptr, nullptr);
    AcDbEntity* made = nullptr;
    if (krsCreateEntityFromGeometry(made, geometry, KRS_STANDARD, nullptr, nullptr) != S_OK || !made) {
        acutPrintf(L"No text\n");
        return;
    }
    std::unique_ptr<AcDbEntity> entity(made);
    std::wstring style = L"?";
    if (auto* single = AcDbText::cast(entity.get())) {
        AcDbTextStyleTableRecord* record = nullptr;
        if (acdbOpenObject(record, single->textStyle(), AcDb::kForRead) == Acad::eOk) {
            style = record->getName() ? record->getName() : L"";
            record->close();
        }
    }
    acutPrintf(L"Text \"%s\": text style %s\n", static_cast<const wchar_t*>(text.text()), style.c_str());
}

void documentScale(AcDbDatabase* database) {
    const KrsDocumentScaleInfo* info = krsGetDocumentScaleInfo(database, KRS_STANDARD);
    const wchar_t* kinds[] = {L"none", L"a named scale", L"a number"};
    const int kind = info->kind >= 0 && info->kind <= 2 ? info->kind : 0;
    acutPrintf(L"Document scale: %s, %g\n", kinds[kind], info->scale);
}

} // namespace

void installSampleServices() {
    gStylesInstallation.install(&gStyles);
    gDocumentsInstallation.install(&gDocuments);
}

void removeSampleServices() {
    gDocumentsInstallation.remove();
    gStylesInstallation.remove();
}

void geomStandardCommand() {
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (!database)
        return;
    listLinetypeCodes(database);
    standardLine();
    standardText(database);
    documentScale(database);
}
