// The handles of blocks' BLOCK and ENDBLK records that are no entities: kept as read and reserved, so
// that a drawing saved again names them as before and no object made later shares them.
#include "blocks/block_ends.h"

namespace cadhost::db {

namespace {

// Whether a handle is free for a BLOCK or ENDBLK record: none, or one only reserved (no object).
bool reservable(const Contents& contents, uint64_t handle) {
    if (!isObjectHandle(AcDbHandle(handle)))
        return false;
    const auto found = contents.stubs.find(handle);
    return found == contents.stubs.end() || !found->second->object;
}

uint64_t freshHandle(Contents& contents, AcDbDatabase* db) {
    while (contents.stubs.count(contents.handseed) && contents.handseed != kNoHandleAfter)
        ++contents.handseed;
    if (contents.handseed == kNoHandleAfter)
        return 0;
    const uint64_t handle = contents.handseed;
    makeStub(contents, db, AcDbHandle(handle));
    return handle;
}

} // namespace

void reserveBlockEndHandles(AcDbDatabase* db) {
    Contents& contents = db->impl()->contents;
    for (auto& [block, handles] : contents.blockEndHandles)
        for (uint64_t* handle : {&handles.first, &handles.second}) {
            if (!*handle)
                continue;
            if (reservable(contents, *handle))
                makeStub(contents, db, AcDbHandle(*handle));
            else
                *handle = 0;
        }
}

std::pair<AcDbHandle, AcDbHandle> blockEndHandlesFor(AcDbDatabase* db, AcDbObjectId block, bool begin,
                                                     bool end) {
    Contents& contents = db->impl()->contents;
    auto& [first, second] = contents.blockEndHandles[block.handle().value()];
    if (begin && !(first && reservable(contents, first)))
        first = freshHandle(contents, db);
    if (end && !(second && reservable(contents, second)))
        second = freshHandle(contents, db);
    return {AcDbHandle(first), AcDbHandle(second)};
}

} // namespace cadhost::db
