// The native gate's services over a drawing: ids and handles, the proxy and kind tests, the pickfirst
// set, direct deletes, the draw order, and its small slots.
#include "native/CKrNativeGate.h"
#include "native/KrsSelection.h"

#include "documents/KrsWrapperFactories.h"

#include "IKrObjects/KrsInterfaceIds.h"
#include "../documents/documents_fixture.h"
#include "db_dictionary.h"
#include "db_entities.h"
#include "db_symtab.h"
#include "host_api.h"
#include "KRSVariant.h"

#include <vector>

namespace krs::test {
namespace {

// Checks the gate object gKrNativeGate against a new host drawing by comparing its answers with
// what the host reports for the same objects. The fixture locks the document and appends three
// lines; lines keeps their host ids and workIds their work ids, index for index, so a test passes
// workIds[i] to the gate and looks at lines[i] in the host. Helpers such as drawOrder and sortents
// ask the host directly, which keeps the expected values independent of the gate. Tests may also
// change global switches and lists, so these are reset between tests.
class NativeServices : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // Changes to a document's drawing are made under its lock, as in a command.
        document = cadhost::newDocument();
        // The lock is taken before the first append, because append opens the model space for
        // write. It is held until TearDown, so the tests need no lock of their own.
        acDocManager->lockDocument(document);
        database = document->database();
        // Line i runs from (i, 0) to (i, 1). The lines are appended in this order, which the draw
        // order test takes as its starting order from bottom to top.
        for (int i = 0; i < 3; ++i)
            lines.push_back(append(new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0))));
        for (const AcDbObjectId& id : lines)
            workIds.Add(gpIdsManager->getKrsIdByAcadId(id, true));
    }
    // The globals are reset here and not at the end of a test body, because a failed ASSERT leaves
    // the body early and direct erasing would then stay on for the next test.
    void TearDown() override {
        gKrsDirectErase = 0;
        gKrsPendingDelete.RemoveAll();
        acDocManager->unlockDocument(document);
        DocumentsTest::TearDown();
    }
    // The database owns the entity once it is appended, so callers pass a fresh object, must not
    // delete it and work with the returned id from then on.
    AcDbObjectId append(AcDbEntity* entity) {
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, database->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        // A newly appended entity is still open for write. Until it is closed, opening it by its
        // id fails, both here and in the gate.
        entity->close();
        space->close();
        return id;
    }
    // The model space's entities in draw order.
    AcDbObjectIdArray drawOrder() {
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, database->modelSpaceId(), AcDb::kForRead), Acad::eOk);
        AcDbSortentsTable* table = nullptr;
        AcDbObjectIdArray order;
        // The last argument asks the host to create the table when the block has none. If it still
        // can't be opened, the array stays empty and the caller's length check fails.
        if (space->getSortentsTable(table, AcDb::kForRead, true) == Acad::eOk) {
            // The order runs from bottom to top: index 0 is drawn first and the last index lies on
            // top.
            table->getFullDrawOrder(order);
            table->close();
        }
        space->close();
        return order;
    }
    static int sortents() {
        resbuf value{};
        acedGetVar(L"SORTENTS", &value);
        return value.resval.rint;
    }
    // Builds the 16 byte form of a handle that the gate uses: eight zero bytes, then the 64 bit
    // value with its highest byte first. Handle 0x2A5 gives record[14] = 0x02 and record[15] =
    // 0xA5. The caller's buffer is returned so that the call can stand as an argument.
    static uint8_t* handleRecord(AcDbObjectId id, uint8_t (&record)[16]) {
        std::fill(std::begin(record), std::end(record), uint8_t{0});
        uint64_t value = id.handle().value();
        for (int i = 15; i >= 8; --i, value >>= 8)
            record[i] = static_cast<uint8_t>(value);
        return record;
    }

    AcApDocument* document = nullptr;
    AcDbDatabase* database = nullptr;
    std::vector<AcDbObjectId> lines;
    krsWorkIDArray workIds;
};

TEST_F(NativeServices, RawHostIdsAndWorkIdsConvertBothWays) {
    intptr_t raw = 0;
    ASSERT_EQ(gKrNativeGate.GetNativeIdFromId(workIds[1], &raw), S_OK);
    EXPECT_EQ(raw, static_cast<intptr_t>(lines[1].asOldId()));
    krsWorkID back;
    EXPECT_EQ(gKrNativeGate.GetIdFromNativeId(raw, &back), S_OK);
    EXPECT_EQ(back, workIds[1]);

    // An id that names no live object, and a work id the map does not know.
    EXPECT_EQ(gKrNativeGate.GetIdFromNativeId(12345, &back), E_FAIL);
    // back still held workIds[1] from the call that succeeded, so a null id here shows that a
    // failure clears the output. The check of raw below proves the same for the other direction.
    EXPECT_TRUE(back.isNull());
    EXPECT_EQ(gKrNativeGate.GetNativeIdFromId(krsWorkID(GUID{7, 7, 7, {}}, -1), &raw), E_FAIL);
    EXPECT_EQ(raw, 0);
}

TEST_F(NativeServices, ObjectsAreFoundByHandleOnlyInALiveGateDocument) {
    // The gate expects the platform's document object, not the host's AcApDocument, so the
    // document manager has to translate first.
    MComQIPtr<IKrDocument, IID_IKrDocument> drawing = gKrDocumentManager.getDocumentByApDocument(document);
    ASSERT_TRUE(drawing);
    uint8_t record[16];
    krsWorkID found;
    EXPECT_EQ(gKrNativeGate.FindObjectByHandle(drawing, handleRecord(lines[2], record), &found), S_OK);
    EXPECT_EQ(found, workIds[2]);

    // The first eight bytes are ignored; a handle the drawing does not have fails.
    record[0] = 0xFF;
    EXPECT_EQ(gKrNativeGate.FindObjectByHandle(drawing, record, &found), S_OK);
    // Flips the top bit of the handle's lowest byte, for example 0x2A to 0xAA. That is a handle
    // 128 away from the line's own, and the test relies on no object of this small drawing having
    // it.
    record[15] ^= 0x80;
    EXPECT_EQ(gKrNativeGate.FindObjectByHandle(drawing, record, &found), E_FAIL);
    // A pointer that is not a live gate document is refused without being read.
    EXPECT_EQ(gKrNativeGate.FindObjectByHandle(reinterpret_cast<IKrDocument*>(record), record, &found),
              E_INVALIDARG);
    EXPECT_EQ(gKrNativeGate.FindObjectByHandle(nullptr, record, &found), E_INVALIDARG);
}

TEST_F(NativeServices, APlainEntityHasTheHandleAndDocumentOfItsSpace) {
    krplatform::objectManager()->RegisterClass(CLSID_CKrDbEntityWrapper, krsCreateDbEntityWrapper, nullptr,
                                               -1, 0, 0);
    // Set together with the wrapper class above because this class's SetUp does neither, and the
    // handle of a plain entity is found by way of its wrapper.
    gpKrNativeGate = nativeGate; // the handle asks the gate's object query
    IKrDocument* owner = nullptr;
    uint8_t record[16] = {};
    uint8_t expected[16];
    ASSERT_EQ(gKrNativeGate.GetObjectHandle(workIds[1], &owner, record), S_OK);
    EXPECT_TRUE(std::equal(std::begin(record), std::end(record), handleRecord(lines[1], expected)));
    ASSERT_NE(owner, nullptr);
    const krsWorkID space = gpIdsManager->getKrsIdByAcadId(database->modelSpaceId(), false);
    // The owner of an entity in model space is known by the work id of the space's block record,
    // not by an id of the database or of the entity.
    EXPECT_EQ(owner->getWorkID(), space);
    // GetObjectHandle hands out the owner with a reference that belongs to the caller, so it is
    // released after its last use.
    owner->Release();
    // The space's block record itself stands for that document.
    IKrObject* object = gKrNativeGate.QueryObject(space);
    MComQIPtr<IKrDocument, IID_IKrDocument> document(object);
    if (object)
        object->Release();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->getWorkID(), space);
}

TEST_F(NativeServices, ProxyAndQuickKindTestsOpenTheHostObject) {
    EXPECT_EQ(gKrNativeGate.IsNotProxy(workIds[0]), 1);
    // The answer is not a plain yes or no: an unknown id gives E_FAIL, which is nonzero too.
    // Callers have to compare with 1 and not test for truth.
    EXPECT_EQ(gKrNativeGate.IsNotProxy(krsWorkID(GUID{7, 7, 7, {}}, -1)), E_FAIL);

    // A line passes as a curve, so a base interface counts as a match and not just the exact type.
    EXPECT_TRUE(gKrNativeGate.QuikKindOf(workIds[0], IID_IKrCurve));
    EXPECT_FALSE(gKrNativeGate.QuikKindOf(workIds[0], IID_IKrDimension));
    KrsArray<GUID> kinds;
    kinds.Add(IID_IKrDimension);
    // The overload for a list answers with an HRESULT, where S_OK is zero, while the overload for
    // one GUID answers true or false; the two can't be tested alike. One match is enough: the
    // dimension alone fails, and adding the line interface makes it succeed.
    EXPECT_EQ(gKrNativeGate.QuikKindOf(workIds[0], kinds), E_FAIL);
    kinds.Add(IID_IKrLine);
    EXPECT_EQ(gKrNativeGate.QuikKindOf(workIds[0], kinds), S_OK);
    // A work id of no host object and no platform object is of no kind.
    EXPECT_FALSE(gKrNativeGate.QuikKindOf(krsWorkID(GUID{7, 7, 7, {}}, -1), IID_IKrLine));
}

TEST_F(NativeServices, DrawOrderMovesToTopAndBottomAndSortsByIt) {
    // Starting from 0 makes sure that the 127 seen below was written by SetDrawOrder. 127 is
    // 1+2+4+8+16+32+64, all the flags of the variable at once.
    SetShortVariable(L"SORTENTS", 0);
    krsWorkIDArray first;
    first.Add(workIds[0]);
    ASSERT_EQ(gKrNativeGate.SetDrawOrder(first, true), S_OK);
    EXPECT_EQ(sortents(), 127);
    AcDbObjectIdArray order = drawOrder();
    ASSERT_EQ(order.length(), 3);
    EXPECT_EQ(order[2], lines[0]);

    // A copy is sorted because SortByDrawOrder works in place, and workIds has to keep its
    // creation order for the comparisons below.
    krsWorkIDArray sorted = workIds;
    ASSERT_EQ(gKrNativeGate.SortByDrawOrder(&sorted), S_OK);
    ASSERT_EQ(sorted.GetSize(), 3);
    EXPECT_EQ(sorted[0], workIds[1]);
    EXPECT_EQ(sorted[1], workIds[2]);
    EXPECT_EQ(sorted[2], workIds[0]);

    krsWorkIDArray last;
    last.Add(workIds[2]);
    // With false the objects go to the bottom: 1, 2, 0 becomes 2, 1, 0.
    ASSERT_EQ(gKrNativeGate.SetDrawOrder(last, false), S_OK);
    EXPECT_EQ(drawOrder()[0], lines[2]);
}

TEST_F(NativeServices, EmptyListsChangeNothingNotEvenSortents) {
    SetShortVariable(L"SORTENTS", 0);
    krsWorkIDArray none;
    // S_FALSE passes a SUCCEEDED check, so a caller who needs to know whether anything was moved
    // has to compare with S_OK.
    EXPECT_EQ(gKrNativeGate.SetDrawOrder(none, true), S_FALSE);
    EXPECT_EQ(gKrNativeGate.SortByDrawOrder(&none), S_FALSE);
    EXPECT_EQ(sortents(), 0);
}

TEST_F(NativeServices, ObjectsGoIntoThePickfirstSetAndAnEmptyListClearsIt) {
    krsWorkIDArray two;
    two.Add(workIds[0]);
    two.Add(workIds[2]);
    ASSERT_EQ(gKrNativeGate.AddToSelectionSet(two), S_OK);
    resbuf* grips = nullptr;
    resbuf* pickfirst = nullptr;
    ASSERT_EQ(acedSSGetFirst(&grips, &pickfirst), RTNORM);
    ASSERT_NE(pickfirst, nullptr);
    int32_t length = 0;
    acedSSLength(pickfirst->resval.rlname, &length);
    EXPECT_EQ(length, 2);
    // The selection sets and the buffers belong to the caller. The set's name is stored inside the
    // buffer, so the set is freed first and the buffer after it.
    acedSSFree(pickfirst->resval.rlname);
    acutRelRb(pickfirst);
    if (grips) {
        acedSSFree(grips->resval.rlname);
        acutRelRb(grips);
    }

    krsWorkIDArray none;
    // Here an empty list is a real request, to clear the set, and gives S_OK; the draw order calls
    // give S_FALSE for one.
    EXPECT_EQ(gKrNativeGate.AddToSelectionSet(none), S_OK);
    // Both pointers still hold the addresses of released buffers. Without the reset, the null
    // check below could see a stale address instead of the host's answer.
    pickfirst = grips = nullptr;
    ASSERT_EQ(acedSSGetFirst(&grips, &pickfirst), RTNORM);
    EXPECT_EQ(pickfirst, nullptr);
}

TEST_F(NativeServices, DirectDeletesEraseAtOnceWhenSwitchedOn) {
    gKrsDirectErase = 1;
    krsWorkIDArray one;
    one.Add(workIds[1]);
    EXPECT_EQ(gKrNativeGate.DoDirectDelete(one), S_OK);
    // An empty pending list shows that the object was erased by the call itself and not queued for
    // later.
    EXPECT_EQ(gKrsPendingDelete.GetSize(), 0);
    AcDbEntity* entity = nullptr;
    EXPECT_NE(acdbOpenObject(entity, lines[1], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(acdbOpenObject(entity, lines[0], AcDb::kForRead), Acad::eOk);
    entity->close();
}

TEST_F(NativeServices, TheMessageFilterIsInstalledOnce) {
    intptr_t cookie = 0;
    // A lambda without captures converts to a plain function pointer, so anything the filter needs
    // has to come through the separate context argument.
    auto filter = [](void*, void*) { return false; };
    ASSERT_EQ(gKrNativeGate.SetMessageFilter(&cookie, filter, this), S_OK);
    EXPECT_EQ(cookie, 1);
    // This attempt passes a null context on purpose: had it replaced the first filter, the context
    // read next would be null and not this.
    EXPECT_EQ(gKrNativeGate.SetMessageFilter(&cookie, filter, nullptr), E_ACCESSDENIED);
    EXPECT_EQ(gKrNativeGate.MessageFilterContext(), this);
    EXPECT_EQ(gKrNativeGate.RemoveMessageFilter(cookie), S_OK);
    // Installing works again once the first filter is removed. The last removal leaves the slot
    // empty, because the gate object outlives this test.
    EXPECT_EQ(gKrNativeGate.SetMessageFilter(&cookie, filter, nullptr), S_OK);
    EXPECT_EQ(gKrNativeGate.RemoveMessageFilter(cookie), S_OK);
}

TEST_F(NativeServices, ThePlatformVersionIsTheHostReleaseInTheHighWord) {
    const AcDbHostApplicationServices* services = acdbHostApplicationServices();
    // Major release 24 and minor release 1 would give 0x1801, shifted to 0x18010000; the low word
    // stays zero.
    const uint32_t expected =
        ((static_cast<uint32_t>(services->releaseMajorVersion()) << 8) | services->releaseMinorVersion())
        << 16;
    EXPECT_EQ(gKrNativeGate.getPlatformVersion(), expected);
    EXPECT_EQ(gKrNativeGate.GetMainWnd(), adsw_acadMainWnd());
}

} // namespace
} // namespace krs::test

namespace krs::test {
namespace {

TEST_F(NativeServices, SystemVariablesAreReadAndWrittenByNumber) {
    struct Case {
        int number;
        KRSVariant written;
        const wchar_t* name;
        int hostValue; // what the host variable holds afterwards (reals: its value times 10)
    };
    // 63 has the six lowest bits set, so switching number 4 off has a bit to clear. The expected
    // 63 & ~8 is 55, which also shows that the other five bits are kept.
    SetShortVariable(L"AUTOSNAP", 63);
    const Case cases[] = {
        {1, KRSVariant(int32_t{1}), L"LWDISPLAY", 1}, {2, KRSVariant(int32_t{1}), L"ORTHOMODE", 1},
        {3, KRSVariant(int32_t{2}), L"DYNMODE", 2},   {4, KRSVariant(false), L"AUTOSNAP", 63 & ~8},
        {5, KRSVariant(2.5), L"HPGAPTOL", 25},        {7, KRSVariant(int32_t{0}), L"PROXYNOTICE", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        ASSERT_EQ(gKrNativeGate.SetSystemVariable(c.number, c.written), S_OK);
        resbuf value{};
        ASSERT_EQ(acedGetVar(c.name, &value), RTNORM);
        // A real is compared as ten times its value so that one integer field serves all rows; 2.5
        // is exact in binary, so the cast gives 25 without loss.
        EXPECT_EQ(value.restype == RTREAL ? static_cast<int>(value.resval.rreal * 10) : value.resval.rint,
                  c.hostValue);
        KRSVariant read;
        ASSERT_EQ(gKrNativeGate.GetSystemVariable(c.number, &read), S_OK);
        // Numbers 1, 2 and 7 are written as integers but compared as on or off when read back.
        // Number 3 can hold more than two states, here 2, so it is compared whole, as are the
        // boolean and the real.
        if (c.written.type() == kKrsVtInt && c.number != 3)
            EXPECT_EQ(read.getBool(), c.written.getInt() != 0);
        else
            EXPECT_TRUE(read == c.written);
    }
    // PDMODE and MEASUREMENT are read only; unknown numbers are refused.
    KRSVariant read;
    EXPECT_EQ(gKrNativeGate.GetSystemVariable(8, &read), S_OK);
    EXPECT_EQ(read.type(), kKrsVtInt);
    // Read-only numbers and unknown ones are refused with the same code, so a caller can't tell
    // the two apart by the result.
    EXPECT_EQ(gKrNativeGate.SetSystemVariable(8, KRSVariant(int32_t{3})), E_INVALIDARG);
    EXPECT_EQ(gKrNativeGate.SetSystemVariable(9, KRSVariant(int32_t{1})), E_INVALIDARG);
    EXPECT_EQ(gKrNativeGate.GetSystemVariable(10, &read), E_INVALIDARG);
    EXPECT_EQ(gKrNativeGate.SetSystemVariable(0, KRSVariant(int32_t{1})), E_INVALIDARG);
}

TEST_F(NativeServices, ABlockReferenceSnapsToItsBlocksGeometryWhereItStands) {
    krplatform::objectManager()->RegisterClass(CLSID_CKrDbEntityWrapper, krsCreateDbEntityWrapper, nullptr,
                                               -1, 0, 0);
    gpKrNativeGate = nativeGate; // the reference asks the gate for the block's objects
    // A block with a line from (0,0) to (2,0) and a circle about (5,0), placed at (10,10) turned a
    // quarter and doubled.
    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(database->getSymbolTable(blocks, AcDb::kForWrite), Acad::eOk);
    auto* record = new AcDbBlockTableRecord;
    record->setName(L"Bolt");
    AcDbObjectId blockId;
    // The record joins the block table before it gets its entities, so that they receive their ids
    // in this database.
    ASSERT_EQ(blocks->add(blockId, record), Acad::eOk);
    blocks->close();
    AcDbObjectId ignored;
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0));
    record->appendAcDbEntity(ignored, line);
    line->close();
    auto* circle = new AcDbCircle(AcGePoint3d(5, 0, 0), AcGeVector3d::kZAxis, 1);
    record->appendAcDbEntity(ignored, circle);
    circle->close();
    // The block is closed before the reference is queried, since the gate could not open it while
    // it is open for write here.
    record->close();
    auto* reference = new AcDbBlockReference(AcGePoint3d(10, 10, 0), blockId);
    reference->setRotation(M_PI / 2);
    reference->setScaleFactors(AcGeVector3d(2, 2, 2));
    const AcDbObjectId referenceId = append(reference);

    IKrObject* object = gKrNativeGate.QueryObject(gpIdsManager->getKrsIdByAcadId(referenceId, true));
    MComQIPtr<IKrDbEntity, IID_IKrDbEntity> wrapper(object);
    if (object)
        object->Release();
    ASSERT_TRUE(wrapper);
    // The placement takes a block point (x, y) to (10 - 2y, 10 + 2x). The line's ends (0,0) and
    // (2,0) land on (10,10) and (10,14), and the circle's centre (5,0) lands on (10,20).
    struct Row {
        AcDb::OsnapMode mode;
        std::vector<KrGePoint3d> points;
    } rows[] = {
        {AcDb::kOsModeEnd, {KrGePoint3d(10, 10, 0), KrGePoint3d(10, 14, 0)}},
        {AcDb::kOsModeCen, {KrGePoint3d(10, 20, 0)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        KrsArray<KrGePoint3d> points;
        // The pick point (10,12) is 2 away from both ends and 8 away from the centre, yet all of
        // them are expected: the points are chosen by mode and not by nearness.
        ASSERT_EQ(wrapper->getOsnapPoints(static_cast<KrOsnapMode>(row.mode), KrGePoint3d(10, 12, 0),
                                          KrGePoint3d(10, 12, 0), points),
                  S_OK);
        ASSERT_EQ(points.GetSize(), static_cast<int>(row.points.size()));
        // Points are compared by index, so their order counts, with the line's start first. The
        // tolerance absorbs the rounding of a quarter turn made from M_PI.
        for (int i = 0; i < points.GetSize(); ++i)
            EXPECT_NEAR(points[i].distanceTo(row.points[i]), 0, 1e-9);
    }
}

} // namespace
} // namespace krs::test
