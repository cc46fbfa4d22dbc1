// Platform data in host drawings: the exact group chains of named streams and of extended data at the
// chunk boundaries, the property lists, removal, locking, refusals of malformed data read from drawing
// files, and data that survives saving and reopening in both drawing forms.
#include "kernel/KrsPlatformData.h"

#include "IKrObjects/IKrDocument.h"

#include "database/db_fixture.h"
#include "krcore_testing.h"
#include "krsStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace krs::test {
namespace {

// The sequence starts 3, 10, 17 and repeats only after 256 bytes. Neighbouring chunks of 127 bytes
// therefore differ, and chunks that were swapped or written twice show up in a comparison.
std::vector<uint8_t> patternOf(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

// The chunk groups from `first` on: each `code`, 127 bytes but the last, together the bytes.
void expectChunks(const resbuf* first, int code, const std::vector<uint8_t>& bytes) {
    // A failed ASSERT leaves this helper only, not the test that called it, so the caller carries
    // on after a mismatch.
    std::vector<uint8_t> joined;
    size_t chunks = 0;
    for (const resbuf* rb = first; rb; rb = rb->rbnext, ++chunks) {
        ASSERT_EQ(rb->restype, code);
        // For 128 bytes this gives 127 for the first chunk and 1 for the second. Once all bytes
        // are accounted for it gives 0.
        const size_t expected = std::min<size_t>(127, bytes.size() - joined.size());
        ASSERT_EQ(static_cast<size_t>(rb->resval.rbinary.clen), expected) << "chunk " << chunks;
        joined.insert(joined.end(), rb->resval.rbinary.buf, rb->resval.rbinary.buf + rb->resval.rbinary.clen);
    }
    // The division rounds up: 128 bytes need 2 chunks, 127 need 1 and 0 need none. An extra empty
    // chunk would pass the size check in the loop and is caught here.
    EXPECT_EQ(chunks, (bytes.size() + 126) / 127);
    EXPECT_TRUE(joined == bytes);
}

// A stream released at the end of the scope.
struct Stream {
    // The only reference this type holds, released by the destructor. Tests pass it on as p
    // without giving it away.
    IKrsStream* p = nullptr;
    Stream() { EXPECT_EQ(krsCreateStream(&p, KRS_STREAM_FORMAT_DEFAULT), S_OK); }
    ~Stream() { p->Release(); }
    IKrsStream* operator->() const { return p; }
    std::vector<uint8_t> bytes() const {
        const auto* data = static_cast<const uint8_t*>(p->getBuffer(1));
        // A stream without a buffer gives null, which is turned into an empty vector instead of
        // doing arithmetic on the pointer.
        return data ? std::vector<uint8_t>(data, data + p->getSize()) : std::vector<uint8_t>();
    }
};

// A stream of exactly `size` bytes (0, or at least the size of a stream holding an empty block).
void fillToSize(Stream& stream, uint32_t size) {
    // Even an empty block takes up bytes in a stream, so size 0 can be had only by writing
    // nothing.
    if (size == 0)
        return;
    // The probe measures what writeBlock adds around the data. The block is then made that much
    // shorter, so that overhead and data together come to the requested size; the stream passed in
    // must still be empty.
    Stream probe;
    probe->writeBlock(nullptr, 0);
    ASSERT_GE(size, probe->getSize());
    const std::vector<uint8_t> block = patternOf(size - probe->getSize());
    ASSERT_EQ(stream->writeBlock(block.data(), static_cast<uint32_t>(block.size())), S_OK);
    ASSERT_EQ(stream->getSize(), size);
}

class PlatformDataTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The host refuses extended data of an application that the drawing does not know, so both
        // names are registered before any test writes.
        ASSERT_TRUE(acdbRegApp(KRS_XDATA_APPLICATION, db.get()));
        ASSERT_TRUE(acdbRegApp(L"OTHER_APP", db.get()));
        point = append(new AcDbPoint(AcGePoint3d(1, 2, 3)));
    }
    // Every stream, array and text the calls made is given back.
    void TearDown() override {
        // Checked before the base class takes the database down, and after the test body's own
        // streams and arrays have gone out of scope, so whatever is still alive was left behind by
        // the calls.
        EXPECT_EQ(memory.LiveSinceMark(), 0u);
        EXPECT_TRUE(memory.NewFindings().empty());
        DbTest::TearDown();
    }

    AcDbObjectId streamDictionary(AcDbDatabase* database) const {
        Opened<AcDbDictionary> named(database->namedObjectsDictionaryId(), AcDb::kForRead);
        AcDbObjectId id;
        // When there is no such entry the id keeps its initial null value, which callers use as
        // the sign that the dictionary does not exist.
        named->getAt(KRS_STREAM_DICT, id);
        return id;
    }
    // The data of the named stream's Xrecord (free with acutRelRb), or null.
    resbuf* streamRecord(AcDbDatabase* database, const wchar_t* name) const {
        const AcDbObjectId dictionaryId = streamDictionary(database);
        if (dictionaryId.isNull())
            return nullptr;
        Opened<AcDbDictionary> dictionary(dictionaryId, AcDb::kForRead);
        AcDbObjectId id;
        if (dictionary->getAt(name, id) != Acad::eOk)
            return nullptr;
        Opened<AcDbXrecord> record(id, AcDb::kForRead);
        resbuf* chain = nullptr;
        record->rbChain(&chain);
        return chain;
    }
    HRESULT writeProperties(AcDbObjectId id, const KrsArray<KrsStringW>& names,
                            const KrsArray<KRSVariant>& values,
                            const wchar_t* application = KRS_XDATA_APPLICATION) {
        // The object is open for writing during the call only. A test that holds the same point
        // open must close it first, since AcDb does not open an object again while it is open for
        // write.
        Opened<AcDbObject> object(id, AcDb::kForWrite);
        return krsWritePropertiesToXData(object.object, application, names, values);
    }
    HRESULT readProperties(AcDbObjectId id, KrsArray<KrsStringW>& names, KrsArray<KRSVariant>& values) {
        Opened<AcDbObject> object(id, AcDb::kForRead);
        return krsReadPropertiesFromXData(object.object, KRS_XDATA_APPLICATION, names, values);
    }
    HRESULT setXData(AcDbObjectId id, resbuf* chain) {
        Opened<AcDbObject> object(id, AcDb::kForWrite);
        const Acad::ErrorStatus status = object->setXData(chain);
        // The host keeps its own copy of the data, so the chain is released whether or not it was
        // accepted. The caller must not use it again.
        acutRelRb(chain);
        return status == Acad::eOk ? S_OK : E_FAIL;
    }

    // Made together with the fixture, before SetUp runs, so its mark lies ahead of everything the
    // test does.
    krcore_testing::MemoryCheckpoint memory;
    AcDbObjectId point;
};
using PlatformData = PlatformDataTest;

KrsArray<KrsStringW> namesOf(std::initializer_list<const wchar_t*> texts) {
    KrsArray<KrsStringW> names;
    for (const wchar_t* text : texts)
        names.Add(KrsStringW(text));
    return names;
}

TEST_F(PlatformData, ExtendedDataBlocksAreChunkedBy127Bytes) {
    // The sizes sit on the edges: nothing, a single byte, one full chunk, one byte more, two full
    // chunks, the largest size the reader accepts and one byte beyond it.
    for (uint32_t count : {0u, 1u, 127u, 128u, 254u, 16000u, 16001u}) {
        SCOPED_TRACE(count);
        const std::vector<uint8_t> bytes = patternOf(count);
        {
            // The inner scope closes the object before it is opened again for reading.
            Opened<AcDbObject> object(point, AcDb::kForWrite);
            ASSERT_EQ(krsWriteXDataBlock(object.object, KRS_XDATA_APPLICATION, bytes.data(), count), S_OK);
        }
        Opened<AcDbObject> object(point, AcDb::kForRead);
        resbuf* chain = object->xData(KRS_XDATA_APPLICATION);
        KrsArray<uint8_t> read;
        if (count == 0) {
            // Writing 0 bytes leaves no data at all, not a count of 0, and the reader reports that
            // as S_FALSE rather than as an error.
            EXPECT_EQ(chain, nullptr);
            EXPECT_EQ(krsReadXDataBlock(object.object, KRS_XDATA_APPLICATION, read), S_FALSE);
            continue;
        }
        ASSERT_NE(chain, nullptr);
        EXPECT_EQ(chain->restype, 1001);
        EXPECT_STREQ(chain->resval.rstring, KRS_XDATA_APPLICATION);
        ASSERT_NE(chain->rbnext, nullptr);
        EXPECT_EQ(chain->rbnext->restype, 1071);
        // The count stands ahead of the chunks in a 32-bit group, and the reader relies on it to
        // know how many bytes to expect.
        EXPECT_EQ(chain->rbnext->resval.rlong, static_cast<int32_t>(count));
        expectChunks(chain->rbnext->rbnext, 1004, bytes);
        acutRelRb(chain);
        // The limit is the reader's: 16001 bytes are still written in good order by
        // krsWriteXDataBlock, but reading them back is refused.
        if (count <= KRS_XDATA_MAX_BYTES) {
            ASSERT_EQ(krsReadXDataBlock(object.object, KRS_XDATA_APPLICATION, read), S_OK);
            EXPECT_TRUE(std::vector<uint8_t>(read.GetData(), read.GetData() + read.GetSize()) == bytes);
        } else {
            EXPECT_EQ(krsReadXDataBlock(object.object, KRS_XDATA_APPLICATION, read), E_FAIL);
        }
    }
}

TEST_F(PlatformData, NamedStreamsAreXrecordsChunkedBy127Bytes) {
    Stream probe;
    probe->writeBlock(nullptr, 0);
    // The probe's size is the smallest a stream with a block can have; fillToSize cannot produce
    // anything between 0 and that. The record is rewritten under the same name each time, so every
    // pass must replace the one before.
    for (uint32_t size : {0u, probe->getSize(), 127u, 128u, 254u, 16001u, 40000u}) {
        SCOPED_TRACE(size);
        Stream stream;
        fillToSize(stream, size);
        ASSERT_EQ(krsWriteStreamToDatabase(L"KRS_TEST_STREAM", stream.p, db.get()), S_OK);
        resbuf* chain = streamRecord(db.get(), L"KRS_TEST_STREAM");
        ASSERT_NE(chain, nullptr);
        EXPECT_EQ(chain->restype, 300);
        EXPECT_STREQ(chain->resval.rstring, L"KRS_TEST_STREAM");
        ASSERT_NE(chain->rbnext, nullptr);
        EXPECT_EQ(chain->rbnext->restype, 90);
        // Unlike an empty block of extended data, an empty stream is still stored: its record has
        // the name and a size of 0, with no chunks after it.
        EXPECT_EQ(chain->rbnext->resval.rlong, static_cast<int32_t>(size));
        expectChunks(chain->rbnext->rbnext, 310, stream.bytes());
        KrsArray<uint8_t> read;
        // Reading starts at the size group, past the name. With UINT32_MAX as the limit, the 16000
        // byte bound of extended data does not apply, which 16001 and 40000 bytes need.
        EXPECT_EQ(krsReadDataChunks(chain->rbnext, 90, 310, UINT32_MAX, read), S_OK);
        EXPECT_EQ(read.GetSize(), static_cast<int>(size));
        acutRelRb(chain);
    }
    // The name is registered as an application of the drawing.
    Opened<AcDbRegAppTable> applications(db->regAppTableId(), AcDb::kForRead);
    EXPECT_TRUE(applications->has(L"KRS_TEST_STREAM"));
}

TEST_F(PlatformData, TheStreamDictionaryIsMadeOnlyForWriting) {
    // A null stream means removal. Removing from a drawing that has no stream dictionary succeeds
    // and must not create one on the way.
    EXPECT_EQ(krsWriteStreamToDatabase(L"MISSING", nullptr, db.get()), S_OK);
    EXPECT_TRUE(streamDictionary(db.get()).isNull());
    EXPECT_EQ(krsWriteStreamToDatabase(nullptr, nullptr, db.get()), E_INVALIDARG);
    EXPECT_EQ(krsWriteStreamToDatabase(L"A", nullptr, nullptr), E_POINTER);

    Stream stream;
    stream->writeInt32(5);
    ASSERT_EQ(krsWriteStreamToDatabase(L"KEEP", stream.p, db.get()), S_OK);
    ASSERT_EQ(krsWriteStreamToDatabase(L"DROP", stream.p, db.get()), S_OK);
    AcDbObjectId dropped;
    {
        Opened<AcDbDictionary> dictionary(streamDictionary(db.get()), AcDb::kForRead);
        EXPECT_EQ(dictionary->numEntries(), 2u);
        // The id is taken while the entry still exists, because after the removal the name no
        // longer leads to the record. The scope also closes the dictionary before the next call
        // has to change it.
        dictionary->getAt(L"DROP", dropped);
    }
    // A null stream removes the entry and erases its Xrecord; the others stay.
    EXPECT_EQ(krsWriteStreamToDatabase(L"DROP", nullptr, db.get()), S_OK);
    EXPECT_EQ(krsWriteStreamToDatabase(L"NEVER_WRITTEN", nullptr, db.get()), S_OK);
    Opened<AcDbDictionary> dictionary(streamDictionary(db.get()), AcDb::kForRead);
    EXPECT_EQ(dictionary->numEntries(), 1u);
    EXPECT_TRUE(dictionary->has(L"KEEP"));
    EXPECT_TRUE(dropped.isErased());
}

// The reader beside the writer: what was written loads back; a missing dictionary or entry is "not
// found", and the stream is emptied first either way.
TEST_F(PlatformData, NamedStreamsReadBackFromTheDrawing) {
    Stream stream;
    fillToSize(stream, 300);
    Stream read;
    // Gives the stream some content first, since otherwise a size of 0 after the failed read would
    // prove nothing.
    read->writeInt32(7);
    EXPECT_EQ(krsReadStreamFromDatabase(L"KRS_TEST_STREAM", read.p, db.get()), KRS_E_NOT_FOUND);
    EXPECT_EQ(read->getSize(), 0u);
    ASSERT_EQ(krsWriteStreamToDatabase(L"KRS_TEST_STREAM", stream.p, db.get()), S_OK);
    // The name was written in capitals and is found in small letters: dictionary look-up ignores
    // case.
    ASSERT_EQ(krsReadStreamFromDatabase(L"krs_test_stream", read.p, db.get()), S_OK);
    EXPECT_TRUE(read.bytes() == stream.bytes());
    EXPECT_EQ(krsReadStreamFromDatabase(L"OTHER", read.p, db.get()), KRS_E_NOT_FOUND);
    // The stream held the 300 bytes of the previous read, so here too the size shows that a failed
    // look-up empties it.
    EXPECT_EQ(read->getSize(), 0u);
    EXPECT_EQ(krsReadStreamFromDatabase(nullptr, read.p, db.get()), E_INVALIDARG);
    EXPECT_EQ(krsReadStreamFromDatabase(L"KRS_TEST_STREAM", nullptr, db.get()), E_POINTER);
    EXPECT_EQ(krsReadStreamFromDatabase(L"KRS_TEST_STREAM", read.p, nullptr), E_POINTER);
}

TEST_F(PlatformData, TheDocumentIsLockedForTheCallOrNothingChanges) {
    AcApDocument* document = cadhost::newDocument();
    ASSERT_NE(document, nullptr);
    // A database that belongs to an open document is needed here, because the lock in question is
    // the document's.
    AcDbDatabase* database = document->database();
    Stream stream;
    stream->writeInt32(5);
    ASSERT_EQ(krsWriteStreamToDatabase(L"LOCKED", stream.p, database), S_OK);
    // Back to 0, so the lock taken for the write was given back before the call returned.
    EXPECT_EQ(document->lockCount(), 0);

    cadhost::injectFault("lockDocument", Acad::eLockViolation);
    EXPECT_EQ(krsWriteStreamToDatabase(L"REFUSED", stream.p, database), E_ACCESSDENIED);
    // An injected fault serves one lock attempt, so it is set again for the read. The removal
    // after it finds no fault left and succeeds.
    cadhost::injectFault("lockDocument", Acad::eLockViolation);
    EXPECT_EQ(krsReadStreamFromDatabase(L"LOCKED", stream.p, database), E_ACCESSDENIED);
    EXPECT_EQ(krsWriteStreamToDatabase(L"LOCKED", nullptr, database), S_OK);
    Opened<AcDbDictionary> dictionary(streamDictionary(database), AcDb::kForRead);
    // None left: LOCKED was removed, and the refused write did not add REFUSED.
    EXPECT_EQ(dictionary->numEntries(), 0u);
}

TEST_F(PlatformData, PropertyListsRoundTripAndRefuseMismatchedCounts) {
    const KrsArray<KrsStringW> names = namesOf({L"Width", L"Name", L"Count"});
    KrsArray<KRSVariant> values;
    // One value each of a floating point, text and integer kind, with a text outside ASCII, so
    // that the type and the characters both have to survive the round trip.
    values.Add(KRSVariant(2.5));
    values.Add(KRSVariant(L"Плита"));
    values.Add(KRSVariant(7));
    ASSERT_EQ(writeProperties(point, names, values), S_OK);
    KrsArray<KrsStringW> readNames;
    KrsArray<KRSVariant> readValues;
    ASSERT_EQ(readProperties(point, readNames, readValues), S_OK);
    ASSERT_EQ(readNames.GetSize(), 3);
    ASSERT_EQ(readValues.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(readNames[i], names[i]);
        EXPECT_TRUE(readValues[i] == values[i]);
    }

    // Three names and two values: refused, the stored list untouched.
    KrsArray<KRSVariant> two;
    two.Add(KRSVariant(1));
    two.Add(KRSVariant(2));
    EXPECT_EQ(writeProperties(point, names, two), E_INVALIDARG);
    ASSERT_EQ(readProperties(point, readNames, readValues), S_OK);
    EXPECT_EQ(readNames.GetSize(), 3);

    // A list of more than 16000 bytes is not stored; the previous one stays.
    KrsArray<KrsStringW> many;
    KrsArray<KRSVariant> long_;
    // The values alone come to 200 times 100 characters, or 20000, which is over the limit even at
    // one byte a character. Unlike the mismatched counts, this fails with E_FAIL.
    for (int i = 0; i < 200; ++i) {
        many.Add(KrsStringW(L"Property"));
        long_.Add(KRSVariant(std::wstring(100, L'x').c_str()));
    }
    EXPECT_EQ(writeProperties(point, many, long_), E_FAIL);
    ASSERT_EQ(readProperties(point, readNames, readValues), S_OK);
    EXPECT_EQ(readNames.GetSize(), 3);
}

TEST_F(PlatformData, EmptyListsRemoveOnlyTheirApplicationsData) {
    KrsArray<KRSVariant> values;
    values.Add(KRSVariant(1));
    ASSERT_EQ(writeProperties(point, namesOf({L"A"}), values), S_OK);
    // Setting data for one application leaves the data of others on the object, so both lists are
    // on the point before the removal.
    ASSERT_EQ(setXData(point, acutBuildList(1001, L"OTHER_APP", 1000, L"kept", 0)), S_OK);
    EXPECT_EQ(writeProperties(point, KrsArray<KrsStringW>(), KrsArray<KRSVariant>()), S_OK);
    KrsArray<KrsStringW> names;
    KrsArray<KRSVariant> read;
    EXPECT_EQ(readProperties(point, names, read), S_FALSE);
    EXPECT_EQ(names.GetSize(), 0);
    Opened<AcDbObject> object(point, AcDb::kForRead);
    resbuf* other = object->xData(L"OTHER_APP");
    ASSERT_NE(other, nullptr);
    // The first group of the chain is the application name; the stored text follows it.
    EXPECT_STREQ(other->rbnext->resval.rstring, L"kept");
    acutRelRb(other);
    // Removing what is not there changes nothing.
    KrsArray<uint8_t> none;
    // The point is open for reading only at this moment, and the call still succeeds because there
    // is nothing to remove.
    EXPECT_EQ(krsWriteXDataBlock(object.object, L"UNUSED_APP", nullptr, 0), S_OK);
    EXPECT_EQ(krsReadXDataBlock(object.object, L"UNUSED_APP", none), S_FALSE);
}

TEST_F(PlatformData, DataTheHostRefusesIsReportedAndNothingStored) {
    const std::vector<uint8_t> bytes = patternOf(10);
    Opened<AcDbObject> object(point, AcDb::kForWrite);
    // The failure comes from the host, which does not accept an unregistered application. The
    // writer has to pass that on rather than report success.
    EXPECT_EQ(krsWriteXDataBlock(object.object, L"NOT_REGISTERED", bytes.data(), 10), E_FAIL);
    EXPECT_EQ(object->xData(L"NOT_REGISTERED"), nullptr);
    KrsArray<uint8_t> read;
    EXPECT_EQ(krsWriteXDataBlock(nullptr, KRS_XDATA_APPLICATION, bytes.data(), 10), E_POINTER);
    EXPECT_EQ(krsReadXDataBlock(nullptr, KRS_XDATA_APPLICATION, read), E_POINTER);
    EXPECT_EQ(krsWriteXDataBlock(object.object, nullptr, bytes.data(), 10), E_INVALIDARG);
}

TEST_F(PlatformData, DataSurvivesSavingAndReopeningInBothForms) {
    Stream stream;
    stream->beginWrite(1, 0, 0);
    stream->writeString(L"document data");
    stream->writeBlock(patternOf(300).data(), 300);
    stream->endWrite();
    ASSERT_EQ(krsWriteStreamToDatabase(L"KRS_SAVED", stream.p, db.get()), S_OK);
    KrsArray<KRSVariant> values;
    values.Add(KRSVariant(12.75));
    values.Add(KRSVariant(L"text"));
    ASSERT_EQ(writeProperties(point, namesOf({L"Length", L"Mark"}), values), S_OK);
    // Object ids hold only for the database in memory, whereas the handle is saved with the
    // drawing and finds the same point in the reopened one.
    const AcDbHandle pointHandle = point.handle();

    for (const char* form : {".dwg", ".dxf"}) {
        SCOPED_TRACE(form);
        const std::string path = ::testing::TempDir() + "gate_platform_data" + form;
        ASSERT_EQ(db->saveAs(KrsWinFromUtf8(path).c_str()), Acad::eOk);
        // Built without default contents, as a database must be when a file is to be read into it.
        AcDbDatabase reopened(false, true);
        ASSERT_EQ(reopened.readDwgFile(KrsWinFromUtf8(path).c_str()), Acad::eOk);
        // Deleted as soon as it is read, so a failed check further down leaves no file behind.
        std::filesystem::remove(path);

        resbuf* chain = streamRecord(&reopened, L"KRS_SAVED");
        ASSERT_NE(chain, nullptr);
        KrsArray<uint8_t> bytes;
        ASSERT_EQ(krsReadDataChunks(chain->rbnext, 90, 310, UINT32_MAX, bytes), S_OK);
        acutRelRb(chain);
        EXPECT_TRUE(std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetSize()) ==
                    stream.bytes());

        AcDbObjectId reopenedPoint;
        ASSERT_EQ(reopened.getAcDbObjectId(reopenedPoint, false, pointHandle), Acad::eOk);
        KrsArray<KrsStringW> names;
        KrsArray<KRSVariant> read;
        ASSERT_EQ(readProperties(reopenedPoint, names, read), S_OK);
        ASSERT_EQ(names.GetSize(), 2);
        EXPECT_STREQ(names[1], L"Mark");
        EXPECT_TRUE(read[0] == values[0]);
        EXPECT_TRUE(read[1] == values[1]);
    }
}

TEST_F(PlatformData, MalformedDataFromADrawingIsRefusedWithoutReadingPastIt) {
    const std::vector<uint8_t> ten = patternOf(10);
    const char* chunk = reinterpret_cast<const char*>(ten.data());
    const wchar_t* app = KRS_XDATA_APPLICATION;
    struct Row {
        const char* what;
        resbuf* data;
        HRESULT expected;
        int bytes;
    };
    // The count is an upper bound: 300 announced with 10 present gives 10 bytes, and 4 announced
    // gives 4. A wrong type, a negative or too large count, or a foreign group before the count is
    // reached refuses the whole block. A count of 0 is S_OK, unlike missing data, which is
    // S_FALSE.
    const Row rows[] = {
        {"a text where the count belongs", acutBuildList(1001, app, 1000, L"10", 1004, 10, chunk, 0), E_FAIL,
         0},
        {"a 16-bit count", acutBuildList(1001, app, 1070, 10, 1004, 10, chunk, 0), E_FAIL, 0},
        {"a negative count", acutBuildList(1001, app, 1071, -5, 1004, 10, chunk, 0), E_FAIL, 0},
        {"a count above 16000", acutBuildList(1001, app, 1071, 99999, 1004, 10, chunk, 0), E_FAIL, 0},
        {"a chain shorter than its count", acutBuildList(1001, app, 1071, 300, 1004, 10, chunk, 0), S_OK, 10},
        {"a chain longer than its count", acutBuildList(1001, app, 1071, 4, 1004, 10, chunk, 0), S_OK, 4},
        {"another group among the chunks",
         acutBuildList(1001, app, 1071, 30, 1004, 10, chunk, 1070, 1, 1004, 10, chunk, 0), E_FAIL, 0},
        {"the count alone", acutBuildList(1001, app, 1071, 0, 0), S_OK, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.data, nullptr);
        ASSERT_EQ(setXData(point, row.data), S_OK);
        // The data comes through a drawing file, as data of a drawing from elsewhere would.
        std::string text;
        ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
        AcDbDatabase reopened(false, true);
        ASSERT_EQ(reopened.readDxfText(text), Acad::eOk);
        AcDbObjectId id;
        // The point is found by its handle, since its id belongs to the database it was written
        // from.
        ASSERT_EQ(reopened.getAcDbObjectId(id, false, point.handle()), Acad::eOk);

        Opened<AcDbObject> object(id, AcDb::kForRead);
        KrsArray<uint8_t> bytes;
        EXPECT_EQ(krsReadXDataBlock(object.object, KRS_XDATA_APPLICATION, bytes), row.expected);
        EXPECT_EQ(bytes.GetSize(), row.bytes);
        // A refusal leaves the caller's bytes as they were.
        KrsArray<uint8_t> held;
        held.Add(0xA5);
        krsReadXDataBlock(object.object, KRS_XDATA_APPLICATION, held);
        // Success replaces the held byte instead of appending to it, so the size is exactly the
        // row's count; after a refusal the one byte is still there.
        EXPECT_EQ(held.GetSize(), FAILED(row.expected) ? 1 : row.bytes);
        // The property reader passes the refusal on, or the stream's own for bytes that are no stream.
        KrsArray<KrsStringW> names;
        KrsArray<KRSVariant> values;
        // Rows that read well as a block fail here as well: the 10 or 4 pattern bytes, or none at
        // all, do not form a property list.
        EXPECT_TRUE(FAILED(krsReadPropertiesFromXData(object.object, KRS_XDATA_APPLICATION, names, values)));
        EXPECT_EQ(names.GetSize(), 0);
    }
}

TEST_F(PlatformData, AFailedPropertyListReadLeavesTheListsAsTheyWere) {
    const KrsArray<KrsStringW> stored = namesOf({L"Width", L"Name"});
    KrsArray<KRSVariant> storedValues;
    storedValues.Add(KRSVariant(2.5));
    storedValues.Add(KRSVariant(L"door"));
    struct Row {
        const char* what;
        std::function<void(IKrsStream*)> fill; // the bytes stored as the property list
        size_t cut = 0;                        // bytes taken off their end
    };
    // Each row breaks the sequence of header, names and values at a different place, so the reader
    // fails after having read more or less of it.
    const Row rows[] = {
        {"names without values",
         [&](IKrsStream* s) {
             s->beginWrite(5, 0, 0);
             s->writeStringArray(stored);
         }},
        {"a value of another kind where the values belong",
         [&](IKrsStream* s) {
             s->beginWrite(5, 0, 0);
             s->writeStringArray(stored);
             s->writeInt32(2);
         }},
        {"values cut short",
         [&](IKrsStream* s) {
             s->beginWrite(5, 0, 0);
             s->writeStringArray(stored);
             s->writeVariantArray(storedValues);
         },
         1},
        {"no header",
         [&](IKrsStream* s) {
             s->writeStringArray(stored);
             s->writeVariantArray(storedValues);
         }},
        {"a header alone", [](IKrsStream* s) { s->beginWrite(5, 0, 0); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Stream stream;
        row.fill(stream.p);
        std::vector<uint8_t> bytes = stream.bytes();
        // A cut of 1 removes the last byte of the values, while the header and the names stay
        // whole.
        bytes.resize(bytes.size() - row.cut);
        {
            Opened<AcDbObject> object(point, AcDb::kForWrite);
            // Stored as a plain block, since writing through krsWritePropertiesToXData would
            // produce a well-formed list. The block itself is valid, so the failure must come from
            // reading the stream inside it.
            ASSERT_EQ(krsWriteXDataBlock(object.object, KRS_XDATA_APPLICATION, bytes.data(),
                                         static_cast<uint32_t>(bytes.size())),
                      S_OK);
        }
        // Both lists hold something beforehand, which would reveal a reader that clears or fills
        // them before it knows that the whole list is readable.
        KrsArray<KrsStringW> names = namesOf({L"held"});
        KrsArray<KRSVariant> values;
        values.Add(KRSVariant(7));
        EXPECT_TRUE(FAILED(readProperties(point, names, values)));
        ASSERT_EQ(names.GetSize(), 1);
        EXPECT_STREQ(names[0], L"held");
        ASSERT_EQ(values.GetSize(), 1);
        EXPECT_TRUE(values[0] == KRSVariant(7));
    }
    // A list that reads replaces them; no data empties them.
    ASSERT_EQ(writeProperties(point, stored, storedValues), S_OK);
    // Three names are held and two are stored, so a size of 2 shows replacement, neither appending
    // nor overwriting in place.
    KrsArray<KrsStringW> names = namesOf({L"held", L"more", L"still"});
    KrsArray<KRSVariant> values;
    ASSERT_EQ(readProperties(point, names, values), S_OK);
    EXPECT_EQ(names.GetSize(), 2);
    EXPECT_EQ(values.GetSize(), 2);
    ASSERT_EQ(writeProperties(point, KrsArray<KrsStringW>(), KrsArray<KRSVariant>()), S_OK);
    // S_FALSE is no failure, and so the lists are emptied here, in contrast to the refusals above
    // that leave them alone.
    EXPECT_EQ(readProperties(point, names, values), S_FALSE);
    EXPECT_EQ(names.GetSize(), 0);
    EXPECT_EQ(values.GetSize(), 0);
}

TEST_F(PlatformData, StreamRecordsWithBadSizesLoadOnlyWhatTheyHold) {
    const std::vector<uint8_t> ten = patternOf(10);
    const char* chunk = reinterpret_cast<const char*>(ten.data());
    struct Row {
        const char* what;
        resbuf* count; // the size group and what follows it
        HRESULT expected;
        int bytes;
    };
    // A size larger than the data does not matter: INT32_MAX with one chunk gives its 10 bytes,
    // and 50 with no chunk gives none. The size must still be a non-negative number in group 90,
    // and every group reached before the size is filled must be 310.
    const Row rows[] = {
        // A refused record leaves the output as it was (one byte).
        {"a negative size", acutBuildList(90, -1, 310, 10, chunk, 0), E_FAIL, 1},
        {"a size of another type", acutBuildList(300, L"10", 310, 10, chunk, 0), E_FAIL, 1},
        {"a huge size, one chunk", acutBuildList(90, INT32_MAX, 310, 10, chunk, 0), S_OK, 10},
        {"no chunks", acutBuildList(90, 50, 0), S_OK, 0},
        {"a chunk of another code", acutBuildList(90, 20, 310, 10, chunk, 1004, 10, chunk, 0), E_FAIL, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.count, nullptr);
        KrsArray<uint8_t> bytes;
        bytes.Add(1);
        // The groups go straight to the reader, without a database between. UINT32_MAX lets the
        // huge size past the limit, so the result depends on the chunks that are really there.
        EXPECT_EQ(krsReadDataChunks(row.count, 90, 310, UINT32_MAX, bytes), row.expected);
        EXPECT_EQ(bytes.GetSize(), row.bytes);
        // These chains were not handed to a database or helper that releases them, so the test
        // frees each one itself.
        acutRelRb(row.count);
    }
}

} // namespace
} // namespace krs::test
