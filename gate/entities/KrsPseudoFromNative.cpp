// A pseudo entity from a plain host entity of one of the six native classes (exact class), with the
// native entity's properties; and the hand-over that puts it in the native entity's place.
#include "entities/KrsPseudoFromNative.h"

#include "entities/krsPseudoEntities.h"

#include "documents/CIdsManager.h"
#include "geometry/CEntCvt.h"
#include "geometry/KrsEntityClasses.h"

namespace {

// Turns a plain host entity into its pseudo counterpart in two separate stages.
// krsMakePseudoEntity builds a free-standing object, choosing a builder by exact class and then
// copying the general properties; krsHandOverToPseudo later swaps it into the database in the
// native entity's place and binds the platform object. The first stage changes nothing in the
// native entity, so its result can still be discarded by deleting it.
AcDbEntity* pseudoLine(const AcDbLine& line) {
    auto* made = new krsPseudoLine(line.startPoint(), line.endPoint());
    made->setThickness(line.thickness());
    made->setNormal(line.normal());
    return made;
}

AcDbEntity* pseudoCircle(const AcDbCircle& circle) {
    auto* made = new krsPseudoCircle(circle.center(), circle.normal(), circle.radius());
    made->setThickness(circle.thickness());
    return made;
}

AcDbEntity* pseudoArc(const AcDbArc& arc) {
    auto* made = new krsPseudoArc(arc.center(), arc.normal(), arc.radius(), arc.startAngle(), arc.endAngle());
    made->setThickness(arc.thickness());
    return made;
}

AcDbEntity* pseudoPolyline(const AcDbPolyline& polyline) {
    auto* made = new krsPseudoPolyline;
    for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
        AcGePoint2d point;
        double bulge = 0, startWidth = 0, endWidth = 0;
        polyline.getPointAt(i, point);
        polyline.getBulgeAt(i, bulge);
        polyline.getWidthsAt(i, startWidth, endWidth);
        // The index equals the number of vertices added so far, so each call appends and the order
        // is kept. Bulge and widths belong to the segment that starts at this vertex.
        made->addVertexAt(i, point, bulge, startWidth, endWidth);
    }
    made->setClosed(polyline.isClosed());
    made->setElevation(polyline.elevation());
    made->setNormal(polyline.normal());
    return made;
}

AcDbEntity* pseudoEllipse(const AcDbEllipse& ellipse) {
    return new krsPseudoEllipse(ellipse.center(), ellipse.normal(), ellipse.majorAxis(),
                                ellipse.radiusRatio(), ellipse.startAngle(), ellipse.endAngle());
}

// A hatch is not copied field by field but converted to the platform form and back into the new
// entity. Either conversion can fail, and then null is returned with nothing left allocated.
AcDbEntity* pseudoHatch(const AcDbHatch& hatch) {
    krsHatch platformHatch;
    if (FAILED(CEntCvt::ConvertHatchToPlatform(platformHatch, &hatch)))
        return nullptr;
    auto* made = new krsPseudoHatch;
    if (FAILED(CEntCvt::ConvertHatch(made, platformHatch))) {
        delete made;
        return nullptr;
    }
    return made;
}

AcDbEntity* pseudoOf(const AcDbEntity* native) {
    // Classes are compared by identity, not by kind: an object of a class derived from AcDbLine
    // has another descriptor, matches no case and gives null.
    const AcRxClass* cls = native->isA();
    if (cls == AcDbLine::desc())
        return pseudoLine(*AcDbLine::cast(native));
    if (cls == AcDbCircle::desc())
        return pseudoCircle(*AcDbCircle::cast(native));
    if (cls == AcDbArc::desc())
        return pseudoArc(*AcDbArc::cast(native));
    if (cls == AcDbPolyline::desc())
        return pseudoPolyline(*AcDbPolyline::cast(native));
    if (cls == AcDbEllipse::desc())
        return pseudoEllipse(*AcDbEllipse::cast(native));
    if (cls == AcDbHatch::desc())
        return pseudoHatch(*AcDbHatch::cast(native));
    return nullptr;
}

} // namespace

int krsMakePseudoEntity(AcDbEntity*& pseudo, const AcDbEntity* native) {
    pseudo = nullptr;
    if (!native || krsIsPlatformManagedEntity(native))
        return 1;
    AcDbEntity* made = pseudoOf(native);
    if (!made)
        return 1;
    made->setColorIndex(native->colorIndex(), true);
    // An entity may have no linetype or layer id yet; a null id is skipped and the new entity
    // keeps what it was constructed with.
    if (!native->linetypeId().isNull())
        made->setLinetype(native->linetypeId(), true);
    made->setLinetypeScale(native->linetypeScale(), true);
    made->setLineWeight(native->lineWeight(), true);
    if (!native->layerId().isNull())
        made->setLayer(native->layerId(), true);
    pseudo = made;
    return 0;
}

// Takes over `pseudo` in each case: it ends up in the database or is deleted here. After eOk the
// caller must not use `native` again if the host asked for its deletion.
Acad::ErrorStatus krsHandOverToPseudo(AcDbEntity* native, AcDbEntity* pseudo, IKrDbObject* object) {
    auto* mixin = dynamic_cast<CKRSEntity2*>(pseudo);
    if (!native || !mixin) {
        delete pseudo;
        return Acad::eInvalidInput;
    }
    const Acad::ErrorStatus status = native->handOverTo(pseudo);
    // eObjectToBeDeleted is the host's normal answer to a successful hand-over: the old object has
    // lost its identity and must be deleted by the caller. Both it and eOk therefore go on.
    if (status != Acad::eObjectToBeDeleted && status != Acad::eOk) {
        delete pseudo;
        return status;
    }
    if (object) {
        mixin->attach(object);
        // The binding has to wait until now, because the pseudo entity receives its object id and
        // owner only through the hand-over.
        if (gpIdsManager)
            gpIdsManager->bind(object->getWorkID(), pseudo->objectId(), pseudo->ownerId(), false);
    }
    // Marks the graphics as changed so that the host redraws the entity with its new class.
    pseudo->recordGraphicsModified(true);
    if (status == Acad::eObjectToBeDeleted)
        delete native;
    return Acad::eOk;
}
