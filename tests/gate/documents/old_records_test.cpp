// The readers of old records: old object streams, their entity records and the old parameter object,
// read from the small files that tests/gate/documents/old_records/make_old_records.py writes.
#include "documents/KrsLegacyClasses.h"
#include "documents/KrsOldStreams.h"
#include "kernel/KrsColors.h"
#include "kernel/KrsPlatformData.h"

#include "documents_fixture.h"
#include "optional_modules_control.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

namespace krs::test {
namespace {

std::string recordFile(const std::string& name) {
    std::ifstream in(std::string(KRS_OLD_RECORDS_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A filer holding the values of a record file.
std::unique_ptr<AcDbDwgFiler> filerOf(const std::string& name) {
    auto filer = std::make_unique<AcDbDwgFiler>();
    const std::string bytes = recordFile(name);
    EXPECT_FALSE(bytes.empty()) << name;
    EXPECT_EQ(filer->fromBytes(bytes), Acad::eOk) << name;
    return filer;
}

class OldRecordsTest : public DocumentsTest {};

TEST_F(OldRecordsTest, AStreamGivesTheHeadersValueTheMatrixAndThePrimitivesOfItsThreeLists) {
    auto filer = filerOf("stream_v2.seq");
    KrsOldObjectRecord record;
    ASSERT_EQ(krsReadOldObjectStream(filer.get(), record), S_OK);
    EXPECT_TRUE(filer->atEnd());
    EXPECT_DOUBLE_EQ(record.value, 2.5);
    // Origin (10, 20), x direction along Y: a quarter turn about Z, then the move.
    const KrGePoint3d mapped = KrGePoint3d(1, 0, 0).transformBy(record.matrix);
    EXPECT_NEAR(mapped.x, 10, 1e-9);
    EXPECT_NEAR(mapped.y, 21, 1e-9);
    // Line and arc; circle and text (the old multiline text makes nothing); hatch, spline and ellipse.
    EXPECT_EQ(record.lists[0].GetSize(), 2);
    EXPECT_EQ(record.lists[1].GetSize(), 2);
    EXPECT_EQ(record.lists[2].GetSize(), 3);
    // Each primitive carries the record's colour index 1 (red), or 3 (green) for the arc.
    EXPECT_EQ(record.lists[0][0].m_color, KrColorFromACI(1));
    EXPECT_EQ(record.lists[0][1].m_color, KrColorFromACI(3));
    EXPECT_EQ(record.lists[0][0].m_lineWeight, 25);
}

// Versions beyond the readers', counts and lengths the record cannot hold, and a cut stream: each
// fails with the old stream's failure, and nothing is read past the values the filer holds.
TEST_F(OldRecordsTest, StreamsThatCannotBeReadFailWithoutReadingPastTheirValues) {
    struct Row {
        const char* file;
        size_t position; // where the reader stopped (0: anywhere within the values)
    };
    const Row rows[] = {
        {"stream_v3.seq", 1},
        {"stream_oversized_count.seq", 0},
        {"stream_negative_count.seq", 0},
        {"stream_oversized_text.seq", 0},
        {"stream_truncated.seq", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        auto filer = filerOf(row.file);
        KrsOldObjectRecord record;
        EXPECT_EQ(krsReadOldObjectStream(filer.get(), record), KRS_E_OLD_STREAM);
        EXPECT_LE(filer->position(), filer->items().size());
        if (row.position) {
            EXPECT_EQ(filer->position(), row.position);
        } else {
            EXPECT_NE(filer->filerStatus(), Acad::eOk);
        }
    }
}

TEST_F(OldRecordsTest, CountsAndLengthsAreCheckedBeforeAnythingIsAllocated) {
    AcDbDwgFiler filer;
    filer.writeInt32(3);
    filer.writeInt32(-1);
    filer.writeInt32(4);
    filer.writeBytes("abc", 3);
    filer.rewind();
    int32_t count = 0;
    // Three values follow the first count, so 3 fits; -1 never does.
    EXPECT_EQ(krsReadOldCount(&filer, count), Acad::eOk);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(krsReadOldCount(&filer, count), Acad::eFilerError);
    EXPECT_EQ(count, 0);
    // 4 elements cannot follow when one value is left.
    filer.rewind();
    filer.seek(2);
    EXPECT_EQ(krsReadOldCount(&filer, count), Acad::eFilerError);
    // A block is read only with the length it holds.
    filer.rewind();
    filer.seek(3);
    std::string bytes;
    EXPECT_EQ(krsReadOldBytes(&filer, 4, &bytes), Acad::eFilerError); // the block holds 3 bytes
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(filer.position(), 3u);
}

TEST_F(OldRecordsTest, EntityRecordsOfVersionTwoAreRefusedAndTheOthersRead) {
    const struct {
        const char* file;
        Acad::ErrorStatus status;
        bool entity;
    } rows[] = {
        {"line_v0.seq", Acad::eOk, true},
        {"line_v1.seq", Acad::eOk, true},
        {"line_v2.seq", Acad::eMakeMeProxy, false},
        {"line_v3.seq", Acad::eOk, true},
        // An old multiline text consumes its text and makes nothing; the common part is still read.
        {"mtext_v1.seq", Acad::eOk, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        auto filer = filerOf(row.file);
        AcDbEntity* made = nullptr;
        EXPECT_EQ(krsReadOldEntity(filer.get(), made), row.status);
        std::unique_ptr<AcDbEntity> entity(made);
        EXPECT_EQ(entity != nullptr, row.entity);
        if (row.status == Acad::eOk) {
            EXPECT_TRUE(filer->atEnd());
        }
    }
}

TEST_F(OldRecordsTest, AnArcKeepsItsAnglesAndAPolylineWithoutLinetypeGetsTheContinuousOne) {
    auto arcFiler = filerOf("arc.seq");
    AcDbEntity* made = nullptr;
    ASSERT_EQ(krsReadOldEntity(arcFiler.get(), made), Acad::eOk);
    std::unique_ptr<AcDbEntity> arcEntity(made);
    auto* arc = AcDbArc::cast(arcEntity.get());
    ASSERT_NE(arc, nullptr);
    EXPECT_DOUBLE_EQ(arc->startAngle(), 0);
    EXPECT_NEAR(arc->endAngle(), M_PI, 1e-12);
    EXPECT_EQ(arc->colorIndex(), 3);

    cadhost::newDocument(); // the working drawing's continuous linetype
    auto polylineFiler = filerOf("polyline.seq");
    ASSERT_EQ(krsReadOldEntity(polylineFiler.get(), made), Acad::eOk);
    std::unique_ptr<AcDbEntity> polyline(made);
    ASSERT_NE(AcDbPolyline::cast(polyline.get()), nullptr);
    EXPECT_EQ(polyline->linetypeId(), acdbHostApplicationServices()->workingDatabase()->continuousLinetype());
}

TEST_F(OldRecordsTest, AnOldParameterObjectWithoutBytesIsLeftUnread) {
    AcDbRotnParams::rxInit();
    AcDbDwgFiler filer;
    filer.writeSoftPointerId(AcDbObjectId());
    filer.writeHardOwnershipId(AcDbObjectId());
    filer.writeInt32(0);
    filer.writeInt32(0);
    filer.writeInt32(1);
    filer.writeUInt32(0);
    filer.rewind();
    const int before = krsPendingRotnParams();
    AcDbRotnParams params;
    EXPECT_EQ(params.dwgInFields(&filer), Acad::eMakeMeProxy);
    EXPECT_EQ(krsPendingRotnParams(), before);
    AcDbRotnParams::rxUninit();
}

// The table converter is the old-table module's export, only when that module is already loaded.
TEST_F(OldRecordsTest, TheTableConverterCallsTheModuleOnlyWhenItIsLoaded) {
    AcDbDwgFiler filer;
    ASSERT_EQ(GetModuleHandleA("krAcAppGate.dll"), nullptr);
    EXPECT_EQ(krsConvertOldTable(&filer, nullptr, nullptr, nullptr, nullptr, nullptr), E_FAIL);
    KrsWinAddModuleDirectory(KrsWinFromUtf8(KRS_OPTIONAL_MODULE_DIR));
    HMODULE module = LoadLibraryW(L"krAcAppGate.dll");
    ASSERT_NE(module, nullptr);
    auto calls = reinterpret_cast<KrsOptionalCallCountFn>(GetProcAddress(module, KRS_OPTIONAL_CALL_COUNT));
    ASSERT_NE(calls, nullptr);
    const int32_t before = calls();
    EXPECT_EQ(krsConvertOldTable(&filer, nullptr, nullptr, nullptr, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(calls(), before + 1);
    FreeLibrary(module);
}

// The old drawing holds an AcDbRotnParams object: opened with the class registered, the drawing
// gets its parameter stream and loses the object.
TEST_F(OldRecordsTest, AnOldDrawingOpensWithItsParametersConverted) {
    ASSERT_NE(AcDbRotnParams::rxInit(), nullptr);
    const std::string path = std::string(KRS_OLD_RECORDS_DIR) + "/old_parameters.dwg";
    {
        AcDbDatabase side(false, true);
        ASSERT_EQ(side.readDwgFile(KrsWinToWindowsPath(path).c_str()), Acad::eOk);
        krsForgetRotnParams(&side);
    }
    AcApDocument* document = cadhost::openDocument(KrsWinToWindowsPath(path));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(krsPendingRotnParams(), 0);
    IKrsStream* stream = emptyStream();
    ASSERT_EQ(krsReadStreamFromDatabase(L"KRS_PARAMS_DATA", stream, document->database()), S_OK);
    IKrsStream* expected = streamWith("KRSPARAMS-old-drawing");
    EXPECT_EQ(bytesOf(stream), bytesOf(expected));
    expected->Release();
    stream->Release();
    // Nothing of the class is left in the drawing: its place went to an erased host object.
    int live = 0;
    for (uint64_t handle = 1; handle < 4096; ++handle) {
        AcDbObjectId id;
        if (document->database()->getAcDbObjectId(id, false, AcDbHandle(handle)) == Acad::eOk &&
            !id.isErased() && id.objectClass() == AcDbRotnParams::desc())
            ++live;
    }
    EXPECT_EQ(live, 0);
    cadhost::closeDocument(document);
    AcDbRotnParams::rxUninit();
}

} // namespace
} // namespace krs::test
