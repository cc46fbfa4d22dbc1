// LIST: what the selected entities are, on the command line: each entity lists itself (its kind,
// handle and layer, then what gives it its shape; AcDbEntity::list).
#include "commands/edit_support.h"

using namespace cadhost::detail;

namespace {

void listCommand() {
    AcApDocument* document = nullptr;
    std::vector<AcDbObjectId> ids;
    if (!chooseInDocument(document, ids))
        return;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        entity->list();
        entity->close();
    }
}

} // namespace

namespace cadhost::detail {

void registerListCommand() {
    addHostCommands({{L"LIST", listCommand}});
}

} // namespace cadhost::detail
