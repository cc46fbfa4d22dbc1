// The raster image commands (group "CADHOST"): IMAGEATTACH, -IMAGE (list, attach, detach, load, unload
// the drawing's images by name) and IMAGECLIP (a rectangle or a polygon, or the clipping turned off or
// removed). The host reads only an image file's size (PNG and BMP headers).
#include "commands/edit_support.h"

#include <cmath>
#include <numbers>

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

// Commands that attach, list, load, unload, detach and clip raster images. User input is taken on
// the command line, and in the attach and -IMAGE paths the document lock is taken only after the
// last prompt, just before the database changes. Names typed by the user are looked up through one
// filtered view of the image dictionary, which the listing uses too. Clipping turns picked points
// into pixel coordinates of the image before handing them over as a boundary. An object opened for
// write stays open until the shared close at the end of its command.
constexpr size_t kImageAnswer = 1024;

// Rounds to six decimals first, so that tiny floating-point noise stays out of messages:
// 640.0000004 becomes 640.
std::wstring number(double value) {
    return formatNumber(std::round(value * 1e6) / 1e6);
}

// The name an image file is known by in the drawing: its file name without folder and extension.
std::wstring imageName(const std::wstring& path) {
    // Either kind of slash ends the folder part, and only the last dot starts the extension:
    // "C:\img\site.plan.png" gives "site.plan". A name whose only dot comes first, such as ".png",
    // is kept whole, since cutting there would leave nothing.
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

// Words a status so that it fits after "Cannot attach" or "Cannot reload"; a status without its
// own wording is shown as its number.
std::wstring reason(Acad::ErrorStatus status) {
    switch (status) {
    case Acad::eFileNotFound:
        return L"the file is not there";
    case Acad::eInvalidInput:
        return L"it is not a PNG or BMP image";
    default:
        return L"error " + std::to_wstring(int(status));
    }
}

// Expects a document that is not null; both callers check it. Cancelling at any prompt returns
// before the lock is taken, so the drawing is untouched.
void attach(AcApDocument* document) {
    ACHAR path[kImageAnswer];
    // The 1 lets the answer contain spaces, which file paths often do; only Enter ends it.
    if (acedGetString(1, L"Image file to attach: ", path, kImageAnswer) != RTNORM || !path[0])
        return;
    std::wstring file = path;
    // Strips the quotes of a pasted path. The length test matters for a lone quote character,
    // which is both front and back and would make size() - 2 wrap around.
    if (file.size() >= 2 && file.front() == L'"' && file.back() == L'"')
        file = file.substr(1, file.size() - 2);
    // These values are the defaults the prompts show: Enter comes back as RTNONE, which is
    // accepted below as an answer.
    double origin[3] = {0, 0, 0}, scale = 1, rotation = 0;
    int rc = acedGetPoint(nullptr, L"Specify insertion point <0,0>: ", origin);
    if (rc != RTNORM && rc != RTNONE)
        return;
    // Holds for the next prompt only, so the scale must be positive while the rotation may be zero
    // or negative.
    acedInitGet(RSG_NOZERO | RSG_NONEG, nullptr);
    rc = acedGetReal(L"Specify scale factor <1>: ", &scale);
    if (rc != RTNORM && rc != RTNONE)
        return;
    rc = acedGetReal(L"Specify rotation angle <0>: ", &rotation);
    if (rc != RTNORM && rc != RTNONE)
        return;
    AcDbDatabase* db = document->database();
    const std::wstring name = imageName(file);
    AcAxDocLock lock(db);
    AcDbObjectId image;
    // The angle is typed in degrees and passed in radians: 90 becomes about 1.5708.
    const Acad::ErrorStatus status = acdbAttachImage(db, file.c_str(), name.c_str(), world(origin), scale,
                                                     rotation * std::numbers::pi / 180, image);
    if (status != Acad::eOk)
        return refuse(L"Cannot attach the image " + file + L": " + reason(status) + L".");
    // Reads the new image's definition back to report its size and type. If either lookup gives
    // null, the image stays attached and only the message is left out.
    auto* raster = resident<AcDbRasterImage>(image);
    auto* def = raster ? resident<AcDbRasterImageDef>(raster->imageDefId()) : nullptr;
    if (def)
        writeLine(L"Image " + name + L" attached: " + number(def->size().x) + L" x " + number(def->size().y) +
                  L" pixels (" + def->fileType() + L").\n");
}

// The definitions of the drawing's image dictionary, by name.
std::vector<std::pair<std::wstring, AcDbObjectId>> definitions(AcDbDatabase* db) {
    std::vector<std::pair<std::wstring, AcDbObjectId>> found;
    if (auto* dictionary = resident<AcDbDictionary>(AcDbRasterImageDef::imageDictionary(db)))
        for (const auto& [name, id] : dictionary->entries())
            if (!id.isErased() && resident<AcDbRasterImageDef>(id))
                found.emplace_back(name, id);
    return found;
}

// Gives the first entry whose key matches, or a null id, which the caller must test before opening
// anything.
AcDbObjectId definitionNamed(AcDbDatabase* db, const std::wstring& name) {
    for (const auto& [key, id] : definitions(db))
        if (sameName(key, name))
            return id;
    return {};
}

void listImages(AcDbDatabase* db) {
    const auto all = definitions(db);
    if (all.empty())
        return writeLine(L"No images are attached.\n");
    writeLine(L"Images:\n");
    for (const auto& [name, id] : all) {
        // Used without a null test because definitions() has just resolved this same id.
        auto* def = resident<AcDbRasterImageDef>(id);
        writeLine(L"  " + name + L"  " + (def->isLoaded() ? L"loaded" : L"unloaded") + L"  " +
                  number(def->size().x) + L" x " + number(def->size().y) + L"  " + def->sourceFileName() +
                  L"\n");
    }
}

// Attach and the listing branch off early; Detach, Reload and Unload share the name prompt, the
// lookup, the lock and the open definition.
void imageCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    acedInitGet(0, L"? Detach Reload Unload Attach");
    ACHAR option[kImageAnswer];
    const int rc =
        acedGetKword(L"Enter image option [?/Detach/Reload/Unload/Attach] <Attach>: ", option, kImageAnswer);
    // Enter may arrive as RTNONE or as an empty string, and both mean Attach. The buffer is not
    // initialised, so it is read only once rc is RTNORM.
    if (rc == RTNONE || (rc == RTNORM && !option[0]) || (rc == RTNORM && std::wstring(option) == L"Attach"))
        return attach(document);
    if (rc != RTNORM)
        return;
    const std::wstring chosen = option;
    if (chosen == L"?")
        return listImages(db);
    ACHAR name[kImageAnswer];
    if (acedGetString(1,
                      (L"Enter image to " +
                       std::wstring(chosen == L"Detach"   ? L"detach"
                                    : chosen == L"Reload" ? L"reload"
                                                          : L"unload") +
                       L": ")
                          .c_str(),
                      name, kImageAnswer) != RTNORM ||
        !name[0])
        return;
    const AcDbObjectId defId = definitionNamed(db, name);
    if (defId.isNull())
        return refuse(std::wstring(L"Image \"") + name + L"\" not found.");
    AcAxDocLock lock(db);
    AcDbRasterImageDef* def = nullptr;
    if (acdbOpenObject(def, defId, AcDb::kForWrite) != Acad::eOk)
        return;
    if (chosen == L"Reload") {
        // Unloading comes first so that load() starts from an unloaded definition. If load()
        // fails, nothing here takes the unload back.
        def->unload();
        if (const Acad::ErrorStatus s = def->load(); s != Acad::eOk)
            refuse(std::wstring(L"Cannot reload the image ") + name + L": " + reason(s) + L".");
    } else if (chosen == L"Unload") {
        def->unload();
    } else {
        // Detach: the images that show it go with it.
        int erased = 0;
        for (const AcDbObjectId& reactor : def->getPersistentReactors()) {
            // The definition's reactors lead to the images: each link of this class is owned by
            // the image entity that shows the definition. Reactors of other classes give null and
            // are passed over.
            auto* link = resident<AcDbRasterImageDefReactor>(reactor);
            AcDbEntity* image = nullptr;
            if (link && acdbOpenObject(image, link->ownerId(), AcDb::kForWrite) == Acad::eOk) {
                image->erase();
                image->close();
                // Counts only the images that could be opened and erased, which is the number
                // reported.
                ++erased;
            }
        }
        def->erase();
        writeLine(L"Image " + std::wstring(name) + L" detached, " + std::to_wstring(erased) +
                  L" image(s) erased.\n");
    }
    def->close();
}

// ---- IMAGECLIP ---------------------------------------------------------------------------------------

// A drawing point in the image's pixel coordinates.
AcGePoint2d toPixels(const AcDbRasterImage& image, const AcGePoint3d& point) {
    AcGePoint3d origin;
    AcGeVector3d u, v;
    image.getOrientation(origin, u, v);
    const AcGeVector2d size = image.imageSize();
    const AcGeVector3d d = point - origin;
    // Solves d = s*u + t*v in the XY plane by Cramer's rule, s and t being fractions of the
    // image's width and height. With u = (10, 0), v = (0, 5) and d = (5, 2.5), det is 50 and both
    // fractions are 0.5.
    const double det = u.x * v.y - u.y * v.x;
    const double s = (d.x * v.y - d.y * v.x) / det, t = (u.x * d.y - u.y * d.x) / det;
    // Whole numbers fall on pixel centres, hence the half pixel: across 640 pixels, s = 0 gives
    // -0.5, s = 0.5 gives 319.5 and s = 1 gives 639.5.
    return AcGePoint2d(s * size.x - 0.5, t * size.y - 0.5);
}

void clipCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    const AcDbObjectId id = pickOne(document, L"Select image to clip: ");
    if (id.isNull())
        return;
    // Unlike in the other commands, the lock and the image opened below are held while the options
    // are asked for, because toPixels needs the open image for each point.
    AcAxDocLock lock(document->database());
    AcDbRasterImage* image = nullptr;
    if (acdbOpenObject(image, id, AcDb::kForWrite) != Acad::eOk)
        return refuse(L"The object is not an image.");
    acedInitGet(0, L"ON OFF Delete New");
    ACHAR option[kImageAnswer] = L"New";
    int rc = acedGetKword(L"Enter image clipping option [ON/OFF/Delete/New boundary] <New>: ", option,
                          kImageAnswer);
    std::wstring chosen = rc == RTNONE || !option[0] ? L"New" : option;
    if (rc != RTNORM && rc != RTNONE) {
        // The image is already open for write here, so a cancelled prompt has to close it before
        // leaving.
        image->close();
        return;
    }
    if (chosen == L"ON" || chosen == L"OFF") {
        // Only switches the clip display flag; neither boundary setter is called.
        image->setDisplayOpt(AcDbRasterImage::kClip, chosen == L"ON");
    } else if (chosen == L"Delete") {
        image->setClipBoundaryToWholeImage();
    } else {
        acedInitGet(0, L"Polygonal Rectangular");
        rc = acedGetKword(L"Enter clipping type [Polygonal/Rectangular] <Rectangular>: ", option,
                          kImageAnswer);
        // Enter gives RTNONE and so falls to the rectangle, the default shown.
        const bool polygon = rc == RTNORM && std::wstring(option) == L"Polygonal";
        AcGePoint2dArray points;
        double p[3] = {0, 0, 0};
        if (!polygon) {
            double q[3] = {0, 0, 0};
            // The first corner serves as base point for the second. The array is filled only when
            // both are given, so a half-finished rectangle never reaches it.
            if (acedGetPoint(nullptr, L"Specify first corner point: ", p) == RTNORM &&
                acedGetPoint(p, L"Specify opposite corner point: ", q) == RTNORM)
                points = {toPixels(*image, world(p)), toPixels(*image, world(q))};
        } else {
            const wchar_t* prompt = L"Specify first point: ";
            // Takes points until the prompt returns something other than a point, such as Enter.
            // The number of points is not checked here; setClipBoundary judges the result.
            while (acedGetPoint(nullptr, prompt, p) == RTNORM) {
                points.push_back(toPixels(*image, world(p)));
                prompt = L"Specify next point: ";
            }
        }
        if (image->setClipBoundary(polygon ? AcDbRasterImage::kPoly : AcDbRasterImage::kRect, points) !=
            Acad::eOk)
            refuse(L"The boundary does not enclose an area.");
    }
    image->close();
}

} // namespace

namespace cadhost::detail {

void registerImageCommands() {
    addHostCommands({
        {L"IMAGEATTACH",
         [] {
             // attach() does not test its document, so the check is made here; the other two
             // commands make it themselves.
             if (AcApDocument* document = documentOrFail())
                 attach(document);
         }},
        {L"-IMAGE", imageCommand},
        {L"IMAGECLIP", clipCommand},
    });
}

} // namespace cadhost::detail
