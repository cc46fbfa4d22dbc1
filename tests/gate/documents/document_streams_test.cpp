// The document's named streams: byte-exact round trips at drawing and block level, the listing and
// clearing that leave the document id, removal, drawings without streams, side databases, document
// properties kept as streams, and chunk chains from drawing files that do not hold what they claim.
#include "KRSVariant.h"
#include "kernel/KrsPlatformData.h"
#include "documents/KrsDocumentId.h"
#include "documents_fixture.h"

#include <cstring>
#include <fstream>
#include <functional>

namespace krs::test {
namespace {

// Gives each test a new drawing with one block, Door, and two documents: main for the drawing and
// block for that block's table record. The tests write a stream under a name, read it back into
// another stream and compare the bytes, with a flag choosing between the drawing's storage and the
// block's own. Several tests bypass the document and change the stored record or the extended data
// directly, to see how reading copes with content that the document's own writing would not
// produce. Such direct writes take a document lock and close the opened objects before the
// document is asked again.
class DocumentStreamsTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        cadhost::newDocument();
        // Extended data can be attached only under an application name registered in the drawing,
        // so this comes before any block-level write.
        krsRegisterApplicationNames(acdbHostApplicationServices()->workingDatabase());
        main = gKrDocumentManager.getActiveDocument();
        ASSERT_TRUE(main);
        AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
        AcAxDocLock lock(database);
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, database->blockTableId(), AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbBlockTableRecord;
        record->setName(L"Door");
        AcDbObjectId id;
        ASSERT_EQ(table->add(id, record), Acad::eOk);
        // The record and the table are closed before the block's document is looked up, so the
        // lookup does not meet objects still open for writing.
        record->close();
        table->close();
        block = gKrDocumentManager.getDocumentById(gpIdsManager->getKrsIdByAcadId(id, true));
        ASSERT_TRUE(block);
    }
    void TearDown() override {
        // Both documents are let go before the base fixture takes its environment down.
        block = nullptr;
        main = nullptr;
        DocumentsTest::TearDown();
    }

    // Writes `text` as a stream's content under `name` and reads it back.
    static std::string roundTrip(IKrDocument* document, const wchar_t* name, const std::string& text,
                                 bool databaseLevel) {
        IKrsStream* written = streamWith(text);
        EXPECT_EQ(document->writeStream(name, written, databaseLevel), S_OK);
        // Reading goes into a separate stream, so bytes left over from writing cannot pass for a
        // successful read.
        IKrsStream* read = emptyStream();
        EXPECT_EQ(document->readStream(name, read, databaseLevel), S_OK);
        // Compares the complete stream bytes, not just the text. On a difference it returns a
        // marker that matches no caller's text, so the caller's EXPECT_EQ fails under its own
        // trace.
        std::string result = bytesOf(read) == bytesOf(written) ? text : std::string("<different bytes>");
        written->Release();
        read->Release();
        return result;
    }

    DocumentPtr main;
    DocumentPtr block;
};
using DocumentStreams = DocumentStreamsTest;

TEST_F(DocumentStreams, RoundTripByteExactlyAtBothLevels) {
    // A binary chunk holds at most 127 bytes, so the sizes gather around one and two times that
    // number, with an empty text at one end and one needing many chunks at the other.
    for (size_t size : {0u, 1u, 126u, 127u, 128u, 254u, 255u, 5000u}) {
        // The pattern also yields zero bytes: at index 73 it gives 73 * 7 + 1 = 512, whose low
        // byte is 0. Code that treated the content as a terminated string would cut the longer
        // texts there.
        std::string text(size, '\0');
        for (size_t i = 0; i < size; ++i)
            text[i] = static_cast<char>(i * 7 + 1);
        SCOPED_TRACE(size);
        // The name stays the same for all sizes, so each write after the first also replaces an
        // existing stream.
        EXPECT_EQ(roundTrip(main, L"Data", text, true), text);
        // Block-level streams live in the record's extended data, which is limited to about 16 KB
        // per object, hence the bound on this level alone.
        if (size <= 8000) {
            EXPECT_EQ(roundTrip(block, L"Data", text, false), text);
        }
    }
    IKrsStream* read = emptyStream();
    // A missing target stream and a missing name are told apart by their error codes.
    EXPECT_EQ(main->readStream(L"Data", nullptr, true), E_POINTER);
    EXPECT_EQ(main->readStream(nullptr, read, true), E_INVALIDARG);
    read->Release();
}

TEST_F(DocumentStreams, AreListedAndClearedWithoutTheDocumentId) {
    for (const wchar_t* name : {L"Settings", L"Project"}) {
        IKrsStream* stream = streamWith("x");
        ASSERT_EQ(main->writeStream(name, stream, true), S_OK);
        stream->Release();
    }
    KrsArray<KrsStringW> names;
    ASSERT_EQ(main->getStreamNames(names, true), S_OK);
    // The drawing also stores its document id, which must not be counted here. The names come in
    // the order written, not sorted.
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_STREQ(names[0], L"Settings");
    EXPECT_STREQ(names[1], L"Project");

    CKrDocument* document = gate(main);
    EXPECT_EQ(document->clearStreams(), S_OK);
    // Listing still answers S_OK after clearing, unlike a drawing that never had streams, which
    // answers S_FALSE. The two names from the earlier call are gone, so the call replaces the
    // list.
    EXPECT_EQ(main->getStreamNames(names, true), S_OK);
    EXPECT_EQ(names.GetSize(), 0);
    // With nothing left to remove, a second clearing reports S_FALSE; the document id does not
    // count as something to clear.
    EXPECT_EQ(document->clearStreams(), S_FALSE);
    krsWorkID stored;
    EXPECT_EQ(krsReadDocumentId(main, stored), S_OK);
    EXPECT_EQ(stored, main->getWorkID()) << "the drawing keeps its document id";
}

TEST_F(DocumentStreams, ANullStreamRemovesTheStream) {
    struct Row {
        const char* level;
        IKrDocument* document;
        bool databaseLevel;
        // The levels answer differently for a missing name: an error code for the drawing, S_FALSE
        // for the block. Callers that test only with FAILED would see the block case as a success.
        HRESULT readAfterRemoval;
    };
    const Row rows[] = {{"drawing", main, true, KRS_E_NOT_FOUND}, {"block", block, false, S_FALSE}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        IKrsStream* stream = streamWith("gone soon");
        ASSERT_EQ(row.document->writeStream(L"Temp", stream, row.databaseLevel), S_OK);
        ASSERT_EQ(row.document->writeStream(L"Temp", nullptr, row.databaseLevel), S_OK);
        // The stream still holds "gone soon" when it is passed in, so its size of 0 afterwards
        // shows that reading a missing name empties the target.
        EXPECT_EQ(row.document->readStream(L"Temp", stream, row.databaseLevel), row.readAfterRemoval);
        EXPECT_EQ(stream->getSize(), 0u);
        KrsArray<KrsStringW> names;
        row.document->getStreamNames(names, row.databaseLevel);
        EXPECT_EQ(names.GetSize(), 0);
        stream->Release();
    }
}

TEST_F(DocumentStreams, BlockLevelValuesAreBytesOrTexts) {
    // Names and values are parallel arrays: the value at an index belongs to the name at the same
    // index.
    KrsArray<KrsStringW> names;
    KrsArray<KRSVariant> values;
    names.Add(KrsStringW(L"Label"));
    values.Add(KRSVariant(L"north door"));
    names.Add(KrsStringW(L"Count"));
    values.Add(KRSVariant(int32_t(3)));
    {
        // The inner scope ends the lock and the record is closed in it, before the document reads
        // the same record.
        AcAxDocLock lock(gate(block)->m_pDbBase);
        AcDbBlockTableRecord* record = nullptr;
        ASSERT_EQ(acdbOpenObject(record, gate(block)->m_idTableRecord, AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(krsWritePropertiesToXData(record, KRS_XDATA_APPLICATION, names, values), S_OK);
        record->close();
    }
    IKrsStream* stream = emptyStream();
    // The stored name is "Label", so block-level names are matched without regard to case. A text
    // value arrives as a stream holding one string.
    ASSERT_EQ(block->readStream(L"label", stream, false), S_OK);
    KrsStringW text;
    EXPECT_EQ(stream->readString(&text), S_OK);
    EXPECT_STREQ(text, L"north door");
    // An integer is neither bytes nor text, so it is refused, and the text read just before is
    // cleared from the stream.
    EXPECT_EQ(block->readStream(L"Count", stream, false), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(stream->getSize(), 0u);
    EXPECT_EQ(block->getStreamNames(names, false), S_OK);
    // Count is listed although it cannot be read as a stream. The result is two, not four, since
    // the list is replaced.
    EXPECT_EQ(names.GetSize(), 2);
    // The drawing level of a sub-document is its database's.
    IKrsStream* data = streamWith("shared");
    ASSERT_EQ(block->writeStream(L"Shared", data, true), S_OK);
    // Written through the block and read through main: with the flag set, both reach the same
    // storage.
    EXPECT_EQ(main->readStream(L"Shared", stream, true), S_OK);
    EXPECT_EQ(bytesOf(stream), bytesOf(data));
    data->Release();
    stream->Release();
}

TEST_F(DocumentStreams, ADrawingWithoutPlatformDataHasNone) {
    AcDbDatabase* plain = new AcDbDatabase(true, true);
    CKrDocument* document = new CKrDocument;
    document->m_pDbBase = plain;
    // Hands the database over to the document, which is why the test does not delete plain itself.
    document->m_bOwnsDatabase = true;
    KrsArray<KrsStringW> names;
    // A leftover entry shows that the list is emptied even when there is nothing to report.
    names.Add(KrsStringW(L"stale"));
    EXPECT_EQ(document->getStreamNames(names, true), S_FALSE);
    EXPECT_EQ(names.GetSize(), 0);
    EXPECT_EQ(document->clearStreams(), S_FALSE);
    IKrsStream* stream = emptyStream();
    // Reading reports a missing dictionary with the same code as a missing name at drawing level,
    // whereas listing and clearing answer S_FALSE.
    EXPECT_EQ(document->readStream(L"Any", stream, true), KRS_E_NOT_FOUND);
    EXPECT_EQ(document->writeStream(L"Any", nullptr, true), S_OK) << "removing nothing";
    EXPECT_EQ(document->getStreamNames(names, true), S_FALSE) << "and making no dictionary";
    stream->Release();
    document->Release();
}

TEST_F(DocumentStreams, ASideDrawingWithoutHostDocumentReadsAndWrites) {
    const std::wstring path = pathOf("side.dwg");
    ASSERT_EQ(main->save(path.c_str()), S_OK);
    IKrDocument* side = nullptr;
    // S_FALSE marks a drawing that was already open. A reference is still handed out and has to be
    // released.
    ASSERT_EQ(gKrDocumentManager.openDrawing(&side, pathOf("side.dwg").c_str(), false, true), S_FALSE)
        << "the working drawing has that file name now";
    side->Release();
    // Saving again moves the working drawing to another file name. The copy made next has a name
    // no open drawing uses, so it opens as a drawing of its own while carrying the same stored id.
    ASSERT_EQ(main->save(pathOf("copy.dwg").c_str()), S_OK);
    ASSERT_TRUE(std::filesystem::copy_file(folder / "copy.dwg", folder / "aside.dwg"));
    ASSERT_EQ(gKrDocumentManager.openDrawing(&side, pathOf("aside.dwg").c_str(), false, true), S_OK);
    // Confirms the condition under test: this database has no host document, so the round trip
    // below must work without one.
    EXPECT_EQ(acDocManager->document(gate(side)->m_pDbBase), nullptr);
    EXPECT_NE(side->getWorkID(), main->getWorkID()) << "the stored id is taken by the open drawing";
    EXPECT_EQ(roundTrip(side, L"Aside", "on the side", true), "on the side");
    side->close();
    side->Release();
}

TEST_F(DocumentStreams, DocumentPropertiesAreStreamsOfOneTypedValue) {
    const auto kind = static_cast<krsPropertyType>(0x4000);
    struct Row {
        const char* level;
        IKrDocument* document;
    };
    for (const Row& row : {Row{"drawing", main}, Row{"block", block}}) {
        SCOPED_TRACE(row.level);
        // gate gives the implementation class, and the cast picks its property interface, so the
        // calls go through that interface.
        auto* source = static_cast<IKrPropertySource*>(gate(row.document));
        EXPECT_EQ(source->setProperty(L"Scale", kind, KRSVariant(2.5)), S_OK);
        KRSVariant value;
        EXPECT_EQ(source->getProperty(L"Scale", kind, value), S_OK);
        EXPECT_DOUBLE_EQ(value.getDouble(), 2.5);
        KrsArray<KrsStringW> names;
        EXPECT_EQ(source->getProperties(names, kind), S_OK);
        // Each level holds just this one property; the pass over the block does not see the
        // drawing's.
        ASSERT_EQ(names.GetSize(), 1);
        EXPECT_STREQ(names[0], L"Scale");
        // Setting an empty value removes the property. The read that follows fails and also
        // empties value, which still held 2.5.
        EXPECT_EQ(source->setProperty(L"Scale", kind, KRSVariant()), S_OK);
        EXPECT_EQ(source->getProperty(L"Scale", kind, value), E_FAIL);
        EXPECT_TRUE(value.isEmpty());
        EXPECT_EQ(source->getProperties(names, static_cast<krsPropertyType>(0x8000)), E_FAIL);
    }
    // A property written by a later version is not read.
    IKrsStream* later = nullptr;
    ASSERT_EQ(krsCreateStream(&later, KRS_STREAM_FORMAT_PROPERTIES), S_OK);
    // The first argument is the data version. Writing the stream by hand allows a 2 here, and
    // writeStream stores it without going through setProperty.
    later->beginWrite(2, 0, 0);
    later->writeVariant(KRSVariant(1.0));
    later->endWrite();
    ASSERT_EQ(main->writeStream(L"Later", later, true), S_OK);
    later->Release();
    KRSVariant value;
    EXPECT_EQ(gate(main)->getProperty(L"Later", static_cast<krsPropertyType>(0x4000), value), E_FAIL);
}

// A block's property list that stops after its names (as a damaged drawing may hold): the failure is
// answered, no names are listed, the stream read into keeps its bytes and the list is not rewritten.
TEST_F(DocumentStreams, ADamagedBlockPropertyListIsReportedAndChangesNothing) {
    IKrsStream* damaged = nullptr;
    ASSERT_EQ(krsCreateStream(&damaged, KRS_STREAM_FORMAT_DEFAULT), S_OK);
    KrsArray<KrsStringW> stored;
    stored.Add(KrsStringW(L"Data"));
    // The names are written but no values follow, and the bytes are taken without endWrite, so the
    // list breaks off after "Data".
    damaged->beginWrite(5, 0, 0);
    damaged->writeStringArray(stored);
    const std::string bytes = bytesOf(damaged);
    damaged->Release();
    // Reads the raw extended data, past the property-list code, so it shows what the record really
    // holds. The string is built with an explicit length because the bytes may include zeros.
    auto storedBytes = [&] {
        AcDbBlockTableRecord* record = nullptr;
        EXPECT_EQ(acdbOpenObject(record, gate(block)->m_idTableRecord, AcDb::kForRead), Acad::eOk);
        KrsArray<uint8_t> read;
        EXPECT_EQ(krsReadXDataBlock(record, KRS_XDATA_APPLICATION, read), S_OK);
        record->close();
        return std::string(reinterpret_cast<const char*>(read.GetData()), read.GetSize());
    };
    {
        AcAxDocLock lock(gate(block)->m_pDbBase);
        AcDbBlockTableRecord* record = nullptr;
        ASSERT_EQ(acdbOpenObject(record, gate(block)->m_idTableRecord, AcDb::kForWrite), Acad::eOk);
        // Stores the raw bytes directly; krsWritePropertiesToXData would write a complete list.
        ASSERT_EQ(krsWriteXDataBlock(record, KRS_XDATA_APPLICATION, bytes.data(),
                                     static_cast<uint32_t>(bytes.size())),
                  S_OK);
        record->close();
    }
    KrsArray<KrsStringW> names;
    names.Add(KrsStringW(L"stale"));
    EXPECT_TRUE(FAILED(block->getStreamNames(names, false)));
    EXPECT_EQ(names.GetSize(), 0) << "no names with a failure";
    IKrsStream* read = streamWith("kept");
    const std::string before = bytesOf(read);
    // The name asked for does stand in the broken list, so the failure comes from the missing
    // values and not from an unknown name.
    EXPECT_TRUE(FAILED(block->readStream(L"Data", read, false)));
    // Unlike a missing name, which empties the target, a damaged list leaves the target's bytes
    // alone.
    EXPECT_EQ(bytesOf(read), before);
    IKrsStream* written = streamWith("new");
    EXPECT_TRUE(FAILED(block->writeStream(L"Data", written, false)));
    EXPECT_EQ(storedBytes(), bytes) << "the damaged list is not replaced by a partial one";
    written->Release();
    read->Release();
}

// A drawing file whose stream record claims other sizes than its chunks hold: saved, changed in the
// file's text, read back aside and read as a stream.
TEST_F(DocumentStreams, ChunkChainsFromAFileAreReadOnlyAsFarAsTheyHoldBytes) {
    IKrsStream* stream = streamWith(std::string(300, 'k'));
    ASSERT_EQ(main->writeStream(L"Chain", stream, true), S_OK);
    // Taken from the stream itself, since it may hold more than the 300 characters; one row below
    // builds its false size from it.
    const uint32_t size = stream->getSize();
    stream->Release();
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();

    // The chunk holds the bytes of a whole small stream, so what the chunks hold loads as a stream.
    IKrsStream* small = streamWith("held");
    const std::string held = bytesOf(small);
    small->Release();
    // The rows put these bytes into a single chunk, so they must fit its limit of 127.
    ASSERT_LE(held.size(), 127u);
    const char* chunk = held.data();
    const short chunkSize = static_cast<short>(held.size());
    struct Row {
        const char* what;
        // A function rather than a ready chain, because each chain is built when its row runs and
        // released right after use.
        std::function<resbuf*()> chain;
        HRESULT expected; // E_FAIL before any byte is loaded; otherwise the bytes the chunks hold
        std::string loaded;
    };
    // In the chains, 300 carries the stream's name, 90 the claimed size and 310 a chunk given as
    // length and pointer; the final 0 ends the argument list.
    const Row rows[] = {
        {"a negative size", [&] { return acutBuildList(300, L"Chain", 90, -5, 310, chunkSize, chunk, 0); },
         E_FAIL, ""},
        {"a size beyond the chunks",
         [&] {
             // Claims 1000 bytes more than the original stream had, while the one chunk holds only
             // the small stream. The read succeeds with just those bytes.
             return acutBuildList(300, L"Chain", 90, static_cast<int>(size) + 1000, 310, chunkSize, chunk, 0);
         },
         S_OK, held},
        {"no chunks", [&] { return acutBuildList(300, L"Chain", 90, 100, 0); }, S_OK, ""},
        {"a text among the chunks",
         [&] { return acutBuildList(300, L"Chain", 90, 200, 310, chunkSize, chunk, 300, L"x", 0); }, E_FAIL,
         ""},
        {"no size", [&] { return acutBuildList(300, L"Chain", 0); }, E_FAIL, ""},
    };
    // Numbers the files across rows and formats, from chain1.dwg to chain10.dxf, so no file is
    // reused.
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Change the record, save the drawing to a file and read it back as a side drawing.
        {
            AcAxDocLock lock(database);
            AcDbDictionary* named = nullptr;
            ASSERT_EQ(acdbOpenObject(named, database->namedObjectsDictionaryId(), AcDb::kForRead), Acad::eOk);
            AcDbDictionary* streams = nullptr;
            ASSERT_EQ(named->getAt(L"KRS_STREAM_DICT", streams, AcDb::kForRead), Acad::eOk);
            named->close();
            AcDbXrecord* record = nullptr;
            ASSERT_EQ(streams->getAt(L"Chain", record, AcDb::kForWrite), Acad::eOk);
            streams->close();
            resbuf* chain = row.chain();
            // Replaces the record's whole content. The record keeps its own copy, so the chain is
            // still the test's to release.
            ASSERT_EQ(record->setFromRbChain(*chain), Acad::eOk);
            acutRelRb(chain);
            record->close();
        }
        // Both file formats are tried, since each stores the record's chunks in its own way and
        // has its own reader.
        for (const char* form : {"dwg", "dxf"}) {
            SCOPED_TRACE(form);
            const std::string name = "chain" + std::to_string(++n) + "." + form;
            std::string bytes;
            ASSERT_EQ(std::string(form) == "dwg" ? database->writeDwgBytes(bytes)
                                                 : database->writeDxfText(bytes),
                      Acad::eOk);
            // The temporary file object closes at the end of this statement, so the bytes are on
            // disk before the drawing is opened.
            std::ofstream(folder / name, std::ios::binary) << bytes;
            const std::wstring path = pathOf(name);
            IKrDocument* side = nullptr;
            // Opening succeeds for every row; a false size or a stray text shows up only when the
            // stream is read.
            ASSERT_EQ(gKrDocumentManager.openDrawing(&side, path.c_str(), false, true), S_OK);
            IKrsStream* read = emptyStream();
            EXPECT_EQ(side->readStream(L"Chain", read, true), row.expected);
            // For the rows that fail, loaded is empty, so this also checks that no part of a chunk
            // reached the stream before the error.
            EXPECT_EQ(bytesOf(read), row.loaded);
            read->Release();
            side->close();
            side->Release();
        }
    }
}

} // namespace
} // namespace krs::test
