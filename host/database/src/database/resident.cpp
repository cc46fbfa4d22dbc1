// The host's own look at a drawing (host_internal.h): resident objects without opening them, and the
// block that is the current paper space.
#include "db_internal.h"

namespace cadhost::db {

AcDbObject* residentObject(AcDbObjectId id) {
    return id.stub() && isLiveStub(id.stub()) ? id.stub()->object : nullptr;
}

void setPaperSpaceBlock(AcDbDatabase* database, AcDbObjectId block) {
    if (database)
        database->impl()->contents.roots.paperSpace = block;
}

} // namespace cadhost::db
