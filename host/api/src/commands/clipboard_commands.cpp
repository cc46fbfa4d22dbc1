// COPYCLIP, CUTCLIP and PASTECLIP: the host's clipboard of drawing objects, in file form. COPYCLIP
// wblocks the chosen objects into a drawing of their own (what they refer to comes with them: blocks,
// layers, linetypes, styles, a hatch's boundaries), with the lower left corner of their extents as its
// INSBASE, saved as a temporary file; CUTCLIP does the same and erases the objects. PASTECLIP reads the
// file and inserts its model space into the current space with the INSBASE at the insertion point (the
// insert's deep clone, which keeps every reference valid). The editor reactors hear the wblock's events
// on copying and the insert's on pasting. Objects whose class went with its module come back as
// proxies and are left out.
#include "commands/edit_support.h"
#include "host_paste.h"
#include "ui/ui_state.h"

#include "krs_win.h"

#include <filesystem>

using namespace cadhost::detail;

namespace {

// The clipboard's temporary file: removed when replaced, cleared, or the process ends.
struct ClipboardFile {
    std::wstring path;              // as the host names files
    std::filesystem::path location; // the same on this system

    ~ClipboardFile() { forget(); }
    void forget() {
        std::error_code error;
        if (!location.empty())
            std::filesystem::remove(location, error);
        path.clear();
        location.clear();
    }
    void take(const std::wstring& file) {
        forget();
        path = file;
        location = KrsWinToPosixPath(file);
    }
};

ClipboardFile& clipboardFile() {
    static ClipboardFile file;
    return file;
}

// A new temporary file's name, or empty when none can be made.
std::wstring temporaryFileName() {
    WCHAR folder[MAX_PATH] = {};
    WCHAR name[MAX_PATH] = {};
    if (GetTempPathW(MAX_PATH, folder) == 0 || GetTempFileNameW(folder, L"clp", 0, name) == 0)
        return {};
    return name;
}

AcGePoint3d lowerLeftOf(const std::vector<AcDbObjectId>& ids) {
    AcDbExtents extents;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbExtents own;
        if (entity->getGeomExtents(own) == Acad::eOk && !own.isEmpty())
            extents.addExt(own);
        entity->close();
    }
    return extents.isEmpty() ? AcGePoint3d() : extents.minPoint();
}

void copyOrCut(bool cutting) {
    AcApDocument* document = nullptr;
    std::vector<AcDbObjectId> ids;
    if (!chooseInDocument(document, ids))
        return;
    AcDbDatabase* db = document->database();
    const std::wstring file = temporaryFileName();
    if (file.empty())
        return refuse(L"The clipboard's file cannot be made.");
    if (Acad::ErrorStatus status = wblockObjects(db, ids, lowerLeftOf(ids), file); status != Acad::eOk) {
        std::error_code error;
        std::filesystem::remove(KrsWinToPosixPath(file), error);
        return refuse(L"The objects cannot be copied to the clipboard (" + fileErrorReason(status, true) +
                      L").");
    }
    clipboardFile().take(file);
    if (cutting) {
        AcAxDocLock lock(db);
        for (const AcDbObjectId& id : ids) {
            AcDbEntity* entity = nullptr;
            if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
                continue;
            entity->erase();
            entity->close();
        }
    }
    const size_t count = ids.size();
    writeLine(std::to_wstring(count) + (count == 1 ? L" object" : L" objects") +
              (cutting ? L" cut to the clipboard.\n" : L" copied to the clipboard.\n"));
}

// Erases the proxies of the clipboard's model space (their class is no longer registered); their
// number.
int leaveOutProxies(AcDbDatabase& source) {
    int count = 0;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, source.modelSpaceId(), AcDb::kForRead) != Acad::eOk)
        return 0;
    const AcDbObjectIdArray ids = space->entityIds();
    space->close();
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (id.isErased() || acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        if (AcDbProxyEntity::cast(entity)) {
            entity->erase();
            ++count;
        }
        entity->close();
    }
    return count;
}

void pasteCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    const std::wstring file = clipboardFile().path;
    if (file.empty())
        return refuse(L"The clipboard holds no drawing objects.");
    double at[3];
    if (acedGetPoint(nullptr, L"Specify insertion point: ", at) != RTNORM)
        return;
    AcDbDatabase source(false, true);
    if (Acad::ErrorStatus status = source.readDwgFile(file.c_str()); status != Acad::eOk)
        return refuse(L"The clipboard's drawing cannot be read (" + fileErrorReason(status, false) + L").");
    const int unknown = leaveOutProxies(source);
    AcDbDatabase* db = document->database();
    const AcGeMatrix3d shift = AcGeMatrix3d::translation(world(at) - source.insbase());
    AcAxDocLock lock(db);
    if (Acad::ErrorStatus status = cadhost::db::insertIntoSpace(db, currentSpaceBlock(db), &source, shift);
        status != Acad::eOk)
        return refuse(L"The clipboard's objects cannot be pasted (error " + std::to_wstring(status) + L").");
    if (unknown > 0)
        writeLine(unknown == 1
                      ? L"1 object of a class no longer loaded is left out.\n"
                      : std::to_wstring(unknown) + L" objects of classes no longer loaded are left out.\n");
}

} // namespace

namespace cadhost::detail {

void registerClipboardCommands() {
    addHostCommands({{L"COPYCLIP", [] { copyOrCut(false); }},
                     {L"CUTCLIP", [] { copyOrCut(true); }},
                     {L"PASTECLIP", pasteCommand}});
}

void resetClipboard() {
    clipboardFile().forget();
}

} // namespace cadhost::detail
