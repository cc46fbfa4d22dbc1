// Raster images: definitions reading the size of PNG and BMP files, the image dictionary and reactors,
// images placed and clipped, and both filing forms.
#include "image_drawing.h"

#include <filesystem>

namespace krs::test {
namespace {

using RasterImages = DbTest;

// The name goes straight onto TempDir(), which ends in a separator, and the prefix keeps these
// files apart from those of other tests sharing the folder.
std::string tempFile(const std::string& name) {
    return ::testing::TempDir() + "host_images_" + name;
}

TEST_F(RasterImages, DefinitionsReadTheSizeFromTheHeader) {
    writePngHeader(tempFile("wide.png"), 640, 480);
    writeBmpHeader(tempFile("up.bmp"), 30, 20);
    // The negative height marks a top-down image, and the size read back is still expected as a
    // positive 20.
    writeBmpHeader(tempFile("down.bmp"), 30, -20);
    // The name ends in .png but the bytes are plain text, so the load has to judge by content and
    // not by extension.
    std::ofstream(tempFile("text.png")) << "not an image at all, only text";
    // The signature and header chunk are well formed here, so the zero width alone makes the load
    // answer eInvalidInput.
    writePngHeader(tempFile("empty.png"), 0, 10);
    const struct {
        std::string file;
        Acad::ErrorStatus status;
        const wchar_t* type;
        double width, height;
    } cases[] = {
        {"wide.png", Acad::eOk, L"PNG", 640, 480},     {"up.bmp", Acad::eOk, L"BMP", 30, 20},
        {"down.bmp", Acad::eOk, L"BMP", 30, 20},       {"text.png", Acad::eInvalidInput, L"", 0, 0},
        {"empty.png", Acad::eInvalidInput, L"", 0, 0}, {"missing.png", Acad::eFileNotFound, L"", 0, 0},
    };
    // Each case gets a fresh definition, so a type or size left by an earlier load cannot pass for
    // the result of this one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        AcDbRasterImageDef def;
        // Setting the name succeeds even for missing.png, which is never written; a file that is
        // absent or unreadable shows only at load().
        ASSERT_EQ(def.setSourceFileName(KrsWinToWindowsPath(tempFile(c.file)).c_str()), Acad::eOk);
        EXPECT_EQ(def.load(), c.status);
        EXPECT_EQ(def.isLoaded(), c.status == Acad::eOk);
        // After a failed load the type stays empty and the size 0 x 0.
        EXPECT_STREQ(def.fileType(), c.type);
        EXPECT_EQ(def.size().x, c.width);
        EXPECT_EQ(def.size().y, c.height);
    }
    AcDbRasterImageDef def;
    // An empty name is refused when set, and loading the definition, which then has no source,
    // reports eFileNotFound.
    EXPECT_EQ(def.setSourceFileName(L""), Acad::eInvalidInput);
    EXPECT_EQ(def.load(), Acad::eFileNotFound);
}

TEST_F(RasterImages, AttachedImageWithItsDictionaryReactorAndClip) {
    const AcDbObjectId id = buildImageDrawing(db.get(), tempFile("photo.png"));
    ASSERT_FALSE(id.isNull());
    Opened<AcDbRasterImage> image(id, AcDb::kForRead);
    ASSERT_TRUE(image);
    AcGePoint3d origin;
    AcGeVector3d u, v;
    image->getOrientation(origin, u, v);
    EXPECT_EQ(origin, AcGePoint3d(10, 20, 0));
    // The image is 200 x 100 pixels and 40 units wide, so a pixel is 0.2 units and the height
    // vector is 100 * 0.2 = 20.
    EXPECT_EQ(u, AcGeVector3d(40, 0, 0));
    EXPECT_EQ(v, AcGeVector3d(0, 20, 0));
    EXPECT_EQ(image->imageSize().x, 200);
    EXPECT_TRUE(image->isClipped());
    EXPECT_TRUE(image->isSetDisplayOpt(AcDbRasterImage::kClip));
    EXPECT_EQ(image->brightness(), 60);
    AcDbExtents extents;
    ASSERT_EQ(image->getGeomExtents(extents), Acad::eOk);
    // The extents follow the clip, not the whole image. Pixel centres lie on whole numbers, so 0.5
    // is added to a clip coordinate: x runs from 10 + (9.5 + 0.5) * 0.2 = 12 to 10 + (109.5 + 0.5)
    // * 0.2 = 32. The rows 20 and 80 give 20 + 4 = 24 and 20 + 16 = 36.
    EXPECT_EQ(extents.minPoint(), AcGePoint3d(12, 24, 0));
    EXPECT_EQ(extents.maxPoint(), AcGePoint3d(32, 36, 0));
    // The dictionary holds the definition by name; the definition lists the image's reactor.
    AcDbObjectId defId;
    Opened<AcDbDictionary> dictionary(AcDbRasterImageDef::imageDictionary(db.get()), AcDb::kForRead);
    ASSERT_TRUE(dictionary);
    ASSERT_EQ(dictionary->getAt(L"photo", defId), Acad::eOk);
    EXPECT_EQ(defId, image->imageDefId());
    Opened<AcDbRasterImageDef> def(defId, AcDb::kForRead);
    // Comparing the whole array also proves that attaching once leaves exactly one reactor on the
    // definition.
    EXPECT_EQ(def->getPersistentReactors(), AcDbObjectIdArray{image->reactorId()});
    Opened<AcDbRasterImageDefReactor> reactor(image->reactorId(), AcDb::kForRead);
    ASSERT_TRUE(reactor);
    EXPECT_EQ(reactor->ownerId(), id);
}

TEST_F(RasterImages, ClipBoundariesAreChecked) {
    AcDbRasterImage image;
    // A rectangle needs two corners, and the next call shows that they must also span an area: x
    // from 0 to 0 is refused.
    EXPECT_EQ(image.setClipBoundary(AcDbRasterImage::kRect, {AcGePoint2d(0, 0)}), Acad::eInvalidInput);
    EXPECT_EQ(image.setClipBoundary(AcDbRasterImage::kRect, {AcGePoint2d(0, 0), AcGePoint2d(0, 5)}),
              Acad::eInvalidInput);
    EXPECT_EQ(image.setClipBoundary(AcDbRasterImage::kPoly, {AcGePoint2d(0, 0), AcGePoint2d(1, 0)}),
              Acad::eInvalidInput);
    ASSERT_EQ(image.setClipBoundary(AcDbRasterImage::kPoly,
                                    {AcGePoint2d(0, 0), AcGePoint2d(1, 0), AcGePoint2d(0, 1)}),
              Acad::eOk);
    // Three points were given; the first is repeated at the end, which makes four.
    EXPECT_EQ(image.clipBoundary().size(), 4u); // closed
    EXPECT_EQ(image.setBrightness(101), Acad::eInvalidInput);
    EXPECT_EQ(image.setFade(-1), Acad::eInvalidInput);
    // Going back to the whole image also clears the clipped state that the triangle had set.
    ASSERT_EQ(image.setClipBoundaryToWholeImage(), Acad::eOk);
    EXPECT_FALSE(image.isClipped());
}

TEST_F(RasterImages, BothFormsKeepTheImage) {
    buildSampleDrawing(db.get());
    buildImageDrawing(db.get(), tempFile("kept.png"));
    std::string bytes, text;
    ASSERT_EQ(db->writeDwgBytes(bytes), Acad::eOk);
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    // The first argument, false, leaves out the default drawing, as a database about to be read
    // into must start empty.
    AcDbDatabase fromDwg(false, true), fromDxf(false, true);
    ASSERT_EQ(fromDwg.readDwgBytes(bytes), Acad::eOk);
    expectSameDrawing(db.get(), &fromDwg);
    ASSERT_EQ(fromDxf.readDxfText(text), Acad::eOk);
    // DXF files numbers as text and angles in degrees, so this comparison is given a tolerance for
    // rounding.
    expectSameDrawing(db.get(), &fromDxf, 1e-12);
    TestMarker::unregister();
}

TEST_F(RasterImages, DrawingLimitsAreKeptAndChecked) {
    EXPECT_EQ(db->limmin(), AcGePoint2d(0, 0));
    EXPECT_EQ(db->limmax(), AcGePoint2d(12, 9));
    // The lower limit may not pass the upper one: x = 20 lies beyond the current 12.
    EXPECT_EQ(db->setLimmin(AcGePoint2d(20, 0)), Acad::eInvalidInput);
    ASSERT_EQ(db->setLimmax(AcGePoint2d(420, 297)), Acad::eOk);
    ASSERT_EQ(db->setLimmin(AcGePoint2d(-10, -5)), Acad::eOk);
    std::string bytes, text;
    ASSERT_EQ(db->writeDwgBytes(bytes), Acad::eOk);
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    // Each form is read into its own new database, so the limits checked can come only from that
    // form; the negative corner shows that signs survive too.
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form == 0 ? "dwg" : "dxf");
        AcDbDatabase copy(false, true);
        ASSERT_EQ(form == 0 ? copy.readDwgBytes(bytes) : copy.readDxfText(text), Acad::eOk);
        EXPECT_EQ(copy.limmin(), AcGePoint2d(-10, -5));
        EXPECT_EQ(copy.limmax(), AcGePoint2d(420, 297));
    }
}

} // namespace
} // namespace krs::test
