// The parameter registry with the controls library's reads by number, the format manager, and the
// controls library's strings and application information.
#include "IKrObjects/IKrContext.h"
#include "IKrDefParamManager.h"
#include "IKrObjects/IKrFormatManager.h"
#include "IKrObjects/IKrObjManager.h"
#include "SelectArrowDlg.h"
#include "KRSTypes/KrsEventSinks.h"
#include "KRSTypes/KrsResources.h"
#include "RotnCtl.h"
#include "platform_fixture.h"
#include "rotnctl_control.h"
#include "support/plain_db_objects.h"

#include <optional>

namespace {

using krs::test::PlatformTest;

// These tests register a small set of parameters and read them back through two routes: the
// registry itself and the controls library's functions that take a parameter number. SetUp resets
// the platform and the controls library, registers groups before the parameters that name them,
// and clears the journal last, so that journal checks see only the test's own calls. The format
// manager, arrowhead chooser and string tests share the fixture for its resets. Both libraries
// keep state between calls, so TearDown resets them again.
class PlatformParameters : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        rotnctl::reset();
        // Groups come first because a parameter or subgroup that names an unknown group is refused
        // with E_INVALIDARG.
        params->AddGroup(L"1004", L"Edit", 5, -1, -1, 0);
        params->AddSubGroup(L"1004", L"1005", L"By double-click", 55, -1, 0);
        params->AddParameter(1035, L"1004", L"Scale dimensions", 4, KRSVariant(true), 1023, 0, -1, -1, 0);
        params->AddParameter(7, L"1004", L"Color of invisible lines", 5, KRSVariant(int32_t(0xC0C0C0)), 1023,
                             0, -1, -1, 0);
        params->AddParameter(1032, L"1005", L"Multi-texts", 4, KRSVariant(false), 1023, 0, -1, -1, 0);
        // In the record, the 7 comes back as m_nKind, 1023 as m_nMask and the 1 after it as
        // m_nFlags.
        params->AddParameter(1042, L"1004", L"Unplotted layer", 7, KRSVariant(L"VQ_UNPLOTTED"), 1023, 1, -1,
                             -1, 0);
        // The registered value is an empty string array, yet the sink test stores a plain text
        // under 1034, so a parameter's first value does not fix the type of later ones.
        KRSVariant layers;
        layers.setStringArray(KrsArray<KrsStringW>());
        params->AddParameter(1034, L"1004", L"Ignored layers", 32, layers, 1023, 1, -1, -1, 0);
        krplatform::clearJournal();
    }
    void TearDown() override {
        rotnctl::reset();
        PlatformTest::TearDown();
    }
    // This is fetched when the fixture is constructed, before SetUp runs, so the manager has to
    // stay at the same address across krplatform::reset.
    IKrDefParamManager* params = krplatform::parameterManager();
};

// Validates "Ignored layers" entries as a module does: texts only, no asterisk.
class LayerNameSink final : public IKrEventsSink {
public:
    // S_FALSE leaves the decision to others, and a change so answered goes through. For its own
    // parameter the sink presets a failure in *result and replaces it only after every check has
    // passed.
    HRESULT onValidateParam(void*, const KrParamRecord* param, HWND, int* result,
                            const KRSVariant& value) override {
        if (param->m_nId != 1034)
            return S_FALSE;
        *result = E_FAIL;
        // The type is checked before the text is touched. A non-text returns E_INVALIDARG while
        // *result stays E_FAIL, and SetParam passes on the returned code.
        if (value.type() != kKrsVtString)
            return E_INVALIDARG;
        if (!*value.getString() || wcschr(value.getString(), L'*'))
            return E_FAIL;
        *result = S_OK;
        return S_OK;
    }
    // Records each change it is told of, whichever parameter it concerns, so the list also shows
    // which attempts were not announced.
    HRESULT onParamChanged(IKrDocument*, const KrParamRecord* param, const KRSVariant&) override {
        changed.push_back(param->m_nId);
        return S_OK;
    }
    std::vector<int32_t> changed;
};

TEST_F(PlatformParameters, RegistrationNeedsKnownGroupsAndNewNumbers) {
    EXPECT_EQ(params->AddGroup(L"1004", L"Again", 5, -1, -1, 0), E_FAIL);
    EXPECT_EQ(params->AddSubGroup(L"none", L"9", L"Orphan", 55, -1, 0), E_INVALIDARG);
    // A number already in use gives E_FAIL, while an unknown group on the next call gives
    // E_INVALIDARG. The refused number 5 must leave no record behind.
    EXPECT_EQ(params->AddParameter(1035, L"1004", L"Twice", 4, KRSVariant(true), 1023, 0, -1, -1, 0), E_FAIL);
    EXPECT_EQ(params->AddParameter(5, L"1", L"No group", 5, KRSVariant(int32_t(1)), 1023, 0, -1, -1, 0),
              E_INVALIDARG);
    const KrParamRecord* record = params->FindParam(1042);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->m_strGroup, L"1004");
    EXPECT_EQ(record->m_nKind, 7);
    EXPECT_EQ(record->m_nFlags, 1u);
    EXPECT_EQ(record->m_nMask, 1023);
    EXPECT_EQ(params->FindParam(5), nullptr);
}

TEST_F(PlatformParameters, TheControlsLibraryReadsParametersByNumber) {
    EXPECT_TRUE(KrGetBoolParam(1035, KRS_STANDARD));
    EXPECT_FALSE(KrGetBoolParam(1032));
    EXPECT_FALSE(KrGetBoolParam(9999)); // not registered: false
    EXPECT_EQ(KrGetIntParam(7, KRS_STANDARD), 0xC0C0C0);
    // A boolean reads as an integer, true giving 1, but it is not turned into text below.
    EXPECT_EQ(KrGetIntParam(1035), 1);
    EXPECT_EQ(KrGetIntParam(1042), 0); // a text is no integer
    KRSVariant value;
    EXPECT_EQ(KrGetParam(1042, value), S_OK);
    EXPECT_STREQ(value.getString(), L"VQ_UNPLOTTED");
    // An unknown number also empties the variant, which still held the layer name from the read
    // before.
    EXPECT_EQ(KrGetParam(4242, value), S_FALSE);
    EXPECT_TRUE(value.isEmpty());
    EXPECT_EQ(KrGetStringParam(1042), L"VQ_UNPLOTTED");
    EXPECT_EQ(KrGetStringParam(1035), L""); // a boolean is no text
    EXPECT_EQ(KrGetStringParam(4242), L""); // not registered
    // KRS_STANDARD is 0x8000. The second entry comes from a call without that argument, so leaving
    // it out means the same; 0x1 is S_FALSE for the unregistered number.
    EXPECT_JOURNAL_IN_ORDER(platformJournal(),
                            {"GetParam(1035, 0x8000) = 0x0, true", "GetParam(9999, 0x8000) = 0x1"});
}

TEST_F(PlatformParameters, TheUnplottedLayerIsTheParameterOrTheDefaultName) {
    EXPECT_STREQ(KrGetUnplottedLayerName(), L"VQ_UNPLOTTED");
    params->SetParam(1042, KRS_STANDARD, KRSVariant(L"NoPlot"), nullptr);
    EXPECT_STREQ(KrGetUnplottedLayerName(), L"NoPlot");
    // An empty text counts as no name: the default comes back, not an empty layer name.
    params->SetParam(1042, KRS_STANDARD, KRSVariant(L""), nullptr);
    EXPECT_STREQ(KrGetUnplottedLayerName(), L"VQ_UNPLOTTED");
}

TEST_F(PlatformParameters, ChangesAreValidatedByTheSinksAndToldToThem) {
    LayerNameSink sink;
    // The context keeps a pointer to this local object, so Unadvise at the end has to run before
    // the sink goes out of scope. The checks between are EXPECTs, which do not leave the test
    // early.
    krplatform::context()->Advise(&sink, 0, 0);
    const struct {
        const char* name;
        KRSVariant value;
        HRESULT expected;
    } rows[] = {
        {"letters and blanks", KRSVariant(L"Hidden 2"), S_OK},
        {"an asterisk", KRSVariant(L"Hid*"), E_FAIL},
        {"empty", KRSVariant(L""), E_FAIL},
        {"not a text", KRSVariant(int32_t(3)), E_INVALIDARG},
    };
    // The accepted row comes first, so that the refusals after it have a value they could wrongly
    // overwrite.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(params->SetParam(1034, KRS_STANDARD, row.value, nullptr), row.expected);
    }
    KRSVariant value;
    params->GetParam(1034, KRS_STANDARD, &value);
    EXPECT_STREQ(value.getString(), L"Hidden 2"); // refused values kept the accepted one
    EXPECT_EQ(params->SetParam(1035, KRS_STANDARD, KRSVariant(false), nullptr), S_OK); // not the sink's
    EXPECT_FALSE(KrGetBoolParam(1035));
    // Four attempts on 1034 give one entry, because only the accepted value is announced. 1035 is
    // listed too, although the sink declined to judge it.
    EXPECT_EQ(sink.changed, (std::vector<int32_t>{1034, 1035}));
    EXPECT_EQ(params->SetParam(31337, KRS_STANDARD, KRSVariant(true), nullptr), E_INVALIDARG);
    krplatform::context()->Unadvise(&sink, 0);
}

TEST_F(PlatformParameters, TheFormatManagerAnswersTheConfiguredUnitsFactor) {
    IKrFormatManager* formats = krplatform::formatManager();
    // After a reset the factor is 1; a configured factor is answered as it was set, for the same
    // arguments.
    EXPECT_EQ(formats->GetUnitsFactor(2.5, 0, 2.5), 1.0);
    krplatform::setUnitsFactor(25.4);
    EXPECT_EQ(formats->GetUnitsFactor(2.5, 0, 2.5), 25.4);
    EXPECT_JOURNAL(platformJournal(),
                   {"GetUnitsFactor(2.5, 0, 2.5) = 1", "GetUnitsFactor(2.5, 0, 2.5) = 25.4"});
}

// A platform entity with the extents (0,0)-(50,30) placed 100 units to the right; a format when asked.
class PlacedBox : public krs::test::PlainDbEntity {
public:
    // Only a box built with true answers to KRS_FORMAT_KIND; apart from that the two boxes are
    // identical and lie in the same place.
    explicit PlacedBox(bool format) {
        if (format)
            registerInterface(KRS_FORMAT_KIND, static_cast<IKrDbEntity*>(this));
    }
    // The axes are whole edges, not unit vectors: 50 along x and 30 along y. The block's corner is
    // left as the caller passed it.
    HRESULT getBoundingBox(_krsBoundBlock& box) const override {
        box.m_bValid = true;
        box.m_axisX = KrGeVector3d(50, 0, 0);
        box.m_axisY = KrGeVector3d(0, 30, 0);
        return S_OK;
    }
    // Moves the box so that it covers x from 100 to 150 and y from 0 to 30.
    HRESULT getBlockTransform(KrGeMatrix3d& placement) override {
        placement.setToTranslation(KrGeVector3d(100, 0, 0));
        return S_OK;
    }
};

TEST_F(PlatformParameters, TheFormatManagerFindsTheFormatAroundAPoint) {
    IKrFormatManager* formats = krplatform::formatManager();
    IKrObjManager* objects = krplatform::objectManager();
    auto* plain = new PlacedBox(false);
    auto* format = new PlacedBox(true);
    // The plain box is added first at the same place, so a search that ignored the kind could
    // answer it instead of the format.
    ASSERT_EQ(objects->AddObject(plain), S_OK);
    ASSERT_EQ(objects->AddObject(format), S_OK);
    // Taking the placement off each point gives (20, 10) inside, (50, 30) on the far corner and
    // still a hit, (-90, 10) outside and (60, 10) outside.
    struct Row {
        const char* what;
        KrGePoint3d point;
        bool found;
    } rows[] = {{"inside the placed format", KrGePoint3d(120, 10, 0), true},
                {"on its edge", KrGePoint3d(150, 30, 0), true},
                {"where it lies before its placement", KrGePoint3d(10, 10, 0), false},
                {"beside it", KrGePoint3d(160, 10, 0), false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        IKrDbEntity* found = nullptr;
        EXPECT_EQ(formats->GetFormatAt(row.point, &found), row.found ? S_OK : S_FALSE);
        EXPECT_EQ(found, row.found ? static_cast<IKrDbEntity*>(format) : nullptr);
        // A found format arrives with a reference that belongs to the caller; a miss gives null
        // and nothing to release.
        if (found)
            found->Release();
    }
    EXPECT_EQ(formats->GetFormatAt(KrGePoint3d(120, 10, 0), nullptr), E_POINTER);
    // The objects leave the manager before the test gives up its own references, so the manager
    // does not list an object that may be gone.
    objects->RemoveObject(plain);
    objects->RemoveObject(format);
    plain->Release();
    format->Release();
}

// The arrowhead chooser without a screen: the choice the test gave, when the chooser shows that kind.
TEST_F(PlatformParameters, TheArrowheadChooserAnswersTheChoiceItShows) {
    const KRS_ARROW allowed[] = {KRS_ARROW_NONE, static_cast<KRS_ARROW>(14)};
    // In the two refused rows both final columns are 1, but for different reasons: the answer is
    // S_FALSE, and the kind is the starting value left unchanged. A null list with count 0 means
    // no restriction.
    struct Row {
        const char* what;
        std::optional<int32_t> choice;
        const KRS_ARROW* kinds;
        int32_t count;
        HRESULT answer;
        int32_t kind;
    } rows[] = {{"a kind shown", 14, allowed, 2, S_OK, 14},
                {"a kind not shown", 5, allowed, 2, 1, 1},
                {"every kind shown without a list", 5, nullptr, 0, S_OK, 5},
                {"closed", std::nullopt, allowed, 2, 1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        rotnctl::setArrowChoice(row.choice);
        // Set afresh for each row, so that a kind accepted in one row cannot pass for an untouched
        // value in the next.
        KRS_ARROW kind = KRS_ARROW_CLOSED_FILLED;
        EXPECT_EQ(SelectArrowDlg(&kind, 3, 4, row.kinds, row.count, nullptr), row.answer);
        EXPECT_EQ(kind, row.kind);
    }
    // The first entry belongs to the first row: starting kind 1, the arguments 3 and 4, then the
    // list of allowed kinds.
    EXPECT_EQ(rotnctl::journal().front(), "SelectArrowDlg(1, 3, 4, [0 14])");
    EXPECT_EQ(SelectArrowDlg(nullptr, 0, 0, allowed, 2, nullptr), E_INVALIDARG);
}

TEST_F(PlatformParameters, TheControlsLibraryHasItsStringsTooltipsAndApplicationInformation) {
    HMODULE controls = GetModuleHandleW(L"RotnCtl.dll");
    ASSERT_NE(controls, nullptr);
    EXPECT_STREQ(KrLoadString(controls, 497), L"Raster Image");
    // The language applies to later loads in the whole process, so it is put back to English
    // before the test goes on.
    krsSetResourceLanguage(KrsResourceLanguage::Russian);
    EXPECT_STREQ(KrLoadString(controls, 497), L"Растровое изображение");
    krsSetResourceLanguage(KrsResourceLanguage::English);
    KRS_TrackToolTip(0, 0, nullptr, krsWorkID(), 1);
    int information = 0;
    SetAppInfo(&information);
    // The comparison covers the whole journal, so the string loads above must leave no entry. A
    // default work id is written as null.
    EXPECT_EQ(rotnctl::journal(),
              (std::vector<std::string>{"KRS_TrackToolTip(0, 0, null, null, 1)", "SetAppInfo(information)"}));
    EXPECT_FALSE(KrOSKALikeScale(nullptr, KRS_STANDARD));
    rotnctl::setOskaLikeScale(true);
    EXPECT_TRUE(KrOSKALikeScale(nullptr, KRS_STANDARD));
}

} // namespace
