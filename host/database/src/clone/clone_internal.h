// What the deep clone's parts share: the map's state and the steps of a clone.
#pragma once

#include "db_all.h"
#include "db_internal.h"

#include <set>
#include <unordered_map>
#include <vector>

struct AcDbIdMapping::Impl {
    std::vector<AcDbIdPair> pairs;               // in the order they were made
    std::unordered_map<AcDbStub*, size_t> index; // key -> place in `pairs`
    std::set<AcDbStub*> translated;              // values whose references are translated
    AcDbDatabase* orig = nullptr;
    AcDbDatabase* dest = nullptr;
    AcDb::DeepCloneType context = AcDb::kDcCopy;
    bool contextSet = false;
    bool began = false; // beginDeepClone told, the translation not yet done
    AcDb::DuplicateRecordCloning drc = AcDb::kDrcIgnore;
    // An external reference's clone: its records are named as the reference's (xrefName).
    cadhost::db::XrefNames xrefNames = cadhost::db::XrefNames::None;
    std::wstring xrefName;
};

namespace cadhost::db {

// Translates the references of every clone of the map not translated yet: each clone reads the filed
// values of its source with the ids of the map (ids the map lacks stay within a drawing and become
// null across drawings; hard pointers across drawings were cloned before). Owners stay as the clone
// set them.
Acad::ErrorStatus translateClones(AcDbIdMapping& idMap);
// After a translation: each hatch clone keeps the boundaries cloned with it (linked to it as their
// persistent reactor; none left: no longer associative), and clones drop the hatches not cloned with
// them from their persistent reactors (hatch_boundaries.cpp).
void settleHatchBoundaries(AcDbIdMapping& idMap);
// Takes back what a clone made: every clone of the map is erased.
void eraseClones(AcDbIdMapping& idMap);

} // namespace cadhost::db
