// Host entities of classes the platform does not know: their properties as the Properties palette's
// registries give them (the class's property manager and the per-object sources), read and written
// back through the owner wrapper.
#include "documents/CKrUnknownEntity.h"
#include "documents/KrPropertyInfo.h"
#include "documents/KrsUnknownEntityFactory.h"
#include "documents/KrsWrapperFactories.h"
#include "documents/CKrDbEntity.h"
#include "kernel/KrRxObjectExtension.h"
#include "krsStream.h"

#include "documents_fixture.h"
#include "owner_wrapper.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace krs::test {
namespace {

// A host property holding one value of any type; `readResult` is what reading it answers.
class ValueProperty : public IDynamicProperty {
public:
    // The number goes into `lVal` whatever `type` says, which works for the shorter types because
    // they share the union's low bytes: -3 as VT_I2 is stored as 0xFFFFFFFD and read back through
    // `iVal` as 0xFFFD, again -3. A string cannot come this way; it has its own constructor.
    ValueProperty(std::wstring name, VARTYPE type, LONG value, bool readOnly = false)
        : name_(std::move(name)), readOnly_(readOnly) {
        VariantInit(&value_);
        value_.vt = type;
        value_.lVal = value;
    }
    // The property keeps its own BSTR copy of the text, which VariantClear frees on a write or in
    // the destructor. A property made here is writable, since `readOnly_` keeps its default.
    ValueProperty(std::wstring name, const wchar_t* text) : name_(std::move(name)) {
        VariantInit(&value_);
        value_.vt = VT_BSTR;
        value_.bstrVal = SysAllocString(text);
    }
    ~ValueProperty() { VariantClear(&value_); }
    // Answers for the two interfaces it implements and nulls the out pointer for the rest, so a
    // caller never keeps a stale pointer after E_NOINTERFACE. A successful answer counts one more
    // reference.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        *out = IsEqualIID(riid, IID_IDynamicProperty) || IsEqualIID(riid, IID_IUnknown) ? this : nullptr;
        if (*out)
            AddRef();
        return *out ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    // Counting does not control the lifetime: reaching zero deletes nothing, because the fixture's
    // `owned` list holds the object. Deleting here as well would free it twice.
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) override {
        *guid = GUID_NULL;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDisplayName(BSTR* name) override {
        *name = SysAllocString(name_.c_str());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsPropertyEnabled(LONG_PTR, BOOL* enabled) override {
        *enabled = enabled_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsPropertyReadOnly(BOOL* readOnly) override {
        *readOnly = readOnly_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* text) override { return GetDisplayName(text); }
    // The collecting and writing tests succeed with this refusal, so neither path may come to
    // depend on a value name.
    HRESULT STDMETHODCALLTYPE GetCurrentValueName(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCurrentValueType(VARTYPE* type) override {
        *type = value_.vt;
        return S_OK;
    }
    // The value is filled in even when `readResult` is not S_OK, so a property with S_FALSE still
    // hands out a good value and the result code alone decides whether it is collected.
    HRESULT STDMETHODCALLTYPE GetCurrentValueData(LONG_PTR, VARIANT* value) override {
        VariantInit(value);
        *value = value_;
        // The plain assignment copied only the BSTR pointer. A second allocation gives the caller
        // a string it can clear without freeing the one held in `value_`.
        if (value_.vt == VT_BSTR)
            value->bstrVal = SysAllocString(value_.bstrVal);
        return readResult;
    }
    // The old value is released before the new one is taken over, and a string is duplicated
    // because the caller still owns the one it passed. The type changes along with the value: this
    // class would accept a string for an integer, so a refusal of such a write has to come from
    // the wrapper.
    HRESULT STDMETHODCALLTYPE SetCurrentValueData(LONG_PTR, const VARIANT value) override {
        ++writes;
        VariantClear(&value_);
        value_ = value;
        if (value.vt == VT_BSTR)
            value_.bstrVal = SysAllocString(value.bstrVal);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Connect(IDynamicPropertyNotify*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Disconnect() override { return S_OK; }

    // Starts at one, for the fixture that creates the object.
    ULONG references = 1;
    HRESULT readResult = S_OK;
    BOOL enabled_ = TRUE;
    int writes = 0;

private:
    std::wstring name_;
    bool readOnly_ = false;
    VARIANT value_;
};

// Looks up the protocol extension registered on the database class, not on one database. The
// result is null if the class has no such extension, so callers check it.
template <class Protocol> Protocol* protocolOfDatabase() {
    return Protocol::cast(AcDbDatabase::desc()->queryX(Protocol::desc()));
}

class UnknownEntityTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        cadhost::newDocument();
        db = acdbHostApplicationServices()->workingDatabase();
        IKrObject* created = nullptr;
        ASSERT_EQ(krsCreateUnknownEntity(&created), S_OK);
        // `created` and `entity` point to the same object. TearDown gives up the creation
        // reference once, through `entity`.
        entity = static_cast<CKrUnknownEntity*>(created->getInterface(CLSID_CKrUnknownEntity));
        ASSERT_NE(entity, nullptr);
    }
    // The class's property manager is reached through the class descriptor and is not owned by the
    // fixture, so the properties have to be taken out here; left in, they would be dangling
    // pointers once `owned` is destroyed. The result of RemoveProperty is not checked because a
    // test may already have removed one of them itself.
    void TearDown() override {
        if (manager)
            for (ValueProperty* property : added)
                manager->RemoveProperty(property);
        if (entity) {
            // The owner is cleared before the release, so the entity goes without one whether or
            // not the test called `own`.
            entity->m_DbObject = nullptr;
            static_cast<IKrCdEntity*>(entity)->Release();
        }
        DocumentsTest::TearDown();
    }

    // A wipeout in model space, its class given `properties` through its property manager.
    AcDbObjectId wipeoutWith(const std::vector<ValueProperty*>& properties) {
        // The properties are added to the class, not to the new wipeout, so their order in the
        // list is the order of registration that the tests rely on. With an empty list only the
        // entity is made.
        auto* factory = protocolOfDatabase<OPMPropertyExtensionFactory>();
        EXPECT_NE(factory, nullptr);
        manager =
            factory ? factory->CreateOPMObjectProtocol(AcDbWipeout::desc())->GetPropertyManager() : nullptr;
        for (ValueProperty* property : properties) {
            EXPECT_EQ(manager->AddProperty(property), S_OK);
            added.push_back(property);
        }
        AcAxDocLock lock(db);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        auto* wipeout = new AcDbWipeout;
        space->appendAcDbEntity(id, wipeout);
        // Both objects are open for write here. They must be closed before the id is handed out,
        // or the later opening for read in `collect` would be refused.
        wipeout->close();
        space->close();
        return id;
    }
    // The host entity is open only during the call. What the tests ask afterwards, names and
    // values alike, is answered from what the wrapper kept. The result is passed on unchecked,
    // since a class without properties gives 1 and not S_OK.
    HRESULT collect(AcDbObjectId id) {
        AcDbEntity* host = nullptr;
        EXPECT_EQ(acdbOpenObject(host, id, AcDb::kForRead), Acad::eOk);
        const HRESULT hr = entity->collectProperties(host);
        host->close();
        return hr;
    }
    // setProperty receives just a name and a value, so the tests that write, or that update a
    // covering, first give the entity an owner through which the host object can be found.
    void own(AcDbObjectId id) { giveOwner(*static_cast<IKrCdEntity*>(entity), id); }
    // Keeps the order in which the wrapper lists the names, so a test can compare order as well as
    // content.
    std::vector<std::wstring> names() {
        KrsArray<KrsStringW> list;
        entity->getProperties(list);
        std::vector<std::wstring> out;
        for (int i = 0; i < list.GetSize(); ++i)
            out.emplace_back(static_cast<const wchar_t*>(list[i]));
        return out;
    }

    AcDbDatabase* db = nullptr;
    CKrUnknownEntity* entity = nullptr;
    IPropertyManager* manager = nullptr;
    // Plain pointers to what was registered, for removal in TearDown; ownership stays with
    // `owned`.
    std::vector<ValueProperty*> added;
    // The properties live as long as the test's host: removed from the manager before they go.
    std::vector<std::unique_ptr<ValueProperty>> owned;
    // The returned reference stays valid while more properties are made: the vector may move its
    // unique_ptrs when it grows, but the objects they point to stay where they are.
    template <class... Args> ValueProperty& property(Args&&... args) {
        owned.push_back(std::make_unique<ValueProperty>(std::forward<Args>(args)...));
        return *owned.back();
    }
};

TEST_F(UnknownEntityTest, AClassWithoutPropertiesStillAnswersItsName) {
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    // The line is on the stack and in no database, so collecting needs only the object itself. The
    // answer 1 is S_FALSE: a success code that tells "nothing collected" apart from S_OK.
    EXPECT_EQ(entity->collectProperties(&line), 1);
    EXPECT_TRUE(names().empty());
    KRSVariant name;
    // `name` is answered from the host class although the list of properties is empty, while
    // another unknown name fails.
    ASSERT_EQ(entity->getProperty(L"name", name), S_OK);
    EXPECT_STREQ(name.getString(), L"AcDbLine");
    EXPECT_EQ(entity->getProperty(L"Colour", name), E_FAIL);
    void* out = nullptr;
    // Refused even though the C++ class can be cast to this interface: the answer depends on the
    // state of the entity. The test of the class extension shows isKindOf accepting the same id
    // once related objects are known.
    EXPECT_EQ(entity->QueryInterface(IID_IKrCdEntity, &out), E_FAIL);
}

// Names come last collected first; the last of two equal names wins; an empty value, a read that
// answers S_FALSE and a disabled property are not collected.
TEST_F(UnknownEntityTest, PropertiesComeFromThePalettesRegistry) {
    ValueProperty& width = property(L"Width", VT_I4, 7);
    ValueProperty& flag = property(L"Visible", VT_BOOL, VARIANT_TRUE, true);
    ValueProperty& empty = property(L"Nothing", VT_EMPTY, 0);
    ValueProperty& quiet = property(L"Quiet", VT_I4, 1);
    ValueProperty& off = property(L"Off", VT_I4, 1);
    ValueProperty& title = property(L"Title", L"Plan");
    ValueProperty& width2 = property(L"width", VT_I2, -3);
    // `quiet` and `off` both hold a valid integer, so the read result and the enabled flag are the
    // sole reasons for leaving them out.
    quiet.readResult = S_FALSE;
    off.enabled_ = FALSE;
    const AcDbObjectId id = wipeoutWith({&width, &flag, &empty, &quiet, &off, &title, &width2});
    ASSERT_EQ(collect(id), S_OK);
    // Registered as Width, Visible, Nothing, Quiet, Off, Title, width. Without the three that are
    // skipped and read backwards, this gives width, Title, Visible, Width. Both spellings stay in
    // the list; equal names are not merged.
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"width", L"Title", L"Visible", L"Width"}));
    KRSVariant value;
    // The search ignores case and stops at the name listed first, so WIDTH finds the later `width`
    // with -3 and not `Width` with 7.
    ASSERT_EQ(entity->getProperty(L"WIDTH", value), S_OK);
    EXPECT_EQ(value.getInt(), -3);
    ASSERT_EQ(entity->getProperty(L"Visible", value), S_OK);
    EXPECT_TRUE(value.getBool());
    KrPropertyInfo info;
    ASSERT_EQ(entity->getPropertyInfo(L"Visible", info), S_OK);
    // `Visible` was made read-only, and that is what the flag value 1 reports here.
    EXPECT_EQ(info.m_nFlags, 1u);
    EXPECT_EQ(std::wstring(info.m_displayName), L"Visible");
    EXPECT_EQ(entity->getPropertyInfo(L"Quiet", info), E_FAIL);
}

TEST_F(UnknownEntityTest, ValuesAreWrittenBackOnlyInTheHostPropertysType) {
    ValueProperty& count = property(L"Count", VT_I4, 2);
    ValueProperty& when = property(L"When", VT_ERROR, 0);
    ValueProperty& fixed = property(L"Fixed", VT_I4, 1, true);
    ValueProperty& title = property(L"Title", L"Plan");
    const AcDbObjectId id = wipeoutWith({&count, &when, &fixed, &title});
    // The owner must be set before the rows run, because a write has to reach the host property
    // and not only the collected copy.
    own(id);
    ASSERT_EQ(collect(id), S_OK); // the error code is not collected: the platform has no such value
    const struct {
        const wchar_t* name;
        KRSVariant value;
        HRESULT result;
    } rows[] = {
        {L"Count", KRSVariant(L"five"), E_INVALIDARG}, // a string for an integer: nothing written
        {L"Count", KRSVariant(5), S_OK},
        {L"Title", KRSVariant(L"Section"), S_OK},
        {L"Fixed", KRSVariant(3), E_INVALIDARG},   // read-only
        {L"Missing", KRSVariant(3), E_INVALIDARG}, // not collected
    };
    // The rows share one entity and run in order, so the refused string for Count is tried while
    // the host still holds 2, and the accepted 5 follows it.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(entity->setProperty(row.name, row.value), row.result);
    }
    // Two rows name Count but the host saw one write: the mismatched type was turned down before
    // the host property was called.
    EXPECT_EQ(count.writes, 1);
    KRSVariant value;
    ASSERT_EQ(entity->getProperty(L"Count", value), S_OK);
    EXPECT_EQ(value.getInt(), 5); // collected again after the write
    ASSERT_EQ(entity->getProperty(L"Title", value), S_OK);
    EXPECT_STREQ(value.getString(), L"Section");
    // A collected property that the manager no longer has: nothing matches.
    manager->RemoveProperty(&count);
    // Count is still among the collected names, so this is not the E_INVALIDARG of an uncollected
    // name; the call gets as far as searching the manager, finds no property there and fails with
    // E_FAIL.
    EXPECT_EQ(entity->setProperty(L"Count", KRSVariant(6)), E_FAIL);
}

// A module's extension of the wipeout class: its entities are related to the objects it lists, and a
// covering applied to one is kept.
class RelatedObjects : public KrRxObjectExtension {
public:
    // The answers depend on the `related` list alone and ignore the entity, so one instance serves
    // the whole class.
    bool hasRelatedObjects(const AcDbEntity*) override { return !related.empty(); }
    bool getRelatedObjects(const AcDbEntity*, AcDbObjectIdArray& ids) override {
        ids = related;
        return true;
    }
    // Keeps the ids it was given, so the test can see exactly what updateCovering passed on.
    bool applyCovering(AcDbEntity*, const AcDbObjectIdArray& ids) override {
        applied = ids;
        return true;
    }
    AcDbObjectIdArray related, applied;
};

TEST_F(UnknownEntityTest, RelatedObjectsAndCoveringComeFromTheClassExtension) {
    // Registers the extension class first, since `desc()` is used below as the key for addX and
    // delX. The matching rxUninit comes last, after the extension has been taken off the wipeout
    // class.
    ASSERT_NE(KrRxObjectExtension::rxInit(), nullptr);
    const AcDbObjectId id = wipeoutWith({});
    own(id);
    const auto refresh = [&] {
        AcDbEntity* host = nullptr;
        ASSERT_EQ(acdbOpenObject(host, id, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(entity->refresh(host), S_OK);
        host->close();
    };
    // A local object whose address is handed to the class descriptor, so delX has to run before
    // the test ends. The model space id serves merely as an existing object to list.
    RelatedObjects extension;
    extension.related.push_back(db->modelSpaceId());
    AcDbWipeout::desc()->addX(KrRxObjectExtension::desc(), &extension);
    refresh();
    // The flags are set by refresh from the extension: 68 while it lists an object, and 0 again
    // after it is removed and the entity refreshed.
    EXPECT_EQ(entity->m_nFlags, 68);
    EXPECT_TRUE(entity->isKindOf(IID_IKrCdEntity));
    ASSERT_EQ(entity->m_RelatedIds.GetSize(), 1);
    // The wrapper stores platform ids, not host ids, so the stored one is translated back before
    // it is compared.
    EXPECT_EQ(gpIdsManager->getIdByKrsId(entity->m_RelatedIds[0]), db->modelSpaceId());
    // The call takes no arguments: the entity comes from the owner and the ids from the last
    // refresh, and the extension must receive the same list it gave out.
    EXPECT_EQ(entity->updateCovering(), S_OK);
    EXPECT_EQ(extension.applied, extension.related);

    AcDbWipeout::desc()->delX(KrRxObjectExtension::desc());
    refresh();
    EXPECT_EQ(entity->m_nFlags, 0);
    EXPECT_EQ(entity->updateCovering(), E_NOTIMPL);
    KrRxObjectExtension::rxUninit();
}

TEST_F(UnknownEntityTest, TheStreamKeepsTheClassName) {
    const AcDbObjectId id = wipeoutWith({});
    // Collecting is what gives the entity its class name. The wipeout class has no test properties
    // here, so the result is not checked.
    collect(id);
    IKrsStream* stream = nullptr;
    ASSERT_EQ(krsCreateStream(&stream, KRS_STREAM_FORMAT_FULL), S_OK);
    ASSERT_EQ(entity->writeToStream(stream), S_OK);
    IKrObject* created = nullptr;
    ASSERT_EQ(krsCreateUnknownEntity(&created), S_OK);
    auto* copy = static_cast<CKrUnknownEntity*>(created->getInterface(CLSID_CKrUnknownEntity));
    // Writing left the position at the end, so the stream is rewound before the copy reads it.
    stream->rewind();
    ASSERT_EQ(copy->readFromStream(stream), S_OK);
    EXPECT_EQ(std::wstring(copy->className()), L"AcDbWipeout");
    stream->Release();
    // Nothing but the end mark is read from a stream of version 0.
    ASSERT_EQ(krsCreateStream(&stream, KRS_STREAM_FORMAT_FULL), S_OK);
    stream->beginWrite(0, 0, 0);
    stream->writeEndOfObject();
    stream->rewind();
    EXPECT_EQ(copy->readFromStream(stream), S_OK);
    // The same copy is read into twice. The second stream carries no class name, and the one from
    // the first reading must survive it instead of being emptied.
    EXPECT_EQ(std::wstring(copy->className()), L"AcDbWipeout");
    stream->Release();
    created->Release();
}

} // namespace
} // namespace krs::test
