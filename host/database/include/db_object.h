// Database objects: the object base (opening and closing, erasing, hand-over, extended data,
// extension dictionaries, persistent reactors, filing) and the entity base (colour, layer, linetype,
// linetype scale, line weight, visibility, extents, transformation), colours and extents.
#pragma once

#include "acge.h"
#include "db_grip.h"
#include "db_id_mapping.h"
#include "db_ids.h"
#include "db_protocol.h"
#include "graphics.h"
#include "windows.h"

class AcDbDwgFiler;
class AcDbDxfFiler;
class AcDbDictionary;
class AcDbIdMapping;
class AcDbField;

class AcDbEntity;
class AcCmTransparency;
namespace cadhost::db {
template <class T> struct FieldsOf;
void noteDrawn(AcDbEntity* entity);
} // namespace cadhost::db
// The host's own classes file their fields from a list of them (the host's database sources say
// how); applications' classes override the four functions themselves.
#define CADHOST_FILED_FROM_LIST(CLASS)                                                                       \
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;                                             \
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;                                      \
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;                                             \
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;                                      \
    friend struct cadhost::db::FieldsOf<CLASS>;

// A colour: by layer, by block, an index of the 256-colour palette (ACI), a true colour, or the
// foreground colour (index 7, black or white against the background; it has no RGB of its own).
// The palette's colours: AcCmEntityColor (db_color.h).
class AcCmColor {
public:
    enum Method : int {
        kByLayer = 0xC0,
        kByBlock = 0xC1,
        kByColor = 0xC2,
        kByACI = 0xC3,
        kForeground = 0xC5
    };
    AcCmColor() = default;
    Method colorMethod() const { return method_; }
    // kByLayer, kByBlock and kForeground stand alone; kByACI keeps the index (7 when it had none),
    // kByColor the RGB. eInvalidInput for another method.
    Acad::ErrorStatus setColorMethod(Method method);
    // 0 is by block, 256 by layer, 1..255 the palette.
    Acad::ErrorStatus setColorIndex(int index);
    int colorIndex() const;
    Acad::ErrorStatus setRGB(uint8_t red, uint8_t green, uint8_t blue);
    uint8_t red() const { return static_cast<uint8_t>(rgb_ >> 16); }
    uint8_t green() const { return static_cast<uint8_t>(rgb_ >> 8); }
    uint8_t blue() const { return static_cast<uint8_t>(rgb_); }
    uint32_t rgb() const { return rgb_; }
    bool isByLayer() const { return method_ == kByLayer; }
    bool isByBlock() const { return method_ == kByBlock; }
    bool isByACI() const { return method_ == kByACI; }
    bool isByColor() const { return method_ == kByColor; }
    bool isForeground() const { return method_ == kForeground; }
    bool operator==(const AcCmColor& other) const {
        return method_ == other.method_ && index_ == other.index_ && rgb_ == other.rgb_;
    }
    bool operator!=(const AcCmColor& other) const { return !(*this == other); }
    // The filed form: method, index and RGB in one pair of numbers.
    void setFiled(int method, int index, uint32_t rgb);

private:
    Method method_ = kByLayer;
    int index_ = 256;
    uint32_t rgb_ = 0;
};

// Axis-aligned extents; empty until a point is added.
class AcDbExtents {
public:
    AcDbExtents() = default;
    AcDbExtents(const AcGePoint3d& min, const AcGePoint3d& max) : min_(min), max_(max), empty_(false) {}
    const AcGePoint3d& minPoint() const { return min_; }
    const AcGePoint3d& maxPoint() const { return max_; }
    bool isEmpty() const { return empty_; }
    void addPoint(const AcGePoint3d& point);
    void addExt(const AcDbExtents& other);
    Acad::ErrorStatus set(const AcGePoint3d& min, const AcGePoint3d& max);
    void expandBy(const AcGeVector3d& vector);
    void transformBy(const AcGeMatrix3d& matrix);

private:
    AcGePoint3d min_;
    AcGePoint3d max_;
    bool empty_ = true;
};

// Every object is a drawable (graphics.h); entities draw, other objects draw nothing.
class AcDbObject : public AcGiDrawable {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbObject)

    AcDbObject();
    ~AcDbObject() override;
    AcDbObject(const AcDbObject&) = delete;
    AcDbObject& operator=(const AcDbObject&) = delete;

    AcDbObjectId objectId() const;
    AcDbObjectId ownerId() const;
    Acad::ErrorStatus setOwnerId(AcDbObjectId owner);
    AcDbDatabase* database() const;
    AcDbHandle getDbHandle() const { return objectId().handle(); }

    // ---- open state ------------------------------------------------------------------------------
    bool isReadEnabled() const;
    bool isWriteEnabled() const;
    bool isNotifyEnabled() const;
    bool isNotifying() const;
    bool isUndoing() const;
    bool isNewObject() const; // appended since the database was read or created and not yet closed
    bool isModified() const;  // opened for write (and told so) since it was read, saved or appended
    bool isErased() const;
    bool isTransactionResident() const;
    bool isDatabaseResident() const { return !objectId().isNull(); }
    virtual bool isAProxy() const { return false; }
    bool isPersistent() const override { return isDatabaseResident(); }
    AcDbObjectId id() const override { return objectId(); }

    // Closes one opening (transaction-resident objects stay open until their transaction ends).
    // An object that is not in a database is not touched.
    Acad::ErrorStatus close();
    // Read -> write when this is the only reader; write -> read.
    Acad::ErrorStatus upgradeOpen();
    Acad::ErrorStatus downgradeOpen();
    Acad::ErrorStatus upgradeFromNotify(bool& wasWritable);
    Acad::ErrorStatus downgradeToNotify(bool wasWritable);
    // Erase (true) or unerase (false); needs the object open for write.
    Acad::ErrorStatus erase(bool erasing = true);
    // `newObject` takes this object's place (id, owner, open state; extended data and extension
    // dictionary as asked). eObjectToBeDeleted: the caller deletes this object, now outside the database.
    Acad::ErrorStatus handOverTo(AcDbObject* newObject, bool keepXData = true, bool keepExtDict = true);

    // eNotOpenForRead / eNotOpenForWrite when the state does not allow the access. Write access of an
    // object in a transaction files an undo copy once; `recordModified` marks it modified.
    Acad::ErrorStatus assertReadEnabled() const;
    Acad::ErrorStatus assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
    Acad::ErrorStatus assertNotifyEnabled() const;

    // ---- extended data -----------------------------------------------------------------------------
    // A copy of the extended data (of `application`, or of all applications when null); free with
    // acutRelRb. Null when there is none.
    resbuf* xData(const ACHAR* application = nullptr) const;
    // Each 1001 group starts one application's data, which replaces that application's previous data;
    // a 1001 group alone removes it. Applications must be registered in the database.
    Acad::ErrorStatus setXData(const resbuf* chain);

    // ---- extension dictionary ----------------------------------------------------------------------
    AcDbObjectId extensionDictionary() const;
    Acad::ErrorStatus createExtensionDictionary();
    Acad::ErrorStatus releaseExtensionDictionary(); // only when it is empty

    // ---- persistent reactors: objects of the database told modified/erased -----------------------
    Acad::ErrorStatus addPersistentReactor(AcDbObjectId reactor);
    Acad::ErrorStatus removePersistentReactor(AcDbObjectId reactor);
    bool hasPersistentReactor(AcDbObjectId reactor) const;
    AcDbObjectIdArray getPersistentReactors() const;
    // Notifications to this object as a persistent reactor of `object`.
    virtual void modified(const AcDbObject* object);
    virtual void erased(const AcDbObject* object, bool erasing = true);

    // ---- filing ---------------------------------------------------------------------------------------
    // The base writes the owner, the extended data, the extension dictionary and the reactors;
    // derived classes call their parent's first.
    virtual Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    virtual Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    virtual Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);
    virtual Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
    // A new object of the same class with the same filed values (through a copy filer); not in a database.
    virtual AcRxObject* clone() const;

    // ---- deep clone (db_id_mapping.h) ------------------------------------------------------------------
    // A copy in `owner` (an object of this drawing) with copies of what this object owns, each noted in
    // the map; the references are translated once every object is cloned (AcDbDatabase::
    // deepCloneObjects). `clone` is left open for write, or null when the map holds this object already.
    Acad::ErrorStatus deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                bool isPrimary = true) const;
    // The same into the map's destination drawing (`owner` is an object of it, or the destination
    // database for a table or dictionary of its own): objects this one refers to by hard pointer are
    // cloned too, symbol-table records by name as the map's duplicate-record mode says.
    Acad::ErrorStatus wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                  bool isPrimary = true) const;

    // ---- fields: kept in the extension dictionary's "ACAD_FIELD" dictionary under a property name ----
    // The object must be in a database and open for write. The field becomes resident (or is moved
    // there) and stays open for write (close it); a field of the same name is replaced and erased.
    Acad::ErrorStatus setField(const ACHAR* propertyName, AcDbField* field, AcDbObjectId& fieldId);
    Acad::ErrorStatus getField(const ACHAR* propertyName, AcDbObjectId& fieldId) const;
    Acad::ErrorStatus getField(const ACHAR* propertyName, AcDbField*& field, AcDb::OpenMode mode) const;
    // Removing needs write access; the field is erased. eKeyNotFound when there is no such field.
    Acad::ErrorStatus removeField(AcDbObjectId fieldId);
    Acad::ErrorStatus removeField(const ACHAR* propertyName, AcDbObjectId& fieldId);
    Acad::ErrorStatus removeField(const ACHAR* propertyName);
    bool hasFields() const;
    // The "ACAD_FIELD" dictionary (null when the object has none).
    AcDbObjectId getFieldDictionary() const;

    // ---- overridable steps of the base operations -----------------------------------------------
    virtual Acad::ErrorStatus subOpen(AcDb::OpenMode mode);
    virtual Acad::ErrorStatus subClose();
    virtual Acad::ErrorStatus subErase(bool erasing);
    virtual Acad::ErrorStatus subHandOverTo(AcDbObject* newObject);
    // The clones: a class with references of its own (a custom object) overrides these, calls the
    // parent's and adds what it needs to the map.
    virtual Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                           bool isPrimary) const;
    virtual Acad::ErrorStatus subWblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                             bool isPrimary) const;

    struct Impl;
    Impl* impl() const { return impl_; }

private:
    Impl* impl_;
};

class AcDbEntity : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbEntity)

    AcDbEntity();
    ~AcDbEntity() override;

    AcDbObjectId blockId() const { return ownerId(); }

    AcCmColor color() const;
    virtual Acad::ErrorStatus setColor(const AcCmColor& color, bool doSubents = true);
    int colorIndex() const;
    virtual Acad::ErrorStatus setColorIndex(int index, bool doSubents = true);
    // By layer (the default), by block or an alpha value (AcCmTransparency, db_transparency.h).
    AcCmTransparency transparency() const;
    virtual Acad::ErrorStatus setTransparency(const AcCmTransparency& transparency, bool doSubents = true);
    // Layer and linetype by name need a database (the entity's, else the working one).
    std::wstring layer() const;
    AcDbObjectId layerId() const;
    virtual Acad::ErrorStatus setLayer(const ACHAR* layerName, bool doSubents = true);
    virtual Acad::ErrorStatus setLayer(AcDbObjectId layerId, bool doSubents = true);
    std::wstring linetype() const;
    AcDbObjectId linetypeId() const;
    virtual Acad::ErrorStatus setLinetype(const ACHAR* linetypeName, bool doSubents = true);
    virtual Acad::ErrorStatus setLinetype(AcDbObjectId linetypeId, bool doSubents = true);
    double linetypeScale() const;
    virtual Acad::ErrorStatus setLinetypeScale(double scale, bool doSubents = true);
    AcDb::LineWeight lineWeight() const;
    virtual Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight, bool doSubents = true);
    AcDb::Visibility visibility() const;
    virtual Acad::ErrorStatus setVisibility(AcDb::Visibility visibility, bool doSubents = true);
    // Colour, layer, linetype, linetype scale, line weight and visibility of another entity.
    Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* other, bool doSubents = true);
    // The current layer, linetype, colour, linetype scale and line weight of the database.
    void setDatabaseDefaults(AcDbDatabase* database = nullptr);

    // ---- drawing (graphics.h) ----
    // Sets the traits from the entity's colour, layer, linetype, linetype scale and line weight and
    // answers kDrawableIsAnEntity (with kDrawableIsInvisible for an invisible entity).
    uint32_t subSetAttributes(AcGiDrawableTraits* traits) override;
    // Draws nothing and answers true; the host's own classes and applications' classes override it.
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    // Draws the entity now in the views of its drawing that show it (journal "draw(class, handle)";
    // counted, drawCount() tells how often).
    Acad::ErrorStatus draw();
    int drawCount() const;
    // With `setModified` the entity (open for write) counts as changed, so it is drawn again when closed.
    void recordGraphicsModified(bool setModified = true);

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const { return subGetGeomExtents(extents); }
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& matrix) { return subTransformBy(matrix); }
    virtual Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const;
    virtual Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& matrix);

    // ---- the entity protocol ----------------------------------------------------------------------------
    // Each call asks the overridable step of its name ("sub..."), which a custom entity overrides; the
    // steps of this class answer for the host's native classes with their geometry (the classes'
    // protocol is in the database's protocol sources) and give the defaults noted for other classes.
    // Edges are the sub-entities: marker 1 is a whole curve, marker n the n-th segment of a polyline,
    // edge of a solid or face, boundary edge of a hatch, wipeout or viewport; 0 is the whole entity.

    // New entities (not in a database, the caller's) that stand for this one; eNotApplicable for an
    // entity that does not explode (the default).
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const { return subExplode(entitySet); }
    // Grips as points (with the snap modes and geometry ids they stand for: the host leaves those as
    // they are), and moving some of them by an offset. Defaults: none, eNotApplicable.
    Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                    AcDbIntArray& geomIds) const {
        return subGetGripPoints(gripPoints, osnapModes, geomIds);
    }
    Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
        return subMoveGripPointsAt(indices, offset);
    }
    // Grips as grip data (AcDbGripData, the host's to delete); an entity that answers other than eOk
    // (the default: eNotImplementedYet) is asked for its grip points instead. Moving passes the grips'
    // application data.
    Acad::ErrorStatus getGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                    const AcGeVector3d& curViewDir, int bitflags) const {
        return subGetGripPoints(grips, curViewUnitSize, gripSize, curViewDir, bitflags);
    }
    Acad::ErrorStatus moveGripPointsAt(const AcDbVoidPtrArray& gripAppData, const AcGeVector3d& offset,
                                       int bitflags) {
        return subMoveGripPointsAt(gripAppData, offset, bitflags);
    }
    void gripStatus(AcDb::GripStat status) { subGripStatus(status); }
    // The points a stretch moves when a crossing window holds them (by default the grip points).
    Acad::ErrorStatus getStretchPoints(AcGePoint3dArray& stretchPoints) const {
        return subGetStretchPoints(stretchPoints);
    }
    Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
        return subMoveStretchPointsAt(indices, offset);
    }
    // Snap points of a mode near the pick point (the last point is where a perpendicular or tangent
    // starts; the view transform is world to view). With a marker only that edge snaps. The form with
    // an insertion matrix asks about the entity as a block reference shows it (by default the other
    // form, with the points carried into the entity's coordinates and back).
    Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker gsSelectionMark,
                                     const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                     const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                     AcDbIntArray& geomIds) const {
        return subGetOsnapPoints(mode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
    }
    Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker gsSelectionMark,
                                     const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                     const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                     AcDbIntArray& geomIds, const AcGeMatrix3d& insertionMat) const {
        return subGetOsnapPoints(mode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints, geomIds,
                                 insertionMat);
    }
    // The points where this entity meets `entity` (appended to `points`); the markers restrict either
    // side to one edge. With a plane both are projected onto it and the points lie on this entity.
    // eNullEntityPointer for a null entity.
    Acad::ErrorStatus intersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                    AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                    Adesk::GsMarker otherGsMarker = 0) const {
        return subIntersectWith(entity, intType, points, thisGsMarker, otherGsMarker);
    }
    Acad::ErrorStatus intersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                    const AcGePlane& projPlane, AcGePoint3dArray& points,
                                    Adesk::GsMarker thisGsMarker = 0,
                                    Adesk::GsMarker otherGsMarker = 0) const {
        return subIntersectWith(entity, intType, projPlane, points, thisGsMarker, otherGsMarker);
    }
    // Sub-entities: the paths of the edge a marker stands for (a new array of `numPaths`, the caller
    // deletes it with delete[]; the insert stack, entity first and outermost reference last, becomes
    // the path's ids outermost first), the markers of a path, and a new entity (the caller's) of a
    // sub-entity. eWrongSubentityType for other kinds than edges, eInvalidInput for a marker that
    // names no edge.
    Acad::ErrorStatus getSubentPathsAtGsMarker(AcDb::SubentType type, Adesk::GsMarker gsMark,
                                               const AcGePoint3d& pickPoint, const AcGeMatrix3d& viewXform,
                                               int& numPaths, AcDbFullSubentPath*& subentPaths,
                                               int numInserts = 0,
                                               AcDbObjectId* entityAndInsertStack = nullptr) const {
        return subGetSubentPathsAtGsMarker(type, gsMark, pickPoint, viewXform, numPaths, subentPaths,
                                           numInserts, entityAndInsertStack);
    }
    Acad::ErrorStatus getGsMarkersAtSubentPath(const AcDbFullSubentPath& subPath,
                                               AcDbGsMarkerArray& gsMarkers) const {
        return subGetGsMarkersAtSubentPath(subPath, gsMarkers);
    }
    AcDbEntity* subentPtr(const AcDbFullSubentPath& path) const { return subSubentPtr(path); }
    // A new entity (the caller's) like this one transformed; a circle, arc or ellipse scaled unevenly
    // becomes an ellipse. The default clones and transforms the clone.
    Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& matrix, AcDbEntity*& entity) const {
        return subGetTransformedCopy(matrix, entity);
    }
    // Shows the entity (or one sub-entity) highlighted; the host records it (journal "highlight(...)").
    Acad::ErrorStatus highlight(const AcDbFullSubentPath& subId = kNullSubent,
                                bool highlightAll = false) const {
        return subHighlight(subId, highlightAll);
    }
    Acad::ErrorStatus unhighlight(const AcDbFullSubentPath& subId = kNullSubent,
                                  bool highlightAll = false) const {
        return subUnhighlight(subId, highlightAll);
    }
    // What LIST shows of the entity, on the command line (acutPrintf): its kind, handle and layer, then
    // what gives it its shape.
    void list() const { subList(); }
    // The class id of the entity's automation object.
    Acad::ErrorStatus getClassID(CLSID* classId) const { return subGetClassID(classId); }
    // The plane the entity lies in (kLinear for a straight entity: a plane through it); by default
    // eNotApplicable (not planar).
    virtual bool isPlanar() const;
    virtual Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const;
    // The transform from the coordinates of what the entity holds to its own (a block reference's block
    // transform); eNotApplicable by default.
    virtual Acad::ErrorStatus getCompoundObjectTransform(AcGeMatrix3d& matrix) const;

    virtual Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const;
    virtual Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                               AcDbIntArray& geomIds) const;
    virtual Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
    virtual Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize,
                                               int gripSize, const AcGeVector3d& curViewDir,
                                               int bitflags) const;
    virtual Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData,
                                                  const AcGeVector3d& offset, int bitflags);
    virtual void subGripStatus(AcDb::GripStat status);
    virtual Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const;
    virtual Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
    virtual Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker gsSelectionMark,
                                                const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                AcDbIntArray& geomIds) const;
    virtual Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker gsSelectionMark,
                                                const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                AcDbIntArray& geomIds,
                                                const AcGeMatrix3d& insertionMat) const;
    virtual Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                               AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                               Adesk::GsMarker otherGsMarker = 0) const;
    virtual Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                               const AcGePlane& projPlane, AcGePoint3dArray& points,
                                               Adesk::GsMarker thisGsMarker = 0,
                                               Adesk::GsMarker otherGsMarker = 0) const;
    virtual Acad::ErrorStatus subGetSubentPathsAtGsMarker(AcDb::SubentType type, Adesk::GsMarker gsMark,
                                                          const AcGePoint3d& pickPoint,
                                                          const AcGeMatrix3d& viewXform, int& numPaths,
                                                          AcDbFullSubentPath*& subentPaths,
                                                          int numInserts = 0,
                                                          AcDbObjectId* entityAndInsertStack = nullptr) const;
    virtual Acad::ErrorStatus subGetGsMarkersAtSubentPath(const AcDbFullSubentPath& subPath,
                                                          AcDbGsMarkerArray& gsMarkers) const;
    virtual AcDbEntity* subSubentPtr(const AcDbFullSubentPath& path) const;
    virtual Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& matrix, AcDbEntity*& entity) const;
    virtual Acad::ErrorStatus subHighlight(const AcDbFullSubentPath& subId = kNullSubent,
                                           bool highlightAll = false) const;
    virtual Acad::ErrorStatus subUnhighlight(const AcDbFullSubentPath& subId = kNullSubent,
                                             bool highlightAll = false) const;
    virtual void subList() const;
    virtual Acad::ErrorStatus subGetClassID(CLSID* classId) const;

    CADHOST_FILED_FROM_LIST(AcDbEntity)
    friend void cadhost::db::noteDrawn(AcDbEntity* entity);

private:
    struct Props;
    Props* props_;
};

// Opens the object of `id`: many readers or one writer; kForNotify joins any state. Erased objects
// only with `openErased`. A write open of an object of a document's database needs the document
// locked (eLockViolation).
Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);
Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);
template <class T>
Acad::ErrorStatus acdbOpenObject(T*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) {
    AcDbObject* opened = nullptr;
    object = nullptr;
    Acad::ErrorStatus status = acdbOpenAcDbObject(opened, id, mode, openErased);
    if (status != Acad::eOk)
        return status;
    object = T::cast(opened);
    if (!object) {
        opened->close();
        return Acad::eNotThatKindOfClass;
    }
    return Acad::eOk;
}
// Registers an application name in the working database (or `database`); true when it is registered
// afterwards (also when it was already).
bool acdbRegApp(const ACHAR* application, AcDbDatabase* database = nullptr);
// The same for a name in the system's ANSI code page, as the ZWCAD host takes it (journal entry
// "acdbRegApp(narrow NAME)").
bool acdbRegApp(const char* application, AcDbDatabase* database = nullptr);
