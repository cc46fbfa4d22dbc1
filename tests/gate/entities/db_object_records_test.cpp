// krsDbObject's records: the current DWG record written and read back (its version, its trailing
// references, the versions and truncations refused), the DXF record with the platform object's filed
// properties by name (and the pairs a damaged record holds), and old records turned into the current
// form through the reader callback.
#include "entities/krsDbObject.h"
#include "entities/KrsFilerIds.h"

#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrsStream.h"
#include "KRSVariant.h"
#include "KrTypGlobals.h"
#include "KrsGeometryInternal/KrsNamedProperty.h"
#include "db_filer.h"
#include "krplatform_control.h"
#include "support/plain_db_objects.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// This id ties the pieces together: SetUp registers the factory under it, getIID answers it, and
// readOldValve hands it over for an old record. A test that needs another valve class has to take
// over this same id in the manager.
constexpr GUID kValveType{0x2B6D7A10, 0x4C11, 0x4E9A, {0x81, 0x2F, 0x5D, 0x3C, 0x0E, 0x71, 0x9A, 0x44}};

// A view that keeps the properties it is handed (an old record's "OldClass").
class RecordView : public IKrEntity {
public:
    // A later call replaces the earlier list, so a test sees just the last one handed over. The
    // flags argument is ignored.
    HRESULT setProperties(const KrsNamedPropertyList& list, uint32_t) override {
        properties = list;
        return S_OK;
    }
    KrsNamedPropertyList properties;
};

// A platform entity with filed properties in a fixed order (a colour word of a type DXF does not
// carry among them) and a stream holding its width.
class ValveObject : public krs::test::PlainDbEntity {
public:
    // Release gives up the reference from new, after which m_pStdGeometry is what keeps the view
    // alive. The raw view member is only a typed shortcut to it and must not be used once the
    // valve is gone.
    ValveObject() {
        view = new RecordView;
        m_pStdGeometry = view;
        view->Release();
        values[L"Width"].setDouble(2.5);
        values[L"Colour"].setUInt(0xFF00FF);
        values[L"Count"].setInt(7);
        values[L"Open"].setBool(true);
        values[L"Name"].setString(L"V-1");
    }
    const IID& getIID() override { return kValveType; }
    // The caller receives the reference that new created. The cast fixes IKrDbObject as the base
    // through which the valve becomes an IKrObject pointer.
    static HRESULT create(IKrObject** object) {
        *object = static_cast<IKrDbObject*>(new ValveObject);
        return S_OK;
    }
    HRESULT getProperties(KrsArray<KrsStringW>& names, krsPropertyType kind) override {
        // The list is emptied before the kind is checked, so a refused kind leaves no stale names
        // behind.
        names.RemoveAll();
        if (kind != kKrsPropNative)
            return E_NOTIMPL;
        // The order is spelled out because the values map would sort the names, putting Colour
        // first and Width last. "Unreadable" has no entry in values, so getProperty fails for it
        // and the writer's handling of a listed but unreadable property gets exercised.
        for (const wchar_t* name : {L"Width", L"Colour", L"Count", L"Open", L"Name", L"Unreadable"})
            names.Add(KrsStringW(name));
        return S_OK;
    }
    // The kind is ignored here, and on failure value is left as the caller passed it.
    HRESULT getProperty(const wchar_t* name, krsPropertyType, KRSVariant& value) override {
        const auto found = values.find(name);
        if (found == values.end())
            return E_FAIL;
        value = found->second;
        return S_OK;
    }
    // Any name is accepted, including one that values lacks. The set list keeps each call in
    // order, repeats included, while values keeps only the last value per name; the damaged-record
    // test counts calls through set.
    HRESULT setProperty(const wchar_t* name, krsPropertyType kind, const KRSVariant& value) override {
        set.emplace_back(name, value);
        EXPECT_EQ(kind, kKrsPropNative);
        values[name] = value;
        return S_OK;
    }
    HRESULT update() override {
        ++updates;
        return S_OK;
    }
    // The stream holds nothing but the width, and read mirrors write exactly. A field added to one
    // must be added to the other at the same position, or the DWG tests read the wrong data.
    HRESULT write(IKrsStream* stream) const override { return stream->writeDouble(width); }
    HRESULT read(IKrsStream* stream) override { return stream->readDouble(&width); }

    RecordView* view = nullptr;
    // Separate from values[L"Width"]: this one travels through the stream of a DWG record, the map
    // entry through the named pairs of a DXF record. Changing one does not change the other.
    double width = 0;
    int updates = 0;
    std::map<std::wstring, KRSVariant> values;
    std::vector<std::pair<std::wstring, KRSVariant>> set;
};

// Gives null when the entity has no platform object or one of another type, and also matches
// classes derived from ValveObject. The pointer is borrowed: callers here do not release it, and
// it is good only while the entity holds the object.
ValveObject* valveOf(const krsDbObject& entity) {
    return dynamic_cast<ValveObject*>(entity.platformObject());
}

// The monitor, the journal, the object manager and the filer id table are global, so the fixture
// resets them around each test instead of holding state of its own.
class EntityRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        krs::test::SharedMonitor().Clear();
        krplatform::reset();
        // The manager is checked after the reset and before its first use. A failed ASSERT leaves
        // SetUp at once and the test body is not run, so a null manager is not called.
        ASSERT_NE(gpKrObjManager, nullptr);
        gpKrObjManager->RegisterClass(kValveType, &ValveObject::create, L"Valve", -1, 0, 0);
        krsDbObject::rxInit();
    }
    void TearDown() override {
        // A test that stops halfway through a read could leave ids in the global table; clearing
        // it here keeps them from the next test.
        krsClearFilerIds();
        krplatform::reset();
    }

    // An entity carrying a valve of that width.
    static void carry(krsDbObject& entity, double width) {
        auto* valve = new ValveObject;
        valve->width = width;
        entity.attach(valve);
        // attach must have taken its own reference by now, as this gives up the one from new. From
        // here on the entity alone keeps the valve alive.
        valve->Release();
    }
    // The number of items of the host entity part of a record.
    static size_t entityPartSize() {
        krsDbObject plain;
        AcDbDwgFiler filer;
        // The qualified call bypasses krsDbObject's override, so only the host part is written. If
        // that part takes N items, items[N] of a full record is the version, which is why tests
        // use this size as an index.
        plain.AcDbCurve::dwgOutFields(&filer);
        return filer.items().size();
    }
    // Returns the items rather than a filer so that tests can alter, extend or cut them before
    // reading. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    static std::vector<AcDbDwgFiler::Item> currentRecord(double width) {
        krsDbObject entity;
        carry(entity, width);
        AcDbDwgFiler filer;
        EXPECT_EQ(entity.dwgOutFields(&filer), Acad::eOk);
        // The record survives its byte form, as in a drawing file.
        AcDbDwgFiler copy;
        EXPECT_EQ(copy.fromBytes(filer.toBytes()), Acad::eOk);
        return copy.items();
    }
    static Acad::ErrorStatus readRecord(krsDbObject& entity, const std::vector<AcDbDwgFiler::Item>& items) {
        AcDbDwgFiler filer;
        filer.items() = items;
        // Reading has to start at the first item, whatever position the filer was left at.
        filer.rewind();
        return entity.dwgInFields(&filer);
    }
    static bool reported(const std::wstring& text) {
        for (const auto& trace : krs::test::SharedMonitor().Texts())
            if (trace.find(text) != std::wstring::npos)
                return true;
        return false;
    }
    static int journalCount(const std::string& entry) {
        int count = 0;
        for (const std::string& line : krplatform::journal())
            count += line == entry ? 1 : 0;
        return count;
    }
};

using KrsDbObjectRecords = EntityRecordsTest;

TEST_F(KrsDbObjectRecords, ACurrentDwgRecordReadsBackWithVersionOneAndNoTrailingReferences) {
    const std::vector<AcDbDwgFiler::Item> items = currentRecord(4.25);
    const size_t version = entityPartSize();
    // Asks for at least one item after the version, so that items.back() below cannot be the
    // version itself.
    ASSERT_GT(items.size(), version + 1);
    EXPECT_EQ(items[version].kind, AcDbDwgFiler::Kind::Int32);
    EXPECT_EQ(items[version].integer, 1);
    EXPECT_EQ(items.back().kind, AcDbDwgFiler::Kind::Int32);
    // The last item is the count of the references that follow it.
    // TrailingReferencesAreReadAndDropped relies on this position to raise the count.
    EXPECT_EQ(items.back().integer, 0) << "no trailing references";

    krsDbObject read;
    ASSERT_EQ(readRecord(read, items), Acad::eOk);
    ASSERT_NE(valveOf(read), nullptr);
    // Exact comparison is fine, since 4.25 has an exact binary form and is only stored and loaded.
    EXPECT_EQ(valveOf(read)->width, 4.25);
}

TEST_F(KrsDbObjectRecords, RecordVersionsUpToThreeAreReadAndLaterOnesAreReported) {
    const size_t at = entityPartSize();
    const struct {
        int32_t version;
        Acad::ErrorStatus status;
    } rows[] = {{1, Acad::eOk}, {2, Acad::eOk}, {3, Acad::eOk}, {4, static_cast<Acad::ErrorStatus>(301)}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        // The journal gathers entries across calls, so without this a row would also count the
        // reports of the rows before it.
        krplatform::clearJournal();
        std::vector<AcDbDwgFiler::Item> items = currentRecord(1.0);
        // Only the version number changes; the rest stays as written for version 1. Versions 2 and
        // 3 must therefore accept that same layout, and 4 is refused for its number alone.
        items[at].integer = row.version;
        krsDbObject read;
        EXPECT_EQ(readRecord(read, items), row.status);
        const std::string report =
            "ReportUnsupportedVersion(krsDbObject, " + std::to_string(row.version) + ")";
        // For version 4 the entry "ReportUnsupportedVersion(krsDbObject, 4)" must appear exactly
        // once; for 1 to 3 there must be none.
        EXPECT_EQ(journalCount(report), row.status == Acad::eOk ? 0 : 1);
    }
}

// A valve of the flat-part type, whose entities take the host class "LwDbFlatPart" when it exists.
constexpr GUID kFlatPartType{0x00000027, 0x0016, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
// Differs from the valve only in its type id and factory, so the choice of host class can depend
// on nothing but the type.
class FlatPartObject : public ValveObject {
public:
    const IID& getIID() override { return kFlatPartType; }
    static HRESULT create(IKrObject** object) {
        *object = static_cast<IKrDbObject*>(new FlatPartObject);
        return S_OK;
    }
};

TEST_F(KrsDbObjectRecords, AFlatPartReportsTheClassLwDbFlatPartOnlyWhenTheHostHasIt) {
    gpKrObjManager->RegisterClass(kFlatPartType, &FlatPartObject::create, L"Flat part", -1, 0, 0);
    krsDbObject source;
    auto* part = new FlatPartObject;
    source.attach(part);
    part->Release();
    AcDbDwgFiler filer;
    ASSERT_EQ(source.dwgOutFields(&filer), Acad::eOk);

    // The same items are read twice, before and after the class exists, so the host's class table
    // is the only difference between the two results.
    krsDbObject without;
    ASSERT_EQ(readRecord(without, filer.items()), Acad::eOk);
    EXPECT_EQ(without.isA(), krsDbObject::desc()) << "no such class: the class stays";

    AcRxClass* flatPart = newAcRxClass(L"LwDbFlatPart", L"krsDbObject");
    ASSERT_NE(flatPart, nullptr);
    krsDbObject with;
    ASSERT_EQ(readRecord(with, filer.items()), Acad::eOk);
    EXPECT_EQ(with.isA(), flatPart);
    // The class table outlives the test, so the class is taken out again; it has to stay until isA
    // has been compared.
    deleteAcRxClass(flatPart);
}

TEST_F(KrsDbObjectRecords, TrailingReferencesAreReadAndDropped) {
    std::vector<AcDbDwgFiler::Item> items = currentRecord(3.0);
    // The count and the ids must agree: it goes from 0 to 2, and exactly two null hard pointers
    // are appended after it.
    items.back().integer = 2;
    AcDbDwgFiler extra;
    extra.writeHardPointerId(AcDbObjectId());
    extra.writeHardPointerId(AcDbObjectId());
    items.insert(items.end(), extra.items().begin(), extra.items().end());
    krsDbObject read;
    ASSERT_EQ(readRecord(read, items), Acad::eOk);
    EXPECT_EQ(valveOf(read)->width, 3.0);
}

TEST_F(KrsDbObjectRecords, EveryTruncatedRecordIsRefused) {
    const std::vector<AcDbDwgFiler::Item> whole = currentRecord(2.0);
    // The shortest cut keeps the host part but loses the version; the longest lacks only the final
    // reference count. The whole record is left out of the loop because it reads well.
    for (size_t cut = entityPartSize(); cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        krsDbObject read;
        EXPECT_NE(readRecord(read, {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)}),
                  Acad::eOk);
    }
}

TEST_F(KrsDbObjectRecords, TheDxfRecordCarriesTheClassNameTwiceTheVersionAndThePropertiesByName) {
    krsDbObject entity;
    carry(entity, 1.0);
    AcDbDxfFiler filer;
    ASSERT_EQ(entity.dxfOutFields(&filer), Acad::eOk);
    std::vector<AcDbDxfFiler::Item> items = filer.items();
    size_t at = 0;
    // The text is compared as well as the code, because the host part can hold markers of group
    // 100 too. The search stops at the first of the two krsDbObject markers.
    while (at < items.size() && !(items[at].code == 100 && items[at].text == L"krsDbObject"))
        ++at;
    // Guards the three fixed positions read below: second marker at + 1, version at + 2.
    ASSERT_LT(at + 2, items.size());
    EXPECT_EQ(items[at + 1].code, 100);
    EXPECT_EQ(items[at + 1].text, L"krsDbObject");
    EXPECT_EQ(items[at + 2].code, 90);
    EXPECT_EQ(items[at + 2].integer, 1);
    // The pairs: the colour word has no DXF value group, and the unreadable property is left out.
    const std::vector<std::pair<int, std::wstring>> expected = {
        {301, L"Width"}, {40, L""},  {301, L"Colour"}, {301, L"Count"}, {90, L""},
        {301, L"Open"},  {290, L""}, {301, L"Name"},   {300, L"V-1"}};
    // Nine pairs follow the two markers and the version, so the record must end at index at + 12;
    // an extra group for "Unreadable" would show up here.
    ASSERT_EQ(items.size(), at + 3 + expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[at + 3 + i].code, expected[i].first);
        // An empty text in the table means the text is not compared. The numbers in groups 40, 90
        // and 290 are checked further down, after they are read back.
        if (!expected[i].second.empty()) {
            EXPECT_EQ(items[at + 3 + i].text, expected[i].second);
        }
    }

    // Read into an entity whose valve holds other values: every pair after the orphan name is read.
    krsDbObject read;
    // The DXF record does not create the platform object, so the reading entity needs a valve
    // beforehand; without one the read answers 301, as the damaged-record test shows.
    carry(read, 1.0);
    ValveObject* valve = valveOf(read);
    // With the map emptied, a value found later can only have come from the record and not from
    // the constructor, which sets the same ones.
    valve->values.clear();
    AcDbDxfFiler in;
    in.items() = items;
    ASSERT_EQ(read.dxfInFields(&in), Acad::eOk);
    EXPECT_EQ(valve->values[L"Width"].getDouble(), 2.5);
    EXPECT_EQ(valve->values[L"Count"].getInt(), 7);
    EXPECT_TRUE(valve->values[L"Open"].getBool());
    EXPECT_STREQ(valve->values[L"Name"].getString(), L"V-1");
    // Uses count because operator[] would itself create the missing entry. "Colour" is followed
    // directly by the name "Count", which must be taken as a new name and not as the value of
    // "Colour".
    EXPECT_EQ(valve->values.count(L"Colour"), 0u) << "the orphan name sets nothing";
    // The valve is updated once for the whole record, not once per property.
    EXPECT_EQ(valve->updates, 1);
}

TEST_F(KrsDbObjectRecords, DamagedDxfRecordsAreRefusedOrTheirBadPairsSkipped) {
    using Items = std::vector<AcDbDxfFiler::Item>;
    // Groups that carry a number pass a null text, which is stored as an empty string.
    auto item = [](int code, const wchar_t* text, int64_t integer = 0) {
        AcDbDxfFiler::Item made;
        made.code = code;
        made.text = text ? text : L"";
        made.integer = integer;
        return made;
    };
    const AcDbDxfFiler::Item marker = item(100, L"krsDbObject");
    const struct {
        const char* name;
        Items items;
        Acad::ErrorStatus status;
        // Counts setProperty calls, not good values: a "Count" followed by group 70 is still set
        // once, with an empty value. In the row with a name of group 300, "Count" is reported and
        // skipped, and reading goes on to set "Name", which gives 1.
        int setCount;
        const wchar_t* report;
    } rows[] = {
        {"second marker missing",
         {marker, item(90, nullptr, 1)},
         static_cast<Acad::ErrorStatus>(52),
         0,
         nullptr},
        {"no version", {marker, marker}, static_cast<Acad::ErrorStatus>(301), 0, nullptr},
        {"version 2",
         {marker, marker, item(90, nullptr, 2)},
         static_cast<Acad::ErrorStatus>(301),
         0,
         nullptr},
        {"version 0", {marker, marker, item(90, nullptr, 0)}, Acad::eOk, 0, nullptr},
        {"version of another group",
         {marker, marker, item(70, nullptr, 1)},
         static_cast<Acad::ErrorStatus>(301),
         0,
         nullptr},
        {"value of group 70: an empty value",
         {marker, marker, item(90, nullptr, 1), item(301, L"Count"), item(70, nullptr, 3)},
         Acad::eOk,
         1,
         nullptr},
        {"a name of group 300 is skipped",
         {marker, marker, item(90, nullptr, 1), item(300, L"Count"), item(301, L"Name"), item(300, L"B")},
         Acad::eOk,
         1,
         L"CONTINUEERRIF marco, expr: rb.restype != AcDb::kDxfXTextString + 1 "},
        {"a name at the end",
         {marker, marker, item(90, nullptr, 1), item(301, L"Name")},
         Acad::eOk,
         0,
         nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        krs::test::SharedMonitor().Clear();
        krsDbObject read;
        carry(read, 1.0);
        AcDbDxfFiler host;
        // The host part is written first because dxfInFields reads it before the groups of
        // krsDbObject. Each row's damage then sits only in the part under test.
        read.AcDbEntity::dxfOutFields(&host);
        AcDbDxfFiler in;
        in.items() = host.items();
        in.items().insert(in.items().end(), row.items.begin(), row.items.end());
        EXPECT_EQ(read.dxfInFields(&in), row.status);
        EXPECT_EQ(static_cast<int>(valveOf(read)->set.size()), row.setCount);
        if (row.report) {
            EXPECT_TRUE(reported(row.report));
        }
    }
    krsDbObject bare;
    AcDbDxfFiler empty;
    EXPECT_EQ(bare.dxfInFields(&empty), static_cast<Acad::ErrorStatus>(301)) << "no platform object";
}

// Old records: the callback reads an old record's own layout (here: one double) and hands over the
// object's data and type.
int32_t gCallbackCalls = 0;
// A return of 0 accepts the record and anything else refuses it. The gate must call it with a
// scale of 1, an owner in the context and an empty id list.
int32_t readOldValve(AcDbDwgFiler* filer, GUID* type, IKrsStream* stream, double* scale,
                     KrsLegacyReadContext* context, AcDbObjectIdArray* ids) {
    ++gCallbackCalls;
    EXPECT_EQ(*scale, 1.0);
    EXPECT_NE(context->owner, nullptr);
    EXPECT_TRUE(ids->empty());
    double width = 0;
    // The filer already stands behind the host part when the callback runs, so the next item is
    // the old record's single double, 6.5 in the test.
    if (filer->readDouble(&width) != Acad::eOk)
        return 1;
    *type = kValveType;
    // The object's reader sees what the gate put before its own data; it reads its width last.
    return stream->writeDouble(width) == S_OK ? 0 : 1;
}
// Touches neither the filer nor the type or stream, so the gate goes on to read the record in its
// current form. The only thing it adds is the old class name.
int32_t readCurrentValveOfOldClass(AcDbDwgFiler*, GUID*, IKrsStream*, double*, KrsLegacyReadContext* context,
                                   AcDbObjectIdArray*) {
    context->oldClassName = "OldValve";
    return 0;
}
// The 5 shows that the callback's own number is not passed on: the entity answers 301.
int32_t refuseRecord(AcDbDwgFiler*, GUID*, IKrsStream*, double*, KrsLegacyReadContext*, AcDbObjectIdArray*) {
    return 5;
}

// A valve that reads an old record's stream: the gate's part, then the width.
class OldValveObject : public ValveObject {
public:
    static HRESULT create(IKrObject** object) {
        *object = static_cast<IKrDbObject*>(new OldValveObject);
        return S_OK;
    }
    HRESULT read(IKrsStream* stream) override {
        krsWorkID own;
        double scale = 0;
        bool flag = false;
        krsGeomEntArray first;
        krsWorkIDArray none;
        // The reads must follow the order in which the gate wrote its part, as a stream has no
        // names to go by. Stopping earlier would leave the width to be read from the wrong place.
        if (stream->readWorkId(&own) != S_OK || stream->readDouble(&scale) != S_OK ||
            stream->readBool(&flag) != S_OK || stream->readGeometryArray(&first) != S_OK ||
            stream->readWorkIdArray(&none) != S_OK)
            return E_FAIL;
        return stream->readDouble(&width);
    }
};

TEST_F(KrsDbObjectRecords, OldRecordsAreConvertedThroughTheReaderCallback) {
    // SetUp has already registered the plain valve under this id. It has to go first so that the
    // type given by the callback creates an OldValveObject, which knows the longer stream.
    gpKrObjManager->UnregisterClass(kValveType);
    gpKrObjManager->RegisterClass(kValveType, &OldValveObject::create, L"Valve", -1, 0, 0);
    krsDbObject source;
    AcDbDwgFiler old;
    source.AcDbCurve::dwgOutFields(&old);
    // The old record is the host part followed by one double, with no version item.
    old.writeDouble(6.5);

    gCallbackCalls = 0;
    krsDbObject read;
    // The callback has to be set before dwgInFields, which consults it while reading.
    read.m_pfnFilerCallback = &readOldValve;
    old.rewind();
    ASSERT_EQ(read.dwgInFields(&old), Acad::eOk);
    EXPECT_EQ(gCallbackCalls, 1);
    ASSERT_NE(valveOf(read), nullptr);
    EXPECT_EQ(valveOf(read)->width, 6.5);
    EXPECT_NE(valveOf(read)->m_lStatus & KRS_OBJECT_LINKED, 0);
    EXPECT_EQ(gFilerIds.length(), 0) << "the id table is emptied again";

    // Written again, the record is a current one, and the callback is gone.
    AcDbDwgFiler current;
    ASSERT_EQ(read.dwgOutFields(&current), Acad::eOk);
    EXPECT_EQ(read.m_pfnFilerCallback, nullptr);

    krsDbObject refused;
    refused.m_pfnFilerCallback = &refuseRecord;
    // The first entity has read this filer, so it is wound back to give the refusing callback the
    // same record from its start.
    old.rewind();
    EXPECT_EQ(refused.dwgInFields(&old), static_cast<Acad::ErrorStatus>(301));
}

TEST_F(KrsDbObjectRecords, ACurrentRecordOfAnOldClassGivesTheObjectItsOldClassName) {
    std::vector<AcDbDwgFiler::Item> items = currentRecord(8.0);
    krsDbObject read;
    read.m_pfnFilerCallback = &readCurrentValveOfOldClass;
    ASSERT_EQ(readRecord(read, items), Acad::eOk);
    ASSERT_NE(valveOf(read), nullptr);
    // The width comes from the record's own stream, as this callback reads nothing.
    EXPECT_EQ(valveOf(read)->width, 8.0);
    // The list lives in the view, which the valve holds and read keeps alive, so the reference is
    // valid until the end of the test.
    const KrsNamedPropertyList& properties = valveOf(read)->view->properties;
    ASSERT_EQ(properties.GetSize(), 1);
}

} // namespace
