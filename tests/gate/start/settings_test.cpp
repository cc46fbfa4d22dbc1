// The gate's settings against the platform core's parameter registry: the groups and parameters as
// registered for each product variant, the validation of "Ignored layers", and what the parameters
// sink does with loaded and changed parameters.
#include "start/CParamsManager.h"
#include "start/KrsGateParameters.h"
#include "start/KrsGateSettings.h"
#include "kernel/KrsGateSwitches.h"

#include "IKrDefParamManager.h"
#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrStyleManager.h"
#include "KrTypGlobals.h"
#include "common/host_fixture.h"
#include "db_all.h"
#include "documents/CKrDocumentManager.h"
#include "documents/KrsDocumentsServices.h"
#include "krplatform_control.h"
#include "rotnctl_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace krs::test {
namespace {

// Checks the gate's settings through the platform core's parameter registry, from registration to
// their effect on module variables and drawings. krsRegisterGateSettings() adds the groups and
// parameters and connects the parameters sink, so it has to run before a test sets a value.
// SetParam() then passes through the sink, which may refuse the value or carry it on to a variable
// or to the drawing of the document named in the call. What was registered is read from the
// platform's journal and from the registry's records. The aliases of the fixture merely give the
// tests separate suite names.
class GateSettingsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        krplatform::reset();
    }
    void TearDown() override {
        // The documents a test gave the manager go before the host closes their drawings, so the
        // next test of the process finds none of them.
        gKrDocumentManager.releaseAll();
        // The sink is disconnected while the platform it was connected to is still set up. A test
        // may already have done so itself, so the answer is not checked here.
        krsUnadviseGateSettings();
        krplatform::reset();
        HostTest::TearDown();
    }
    static IKrDefParamManager* registry() { return krplatform::parameterManager(); }
    // The numbers of the registered parameters, in the order of registration.
    static std::vector<int> registeredIds() {
        std::vector<int> ids;
        // "AddParameter(" has 13 characters, so the text from position 13 begins with the number,
        // and stoi stops at the first character that is not a digit.
        for (const std::string& entry : krplatform::journal())
            if (entry.rfind("AddParameter(", 0) == 0)
                ids.push_back(std::stoi(entry.substr(13)));
        return ids;
    }
    static std::vector<std::string> registeredGroups() {
        // The entries are kept whole, so a comparison covers numbers, captions and result codes as
        // well. Groups and subgroups share one list to keep their order among each other.
        std::vector<std::string> groups;
        for (const std::string& entry : krplatform::journal())
            if (entry.rfind("AddGroup(", 0) == 0 || entry.rfind("AddSubGroup(", 0) == 0)
                groups.push_back(entry);
        return groups;
    }
    // A parameter of the platform's own, as the platform registers it.
    static void registerPlatformParameter(int32_t id, const KRSVariant& value) {
        // A test may register several parameters and then adds the same group again; the answer is
        // therefore not checked.
        registry()->AddGroup(L"platform", L"Platform", 0, 0, -1, 0);
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_EQ(registry()->AddParameter(id, L"platform", L"", 4, value, 1023, 0, -1, -1, 0), S_OK);
    }
};

using GateParameters = GateSettingsTest;

TEST_F(GateParameters, EachVariantRegistersItsGroupsAndParameters) {
    // In the order of registration, which is not the numeric one: 1039 is followed by 1035.
    const std::vector<int> always = {1037, 1038, 1039, 1035, 1036, 1053, 1029,
                                     1030, 1031, 1032, 1034, 1042, 1045};
    struct Row {
        bool standard;
        int32_t productMode;
        // The expected default of parameter 1038, which depends on the product mode: on for mode
        // 0, off for mode 8.
        bool nearestOnInsert;
    };
    for (const Row& row :
         {Row{true, 0, true}, Row{false, 0, true}, Row{true, 8, false}, Row{false, 2, true}}) {
        SCOPED_TRACE(std::string(row.standard ? "std" : "no std") + ", mode " +
                     std::to_string(row.productMode));
        // Empties the journal and the registry for the next variant, so the component, the product
        // mode and the product name have to be set after it.
        krplatform::reset();
        krplatform::setComponent(L"std", row.standard);
        krplatform::setProductId(row.productMode);
        // The product name becomes part of captions, as in "Draftora objects" for parameter 1029
        // below.
        krplatform::setProductString(0, L"Draftora");
        krsRegisterGateSettings();
        EXPECT_EQ(krplatform::sinkCount(), 1u);

        std::vector<int> ids = always;
        std::vector<std::string> groups = {"AddGroup(1004, Edit, 5, -1, -1) = 0x0",
                                           "AddSubGroup(1004, 1005, By double-click, 55, -1) = 0x0"};
        if (row.standard) {
            // The standard parameters are registered ahead of the common ones, so they go to the
            // front of the list; their group does the same.
            ids.insert(ids.begin(), {5, 6, 7});
            groups.insert(groups.begin(), "AddGroup(1, Standard, 19, 7, -1) = 0x0");
        }
        EXPECT_EQ(registeredIds(), ids);
        EXPECT_EQ(registeredGroups(), groups);

        // Compares the registry with the gate's own table, so a parameter added to the table is
        // covered here without further work. The list of numbers above still has to be extended by
        // hand.
        for (const KrsGateParameter& expected : gKrsGateParameters) {
            const KrParamRecord* param = registry()->FindParam(expected.id);
            // Without the standard component such a parameter must be missing altogether, not
            // merely hidden.
            if (expected.needsStandard && !row.standard) {
                EXPECT_EQ(param, nullptr) << expected.id;
                continue;
            }
            ASSERT_NE(param, nullptr) << expected.id;
            EXPECT_STREQ(param->m_strGroup, expected.group) << expected.id;
            EXPECT_EQ(param->m_nKind, expected.kind) << expected.id;
            EXPECT_EQ(param->m_nMask, 1023) << expected.id;
            EXPECT_EQ(param->m_nFlags, expected.flags) << expected.id;
            EXPECT_EQ(param->m_nReserved1, -1);
            EXPECT_EQ(param->m_nReserved2, -1);
        }
        // Captions and defaults are checked with the standard component only, because the table
        // below contains 5, 6 and 7. Of the rows, the first and the third therefore use
        // nearestOnInsert.
        if (!row.standard)
            continue;
        struct Default {
            int32_t id;
            const wchar_t* caption;
            KRSVariant value;
        };
        const Default defaults[] = {
            {5, L"Color of cursor, plane ...", KRSVariant(int32_t{0xFF0000})},
            {6, L"Show invisible lines", KRSVariant(false)},
            {7, L"Color of invisible lines", KRSVariant(int32_t{0xC0C0C0})},
            {1037, L"Show rectangle around objects", KRSVariant(true)},
            {1038, L"To turn the object snap \"Nearest\" on automatically during an insert of objects",
             KRSVariant(row.nearestOnInsert)},
            {1039, L"To show the toolbar \"Direction\" automatically", KRSVariant(false)},
            {1029, L"Draftora objects", KRSVariant(true)},
            {1032, L"Multi-texts", KRSVariant(false)},
            {1042, L"Unplotted layer", KRSVariant(L"VQ_UNPLOTTED")},
            {1045, L"Show Draftora toolbar for viewports", KRSVariant(true)},
        };
        for (const Default& d : defaults) {
            const KrParamRecord* param = registry()->FindParam(d.id);
            ASSERT_NE(param, nullptr) << d.id;
            EXPECT_STREQ(param->m_strCaption, d.caption) << d.id;
            EXPECT_TRUE(param->m_vDefault == d.value) << d.id;
        }
        // The default here is an array of strings and not a single value, so it is checked by type
        // and size. The type is asserted first because getStringArray() is used right after it.
        const KrParamRecord* ignored = registry()->FindParam(KRS_PARAM_IGNORED_LAYERS);
        ASSERT_EQ(ignored->m_vDefault.type(), kKrsVtStringArray);
        EXPECT_EQ(ignored->m_vDefault.getStringArray()->GetSize(), 0);
    }
    // Each pass reset the platform, so one sink is left to disconnect, that of the last row.
    EXPECT_EQ(krsUnadviseGateSettings(), S_OK);
    EXPECT_EQ(krplatform::sinkCount(), 0u);
}

using IgnoredLayers = GateSettingsTest;

TEST_F(IgnoredLayers, OnlyNamesALayerMayCarryAreKept) {
    // The product name is the caption of the message box checked below.
    krplatform::setProductString(0, L"Draftora");
    krsRegisterGateSettings();
    struct Row {
        const char* name;
        KRSVariant value;
        HRESULT expected;
        bool messageShown;
    };
    // A text with a forbidden character, or an empty one, is refused with a message to the user. A
    // value that is no text at all is refused silently and with a different code.
    const Row rows[] = {
        {"letters, digits and blanks", KRSVariant(L"Layer 1"), S_OK, false},
        {"Cyrillic", KRSVariant(L"Слой_2"), S_OK, false},
        {"empty", KRSVariant(L""), E_FAIL, true},
        {"asterisk", KRSVariant(L"a*b"), E_FAIL, true},
        {"bar", KRSVariant(L"x|y"), E_FAIL, true},
        {"backquote", KRSVariant(L"x`y"), E_FAIL, true},
        {"not a text", KRSVariant(int32_t{3}), E_INVALIDARG, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A copy, taken before the call, while after below is a reference to the stored value. A
        // refused entry must leave the stored value as it was.
        const KRSVariant before = registry()->FindParam(KRS_PARAM_IGNORED_LAYERS)->m_vValue;
        KrsWinClearMessageBoxes();
        EXPECT_EQ(registry()->SetParam(KRS_PARAM_IGNORED_LAYERS, KRS_STANDARD, row.value, nullptr),
                  row.expected);
        const KRSVariant& after = registry()->FindParam(KRS_PARAM_IGNORED_LAYERS)->m_vValue;
        EXPECT_TRUE(after == (row.expected == S_OK ? row.value : before));
        const auto boxes = KrsWinMessageBoxes();
        // An ASSERT, since boxes[0] is read next. The boxes were cleared for this row, so the
        // number is this row's own.
        ASSERT_EQ(boxes.size(), row.messageShown ? 1u : 0u);
        if (!row.messageShown)
            continue;
        EXPECT_EQ(boxes[0].caption, L"Draftora");
        EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONERROR);
        // The entry is an argument of the gate's message (string 32968), never its format.
        const std::wstring entry = L"\"" + std::wstring(row.value.getString()) + L"\"";
        // Only the beginning of the text is compared. For the empty entry the quoted part is just
        // the two quotation marks.
        EXPECT_EQ(boxes[0].text.rfind(L"Invalid characters in layer name " + entry, 0), 0u)
            << KrsWinToUtf8(boxes[0].text);
    }
    KrsWinClearMessageBoxes();

    // Other parameters are not the sink's to refuse.
    int result = 0;
    // The same text that was refused for the ignored layers. S_FALSE, unlike S_OK, says that the
    // sink has no opinion on parameter 1042.
    KRSVariant anything(L"a*b");
    EXPECT_EQ(
        gParamsManager.onValidateParam(nullptr, registry()->FindParam(1042), nullptr, &result, anything),
        S_FALSE);
}

using ParametersSink = GateSettingsTest;

TEST_F(ParametersSink, LoadedSettingsSetTheModuleVariablesAndThePaperLinetypeScaling) {
    krsRegisterGateSettings();
    // The cursor colour and the paper linetype scaling are the platform's parameters, so
    // krsRegisterGateSettings() does not add them and the test has to.
    registerPlatformParameter(KRS_PARAM_CURSOR_COLOR, KRSVariant(int32_t{0x123456}));
    registerPlatformParameter(KRS_PARAM_PAPER_LINETYPE_SCALING, KRSVariant(true));
    registry()->SetParam(KRS_PARAM_SHOW_INVISIBLE_LINES, KRS_STANDARD, KRSVariant(true), nullptr);
    registry()->SetParam(KRS_PARAM_INVISIBLE_LINES_COLOR, KRS_STANDARD, KRSVariant(int32_t{0x00FF00}),
                         nullptr);
    // The calls of SetParam above may already have reached these variables. Setting them back
    // makes sure that the values checked below come from the notification.
    gbKrsShowInvisibleLines = false;
    gKrsInvisibleLinesColor = 0;

    AcApDocument* document = cadhost::newDocument();
    AcDbDatabase* db = document->database();
    ASSERT_EQ(db->setPsltscale(true), Acad::eOk);
    struct Row {
        const char* name;
        uint32_t flags;
        bool psltscaleAfter;
    };
    // The order of the rows matters, because PSLTSCALE is switched on once, before the loop. The
    // first row must leave it on so that the second can show it being switched off.
    for (const Row& row :
         {Row{"host features off", KRS_CONTEXT_NO_HOST_FEATURES, true}, Row{"normal", 0, false}}) {
        SCOPED_TRACE(row.name);
        krplatform::setFlags(row.flags);
        // Code 4 tells the sinks that the settings are loaded. It names no document, so the effect
        // on the drawing has to come through the host's open document.
        for (HRESULT answer : krplatform::notifySinks(4, nullptr, 0))
            EXPECT_EQ(answer, S_OK);
        EXPECT_TRUE(gbKrsShowInvisibleLines);
        EXPECT_EQ(gKrsInvisibleLinesColor, 0x00FF00u);
        EXPECT_EQ(gKrsCursorColor, 0x123456u);
        // The inverse is the complement within 24 bits: 0xFFFFFF - 0x123456 = 0xEDCBA9, with the
        // top byte left at 0.
        EXPECT_EQ(gKrsCursorColorInverse, 0xEDCBA9u);
        EXPECT_EQ(db->psltscale(), row.psltscaleAfter);
    }
}

TEST_F(ParametersSink, ChangedParametersReachTheModuleVariables) {
    krsRegisterGateSettings();
    registerPlatformParameter(KRS_PARAM_CURSOR_COLOR, KRSVariant(int32_t{0}));
    EXPECT_EQ(registry()->SetParam(KRS_PARAM_CURSOR_COLOR, KRS_STANDARD, KRSVariant(int32_t{0xFF}), nullptr),
              S_OK);
    EXPECT_EQ(gKrsCursorColor, 0xFFu);
    // 0xFFFFFF - 0x0000FF = 0xFFFF00: the inverse is worked out anew with each change of the
    // colour.
    EXPECT_EQ(gKrsCursorColorInverse, 0xFFFF00u);
    EXPECT_EQ(registry()->SetParam(KRS_PARAM_SHOW_INVISIBLE_LINES, KRS_STANDARD, KRSVariant(true), nullptr),
              S_OK);
    EXPECT_TRUE(gbKrsShowInvisibleLines);
    // Switched back as well, so that a sink which could only turn the variable on would fail.
    EXPECT_EQ(registry()->SetParam(KRS_PARAM_SHOW_INVISIBLE_LINES, KRS_STANDARD, KRSVariant(false), nullptr),
              S_OK);
    EXPECT_FALSE(gbKrsShowInvisibleLines);
    EXPECT_EQ(
        registry()->SetParam(KRS_PARAM_INVISIBLE_LINES_COLOR, KRS_STANDARD, KRSVariant(int32_t{7}), nullptr),
        S_OK);
    EXPECT_EQ(gKrsInvisibleLinesColor, 7u);
}

// A change told with a document reaches its drawing: PSLTSCALE off (1040) and, under the OSKA scaling
// rule, CELTSCALE from the current scale and the linetype scale (1041); not while the context switches
// the host-facing features off.
TEST_F(ParametersSink, ChangesForADocumentReachItsDrawing) {
    krsRegisterGateSettings();
    registerPlatformParameter(KRS_PARAM_PAPER_LINETYPE_SCALING, KRSVariant(false));
    registerPlatformParameter(KRS_PARAM_OSKA_LINETYPE_SCALE, KRSVariant(false));
    AcApDocument* host = cadhost::newDocument();
    AcDbDatabase* db = host->database();
    // The platform's document for this drawing. Passed as the last argument of SetParam, it tells
    // the sink which drawing a change is meant for.
    MComQIPtr<IKrDocument, IID_IKrDocument> document = gKrDocumentManager.getDocumentByDatabase(db, true);
    ASSERT_TRUE(document);
    ASSERT_EQ(gpKrStyleManager->SetCurrentScale(100.0, true), S_OK);
    ASSERT_EQ(db->setLtscale(2.0), Acad::eOk);
    // Without this rule the linetype scale parameter would not touch CELTSCALE.
    rotnctl::setOskaLikeScale(true);
    struct Row {
        const char* name;
        uint32_t flags;
        bool changed;
    };
    for (const Row& row :
         {Row{"host features off", KRS_CONTEXT_NO_HOST_FEATURES, false}, Row{"normal", 0, true}}) {
        SCOPED_TRACE(row.name);
        krplatform::setFlags(row.flags);
        // Both variables are put back for each row, so the second row cannot pass on what the
        // first one left. That row also sets the parameters to the value true they were already
        // given, and its effect is expected all the same.
        ASSERT_EQ(db->setPsltscale(true), Acad::eOk);
        ASSERT_EQ(db->setCeltscale(1.0), Acad::eOk);
        EXPECT_EQ(
            registry()->SetParam(KRS_PARAM_PAPER_LINETYPE_SCALING, KRS_STANDARD, KRSVariant(true), document),
            S_OK);
        EXPECT_EQ(
            registry()->SetParam(KRS_PARAM_OSKA_LINETYPE_SCALE, KRS_STANDARD, KRSVariant(true), document),
            S_OK);
        EXPECT_EQ(db->psltscale(), !row.changed);
        // The current scale of 100 divided by the LTSCALE of 2 gives 50; with the host features
        // off, the 1.0 set above stays.
        EXPECT_DOUBLE_EQ(db->celtscale(), row.changed ? 50.0 : 1.0);
    }
    // The fixture does not reset this control, so the test switches the scaling rule off again for
    // those that follow.
    rotnctl::reset();
}

// A change of the dimension settings (2335) for a document brings its drawing's dimension style up to
// them with the flag 2336 of the document's own parameters, read through the documents' services as
// the running gate installs them.
TEST_F(ParametersSink, TheDimensionSettingsReadTheDocumentsFlag) {
    // The fixture does not install the services, so this test does it itself, before the change
    // that needs them.
    krsInstallDocumentServices();
    krsRegisterGateSettings();
    registerPlatformParameter(KRS_PARAM_DIMENSION_SETTINGS, KRSVariant(int32_t(0)));
    AcDbDatabase* db = cadhost::newDocument()->database();
    MComQIPtr<IKrDocument, IID_IKrDocument> document = gKrDocumentManager.getDocumentByDatabase(db, true);
    ASSERT_TRUE(document);
    // Cleared here so that a read of 2336 found below was caused by the change and not by creating
    // the document.
    krplatform::clearJournal();
    EXPECT_EQ(
        registry()->SetParam(KRS_PARAM_DIMENSION_SETTINGS, KRS_STANDARD, KRSVariant(int32_t(3)), document),
        S_OK);
    const std::vector<std::string> journal = krplatform::journal();
    // The entry is searched for anywhere in the journal, since the update may make other calls
    // around it. It has to match in full, including the value false that was read.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "DocParams.GetParam(2336, 0x8000) = 0x0, false"),
              journal.end());
    // The documents are released while their services are still installed; TearDown then finds
    // none left.
    gKrDocumentManager.releaseAll();
    krsRemoveDocumentServices();
}

TEST_F(ParametersSink, TheChoicesOfIgnoredLayersComeFromTheStyleManager) {
    krsRegisterGateSettings();
    ASSERT_NE(cadhost::newDocument(), nullptr);
    ASSERT_NE(gpKrStyleManager, nullptr);
    // A copy of the record, so that the result the sink writes into it does not reach the
    // registry.
    KrParamRecord param = *registry()->FindParam(KRS_PARAM_IGNORED_LAYERS);
    KrsArray<KrsStringW> names;
    // Calls the sink as the platform would for code 23: the record travels as the object pointer
    // and the list to fill as the integer parameter. The record is no real IKrObject, so the sink
    // must cast both back and may not call through the pointer.
    EXPECT_EQ(
        gParamsManager.onNotify(23, reinterpret_cast<IKrObject*>(&param), reinterpret_cast<intptr_t>(&names)),
        S_OK);
    EXPECT_EQ(param.m_hrResult, S_OK);
    // A new drawing has the single layer "0", so exactly one choice is expected.
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_STREQ(names[0], L"0");
    // Other parameters have no choices from the gate.
    KrParamRecord other = *registry()->FindParam(KRS_PARAM_UNPLOTTED_LAYER);
    KrsArray<KrsStringW> none;
    // The answer is S_OK here too, so the empty list is the only sign that the gate offers nothing
    // for this parameter.
    EXPECT_EQ(
        gParamsManager.onNotify(23, reinterpret_cast<IKrObject*>(&other), reinterpret_cast<intptr_t>(&none)),
        S_OK);
    EXPECT_EQ(none.GetSize(), 0);
}

} // namespace
} // namespace krs::test
