// The native gate's property slots: the legacy wizard's extended data as object properties (groups of
// the wrong type are left alone), the distance to a platform hatch and the running command's
// properties in the Properties palette.
#include "documents/CKrDbEntity.h"
#include "native/CKrNativeGate.h"

#include "../documents/documents_fixture.h"
#include "KRSGeometry/krsHatch.h"
#include "KRSVariant.h"
#include "db_entities.h"
#include "db_symtab.h"
#include "opm.h"
#include "properties/IOPMExtendedProperty.h"

#include <map>

namespace krs::test {
namespace {

// A host-entity wrapper that records the properties set on it.
class RecordingEntity : public CKrDbEntity {
public:
    // Turns each value into text so that a whole import can be compared as one map. Strings get
    // quotes, which keeps the string '3' apart from the integer 3. Reals have six decimals, so 1.5
    // becomes 1.500000, and every other type is read as an integer.
    HRESULT setProperty(const wchar_t* name, krsPropertyType kind, const KRSVariant& value) override {
        std::wstring text;
        switch (value.type()) {
        case kKrsVtString:
            text = L"'" + std::wstring(value.getString()) + L"'";
            break;
        case kKrsVtDouble:
            text = std::to_wstring(value.getDouble());
            break;
        default:
            text = std::to_wstring(value.getInt());
        }
        // A second value for the same name replaces the first one here, while the list of kinds
        // grows with every call.
        set[name] = text;
        kinds.push_back(kind);
        return S_OK;
    }
    std::map<std::wstring, std::wstring> set;
    std::vector<int32_t> kinds;
};

class NativeProperties : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        document = cadhost::newDocument();
        // The lock is held for the whole test, because the helpers below change the drawing
        // without locking it themselves.
        acDocManager->lockDocument(document);
        database = document->database();
    }
    void TearDown() override {
        acDocManager->unlockDocument(document);
        DocumentsTest::TearDown();
    }
    // A line with the extended data chains given (each begins with its application's name).
    AcDbObjectId lineWith(const std::vector<resbuf*>& chains) {
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, database->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        // The line stays open after the append, so the extended data can be attached before it is
        // closed.
        EXPECT_EQ(space->appendAcDbEntity(id, line), Acad::eOk);
        space->close();
        for (resbuf* chain : chains) {
            // The first element of a chain carries the application's name, which has to be
            // registered in the drawing before setXData accepts the chain.
            acdbRegApp(chain->resval.rstring, database);
            EXPECT_EQ(line->setXData(chain), Acad::eOk);
            // The line keeps its own copy of the data, so the chain is freed here. The helper
            // thereby takes over the chains it is given, and callers must not use or free them
            // afterwards.
            acutRelRb(chain);
        }
        line->close();
        return id;
    }
    // The recording wrapper of a host entity, known to the object manager.
    RecordingEntity* wrapperOf(AcDbObjectId hostId, krsWorkID& workId) {
        workId = gpIdsManager->getKrsIdByAcadId(hostId, true);
        auto* entity = new RecordingEntity;
        // AddObject is given no id, so the wrapper has to be bound to its host object and work id
        // beforehand. The test that asked for the wrapper later erases it from the manager and
        // releases it.
        entity->bind(hostId, workId);
        EXPECT_EQ(gpKrObjManager->AddObject(static_cast<IKrDbEntity*>(entity)), S_OK);
        return entity;
    }

    AcApDocument* document = nullptr;
    AcDbDatabase* database = nullptr;
};

TEST_F(NativeProperties, LegacyWizardDataBecomesProperties) {
    // Values are recognised by their place in the chain, not by a name. In the second chain the
    // first two numbers are the rectangular and polar marks, then come four strings and an index
    // for the rectangular array, and the rest belongs to the polar one.
    const AcDbObjectId line = lineWith({
        acutBuildList(AcDb::kDxfRegAppName, L"KRS_MWIZ_OBJPROP_XDATA", AcDb::kDxfXdAsciiString, L"visible",
                      AcDb::kDxfXdAsciiString, L"DASHED", AcDb::kDxfXdAsciiString, L"A",
                      AcDb::kDxfXdAsciiString, L"B", AcDb::kDxfXdAsciiString, L"C", AcDb::kDxfXdAsciiString,
                      L"skipped", AcDb::kDxfXdInteger16, 7, 0),
        acutBuildList(AcDb::kDxfRegAppName, L"KRS_MWIZ_ARRPROP_XDATA", AcDb::kDxfXdInteger16, 1,
                      AcDb::kDxfXdInteger32, 0, AcDb::kDxfXdAsciiString, L"3", AcDb::kDxfXdAsciiString, L"10",
                      AcDb::kDxfXdAsciiString, L"4", AcDb::kDxfXdAsciiString, L"12", AcDb::kDxfXdInteger16, 2,
                      AcDb::kDxfXdAsciiString, L"6", AcDb::kDxfXdAsciiString, L"30", AcDb::kDxfXdInteger16, 1,
                      AcDb::kDxfXdReal, 1.5, AcDb::kDxfXdReal, -2.0, 0),
    });
    krsWorkID id;
    RecordingEntity* entity = wrapperOf(line, id);
    EXPECT_EQ(gKrNativeGate.ImportLegacyProperties(id), 0);
    // The three description parts are joined in reverse, so A, B, C become C, B, A on separate
    // lines. Numbers stored as strings stay strings: the row count is '3' in quotes, while the
    // insertion index is a plain 2.
    const std::map<std::wstring, std::wstring> expected = {
        {L"mw_drawCondition", L"'visible'"},
        {L"mw_linetype", L"'DASHED'"},
        {L"mw_description", L"'C\nB\nA'"},
        {L"mw_labelWork", L"7"},
        {L"mw_rectIsSeted", L"1"},
        {L"mw_polarIsSeted", L"0"},
        {L"mw_rectNRow", L"'3'"},
        {L"mw_rectDRow", L"'10'"},
        {L"mw_rectNColl", L"'4'"},
        {L"mw_rectDColl", L"'12'"},
        {L"mw_rectInsIdx", L"2"},
        {L"mw_polarNum", L"'6'"},
        {L"mw_polarSAng", L"'30'"},
        {L"mw_polarTurn", L"1"},
        {L"mw_polarOffsetX", L"1.500000"},
        {L"mw_polarOffsetY", L"-2.000000"},
    };
    // Comparing whole maps also catches a property too many, such as one made from the string
    // marked as skipped.
    EXPECT_EQ(entity->set, expected);
    for (int32_t kind : entity->kinds)
        EXPECT_EQ(kind, 0x4000);
    // The wrapper leaves the manager before the test gives up its own reference.
    gpKrObjManager->EraseObject(id);
    entity->Release();
}

TEST_F(NativeProperties, LegacyGroupsOfAnotherTypeAreLeftAlone) {
    // The condition is a number, the description's middle part is missing, the label is a real.
    const AcDbObjectId line = lineWith({acutBuildList(
        AcDb::kDxfRegAppName, L"KRS_MWIZ_OBJPROP_XDATA", AcDb::kDxfXdInteger16, 5, AcDb::kDxfXdAsciiString,
        L"DASHED", AcDb::kDxfXdAsciiString, L"A", AcDb::kDxfXdInteger16, 2, AcDb::kDxfXdAsciiString, L"C",
        AcDb::kDxfXdAsciiString, L"skipped", AcDb::kDxfXdReal, 7.0, 0)});
    krsWorkID id;
    RecordingEntity* entity = wrapperOf(line, id);
    // The result is 0 here as well as after a complete import, so it does not tell the caller how
    // much was taken over.
    EXPECT_EQ(gKrNativeGate.ImportLegacyProperties(id), 0);
    // A group of the wrong type costs only its own property: the line type after the bad condition
    // is still read. The description is dropped as a whole when one part is missing, and the real
    // 7.0 is not converted into a label. Without the second chain no array property is set at all.
    const std::map<std::wstring, std::wstring> expected = {{L"mw_linetype", L"'DASHED'"}};
    EXPECT_EQ(entity->set, expected);
    gpKrObjManager->EraseObject(id);
    entity->Release();
    // Objects the platform does not know, and work ids without a host object.
    EXPECT_EQ(gKrNativeGate.ImportLegacyProperties(krsWorkID(GUID{3, 0, 0, {}}, 1)), 0);
}

TEST_F(NativeProperties, TheDistanceToAHatchIsToItsNearestEdge) {
    krsHatch hatch;
    krsPline3d square;
    for (const KrGePoint3d& p :
         {KrGePoint3d(0, 0, 0), KrGePoint3d(2, 0, 0), KrGePoint3d(2, 2, 0), KrGePoint3d(0, 2, 0)})
        square.addVertex(p);
    // Closing the outline adds the edge from the last vertex back to the first, the left side of
    // the square.
    square.setClosed(true);
    // The loop's type travels with the polyline as its user data, in the host's own hatch
    // constants.
    square.setUserData(AcDbHatch::kExternal);
    hatch.patternType() = krsHatch::kPredefined;
    hatch.patternName() = L"SOLID";
    hatch.loops().Add(square);
    // The square spans 0 to 2 in both directions. From (5, 1) the edge at x = 2 is 3 away, while
    // the nearest corner is about 3.16 away. From (1, -4) the edge at y = 0 is 4 away and the
    // corners about 4.12, so measuring to vertices would fail both checks.
    EXPECT_NEAR(gKrNativeGate.GetDistanceToHatch(hatch, KrGePoint3d(5, 1, 0)), 3.0, 1e-9);
    EXPECT_NEAR(gKrNativeGate.GetDistanceToHatch(hatch, KrGePoint3d(1, -4, 0)), 4.0, 1e-9);
}

// A palette property the properties subsystem made (its own interface) or another one.
class PaletteProperty : public IDynamicProperty, public IOPMExtendedProperty {
public:
    // The second argument decides whether the object admits to the extended interface. The test
    // uses it to place a foreign property among the others.
    PaletteProperty(const wchar_t* name, bool ours) : name_(name), ours_(ours) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        *out = nullptr;
        // Only two interfaces are answered, and the extended one only for a property of ours. A
        // foreign property therefore looks like any other palette property to a caller that asks
        // for it.
        if (IsEqualGUID(id, IID_IOPMExtendedProperty) && ours_)
            *out = static_cast<IOPMExtendedProperty*>(this);
        else if (IsEqualGUID(id, IID_IUnknown))
            *out = static_cast<IDynamicProperty*>(this);
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // The count is kept but never destroys the object, because the test holds its properties as
    // local variables.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE GetGUID(GUID*) override { return E_NOTIMPL; }
    // Each call allocates a new string that the caller has to free, as OnChanged below does.
    HRESULT STDMETHODCALLTYPE GetDisplayName(BSTR* name) override {
        *name = SysAllocString(name_.c_str());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsPropertyEnabled(LONG_PTR, BOOL* enabled) override {
        *enabled = TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsPropertyReadOnly(BOOL* readOnly) override {
        *readOnly = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) override {
        return GetDisplayName(description);
    }
    HRESULT STDMETHODCALLTYPE GetCurrentValueName(BSTR* name) override { return GetDisplayName(name); }
    HRESULT STDMETHODCALLTYPE GetCurrentValueType(VARTYPE* type) override {
        *type = VT_I4;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentValueData(LONG_PTR, VARIANT* value) override {
        VariantInit(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetCurrentValueData(LONG_PTR, const VARIANT) override { return S_OK; }
    // The sink is kept as a plain pointer without a reference of its own, so it has to live as
    // long as it is connected.
    HRESULT STDMETHODCALLTYPE Connect(IDynamicPropertyNotify* notify) override {
        sink = notify;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Disconnect() override {
        sink = nullptr;
        return S_OK;
    }
    const wchar_t* STDMETHODCALLTYPE propertyName() override { return name_.c_str(); }
    // Gives the refresh its way to the palette. After Disconnect it returns null, and the test
    // uses that to make the refresh fail.
    IDynamicPropertyNotify* STDMETHODCALLTYPE connectedSink() override { return sink; }

    IDynamicPropertyNotify* sink = nullptr;
    ULONG references = 1;

private:
    std::wstring name_;
    bool ours_;
};

// The palette's notification sink: the properties announced as changed.
class Notified : public IDynamicPropertyNotify {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The sink is a local variable of the test, so its references are not counted and the returned
    // numbers are fixed.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE OnChanged(IDynamicProperty* property) override {
        BSTR name = nullptr;
        property->GetDisplayName(&name);
        // Names are recorded in the order of the calls, so the test can check both which
        // properties were announced and in what order.
        changed.emplace_back(name);
        SysFreeString(name);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentSelectionSet(VARIANT* selection) override {
        VariantInit(selection);
        return S_OK;
    }
    std::vector<std::wstring> changed;
};

TEST_F(NativeProperties, TheRunningCommandsPropertiesAreRefreshedByNameAndCleared) {
    auto* factory =
        OPMPropertyExtensionFactory::cast(AcDbDatabase::desc()->queryX(OPMPropertyExtensionFactory::desc()));
    ASSERT_NE(factory, nullptr);
    // The properties are stored under a command's name. The gate finds them only when its current
    // command, set further down, has the same name.
    IPropertyManager* manager = factory->CreateOPMCommandProtocol(L"KRSTEST")->GetPropertyManager();
    PaletteProperty scale(L"Scale", true), angle(L"Angle", true), foreign(L"Foreign", false);
    Notified notified;
    for (PaletteProperty* property : {&scale, &angle, &foreign}) {
        // Connected before being added, so that every property, the foreign one included, has a
        // sink when the refresh runs. Foreign missing from the results is then due to its
        // interface and not to a missing palette.
        property->Connect(&notified);
        ASSERT_EQ(manager->AddProperty(property), S_OK);
    }
    gKrNativeGate.m_stCurCommand = L"KRSTEST";
    // The name is matched without regard to case: scale finds Scale, and Angle is not announced.
    EXPECT_EQ(gKrNativeGate.UpdateNativeProperties(L"scale"), S_OK);
    EXPECT_EQ(notified.changed, std::vector<std::wstring>{L"Scale"});
    // Emptied so that the next comparison covers the second refresh alone.
    notified.changed.clear();
    EXPECT_EQ(gKrNativeGate.UpdateAllNativeProperties(), S_OK);
    // The order is part of the check: Angle is announced before Scale although Scale was added
    // first. Foreign is passed over without making the refresh fail.
    EXPECT_EQ(notified.changed, (std::vector<std::wstring>{L"Angle", L"Scale"}));
    // One of ours without a connected palette ends the refresh.
    angle.Disconnect();
    EXPECT_EQ(gKrNativeGate.UpdateAllNativeProperties(), E_FAIL);
    // Adding the properties of no source clears the command's properties.
    EXPECT_EQ(gKrNativeGate.AddDynamicProperties(nullptr), S_OK);
    // Starts at -1 so that a 0 can only have been written by the call. A count of 0 means that the
    // foreign property was removed along with the other two.
    LONG count = -1;
    EXPECT_EQ(manager->GetDynamicPropertyCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    // The gate outlives the test, so the command's name is taken back and does not reach the tests
    // that follow.
    gKrNativeGate.m_stCurCommand = L"";
}

} // namespace
} // namespace krs::test
