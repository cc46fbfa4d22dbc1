// WBLOCK: a new drawing file of chosen objects of the current drawing, through wblockCloneObjects: the
// objects and everything they refer to (blocks, layers, linetypes, styles) go into the new drawing's
// model space, with the base point (Enter: the drawing's INSBASE) as its INSBASE. The editor reactors
// hear beginWblock, wblockNotice, the deep clone's begin, otherWblock before the translation, its end and
// endWblock (abortWblock on a failure).
#include "commands/edit_support.h"

using namespace cadhost::detail;

namespace {

constexpr int kFileAnswer = 512;

Acad::ErrorStatus cloneInto(AcDbDatabase* from, AcDbDatabase* to, const std::vector<AcDbObjectId>& ids) {
    AcDbObjectIdArray objects;
    for (const AcDbObjectId& id : ids)
        objects.append(id);
    AcDbIdMapping map;
    Acad::ErrorStatus status =
        from->wblockCloneObjects(objects, to->modelSpaceId(), map, AcDb::kDrcIgnore, true);
    if (status != Acad::eOk)
        return status;
    notifyEditor("otherWblock(" + databaseName(from) + ")",
                 [&](AcEditorReactor* r) { r->otherWblock(to, map, from); });
    return from->wblockCloneObjects({}, to->modelSpaceId(), map, AcDb::kDrcIgnore, false);
}

void wblockCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    ACHAR typed[kFileAnswer] = {};
    if (acedGetString(1, L"Enter name of output file: ", typed, kFileAnswer) != RTNORM)
        return;
    std::wstring file = typed;
    if (file.empty())
        return refuse(L"No file name given; nothing written.");
    const size_t dot = file.find_last_of(L'.');
    if (dot == std::wstring::npos || file.find_first_of(L"\\/", dot) != std::wstring::npos)
        file += L".dwg";
    AcDbDatabase* db = document->database();
    double base[3];
    const int answered = acedGetPoint(nullptr, L"Specify base point: ", base);
    if (answered != RTNORM && answered != RTNONE)
        return;
    const AcGePoint3d at = answered == RTNONE ? db->insbase() : world(base); // Enter: the drawing's INSBASE
    const std::vector<AcDbObjectId> ids = chosenObjects(document);
    if (ids.empty())
        return;
    if (Acad::ErrorStatus status = wblockObjects(db, ids, at, file); status != Acad::eOk)
        return refuse(L"The objects cannot be written to " + file + L" (" + fileErrorReason(status, true) +
                      L").");
    writeLine(std::to_wstring(ids.size()) + (ids.size() == 1 ? L" object" : L" objects") + L" written to " +
              file + L".\n");
}

} // namespace

namespace cadhost::detail {

Acad::ErrorStatus wblockObjects(AcDbDatabase* db, const std::vector<AcDbObjectId>& ids,
                                const AcGePoint3d& base, const std::wstring& file) {
    AcDbDatabase drawing(true, true);
    const AcGePoint3d* insertion = &base;
    notifyEditor("beginWblock(" + databaseName(db) + ")",
                 [&](AcEditorReactor* r) { r->beginWblock(&drawing, db, insertion); });
    notifyEditor("wblockNotice(" + databaseName(db) + ")", [&](AcEditorReactor* r) { r->wblockNotice(db); });
    Acad::ErrorStatus status = cloneInto(db, &drawing, ids);
    if (status == Acad::eOk) {
        drawing.setInsbase(insertion ? *insertion : base);
        status = drawing.saveAs(file.c_str());
    }
    if (status != Acad::eOk) {
        notifyEditor("abortWblock", [&](AcEditorReactor* r) { r->abortWblock(&drawing); });
        return status;
    }
    notifyEditor("endWblock", [&](AcEditorReactor* r) { r->endWblock(&drawing); });
    return Acad::eOk;
}

void registerWblockCommand() {
    addHostCommands({{L"WBLOCK", wblockCommand}});
}

} // namespace cadhost::detail
