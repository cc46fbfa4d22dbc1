// Database objects: the object base (opening and closing, erasing, hand-over, extended data,
// extension dictionaries, persistent reactors, filing) and the entity base (colour, layer, linetype,
// linetype scale, line weight, visibility, extents, transformation), colours and extents.
#pragma once

#include "acge.h"
#include "db_ids.h"

class AcDbDwgFiler;
class AcDbDxfFiler;
class AcDbDictionary;
class AcDbIdMapping;

namespace cadhost::db {
template <class T> struct FieldsOf;
}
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

class AcDbObject : public AcRxObject {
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

    // Drawing: the headless host only counts (tests read drawCount()).
    Acad::ErrorStatus draw();
    int drawCount() const;
    void recordGraphicsModified(bool setModified = true);

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const { return subGetGeomExtents(extents); }
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& matrix) { return subTransformBy(matrix); }
    virtual Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const;
    virtual Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& matrix);

    CADHOST_FILED_FROM_LIST(AcDbEntity)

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
