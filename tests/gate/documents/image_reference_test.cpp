// The raster image reference: what it reads from a host image, the clip boundary between world and
// pixel coordinates, writing into a host image, its stream, and vectorizing through the optional
// vectorizer module (ScanVecGate) when it is loaded.
#include "documents/CKrImageRef.h"
#include "documents/KrsImageReferenceFactory.h"
#include "documents/KrsWrapperFactories.h"
#include "documents/CKrDbEntity.h"
#include "krsStream.h"

#include "database/image_drawing.h"
#include "documents_fixture.h"
#include "owner_wrapper.h"
#include "optional_modules_control.h"

#include <cmath>

namespace krs::test {
namespace {

// Runs an image reference object against raster images attached to a new host document. The file
// behind them is a PNG header of 200 by 100 pixels, and the expected sizes follow from these
// numbers. A test attaches an image, usually reads it into the object with readFrom, and then
// checks orientation, clipping, the option text or a round trip through a stream. Writing to the
// host and vectorizing start from an object that has read nothing, the latter after own has given
// it the host image as its owner.
class ImageReferenceTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        cadhost::newDocument();
        db = acdbHostApplicationServices()->workingDatabase();
        png = (folder / "plan.png").string();
        // Twice as wide as high, so that width and height cannot be mixed up unnoticed.
        writePngHeader(png, 200, 100);
        IKrObject* created = nullptr;
        ASSERT_EQ(krsCreateImageReference(&created), S_OK);
        // From here on the holder keeps the factory's reference and gives it up through Releaser.
        image.reset(static_cast<CKrImageRef*>(created->getInterface(CLSID_CKrImageRef)));
        ASSERT_NE(image, nullptr);
    }
    void TearDown() override {
        // Cleared before the release, so that the object holds no owner pointer while it is
        // destroyed. The holder is still empty if SetUp stopped at an assertion.
        if (image)
            image->m_DbObject = nullptr;
        image.reset();
        DocumentsTest::TearDown();
    }

    // An image of the file at `origin`, `scale` units wide, turned by `rotation`.
    AcDbObjectId attach(const AcGePoint3d& origin, double scale, double rotation) {
        // The drawing is changed outside a command, so the document has to stay locked until the
        // image is attached.
        AcAxDocLock lock(db);
        AcDbObjectId id;
        EXPECT_EQ(acdbAttachImage(db, KrsWinToWindowsPath(png).c_str(), L"plan", origin, scale, rotation, id),
                  Acad::eOk);
        return id;
    }
    // The host image is closed again before the tests look at the object. A failed open returns
    // from this helper only, and the calling test goes on.
    void readFrom(AcDbObjectId id) {
        AcDbRasterImage* raster = nullptr;
        ASSERT_EQ(acdbOpenObject(raster, id, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(image->initFromRasterImage(raster), S_OK);
        raster->close();
    }
    void own(AcDbObjectId id) { giveOwner(*static_cast<IKrImageRef*>(image.get()), id); }

    struct Releaser {
        // The object is reference counted, so the holder must give up its reference and not delete
        // it directly.
        void operator()(CKrImageRef* p) const { static_cast<IKrImageRef*>(p)->Release(); }
    };
    std::unique_ptr<CKrImageRef, Releaser> image;
    AcDbDatabase* db = nullptr;
    std::string png;
};

TEST_F(ImageReferenceTest, ReadsFileOrientationAndDisplayOptionsFromTheHostImage) {
    readFrom(attach(AcGePoint3d(10, 20, 0), 40, 0));
    EXPECT_EQ(std::wstring(image->getImageFile()), KrsWinToWindowsPath(png));
    KrGePoint3d origin;
    KrGeVector3d u, v;
    image->getOrientation(origin, u, v);
    EXPECT_EQ(origin, KrGePoint3d(10, 20, 0));
    EXPECT_NEAR(u.x, 40, 1e-9);
    // The height follows from the pixel ratio: 40 * 100 / 200 = 20.
    EXPECT_NEAR(v.y, 20, 1e-9);
}

// A clip set on a turned, scaled image comes back as the same world points; an empty list turns
// clipping off.
TEST_F(ImageReferenceTest, ClipBoundariesGoIntoPixelsAndComeBackInTheWorld) {
    // Both turned and scaled, so a point left in pixel coordinates could not match its world
    // point.
    readFrom(attach(AcGePoint3d(5, -3, 0), 60, M_PI / 6));
    for (const bool rectangular : {true, false}) {
        SCOPED_TRACE(rectangular ? "rectangle" : "polygon");
        KrsArray<KrGePoint3d> points, back;
        points.Add(KrGePoint3d(10, 5, 0));
        // Two points are enough for a rectangle. The third, added below, makes the other case a
        // polygon.
        points.Add(KrGePoint3d(30, 12, 0));
        if (!rectangular)
            points.Add(KrGePoint3d(12, 25, 0));
        ASSERT_EQ(image->setClipBoundary(rectangular, points), S_OK);
        // Starts with the wrong answer, so a call that does not write it fails the check.
        bool isRectangle = !rectangular;
        ASSERT_EQ(image->getClipBoundary(isRectangle, back), S_OK);
        EXPECT_EQ(isRectangle, rectangular);
        ASSERT_EQ(back.GetSize(), points.GetSize());
        for (int i = 0; i < points.GetSize(); ++i) {
            EXPECT_NEAR(back[i].x, points[i].x, 1e-9);
            EXPECT_NEAR(back[i].y, points[i].y, 1e-9);
        }
    }
    KrsArray<KrGePoint3d> none, back;
    // Filled in beforehand to show that the call empties the list when there is no clip.
    back.Add(KrGePoint3d());
    bool rectangular = false;
    ASSERT_EQ(image->setClipBoundary(true, none), S_OK);
    // S_FALSE also counts as success for SUCCEEDED, so a caller that needs a boundary has to
    // compare with S_OK.
    EXPECT_EQ(image->getClipBoundary(rectangular, back), S_FALSE);
    EXPECT_EQ(back.GetSize(), 0);
}

TEST_F(ImageReferenceTest, AnImageWithoutPlacementTakesItsPixelSize) {
    const AcDbObjectId attached = attach(AcGePoint3d(0, 0, 0), 40, 0);
    AcAxDocLock lock(db);
    AcDbRasterImage* raster = nullptr;
    ASSERT_EQ(acdbOpenObject(raster, attached, AcDb::kForWrite), Acad::eOk);
    // The object has read nothing and has no placement of its own. The host image was attached 40
    // units wide and ends up with one unit per pixel, 200 by 100.
    EXPECT_EQ(image->writeToRasterImage(raster), S_OK);
    AcGePoint3d origin;
    AcGeVector3d u, v;
    raster->getOrientation(origin, u, v);
    raster->close();
    EXPECT_EQ(u, AcGeVector3d(200, 0, 0));
    EXPECT_EQ(v, AcGeVector3d(0, 100, 0));
    // The call accepts a pointer to another kind of entity and has to refuse it by itself.
    AcDbLine line;
    EXPECT_EQ(image->writeToRasterImage(&line), E_INVALIDARG);
    EXPECT_EQ(image->setImageFile(L""), E_INVALIDARG);
    EXPECT_EQ(image->setImageFile(nullptr), E_INVALIDARG);
}

TEST_F(ImageReferenceTest, TheOptionTextFollowsTheOptions) {
    struct Row {
        bool lines, arcs, textAreas, recognizeText;
        const char* ocr;
        const char* patterns;
        const char* expected; // a part of the text; null: refused
    };
    // Text areas are switched on by either of two options: the third row gets TEXTAREAS:1 from
    // recognizeText alone, the fourth from textAreas alone. Null strings are written as an empty
    // pair of quotes. The last row is refused because values stand between double quotes, and a
    // quote inside one would end it early.
    const Row rows[] = {
        {true, false, false, false, nullptr, nullptr, "LINES:1 ARCS:0 POLYLINES:0 OUTLINES:0 TEXTAREAS:0"},
        {true, false, false, false, nullptr, nullptr, "TEXTAS:4 OCR:\"\" USEPATTERNS:0 PATTERNS:\"\""},
        {false, true, false, true, "rus", "a;b",
         "TEXTAREAS:1 HTEXT:0.000000 TEXTORIENT:2 TEXTAS:1 OCR:\"rus\""},
        {false, true, true, false, nullptr, "a;b", "TEXTAREAS:1"},
        {true, true, false, false, nullptr, "say \"hi\"", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected ? row.expected : "refused");
        KrVectorizeOptions options;
        options.lines = row.lines;
        options.arcs = row.arcs;
        options.textAreas = row.textAreas;
        options.recognizeText = row.recognizeText;
        options.ocr = row.ocr;
        options.patterns = row.patterns;
        std::string text;
        const bool formatted = CKrImageRef::formatOptions(options, text);
        EXPECT_EQ(formatted, row.expected != nullptr);
        if (row.expected) {
            EXPECT_NE(text.find(row.expected), std::string::npos) << text;
        }
    }
}

TEST_F(ImageReferenceTest, VectorizingNeedsTheModuleAndGivesItsElementsAsGeometry) {
    const AcDbObjectId id = attach(AcGePoint3d(0, 0, 0), 40, 0);
    own(id);
    KrsArray<KrsEntityGeometry> out;
    KrVectorizeOptions options;
    // The first half depends on the module not being loaded. If an earlier test left it in the
    // process, the failure expected next would not occur.
    ASSERT_EQ(GetModuleHandleA("ScanVecGate.dll"), nullptr);
    EXPECT_EQ(image->vectorize(out, options), E_FAIL);
    EXPECT_EQ(out.GetSize(), 0);

    KrsWinAddModuleDirectory(KrsWinFromUtf8(KRS_OPTIONAL_MODULE_DIR));
    HMODULE module = LoadLibraryW(L"ScanVecGate.dll");
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(image->vectorize(out, options), S_OK);
    ASSERT_EQ(out.GetSize(), 4);
    EXPECT_EQ(out[0].geometryType(), kKrsLine);
    EXPECT_EQ(out[0].m_color, 0x0000FFu);
    // 250 / 100 is 2.5, and the fraction is dropped.
    EXPECT_EQ(out[0].m_lineWeight, 2); // 250 hundredths
    EXPECT_EQ(out[1].geometryType(), kKrsCircArc);
    EXPECT_EQ(out[2].geometryType(), kKrsCircArc);
    EXPECT_EQ(out[3].geometryType(), kKrsText);
    auto lastOptions =
        reinterpret_cast<KrsScanVecLastOptionsFn>(GetProcAddress(module, KRS_SCANVEC_LAST_OPTIONS));
    ASSERT_NE(lastOptions, nullptr);
    // The options were never changed after construction, so this also fixes the defaults: lines
    // and arcs are on.
    EXPECT_NE(std::string(lastOptions()).find("LINES:1 ARCS:1"), std::string::npos);

    // A failing run keeps what it added before.
    auto setFailing =
        reinterpret_cast<KrsScanVecSetFailingFn>(GetProcAddress(module, KRS_SCANVEC_SET_FAILING));
    ASSERT_NE(setFailing, nullptr);
    setFailing(1);
    // Removes the four elements of the first run, so that the count below belongs to the failing
    // run alone.
    out.RemoveAll();
    EXPECT_EQ(image->vectorize(out, options), E_FAIL);
    // The result is E_FAIL and yet one element is there, so a caller cannot take a failure to mean
    // an untouched list.
    EXPECT_EQ(out.GetSize(), 1);
    // The switch is kept inside the module, so it is set back before the module is released.
    setFailing(0);
    FreeLibrary(module);
}

TEST_F(ImageReferenceTest, TheStreamKeepsEverythingAndRefusesOtherVersions) {
    readFrom(attach(AcGePoint3d(1, 2, 0), 30, 0.5));
    IKrsStream* stream = emptyStream();
    ASSERT_EQ(image->writeToStream(stream), S_OK);
    IKrObject* created = nullptr;
    ASSERT_EQ(krsCreateImageReference(&created), S_OK);
    auto* copy = static_cast<CKrImageRef*>(created->getInterface(CLSID_CKrImageRef));
    // Writing leaves the position at the end, and reading has to start at the beginning.
    stream->rewind();
    ASSERT_EQ(copy->readFromStream(stream), S_OK);
    EXPECT_EQ(std::wstring(copy->getImageFile()), std::wstring(image->getImageFile()));
    KrGeMatrix3d a, b;
    image->getTransform(a);
    copy->getTransform(b);
    // Compared without a tolerance: the stream must not round the placement.
    EXPECT_EQ(a, b);
    stream->Release();

    IKrsStream* newer = emptyStream();
    // Only the version differs from what the reader accepts; a string and an end mark follow as in
    // an ordinary record.
    newer->beginWrite(2, 0, 0);
    newer->writeString(L"later.png");
    newer->writeEndOfObject();
    newer->rewind();
    EXPECT_EQ(copy->readFromStream(newer), static_cast<HRESULT>(0x8004BA10));
    newer->Release();
    // copy is another view of the same object and has no release of its own, so this comes after
    // its last use.
    created->Release();
}

} // namespace
} // namespace krs::test
