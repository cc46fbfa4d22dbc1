// The entity mixin's link block: a platform object filed into a host record and read back into a new
// entity, the record's shapes the reader refuses (damaged counts from a file), and the filing state
// (the filing flag and the filer collections) cleared on every way out.
#include "entities/CKRSEntity2.h"
#include "entities/KrsFilerIds.h"

#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrsStream.h"
#include "KrTypGlobals.h"
#include "db_filer.h"
#include "krplatform_control.h"
#include "support/plain_db_objects.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr GUID kFrameClass{0x5A3C11E0, 0x7B21, 0x4C0D, {0x9E, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};

// A platform object that files one value and one referenced work id, and can be told to fail or
// throw while it reads.
class FrameObject : public krs::test::PlainDbEntity {
public:
    double width = 0;
    krsWorkID referenced;
    bool throwOnRead = false;
    bool failRead = false;

    FrameObject() {
        auto* view = new IKrEntity;
        m_pStdGeometry = view;
        view->Release(); // the object's pointer keeps the one reference
    }
    const IID& getIID() override { return kFrameClass; }
    HRESULT write(IKrsStream* stream) const override {
        stream->writeDouble(width);
        gpKrNativeGate->OnWriteID(referenced); // as the platform's objects report their work ids
        return S_OK;
    }
    HRESULT read(IKrsStream* stream) override {
        if (throwOnRead)
            throw std::runtime_error("damaged");
        if (failRead)
            return E_FAIL;
        stream->readDouble(&width);
        return gpKrNativeGate->OnReadID(&referenced) >= 0 ? S_OK : E_FAIL;
    }
    static HRESULT create(IKrObject** object) {
        *object = static_cast<IKrDbObject*>(new FrameObject);
        return S_OK;
    }
};

class LinkBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        krplatform::reset();
        ASSERT_NE(gpKrObjManager, nullptr);
        gpKrObjManager->RegisterClass(kFrameClass, &FrameObject::create, L"Frame", -1, 0, 0);
    }
    void TearDown() override { krplatform::reset(); }

    // A record written by an entity that carries a frame of the given width.
    std::unique_ptr<AcDbDwgFiler> writeFrame(double width) {
        CKRSEntity2 entity;
        auto* frame = new FrameObject;
        frame->width = width;
        entity.attach(frame);
        frame->Release();
        auto filer = std::make_unique<AcDbDwgFiler>();
        EXPECT_EQ(entity.writeLinkBlock(filer.get(), nullptr), 0);
        EXPECT_FALSE(gbFilingLinkBlock);
        return filer;
    }
    static HRESULT readInto(CKRSEntity2& entity, AcDbDwgFiler& filer) {
        filer.rewind();
        return entity.readLinkBlock(&filer);
    }
    static FrameObject* frameOf(const CKRSEntity2& entity) {
        return dynamic_cast<FrameObject*>(entity.platformObject());
    }
    static void expectFilingCleared() {
        EXPECT_FALSE(gbFilingLinkBlock);
        EXPECT_TRUE(gFilerIds.empty());
        EXPECT_EQ(gFilerKeptIds.GetCount(), 0);
        EXPECT_TRUE(gFilerHardIds.empty());
    }
};

// Field positions of a written record: version, type, size, stream, id count, one id, reference count.
constexpr size_t kVersionAt = 0, kSizeAt = 2, kStreamAt = 3, kIdCountAt = 4, kRefCountAt = 6;

TEST_F(LinkBlockTest, AFrameWrittenIntoARecordReadsBackIntoANewEntity) {
    auto record = writeFrame(12.5);
    AcDbDwgFiler& filer = *record;
    ASSERT_EQ(filer.items().size(), 7u);
    EXPECT_EQ(filer.items()[kVersionAt].integer, KRS_LINK_BLOCK_VERSION);
    EXPECT_EQ(filer.items()[kIdCountAt].integer, 1);

    CKRSEntity2 entity;
    EXPECT_EQ(readInto(entity, filer), S_OK);
    ASSERT_NE(frameOf(entity), nullptr);
    EXPECT_EQ(frameOf(entity)->width, 12.5);
    EXPECT_EQ(filer.position(), filer.items().size()); // the whole block, nothing beyond
    expectFilingCleared();
}

TEST_F(LinkBlockTest, AnEntityWithoutObjectWritesAZeroTypeThatReadsAsNoObject) {
    CKRSEntity2 empty;
    AcDbDwgFiler filer;
    empty.writeLinkBlock(&filer, nullptr);
    ASSERT_EQ(filer.items().size(), 2u);
    EXPECT_EQ(filer.items()[1].bytes, std::vector<uint8_t>(16, 0));

    CKRSEntity2 entity;
    EXPECT_EQ(readInto(entity, filer), E_FAIL);
    EXPECT_EQ(entity.platformObject(), nullptr);
    expectFilingCleared();
}

TEST_F(LinkBlockTest, AVersion1BlockWithoutReferencesReads) {
    auto record = writeFrame(3);
    AcDbDwgFiler& filer = *record;
    filer.items()[kVersionAt].integer = 1;
    filer.items().resize(kRefCountAt); // a version 1 block ends after its ids
    CKRSEntity2 entity;
    EXPECT_EQ(readInto(entity, filer), S_OK);
    EXPECT_EQ(frameOf(entity)->width, 3);
}

// Damaged records, as a drawing file can hold them: every count is checked against the record and
// the read fails with the link block's status, the filing state cleared.
TEST_F(LinkBlockTest, DamagedCountsFromAFileAreRefused) {
    struct Row {
        const char* name;
        size_t at;              // the item to change (SIZE_MAX: none)
        int64_t value;          // its new integer
        size_t keep = SIZE_MAX; // the record cut after this many items
    };
    const Row rows[] = {
        {"version above 2", kVersionAt, 3},
        {"negative version", kVersionAt, -1},
        {"negative stream size", kSizeAt, -4},
        {"stream size beyond its bytes", kSizeAt, INT32_MAX},
        {"stream size short of its bytes", kSizeAt, 1},
        {"negative id count", kIdCountAt, -1},
        {"id count beyond the record", kIdCountAt, INT32_MAX},
        {"id count one too many", kIdCountAt, 3},
        {"negative reference count", kRefCountAt, -7},
        {"reference count beyond the record", kRefCountAt, INT32_MAX},
        {"record cut inside the type", SIZE_MAX, 0, 1},
        {"record cut before the stream", SIZE_MAX, 0, 3},
        {"record cut inside the ids", SIZE_MAX, 0, 5},
        {"record cut before the references", SIZE_MAX, 0, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto record = writeFrame(1);
        AcDbDwgFiler& filer = *record;
        if (row.at != SIZE_MAX)
            filer.items()[row.at].integer = row.value;
        if (row.keep != SIZE_MAX)
            filer.items().resize(row.keep);
        CKRSEntity2 entity;
        EXPECT_EQ(readInto(entity, filer), KRS_E_LINK_BLOCK);
        expectFilingCleared();
    }
}

TEST_F(LinkBlockTest, AStreamThatIsNoStreamLeavesTheObjectWithoutData) {
    auto record = writeFrame(1);
    AcDbDwgFiler& filer = *record;
    filer.items()[kStreamAt].bytes = {1, 2, 3};
    filer.items()[kSizeAt].integer = 3;
    CKRSEntity2 entity;
    EXPECT_EQ(readInto(entity, filer), KRS_E_LINK_BLOCK);
    ASSERT_NE(frameOf(entity), nullptr); // attached, without its data
    EXPECT_EQ(frameOf(entity)->width, 0);
    expectFilingCleared();
}

TEST_F(LinkBlockTest, AFailingOrThrowingObjectReadClearsTheFilingAndClosesTheBracket) {
    for (bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "throws" : "fails");
        auto record = writeFrame(1);
        AcDbDwgFiler& filer = *record;
        CKRSEntity2 entity;
        auto* frame = new FrameObject;
        frame->throwOnRead = throws;
        frame->failRead = !throws;
        entity.attach(frame);
        frame->Release();
        krplatform::clearJournal();
        EXPECT_EQ(readInto(entity, filer), throws ? KRS_E_LINK_BLOCK : E_FAIL);
        expectFilingCleared();
        const auto journal = krplatform::journal();
        const std::vector<std::string> bracket = {"BeginNotifications() = 0x0", "BeginUpdates() = 0x0",
                                                  "EndUpdates() = 0x0", "EndNotifications() = 0x0"};
        std::vector<std::string> seen;
        for (const auto& entry : journal)
            if (entry.find("Notifications") != std::string::npos ||
                entry.find("Updates()") != std::string::npos)
                seen.push_back(entry);
        EXPECT_EQ(seen, bracket);
    }
}

TEST_F(LinkBlockTest, WorkIdsAreFiledOnlyWhileABlockIsFiled) {
    krsWorkID id;
    EXPECT_EQ(gpKrNativeGate->OnWriteID(id), E_FAIL);
    EXPECT_EQ(gpKrNativeGate->OnReadID(&id), E_FAIL);
    {
        KrsFilingScope filing;
        EXPECT_EQ(krsFilerWriteID(krsWorkID(kFrameClass, 0x14)), S_OK); // kept and hard
        EXPECT_EQ(gFilerIds.length(), 1);
        EXPECT_EQ(gFilerKeptIds.GetCount(), 1);
        EXPECT_EQ(gFilerHardIds.length(), 1);
        krsWorkID unbound(kFrameClass, 8);
        EXPECT_EQ(krsFilerReadID(&unbound), S_FALSE);
        EXPECT_EQ(krsFilerReadID(&unbound), E_FAIL); // none left
    }
    expectFilingCleared();
}

TEST_F(LinkBlockTest, AnObjectThatRefusesErasingAnswersNotApplicable) {
    CKRSEntity2 entity;
    auto* frame = new FrameObject;
    frame->m_lStatus = KRS_OBJECT_NO_ERASE;
    entity.attach(frame);
    frame->Release();
    EXPECT_EQ(entity.onErase(true), Acad::eNotApplicable);
    EXPECT_EQ(frame->m_lStatus, KRS_OBJECT_NO_ERASE);
    frame->m_lStatus = KRS_OBJECT_QUIET | KRS_OBJECT_CONVERTED;
    EXPECT_EQ(entity.onErase(true), Acad::eOk);
    EXPECT_TRUE(frame->m_lStatus & KRS_OBJECT_HOST_CHANGED);
    EXPECT_EQ(entity.onErase(false), Acad::eOk); // unerase clears what the erase set
    EXPECT_EQ(frame->m_lStatus, 0);
}

} // namespace
