// The native gate copies objects into a platform stream as a drawing and pastes such a stream into
// the working drawing: the stream's envelope, a round trip between two drawings that keeps the
// objects' properties and platform data, refused streams, and no temporary file left behind by a
// failure at any step.
#include "native/CKrNativeGate.h"

#include "kernel/CKrsTransactionManager.h"
#include "kernel/KrsPlatformData.h"

#include "../documents/documents_fixture.h"
#include "db_all.h"
#include "krs_win_files.h"
#include "winfiles.h"

#include <cstdlib>
#include <functional>

namespace krs::test {
namespace {

// Gives each test two drawings, a source to copy from and a target to paste into, and points TMP
// at a folder of its own so that the files left behind can be counted.
class NativeCopyPaste : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        temporary = folder / "tmp";
        std::filesystem::create_directories(temporary);
        const char* previous = std::getenv("TMP");
        // The value is copied into a string before setenv runs, since the pointer from getenv may
        // not survive a change of the environment. Whether TMP existed is kept apart, because an
        // empty value and a missing variable are restored differently.
        previousTmp = previous ? previous : "";
        hadTmp = previous != nullptr;
        setenv("TMP", temporary.c_str(), 1);
        source = cadhost::newDocument();
        target = cadhost::newDocument();
        ASSERT_TRUE(source && target);
        for (AcApDocument* document : {source, target})
            gEventsCaller.attachDocument(document);
        // The tests begin with the source current, and those that paste switch to the target
        // themselves.
        makeCurrent(source);
    }
    void TearDown() override {
        // Faults go first, so that one still pending cannot strike the cleanup. The transactions
        // end before the documents they may involve are detached.
        KrsWinClearFileFaults();
        krsEndAllTransactions();
        // TearDown also runs when SetUp stopped at its assertion, so either document may be null
        // here.
        for (AcApDocument* document : {source, target})
            if (document) {
                gEventsCaller.detachDocument(document);
                gpIdsManager->purgeDatabase(document->database());
            }
        if (hadTmp)
            setenv("TMP", previousTmp.c_str(), 1);
        else
            unsetenv("TMP");
        DocumentsTest::TearDown();
    }

    // Checks that the working database follows the current document, because pasting goes into the
    // working drawing. A failed assertion leaves this helper only, not the test that called it.
    static void makeCurrent(AcApDocument* document) {
        ASSERT_EQ(acDocManager->setCurDocument(document, AcAp::kNone, true), Acad::eOk);
        ASSERT_EQ(acdbHostApplicationServices()->workingDatabase(), document->database());
    }
    // Hands the entity over to the drawing: after the append the database owns it, so it is closed
    // and not deleted. The checks are EXPECT because a function that returns a value cannot use
    // ASSERT.
    static AcDbObjectId append(AcApDocument* document, AcDbEntity* entity) {
        AcDbDatabase* db = document->database();
        AcAxDocLock lock(db);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        space->close();
        return id;
    }
    // The work ids keep the order of the list, which the paste test needs when it compares
    // originals and pasted objects by index.
    static krsWorkIDArray workIdsOf(std::initializer_list<AcDbObjectId> ids) {
        krsWorkIDArray workIds;
        for (const AcDbObjectId& id : ids)
            workIds.Add(gpIdsManager->getKrsIdByAcadId(id, true));
        return workIds;
    }
    // What is left in the temporary folder.
    size_t leftovers() const {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temporary))
            ++count;
        return count;
    }
    // A line on a layer of its own, in red, with platform data, and a circle, copied out of the source.
    IKrsStream* copiedLineAndCircle(AcDbObjectId* line = nullptr, AcDbObjectId* circle = nullptr) {
        AcDbObjectId walls;
        {
            // The inner block closes the layer table and gives up the lock before append takes a
            // lock of its own.
            AcAxDocLock lock(source->database());
            AcDbLayerTable* layers = nullptr;
            EXPECT_EQ(source->database()->getSymbolTable(layers, AcDb::kForWrite), Acad::eOk);
            auto* layer = new AcDbLayerTableRecord;
            layer->setName(L"Walls");
            EXPECT_EQ(layers->add(walls, layer), Acad::eOk);
            layer->close();
            layers->close();
        }
        // Layer, colour and points are all set to particular values, so a paste that fell back to
        // defaults would show.
        auto* made = new AcDbLine(AcGePoint3d(1, 2, 0), AcGePoint3d(5, 2, 0));
        made->setLayer(walls);
        made->setColorIndex(1);
        const AcDbObjectId lineId = append(source, made);
        {
            AcAxDocLock lock(source->database());
            // The host accepts extended data only under an application name registered in the same
            // drawing, so this comes before the write. The line is opened again by its id because
            // append closed it.
            acdbRegApp(L"KRS_PLATFORM", source->database());
            AcDbObject* object = nullptr;
            EXPECT_EQ(acdbOpenObject(object, lineId, AcDb::kForWrite), Acad::eOk);
            EXPECT_EQ(krsWriteXDataBlock(object, L"KRS_PLATFORM", kPlatformBytes, sizeof kPlatformBytes),
                      S_OK);
            object->close();
        }
        const AcDbObjectId circleId =
            append(source, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 3));
        if (line)
            *line = lineId;
        if (circle)
            *circle = circleId;
        IKrsStream* stream = nullptr;
        // The line is named before the circle, and the paste test expects that order. The caller
        // receives the stream with a reference that it has to release or hand to a paste.
        EXPECT_EQ(gKrNativeGate.CopyObjectsToStream(&stream, workIdsOf({lineId, circleId})), S_OK);
        krsEndAllTransactions();
        return stream;
    }

    // Holds a zero before its end and a value above 127, so code that treated the block as text
    // would lose or change part of it.
    static constexpr uint8_t kPlatformBytes[] = {1, 2, 3, 250, 0, 7};
    std::filesystem::path temporary;
    std::string previousTmp;
    bool hadTmp = false;
    AcApDocument* source = nullptr;
    AcApDocument* target = nullptr;
};

TEST_F(NativeCopyPaste, TheStreamHoldsTheDrawingBehindItsVersions) {
    IKrsStream* stream = copiedLineAndCircle();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->getFormat(), KRS_STREAM_FORMAT_FULL);
    EXPECT_EQ(stream->getVersion(), 0x1000u);
    // Reading starts over from the beginning and then follows the layout: the header first, then a
    // single block with the drawing's bytes.
    stream->rewind();
    int32_t major = 0, minor = -1, patch = -1;
    ASSERT_EQ(stream->readHeader(&major, &minor, &patch), S_OK);
    EXPECT_EQ(major, 1);
    KrsArray<uint8_t> bytes;
    ASSERT_EQ(stream->readBlock(&bytes), S_OK);
    // A database without default contents and without a document, as the host needs for reading a
    // whole drawing into it.
    AcDbDatabase copy(false, true);
    ASSERT_EQ(copy.readDwgBytes(std::string(bytes.GetData(), bytes.GetData() + bytes.GetSize())), Acad::eOk);
    AcDbBlockTableRecord* model = nullptr;
    ASSERT_EQ(acdbOpenObject(model, copy.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    // Exactly the line and the circle: nothing else from the source's model space came along, and
    // neither object was lost.
    EXPECT_EQ(model->entityIds().length(), 2);
    model->close();
    stream->Release();
    EXPECT_EQ(leftovers(), 0u);
    EXPECT_EQ(KrsWinOpenFileHandles(), 0);
    // The host's current document is the source again after the save.
    EXPECT_EQ(acDocManager->curDocument(), source);
}

TEST_F(NativeCopyPaste, PastedObjectsKeepTheirPropertiesAndPlatformDataInAppendOrder) {
    AcDbObjectId line, circle;
    IKrsStream* stream = copiedLineAndCircle(&line, &circle);
    ASSERT_NE(stream, nullptr);
    // The paste takes no drawing as an argument, so the target has to be current before the call.
    makeCurrent(target);
    krsWorkIDArray pasted;
    // With this id left in place the array would hold three entries after the paste, so the size
    // of 2 below shows that it was emptied.
    pasted.Add(krsNewObjectWorkID()); // emptied first
    // The paste uses up the caller's reference to the stream, so there is no Release after it. The
    // stream is passed on as the copy left it, without a rewind.
    ASSERT_EQ(gKrNativeGate.PasteObjectsFromStream(&pasted, stream), S_OK);
    krsEndAllTransactions();
    ASSERT_EQ(pasted.GetSize(), 2);
    const krsWorkIDArray originals = workIdsOf({line, circle});
    AcDbObjectId hostIds[2];
    for (int i = 0; i < 2; ++i) {
        // The pasted objects get work ids of their own, and those lead to host objects in the
        // target's database.
        EXPECT_FALSE(pasted[i] == originals[i]);
        hostIds[i] = gpIdsManager->getIdByKrsId(pasted[i]);
        EXPECT_EQ(hostIds[i].database(), target->database());
    }
    AcDbLine* copy = nullptr;
    // Opening index 0 as a line and index 1 as a circle also checks the order, since opening an
    // object as the wrong class fails.
    ASSERT_EQ(acdbOpenObject(copy, hostIds[0], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(copy->startPoint(), AcGePoint3d(1, 2, 0));
    EXPECT_EQ(copy->endPoint(), AcGePoint3d(5, 2, 0));
    EXPECT_EQ(copy->colorIndex(), 1);
    // The layer was made in the source only, so finding its name here means that it came over with
    // the line.
    EXPECT_EQ(copy->layer(), L"Walls");
    KrsArray<uint8_t> data;
    EXPECT_EQ(krsReadXDataBlock(copy, L"KRS_PLATFORM", data), S_OK);
    EXPECT_EQ(std::vector<uint8_t>(data.GetData(), data.GetData() + data.GetSize()),
              std::vector<uint8_t>(std::begin(kPlatformBytes), std::end(kPlatformBytes)));
    copy->close();
    AcDbCircle* round = nullptr;
    ASSERT_EQ(acdbOpenObject(round, hostIds[1], AcDb::kForRead), Acad::eOk);
    EXPECT_DOUBLE_EQ(round->radius(), 3.0);
    round->close();
    EXPECT_EQ(leftovers(), 0u);
    EXPECT_EQ(KrsWinOpenFileHandles(), 0);
}

TEST_F(NativeCopyPaste, StreamsOfAnotherVersionOrPayloadAreRefusedAndReleased) {
    IKrsStream* good = copiedLineAndCircle();
    ASSERT_NE(good, nullptr);
    good->rewind();
    int32_t major = 0;
    // The header is read only to move on to the block behind it. Null is accepted for the parts
    // the caller does not want.
    good->readHeader(&major, nullptr, nullptr);
    KrsArray<uint8_t> drawing;
    ASSERT_EQ(good->readBlock(&drawing), S_OK);
    good->Release();

    // Builds a stream by hand in the layout the gate writes, with the version, the payload number
    // and the contents open to change. The caller gets it with one reference.
    auto streamOf = [&](uint32_t version, int32_t payload, bool withDrawing) {
        IKrsStream* stream = nullptr;
        EXPECT_EQ(krsCreateStream(&stream, KRS_STREAM_FORMAT_FULL), S_OK);
        stream->setVersion(version);
        stream->beginWrite(payload, 0, 0);
        const char notADrawing[] = "not a drawing";
        if (withDrawing)
            stream->writeBlock(drawing.GetData(), static_cast<uint32_t>(drawing.GetSize()));
        else
            stream->writeBlock(notADrawing, sizeof notADrawing);
        stream->endWrite();
        return stream;
    };
    // The drawing's bytes are good in the first three rows, so there the version numbers alone
    // decide. Payload 1 is what a copy writes; 0 is still accepted and 2 is refused.
    const struct {
        const char* what;
        uint32_t version;
        int32_t payload;
        bool drawing;
        HRESULT result;
    } rows[] = {
        {"another stream version", 0x1001, 1, true, E_FAIL},
        {"a later payload", 0x1000, 2, true, E_FAIL},
        {"an earlier payload", 0x1000, 0, true, S_OK},
        {"bytes that are no drawing", 0x1000, 1, false, E_FAIL},
    };
    makeCurrent(target);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        IKrsStream* stream = streamOf(row.version, row.payload, row.drawing);
        // The second reference keeps the stream alive past the paste. The count goes from 2 to 1
        // inside the call, and the Release below brings it to 0; if the paste had kept its
        // reference, that Release would return 1.
        stream->AddRef();
        krsWorkIDArray pasted;
        EXPECT_EQ(gKrNativeGate.PasteObjectsFromStream(&pasted, stream), row.result);
        EXPECT_EQ(pasted.IsEmpty(), row.result != S_OK);
        EXPECT_EQ(stream->Release(), 0u) << "the slot released its reference";
        EXPECT_EQ(leftovers(), 0u);
    }
    krsEndAllTransactions();
    krsWorkIDArray pasted;
    EXPECT_EQ(gKrNativeGate.PasteObjectsFromStream(&pasted, nullptr), E_POINTER);
}

TEST_F(NativeCopyPaste, NothingIsCopiedWithoutBoundObjects) {
    // Any pointer that is not null will do, as it is never followed. It shows that a failed copy
    // writes null to the output and does not leave the old value there.
    IKrsStream* stream = reinterpret_cast<IKrsStream*>(this);
    krsWorkIDArray unbound;
    // A new work id that no host object belongs to. The empty array below gets the same E_FAIL,
    // while a null output pointer gets E_POINTER.
    unbound.Add(krsNewObjectWorkID());
    EXPECT_EQ(gKrNativeGate.CopyObjectsToStream(&stream, unbound), E_FAIL);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(gKrNativeGate.CopyObjectsToStream(&stream, krsWorkIDArray()), E_FAIL);
    EXPECT_EQ(gKrNativeGate.CopyObjectsToStream(nullptr, unbound), E_POINTER);
}

TEST_F(NativeCopyPaste, ATakenTemporaryNameIsPassedOver) {
    // The file system answers that the name is already in use. This error must lead to a further
    // attempt, unlike the denied access in the next test, which ends the copy.
    KrsWinInjectFileFault("CreateFileW", ERROR_FILE_EXISTS, 2);
    IKrsStream* stream = copiedLineAndCircle();
    ASSERT_NE(stream, nullptr);
    stream->Release();
    EXPECT_EQ(leftovers(), 0u);
}

TEST_F(NativeCopyPaste, AFailureAtAnyStepLeavesNoTemporaryFile) {
    // Made before any fault is set, and shared by all the paste rows.
    IKrsStream* good = copiedLineAndCircle();
    ASSERT_NE(good, nullptr);
    AcDbObjectId line = append(source, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    // The rows follow the steps of each direction in order, so every later row gets further before
    // it fails and has more to clean up.
    const struct {
        const char* what;
        bool copy; // else paste
        std::function<void()> inject;
    } rows[] = {
        {"copy: the objects are not written out", true,
         [] { cadhost::injectFault("wblock", Acad::eInvalidInput); }},
        {"copy: the objects are not inserted", true,
         [] { cadhost::injectFault("insert", Acad::eInvalidInput); }},
        {"copy: no temporary file", true, [] { KrsWinInjectFileFault("CreateFileW", ERROR_ACCESS_DENIED); }},
        {"copy: the drawing is not saved", true,
         [] { cadhost::injectFault("saveAs", Acad::eFileAccessErr); }},
        {"copy: the file is not read back", true,
         [] { KrsWinInjectFileFault("ReadFile", ERROR_ACCESS_DENIED); }},
        {"paste: no temporary file", false,
         [] { KrsWinInjectFileFault("CreateFileW", ERROR_ACCESS_DENIED); }},
        {"paste: the bytes are not written", false,
         [] { KrsWinInjectFileFault("WriteFile", ERROR_DISK_FULL); }},
        {"paste: the drawing is not read", false,
         [] { cadhost::injectFault("readDwgFile", Acad::eFileAccessErr); }},
        {"paste: the drawing is not inserted", false,
         [] { cadhost::injectFault("insert", Acad::eInvalidInput); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.inject();
        if (row.copy) {
            makeCurrent(source);
            IKrsStream* stream = nullptr;
            EXPECT_EQ(gKrNativeGate.CopyObjectsToStream(&stream, workIdsOf({line})), E_FAIL);
            EXPECT_EQ(stream, nullptr);
        } else {
            makeCurrent(target);
            // A failed paste releases the stream too, so each row adds the reference that the call
            // will use up. The last Release after the loop then gives back the original one.
            good->AddRef();
            krsWorkIDArray pasted;
            EXPECT_EQ(gKrNativeGate.PasteObjectsFromStream(&pasted, good), E_FAIL);
            EXPECT_TRUE(pasted.IsEmpty());
        }
        krsEndAllTransactions();
        // Both kinds of fault are cleared after each row. One that was still pending would break
        // the next row at the wrong step.
        KrsWinClearFileFaults();
        cadhost::clearFaults();
        EXPECT_EQ(leftovers(), 0u);
        // Handles are checked as well as files, since an open handle can keep a temporary file
        // from being deleted.
        EXPECT_EQ(KrsWinOpenFileHandles(), 0);
    }
    good->Release();
}

} // namespace
} // namespace krs::test
