// The drafting standard as the platform keeps it: the colours and line weights of its linetype codes
// (the platform's own parameters), and the documents' parameter sets the object manager makes. (The
// standard's linetypes and scales, operations of the controls library's style manager base, are
// tested through the gate's style manager, tests/gate/documents.)
#include "IKrDefParamManager.h"
#include "IKrObjects/IKrDocParams.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSVariant.h"
#include "RotnCtl.h"
#include "platform_fixture.h"

namespace {

using krs::test::platformJournalWith;
using krs::test::PlatformTest;

// The first test reads the platform's built-in parameters by number, with nothing registered by
// the test, and checks that they outlast a reset. The others work on a document parameter set
// created by the object manager: it answers the document's own values first, falls back to the
// registry, and gives layer settings by name. The last test registers another creator for the same
// interface id and checks that new objects come from it.
class DraftingStandard : public PlatformTest {};

TEST_F(DraftingStandard, ThePlatformKeepsTheStandardsColoursAndLineWeights) {
    const struct {
        int32_t code;
        uint32_t color;
        int32_t weight;
    } rows[] = {{1, 0x00FFFFFF, 50},
                {4, 0x0000FFFF, 25},
                {5, 0x000000FF, 25},
                {8, 0x00FF0000, 70},
                {9, 0x00808080, 25}};
    // A linetype code is a position counted from 1: code 5 takes index 4, so colour 1016 and
    // weight 1024. The ninth numbers, 1043 and 1044, lie outside the run, so a parameter number
    // cannot be computed from the code.
    const int32_t colourParams[] = {1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1043};
    const int32_t weightParams[] = {1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1044};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(static_cast<uint32_t>(KrGetIntParam(colourParams[row.code - 1], KRS_STANDARD)), row.color);
        EXPECT_EQ(KrGetIntParam(weightParams[row.code - 1], KRS_STANDARD), row.weight);
    }
    // They stay registered when the platform is reset, and a module's own registration of one fails.
    krplatform::reset();
    IKrDefParamManager* params = krplatform::parameterManager();
    ASSERT_NE(params->FindParam(1012), nullptr);
    // Registrations would show up in the journal, so an empty result means the reset did not add
    // these parameters again through AddParameter.
    EXPECT_TRUE(platformJournalWith({"AddParameter("}).entries().empty());
    // The group has to exist, or the next call would fail with E_INVALIDARG for the group and not
    // with E_FAIL for the number already taken.
    params->AddGroup(L"1", L"Standard", 0, -1, -1, 0);
    EXPECT_EQ(params->AddParameter(1012, L"1", L"", 5, KRSVariant(int32_t(1)), 1023, 0, -1, -1, 0), E_FAIL);
}

class DocumentParameters : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        IKrObject* object = nullptr;
        ASSERT_EQ(gpKrObjManager->CreateObject(&object, IID_IKrDocParams, nullptr), S_OK);
        // The smart pointer asks for the interface and takes its own reference, so the one from
        // CreateObject is released right after. It is null if the object lacks the interface,
        // hence the check.
        params = object;
        object->Release();
        ASSERT_TRUE(params);
        krplatform::clearJournal();
    }
    MComQIPtr<IKrDocParams> params;
};

TEST_F(DocumentParameters, OperationZeroAnswersTheDocumentsValuesThenTheRegistrys) {
    KRSVariant value;
    ASSERT_EQ(params->GetParam(1078, KRS_STANDARD, &value), S_OK);
    EXPECT_STREQ(value.getString(), L"1/100");
    ASSERT_EQ(params->GetParam(2009, KRS_STANDARD, &value), S_OK);
    EXPECT_EQ(value.type(), kKrsVtDouble);
    ASSERT_EQ(params->GetParam(6244, KRS_STANDARD, &value), S_OK);
    EXPECT_FALSE(value.getBool());
    ASSERT_EQ(params->GetParam(2336, KRS_STANDARD, &value), S_OK);
    EXPECT_FALSE(value.getBool());
    // A number the document does not keep is the platform's setting; one nobody knows is refused.
    ASSERT_EQ(params->GetParam(1016, KRS_STANDARD, &value), S_OK);
    EXPECT_EQ(value.getInt(), 0x000000FF);
    // An unknown number is an error here, not the S_FALSE that KrGetParam gives, but the variant
    // is emptied in the same way.
    EXPECT_EQ(params->GetParam(4711, KRS_STANDARD, &value), E_INVALIDARG);
    EXPECT_TRUE(value.isEmpty());
    EXPECT_EQ(params->GetParam(1078, KRS_STANDARD, nullptr), E_POINTER);

    // The set was created before these changes and still answers them, so it looks values up at
    // each call and keeps no copy from its creation.
    krplatform::setDocumentParamText(1078, L"1:50");
    krplatform::setDocumentParamFlag(2336, true);
    krplatform::setDocumentParamNumber(2009, 2.5);
    ASSERT_EQ(params->GetParam(1078, KRS_STANDARD, &value), S_OK);
    EXPECT_STREQ(value.getString(), L"1:50");
    ASSERT_EQ(params->GetParam(2336, KRS_STANDARD, &value), S_OK);
    EXPECT_TRUE(value.getBool());
    ASSERT_EQ(params->GetParam(2009, KRS_STANDARD, &value), S_OK);
    EXPECT_DOUBLE_EQ(value.getDouble(), 2.5);
    EXPECT_EQ(platformJournalWith({"DocParams."}).entries().front(),
              "DocParams.GetParam(1078, 0x8000) = 0x0, \"1/100\"");
}

TEST_F(DocumentParameters, OperationOneAnswersTheStandardsLayerSettings) {
    uint32_t color = 0;
    int32_t weight = 0;
    ASSERT_EQ(params->GetLayerSettings(L"axes", &color, &weight), S_OK);
    EXPECT_EQ(color, 0x000000FFu);
    EXPECT_EQ(weight, 18);
    // A marker value: an unknown layer must leave the caller's variables untouched.
    color = 7;
    EXPECT_EQ(params->GetLayerSettings(L"Walls", &color, &weight), E_FAIL);
    EXPECT_EQ(color, 7u);
    EXPECT_EQ(params->GetLayerSettings(nullptr, &color, &weight), E_POINTER);
    krplatform::setLayerSettings(L"Walls", 0x00123456, 35);
    // Layer names match in any case, so the entry stored as Walls is found as WALLS.
    ASSERT_EQ(params->GetLayerSettings(L"WALLS", &color, &weight), S_OK);
    EXPECT_EQ(color, 0x00123456u);
    EXPECT_EQ(weight, 35);
    EXPECT_EQ(platformJournalWith({"DocParams."}).entries().front(),
              "DocParams.GetLayerSettings(axes) = 0x0, 0xFF, 18");
}

// Hands out an object with one reference, which the caller releases. Both operations fail on
// purpose, so an answer from this class cannot be mistaken for the platform's.
HRESULT createModulesParams(IKrObject** object) {
    class ModulesParams : public IKrDocParams {
        HRESULT GetParam(int32_t, int32_t, KRSVariant*) override { return E_FAIL; }
        HRESULT GetLayerSettings(const wchar_t*, uint32_t*, int32_t*) override { return E_FAIL; }
    };
    *object = new ModulesParams;
    return S_OK;
}

TEST_F(DocumentParameters, AModulesOwnClassTakesThePlatformsPlace) {
    // Unlike a parameter number, an interface id the platform already serves can be registered
    // again, and the new creator takes over.
    ASSERT_EQ(gpKrObjManager->RegisterClass(IID_IKrDocParams, createModulesParams, L"Params", -1, 0, 0),
              S_OK);
    IKrObject* object = nullptr;
    ASSERT_EQ(gpKrObjManager->CreateObject(&object, IID_IKrDocParams, nullptr), S_OK);
    MComQIPtr<IKrDocParams> own(object);
    object->Release();
    KRSVariant value;
    // The platform's own set answers 1078 with S_OK, so E_FAIL proves that the module's object was
    // created.
    EXPECT_EQ(own->GetParam(1078, KRS_STANDARD, &value), E_FAIL);
}

} // namespace
