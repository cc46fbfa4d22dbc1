// The block reference: what it reads from a host reference of a dynamic block (names, attributes,
// dynamic properties and their descriptions), the attribute type markers, writing attributes and
// dynamic properties back (with the host's refusals), a new host reference through addToDocument, the
// block's entities and its stream.
#include "documents/CKrBlockRef.h"
#include "documents/KrsBlockReferenceFactory.h"
#include "krsStream.h"

#include "database/dynamic_block_drawing.h"
#include "documents_fixture.h"
#include "owner_wrapper.h"

namespace krs::test {
namespace {

// Checks the block reference object against a real host drawing made afresh for each test. SetUp
// builds the dynamic block drawing and one object; a test binds that object to a host reference
// with readFrom, which attaches an owner wrapper and then calls init, and compares its properties
// as type-tagged text. The write tests go the other way, through setProperty or addToDocument, and
// then look at the object, the host or both. Objects come from make and are recorded in a list,
// from which TearDown detaches and releases them.
class BlockReferenceTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // The document comes before the working database is read, so db, the block drawing and the
        // references in it belong to the document of this test.
        cadhost::newDocument();
        db = acdbHostApplicationServices()->workingDatabase();
        AcAxDocLock lock(db);
        drawing = buildDynamicBlockDrawing(db);
        reference = make();
    }
    void TearDown() override {
        // The owner link is cleared before the release, and both happen before the base TearDown,
        // so no object made here still refers to its wrapper when the rest of the fixture goes
        // away.
        for (CKrBlockRef* each : made) {
            each->m_DbObject = nullptr;
            static_cast<IKrBlockRef*>(each)->Release();
        }
        made.clear();
        DocumentsTest::TearDown();
    }
    // Goes through the factory and then asks for the class's own interface, because the tests need
    // members that IKrObject does not have. The object is recorded for TearDown, which gives it
    // its one Release, so a test must not release it itself. When creation fails the result is
    // null and nothing is recorded.
    CKrBlockRef* make() {
        IKrObject* created = nullptr;
        EXPECT_EQ(krsCreateBlockReference(&created), S_OK);
        auto* object =
            created ? static_cast<CKrBlockRef*>(created->getInterface(CLSID_CKrBlockRef)) : nullptr;
        if (object)
            made.push_back(object);
        return object;
    }
    // The reference read from the host reference `id`, with an owner wrapper of it.
    CKrBlockRef* readFrom(AcDbObjectId id, CKrBlockRef* into = nullptr) {
        // Without a second argument the fixture's own object is filled; a test that wants an
        // independent reading passes make().
        into = into ? into : reference;
        giveOwner(*static_cast<IKrBlockRef*>(into), id);
        AcDbBlockReference* host = nullptr;
        EXPECT_EQ(acdbOpenObject(host, id, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(into->init(host), S_OK);
        // The host reference stays open for read just while init runs. Left open, it would make a
        // later open for write fail, and setProperty has to change the same host reference.
        host->close();
        return into;
    }
    // Puts the variant's type in front of its value, so one string comparison checks both: a
    // double 12.5 becomes "d:12.500000" (to_wstring prints six decimals), an integer 2 becomes
    // "i:2". A type without a case gives "?".
    std::wstring text(const wchar_t* name, CKrBlockRef* from = nullptr) {
        KRSVariant value;
        EXPECT_EQ((from ? from : reference)->getProperty(name, value), S_OK) << name;
        switch (value.type()) {
        case kKrsVtString:
            return std::wstring(L"s:") + value.getString();
        case kKrsVtDouble:
            return L"d:" + std::to_wstring(value.getDouble());
        case kKrsVtInt:
            return L"i:" + std::to_wstring(value.getInt());
        case kKrsVtBool:
            return value.getBool() ? L"b:true" : L"b:false";
        default:
            return L"?";
        }
    }
    // An owner wrapper bound to no host object yet (addToDocument binds it).
    static void giveNewOwner(CKrBlockRef* to) {
        IKrObject* created = nullptr;
        // A failed ASSERT returns from this helper and not from the test, which is also why the
        // helper has to return void.
        ASSERT_EQ(krsCreateDbEntityWrapper(&created), S_OK);
        MComQIPtr<CKrDbEntity> wrapper(created);
        // The smart pointer holds its own reference, so the one from the factory is given back
        // here.
        created->Release();
        to->m_DbObject = static_cast<IKrDbEntity*>(wrapper.p);
    }
    AcDbObjectId addAttribute(AcDbObjectId to, const wchar_t* tag, const wchar_t* value) {
        AcAxDocLock lock(db);
        AcDbBlockReference* host = nullptr;
        EXPECT_EQ(acdbOpenObject(host, to, AcDb::kForWrite), Acad::eOk);
        // The host's constructor takes the text before the tag, the reverse of this helper's
        // parameters.
        auto* attribute = new AcDbAttribute(AcGePoint3d(0, 0, 0), value, tag);
        AcDbObjectId id;
        EXPECT_EQ(host->appendAttribute(id, attribute), Acad::eOk);
        // After appendAttribute the attribute belongs to the database, so it is closed and not
        // deleted. The host reference is closed too, so that readFrom can open it.
        attribute->close();
        host->close();
        return id;
    }

    AcDbDatabase* db = nullptr;
    DynamicBlockDrawing drawing;
    // Also the first entry of `made`, which is where it gets its release.
    CKrBlockRef* reference = nullptr;
    std::vector<CKrBlockRef*> made;
};

// The display name joins the other two: "WINDOW" and "*U1" give "WINDOW (*U1)". The property list
// holds the attribute tags first and the dynamic properties after them, while BlockName can be
// asked for by name without being in the list.
TEST_F(BlockReferenceTest, NamesAttributesAndDynamicPropertiesOfAChangedReference) {
    readFrom(drawing.changed);
    EXPECT_TRUE(reference->isDynamic());
    EXPECT_FALSE(reference->isExternal());
    EXPECT_EQ(text(L"BlockName"), L"s:WINDOW");
    EXPECT_EQ(text(L"DynBlockName"), L"s:*U1");
    EXPECT_EQ(text(L"Name"), L"s:WINDOW (*U1)");
    KrsArray<KrsStringW> names;
    ASSERT_EQ(reference->getProperties(names), S_OK);
    std::vector<std::wstring> seen;
    for (int i = 0; i < names.GetSize(); ++i)
        seen.emplace_back(names[i]);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"MARK", L"Width", L"Glazing", L"Panes"}));
    // Flag 1 goes with the values that cannot be set, such as Panes, which refuses a write in a
    // later test. Width alone has a list of allowed values, three of them, carried as a double
    // array in the default value.
    const struct {
        const wchar_t* name;
        std::wstring value;
        int32_t type;
        uint32_t flags;
        int allowed;
    } rows[] = {
        {L"MARK", L"s:W1", 0, 0, 0}, {L"Width", L"d:12.500000", 21, 0, 3}, {L"Glazing", L"s:double", 0, 0, 0},
        {L"Panes", L"i:2", 0, 1, 0}, {L"BlockName", L"s:WINDOW", 0, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(text(row.name), row.value);
        KrPropertyInfo info;
        ASSERT_EQ(reference->getPropertyInfo(row.name, info), S_OK);
        EXPECT_EQ(info.m_nType, row.type);
        EXPECT_EQ(info.m_nFlags, row.flags);
        // A default value that is no double array gives a null pointer, which counts here as no
        // allowed values.
        const auto* allowed = info.m_defaultValue.getDoubleArray();
        EXPECT_EQ(allowed ? allowed->GetSize() : 0, row.allowed);
    }
    KrPropertyInfo info;
    reference->getPropertyInfo(L"BlockName", info);
    EXPECT_EQ(std::wstring(info.m_displayName), L"Block Name");
    KRSVariant value;
    EXPECT_EQ(reference->getProperty(L"width", value), E_INVALIDARG); // tags and names match exactly
    EXPECT_EQ(reference->getPropertyInfo(L"Depth", info), E_INVALIDARG);
}

// The part of the tag after '#' chooses the type the attribute's text is converted to, and the
// whole tag, marker included, stays the property's name. Text that does not convert is kept as a
// string: "2.5" under #VALUE becomes the double 2.5, but "big" stays "big".
TEST_F(BlockReferenceTest, TypeMarkersOfAttributeTags) {
    const struct {
        const wchar_t* tag;
        const wchar_t* text;
        std::wstring value;
    } rows[] = {
        {L"WIDTH#VALUE", L"2.5", L"d:2.500000"}, {L"SIZE#VALUE", L"big", L"s:big"},
        {L"OPEN#BOOL", L"1", L"b:true"},         {L"SHUT#BOOL", L"0", L"b:false"},
        {L"ODD#BOOL", L"maybe", L"s:maybe"},     {L"COUNT#INT", L"12", L"i:12"},
        {L"WORD#INT", L"abc", L"s:abc"},
    };
    for (const auto& row : rows)
        addAttribute(drawing.plain, row.tag, row.text);
    readFrom(drawing.plain);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(text(row.tag), row.value);
    }
}

TEST_F(BlockReferenceTest, AttributesAndDynamicPropertiesWrittenBackOrRefused) {
    readFrom(drawing.plain);
    EXPECT_EQ(reference->setProperty(L"MARK", KRSVariant(L"W7")), S_OK);
    EXPECT_EQ(text(L"MARK"), L"s:W7");
    // The rows run in order on one reference, so each expected value depends on the rows before
    // it. Width becomes 15 in the first row, and the two refused writes after it must both leave
    // 15 in place.
    const struct {
        const wchar_t* name;
        KRSVariant value;
        HRESULT result;
        std::wstring after;
    } rows[] = {
        {L"Width", KRSVariant(15.0), S_OK, L"d:15.000000"},
        {L"Width", KRSVariant(11.0), E_FAIL, L"d:15.000000"}, // not allowed
        {L"Width", KRSVariant(true), E_FAIL, L"d:15.000000"}, // a type the host does not take
        {L"Panes", KRSVariant(int32_t(4)), E_FAIL, L"i:2"},   // read-only
        {L"Glazing", KRSVariant(L"triple"), S_OK, L"s:triple"},
        {L"Depth", KRSVariant(1.0), E_FAIL, L"?"}, // no such property
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(reference->setProperty(row.name, row.value), row.result);
        // "?" marks a name with nothing to read back. Calling text for it would report a failure
        // of its own, because getProperty does not return S_OK for an unknown name.
        if (row.after != L"?") {
            EXPECT_EQ(text(row.name), row.after);
        }
    }
    // The host has the values, and the reference now uses an anonymous copy of the block.
    AcDbDynBlockReferencePropertyArray properties;
    // Reads the properties from the host by object id, so the check does not rest on what the
    // platform object remembers of its own writes.
    AcDbDynBlockReference(drawing.plain).getBlockProperties(properties);
    // The size is asserted before the elements are used, since an index into a shorter array would
    // end the whole run and not just this test.
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties[0].value().toString(), L"15");
    EXPECT_EQ(properties[1].value().toString(), L"triple");
    // A new object is read because `reference` took its names before the writes. *U1 is already in
    // use by the changed reference, so the copy made for this one is *U2.
    readFrom(drawing.plain, make());
    EXPECT_EQ(text(L"DynBlockName", made.back()), L"s:*U2");
}

TEST_F(BlockReferenceTest, AddToDocumentMakesAReferenceWithTheBlocksAttributes) {
    readFrom(drawing.changed);
    CKrBlockRef* copy = make();
    // The object starts without an owner; addToDocument needs a wrapper to bind to the host
    // reference it makes.
    giveNewOwner(copy);
    copy->setBlockName(KrsStringW(L"WINDOW"));
    copy->setPosition(KrGePoint3d(100, 50, 0));
    copy->setScale(2, 2, 1);
    copy->setRotation(0.5);
    // Held to the end of the test, so it also covers the two refused calls further down.
    AcAxDocLock lock(db);
    // Called through the interface, the target space is passed as the integer form of its object
    // id.
    ASSERT_EQ(static_cast<IKrAlienEntity*>(copy)->addToDocument(
                  static_cast<intptr_t>(db->modelSpaceId().asOldId())),
              S_OK);
    KrGePoint3d at;
    ASSERT_EQ(copy->getPosition(at), S_OK);
    EXPECT_EQ(at, KrGePoint3d(100, 50, 0));
    EXPECT_DOUBLE_EQ(copy->getScale(0), 2);
    // One attribute per definition that is not constant, at the definition's position moved by the
    // insertion point.
    KrsArray<KrsStringW> names;
    copy->getProperties(names);
    std::vector<std::wstring> seen;
    for (int i = 0; i < names.GetSize(); ++i)
        seen.emplace_back(names[i]);
    // Six attributes come from the block's definitions and three dynamic properties follow, in the
    // same order as for a reference that was read. The changed reference lists just MARK as an
    // attribute, so the rest must have been made by addToDocument.
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"MARK", L"HIDDEN", L"CHECKED", L"PRESET", L"PINNED", L"NOTES",
                                               L"Width", L"Glazing", L"Panes"}));
    // This is not the "W1" of the changed reference: a new attribute does not take its text from
    // another reference to the same block.
    EXPECT_EQ(text(L"MARK", copy), L"s:value");
    // A block the drawing does not have: nothing is appended.
    CKrBlockRef* missing = make();
    // This object does get an owner, so the refusal comes from the block name. The orphan below
    // has neither an owner nor a block name and is refused as well.
    giveNewOwner(missing);
    missing->setBlockName(KrsStringW(L"NO_SUCH_BLOCK"));
    EXPECT_EQ(missing->addToDocument(db->modelSpaceId()), E_FAIL);
    CKrBlockRef* orphan = make();
    EXPECT_EQ(orphan->addToDocument(db->modelSpaceId()), E_FAIL);
}

TEST_F(BlockReferenceTest, BlockEntitiesAndTheStream) {
    readFrom(drawing.changed);
    KrsArray<krsWorkID> ids;
    ASSERT_EQ(reference->getBlockEntities(ids, false), S_OK);
    // One entity that is not an attribute definition, plus one for each entry of
    // kWindowAttributes.
    EXPECT_EQ(ids.GetSize(), 1 + static_cast<int>(std::size(kWindowAttributes)));

    IKrsStream* stream = nullptr;
    ASSERT_EQ(krsCreateStream(&stream, KRS_STREAM_FORMAT_FULL), S_OK);
    ASSERT_EQ(reference->writeToStream(stream), S_OK);
    CKrBlockRef* copy = make();
    // Writing leaves the position at the end, and the same stream is now read from its start.
    stream->rewind();
    // The copy has no owner wrapper and was never given a host reference, so what it answers below
    // can have come from the stream alone.
    ASSERT_EQ(copy->readFromStream(stream), S_OK);
    EXPECT_STREQ(copy->getBlockName(), L"WINDOW");
    EXPECT_TRUE(copy->isDynamic());
    EXPECT_EQ(std::wstring(copy->recordName()), L"*U1");
    ASSERT_EQ(copy->dynamicNames().GetSize(), 3);
    // Names and values are parallel arrays; index 0 is Width, the first dynamic property, with its
    // 12.5.
    EXPECT_EQ(copy->dynamicValues()[0].getDouble(), 12.5);
    stream->Release();

    // A version 1.0 stream leaves the object without dynamic properties.
    ASSERT_EQ(krsCreateStream(&stream, KRS_STREAM_FORMAT_FULL), S_OK);
    // The fields are written by hand in the order the reader takes them: version, block name,
    // position, geometry, end mark. Nothing about dynamic properties is among them.
    stream->beginWrite(1, 0, 0);
    stream->writeString(L"OLD");
    stream->writePoint(KrGePoint3d(1, 2, 3));
    stream->writeGeometryArray(krsGeomEntArray());
    stream->writeEndOfObject();
    stream->rewind();
    // Read into the copy that still holds three dynamic properties from the first stream. The
    // reader therefore has to clear them itself; one that merely skipped the absent part would
    // leave *U1's values under the name OLD.
    ASSERT_EQ(copy->readFromStream(stream), S_OK);
    EXPECT_STREQ(copy->getBlockName(), L"OLD");
    EXPECT_FALSE(copy->isDynamic());
    EXPECT_EQ(copy->dynamicNames().GetSize(), 0);
    stream->Release();
}

} // namespace
} // namespace krs::test
