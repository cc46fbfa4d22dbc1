// A hatch's associative boundaries: the ids of the objects each loop was made from, and the link back
// from each of them (the hatch is their persistent reactor). The ids are filed with the hatch, so a
// deep clone translates them; once the clone's ids are translated, a hatch keeps only the boundaries
// cloned with it (a hatch copied without them is no longer associative) and a boundary copied without
// its hatch forgets it (settleHatchBoundaries).
#include "clone/clone_internal.h"

#include <cmath>
#include <numbers>

namespace {

// The loop of a boundary object: a circle, or a closed lightweight polyline, facing the hatch's way.
Acad::ErrorStatus loopOf(const AcDbEntity& entity, const AcGeVector3d& normal, AcDbHatch::Loop& loop) {
    if (auto* circle = AcDbCircle::cast(&entity)) {
        if (!circle->normal().isParallelTo(normal) || circle->normal().dotProduct(normal) <= 0)
            return Acad::eInvalidInput;
        const AcGePoint3d c = circle->center();
        const double r = circle->radius();
        loop.vertices = {AcGePoint2d(c.x + r, c.y), AcGePoint2d(c.x - r, c.y)};
        loop.bulges = {1, 1};
        return Acad::eOk;
    }
    auto* polyline = AcDbPolyline::cast(&entity);
    if (!polyline || !polyline->isClosed() || polyline->numVerts() < 2 ||
        polyline->normal().dotProduct(normal) <= 0 || !polyline->normal().isParallelTo(normal))
        return Acad::eInvalidInput;
    for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
        AcGePoint2d p;
        double bulge = 0;
        polyline->getPointAt(i, p);
        polyline->getBulgeAt(i, bulge);
        loop.vertices.push_back(p);
        loop.bulges.push_back(bulge);
    }
    return Acad::eOk;
}

// Adds (or removes) the hatch as persistent reactor of each boundary object.
void linkBoundaries(AcDbObjectId hatch, const AcDbObjectIdArray& ids, bool link) {
    if (hatch.isNull())
        return;
    for (const AcDbObjectId& id : ids) {
        AcDbObject* boundary = nullptr;
        if (id.isNull() || acdbOpenObject(boundary, id, AcDb::kForWrite, true) != Acad::eOk)
            continue;
        if (link)
            boundary->addPersistentReactor(hatch);
        else if (boundary->hasPersistentReactor(hatch))
            boundary->removePersistentReactor(hatch);
        boundary->close();
    }
}

} // namespace

Acad::ErrorStatus AcDbHatch::appendLoop(int loopType, const AcDbObjectIdArray& dbObjIds) {
    if (dbObjIds.empty())
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    Loop loop;
    loop.type = loopType | kPolyline;
    if (dbObjIds.length() != 1)
        return Acad::eInvalidInput; // one closed object makes one loop
    AcDbEntity* entity = nullptr;
    if (Acad::ErrorStatus s = acdbOpenObject(entity, dbObjIds[0], AcDb::kForRead); s != Acad::eOk)
        return s;
    const Acad::ErrorStatus made = loopOf(*entity, normal_, loop);
    entity->close();
    if (made != Acad::eOk)
        return made;
    loop.sources = dbObjIds;
    loops_.push_back(std::move(loop));
    handedOut_.clear();
    associative_ = true;
    linkBoundaries(objectId(), dbObjIds, true);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::getAssocObjIdsAt(int loopIndex, AcDbObjectIdArray& dbObjIds) const {
    dbObjIds.clear();
    if (loopIndex < 0 || loopIndex >= numLoops())
        return Acad::eOutOfRange;
    dbObjIds = loops_[size_t(loopIndex)].sources;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::getAssocObjIds(AcDbObjectIdArray& dbObjIds) const {
    dbObjIds.clear();
    for (const Loop& loop : loops_)
        for (const AcDbObjectId& id : loop.sources)
            dbObjIds.append(id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setAssocObjIdsAt(int loopIndex, const AcDbObjectIdArray& dbObjIds) {
    if (loopIndex < 0 || loopIndex >= numLoops())
        return Acad::eOutOfRange;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    Loop& loop = loops_[size_t(loopIndex)];
    linkBoundaries(objectId(), loop.sources, false);
    loop.sources = dbObjIds;
    linkBoundaries(objectId(), loop.sources, true);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::removeAssocObjIds() {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    for (Loop& loop : loops_) {
        linkBoundaries(objectId(), loop.sources, false);
        loop.sources.clear();
    }
    associative_ = false;
    return Acad::eOk;
}

namespace cadhost::db {

void settleHatchBoundaries(AcDbIdMapping& idMap) {
    HostWork work;
    std::set<AcDbStub*> clones;
    for (const AcDbIdPair& pair : idMap.impl()->pairs)
        if (pair.isCloned() && !pair.value().isNull())
            clones.insert(pair.value().stub());
    const auto isClone = [&](const AcDbObjectId& id) { return !id.isNull() && clones.contains(id.stub()); };
    for (AcDbStub* stub : clones) {
        AcDbObject* clone = nullptr;
        if (acdbOpenObject(clone, AcDbObjectId::fromStub(stub), AcDb::kForWrite, true) != Acad::eOk)
            continue;
        // A boundary copied without its hatch: the reactor is the original's (or null across drawings).
        for (const AcDbObjectId& reactor : clone->getPersistentReactors())
            if (reactor.isNull() || (!isClone(reactor) && objectOf<AcDbHatch>(reactor)))
                clone->removePersistentReactor(reactor);
        if (auto* hatch = AcDbHatch::cast(clone); hatch && hatch->associative()) {
            bool any = false;
            for (int i = 0; i < hatch->numLoops(); ++i) {
                AcDbObjectIdArray ids, kept;
                hatch->getAssocObjIdsAt(i, ids);
                for (const AcDbObjectId& id : ids)
                    if (isClone(id))
                        kept.append(id);
                hatch->setAssocObjIdsAt(i, kept); // links the cloned boundaries to this hatch
                any = any || !kept.empty();
            }
            if (!any)
                hatch->setAssociative(false);
        }
        clone->close();
    }
}

} // namespace cadhost::db
