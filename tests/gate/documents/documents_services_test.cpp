// The services the documents subsystem installs for the code below it, as the running gate installs
// them at KRSInit: the style services over the platform's style manager (the standard's linetypes,
// colours, line weights, text styles and scales) and the document services over the documents
// manager (a drawing's parameter set, the active view), and what the geometry code makes of them.
#include "documents/KrsDocumentsServices.h"
#include "database/db_fixture.h"
#include "documents_fixture.h"
#include "geometry/KrsDocumentScale.h"
#include "geometry/KrsLinetypes.h"
#include "geometry/KrsSymbolLookups.h"
#include "kernel/KrsColors.h"
#include "kernel/KrsDocumentServices.h"
#include "kernel/KrsStyleServices.h"

#include "db_all.h"
#include "views.h"
#include "rotnctl_control.h"

namespace krs::test {
namespace {

class DocumentsServicesTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        rotnctl::reset();
        cadhost::newDocument();
        database = acdbHostApplicationServices()->workingDatabase();
        krsInstallDocumentServices();
        krsInstallStyleServices();
    }
    void TearDown() override {
        krsRemoveStyleServices();
        krsRemoveDocumentServices();
        rotnctl::reset();
        DocumentsTest::TearDown();
    }

    AcDbObjectId addLinetype(const wchar_t* name) {
        AcAxDocLock lock(database);
        return addTableRecord<AcDbLinetypeTable, AcDbLinetypeTableRecord>(database, name);
    }

    AcDbDatabase* database = nullptr;
};

using DocumentsServices = DocumentsServicesTest;

TEST_F(DocumentsServices, InstalledOverWhatWasThereAndRemovedAgain) {
    KrsStyleServices* styles = krsStyleServices();
    KrsDocumentServices* documents = krsDocumentServices();
    ASSERT_NE(styles, nullptr);
    ASSERT_NE(documents, nullptr);
    // Installing twice keeps the one installation; another object on top stays until its owner goes.
    krsInstallStyleServices();
    EXPECT_EQ(krsStyleServices(), styles);
    KrsStyleServices* below = krsSetStyleServices(nullptr);
    EXPECT_EQ(below, styles);
    krsRemoveStyleServices();
    EXPECT_EQ(krsStyleServices(), nullptr);
    krsInstallStyleServices();
    krsRemoveStyleServices();
    krsRemoveDocumentServices();
    EXPECT_EQ(krsStyleServices(), nullptr);
    EXPECT_EQ(krsDocumentServices(), nullptr);
}

// The standard's linetypes are codes both ways; a linetype the standard does not know gets a dynamic
// code. The standard's colour and weight of a code are the platform's parameters.
TEST_F(DocumentsServices, TheStandardsLinetypesColoursAndWeights) {
    const AcDbObjectId dashed = addLinetype(L"DASHED");
    const AcDbObjectId own = addLinetype(L"OWN_DASHES");
    EXPECT_EQ(krsGetLinetypeCode(dashed), 4);
    EXPECT_GT(krsGetLinetypeCode(own), 1000);
    AcDbObjectId id;
    EXPECT_EQ(krsGetLinetypeId(id, 4, database), dashed);
    // A standard code the drawing has no linetype for is the null id.
    EXPECT_TRUE(krsGetLinetypeId(id, 5, database).isNull());
    KrsStyleServices* styles = krsStyleServices();
    EXPECT_EQ(styles->standardColor(4, KRS_STANDARD), 0x0000FFFFu);
    EXPECT_EQ(styles->standardLineWeight(8, KRS_STANDARD), 70);
    EXPECT_EQ(styles->standardColor(10, KRS_STANDARD), 0u);
    double factor = 0;
    EXPECT_TRUE(styles->scaleByName(L"1:50", factor, true));
    EXPECT_DOUBLE_EQ(factor, 50.0);
    EXPECT_EQ(styles->currentDimStyle(true), KrsStringW(L"Standard"));
    // A text style the geometry needs is made in the working drawing as the standard's.
    EXPECT_EQ(styles->createTextStyle(L"GOST 2.304"), S_OK);
    AcDbObjectId style;
    EXPECT_EQ(krsGetTextStyleId(style, L"GOST 2.304", database), Acad::eOk);
    EXPECT_FALSE(style.isNull());
}

// A drawing's parameters come from its platform document, made on demand; the document scale record
// and the layers of the standard read them.
TEST_F(DocumentsServices, TheDocumentsParametersScaleAndLayerSettings) {
    KrsDocumentParams* params = krsDocumentServices()->documentParams(database);
    ASSERT_NE(params, nullptr);
    KrsStringW scale;
    ASSERT_EQ(params->getString(1078, KRS_STANDARD, scale), S_OK);
    EXPECT_STREQ(scale, L"1/100");
    bool flag = true;
    EXPECT_EQ(params->getBool(2336, KRS_STANDARD, flag), S_OK);
    EXPECT_FALSE(flag);
    // A value of another type than asked is refused; a number nobody knows fails.
    double number = 0;
    EXPECT_EQ(params->getDouble(1078, KRS_STANDARD, number), E_INVALIDARG);
    EXPECT_TRUE(FAILED(params->getString(4711, KRS_STANDARD, scale)));

    const KrsDocumentScaleInfo* info = krsGetDocumentScaleInfo(database, KRS_STANDARD);
    EXPECT_EQ(info->kind, kKrsScaleNamed);
    EXPECT_DOUBLE_EQ(info->scale, 0.01);

    AcDbObjectId layerId;
    ASSERT_EQ(KrCreateLayer(L"Axes", &layerId, database), S_OK);
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, layerId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(KrColorFromAcCmColor(layer->color()), 0x000000FFu);
    EXPECT_EQ(layer->lineWeight(), AcDb::kLnWt018);
    layer->close();
    // A database without a document, and none at all, have no parameters.
    EXPECT_EQ(krsDocumentServices()->documentParams(nullptr), nullptr);
}

TEST_F(DocumentsServices, TheActiveDocumentsViewGivesItsWorldToWindowMatrix) {
    KrGeMatrix3d matrix;
    ASSERT_EQ(krsDocumentServices()->activeViewMatrix(matrix), KrsDocumentServices::kViewMatrixOk);
    // The world point under the window's top left pixel maps to the pixel (0, 0).
    ads_point corner = {};
    ASSERT_TRUE(acedCoordFromPixelToWorld(0, POINT{0, 0}, corner));
    KrGePoint3d point(corner[0], corner[1], 0);
    point.transformBy(matrix);
    EXPECT_NEAR(point.x, 0.0, 1e-9);
    EXPECT_NEAR(point.y, 0.0, 1e-9);
}

} // namespace
} // namespace krs::test
