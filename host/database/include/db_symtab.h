// Symbol tables (block, layer, linetype, text style, dimension style, registered application, UCS,
// view, viewport) with their records and iterators; block table records own entities.
#pragma once

#include "db_filer.h"
#include "db_object.h"

#include <functional>

#include <string>

class AcDbSymbolTableRecord;
class AcDbEntity;
class AcDbSortentsTable;

// Walks a table's records or a block's entities in order; erased ones are skipped unless asked.
class AcDbIdIterator {
public:
    AcDbIdIterator(AcDbObjectIdArray ids, bool skipErased);
    void start(bool atBeginning = true, bool skipErased = true);
    bool done() const;
    void step(bool forward = true, bool skipErased = true);
    AcDbObjectId objectId() const;
    Acad::ErrorStatus getRecordId(AcDbObjectId& id) const {
        id = objectId();
        return done() ? Acad::eOutOfRange : Acad::eOk;
    }
    Acad::ErrorStatus getEntityId(AcDbObjectId& id) const { return getRecordId(id); }
    Acad::ErrorStatus seek(AcDbObjectId id);
    template <class T>
    Acad::ErrorStatus getRecord(T*& record, AcDb::OpenMode mode, bool openErased = false) const {
        return acdbOpenObject(record, objectId(), mode, openErased);
    }
    template <class T>
    Acad::ErrorStatus getEntity(T*& entity, AcDb::OpenMode mode, bool openErased = false) const {
        return acdbOpenObject(entity, objectId(), mode, openErased);
    }

private:
    void skip(bool forward, bool skipErased);
    AcDbObjectIdArray ids_;
    long index_ = 0;
};
using AcDbSymbolTableIterator = AcDbIdIterator;
using AcDbBlockTableRecordIterator = AcDbIdIterator;

class AcDbSymbolTable : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbSymbolTable)
    AcDbSymbolTable();
    ~AcDbSymbolTable() override;

    // Names compare without regard to case. Erased records are found only with getErasedRecord.
    bool has(const ACHAR* name) const;
    bool has(AcDbObjectId id) const;
    Acad::ErrorStatus getAt(const ACHAR* name, AcDbObjectId& id, bool getErasedRecord = false) const;
    template <class T>
    Acad::ErrorStatus getAt(const ACHAR* name, T*& record, AcDb::OpenMode mode,
                            bool openErased = false) const {
        AcDbObjectId id;
        record = nullptr;
        Acad::ErrorStatus status = getAt(name, id, openErased);
        return status == Acad::eOk ? acdbOpenObject(record, id, mode, openErased) : status;
    }
    // Needs the table open for write; the record must be of this table's record class and named
    // (eInvalidSymbolTableName), not already present (eDuplicateKey). The record stays open for write.
    Acad::ErrorStatus add(AcDbSymbolTableRecord* record);
    Acad::ErrorStatus add(AcDbObjectId& id, AcDbSymbolTableRecord* record);
    Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;
    AcDbObjectIdArray recordIds() const;
    // The class of this table's records.
    virtual AcRxClass* recordClass() const = 0;

    CADHOST_FILED_FROM_LIST(AcDbSymbolTable)

    // The host's own: the record list as read from a DXF file.
    void adoptRecord(AcDbObjectId id);

private:
    AcDbObjectIdArray records_;
};

class AcDbSymbolTableRecord : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbSymbolTableRecord)
    AcDbSymbolTableRecord();
    ~AcDbSymbolTableRecord() override;
    Acad::ErrorStatus getName(std::wstring& name) const;
    Acad::ErrorStatus getName(ACHAR*& name) const; // malloc'ed copy
    const ACHAR* getName() const;
    // eInvalidSymbolTableName for an empty name or one with <>/\":;?*|,=`; eDuplicateKey when another
    // record of the table has it.
    Acad::ErrorStatus setName(const ACHAR* name);
    bool isDependent() const { return false; }
    int recordFlags() const { return flags_; }
    void setRecordFlags(int flags) { flags_ = flags; }

    CADHOST_FILED_FROM_LIST(AcDbSymbolTableRecord)

private:
    std::wstring name_;
    int flags_ = 0;
};

#define CADHOST_DECLARE_TABLE(TABLE, RECORD)                                                                 \
    class RECORD;                                                                                            \
    class TABLE : public AcDbSymbolTable {                                                                   \
    public:                                                                                                  \
        CADHOST_RX_DECLARE_MEMBERS(TABLE)                                                                    \
        AcRxClass* recordClass() const override;                                                             \
        static AcDbObjectId tableIdOf(const AcDbDatabase* database);                                         \
    };
CADHOST_DECLARE_TABLE(AcDbBlockTable, AcDbBlockTableRecord)
CADHOST_DECLARE_TABLE(AcDbLayerTable, AcDbLayerTableRecord)
CADHOST_DECLARE_TABLE(AcDbTextStyleTable, AcDbTextStyleTableRecord)
CADHOST_DECLARE_TABLE(AcDbLinetypeTable, AcDbLinetypeTableRecord)
CADHOST_DECLARE_TABLE(AcDbDimStyleTable, AcDbDimStyleTableRecord)
CADHOST_DECLARE_TABLE(AcDbRegAppTable, AcDbRegAppTableRecord)
CADHOST_DECLARE_TABLE(AcDbUCSTable, AcDbUCSTableRecord)
CADHOST_DECLARE_TABLE(AcDbViewTable, AcDbViewTableRecord)
CADHOST_DECLARE_TABLE(AcDbViewportTable, AcDbViewportTableRecord)
#undef CADHOST_DECLARE_TABLE

#define ACDB_MODEL_SPACE L"*Model_Space"
#define ACDB_PAPER_SPACE L"*Paper_Space"

class AcDbBlockTableRecord : public AcDbSymbolTableRecord {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbBlockTableRecord)
    AcDbBlockTableRecord();
    ~AcDbBlockTableRecord() override;

    // Needs the record open for write; the entity becomes resident, owned by this block, open for
    // write (close it). Database reactors hear objectAppended.
    Acad::ErrorStatus appendAcDbEntity(AcDbEntity* entity);
    Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity);
    Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;
    AcDbObjectIdArray entityIds() const;
    bool hasEntities() const;
    bool isLayout() const;
    AcDbObjectId getLayoutId() const { return layout_; }
    Acad::ErrorStatus setLayoutId(AcDbObjectId layout);
    AcGePoint3d origin() const { return origin_; }
    Acad::ErrorStatus setOrigin(const AcGePoint3d& origin);
    bool isAnonymous() const;
    // The block's draw order table; with `createIfNotFound` (and the record open for write) one is made.
    Acad::ErrorStatus getSortentsTable(AcDbSortentsTable*& table, AcDb::OpenMode mode,
                                       bool createIfNotFound = false);

    CADHOST_FILED_FROM_LIST(AcDbBlockTableRecord)

    // The host's own: the entity list as read from a DXF file.
    void adoptEntity(AcDbObjectId id);

private:
    AcDbObjectIdArray entities_;
    AcDbObjectId layout_;
    AcGePoint3d origin_;
};

class AcDbLayerTableRecord : public AcDbSymbolTableRecord {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbLayerTableRecord)
    AcCmColor color() const { return color_; }
    void setColor(const AcCmColor& color);
    AcDbObjectId linetypeObjectId() const { return linetype_; }
    void setLinetypeObjectId(AcDbObjectId id);
    AcDb::LineWeight lineWeight() const { return weight_; }
    Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight);
    bool isOff() const { return off_; }
    void setIsOff(bool off);
    bool isFrozen() const { return frozen_; }
    Acad::ErrorStatus setIsFrozen(bool frozen);
    bool isLocked() const { return locked_; }
    void setIsLocked(bool locked);
    bool isPlottable() const { return plottable_; }
    Acad::ErrorStatus setIsPlottable(bool plottable);

    CADHOST_FILED_FROM_LIST(AcDbLayerTableRecord)

private:
    AcCmColor color_ = [] {
        AcCmColor c;
        c.setColorIndex(7);
        return c;
    }();
    AcDbObjectId linetype_;
    AcDb::LineWeight weight_ = AcDb::kLnWtByLwDefault;
    bool off_ = false, frozen_ = false, locked_ = false, plottable_ = true;
};

class AcDbLinetypeTableRecord : public AcDbSymbolTableRecord {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbLinetypeTableRecord)
    const ACHAR* comments() const { return comments_.c_str(); }
    Acad::ErrorStatus setComments(const ACHAR* text);
    // Dashes: positive lengths are drawn, negative ones are gaps, 0 is a dot.
    int numDashes() const { return static_cast<int>(dashes_.size()); }
    double dashLengthAt(int index) const;
    Acad::ErrorStatus setNumDashes(int count);
    Acad::ErrorStatus setDashLengthAt(int index, double length);
    double patternLength() const;

    CADHOST_FILED_FROM_LIST(AcDbLinetypeTableRecord)

private:
    std::wstring comments_;
    std::vector<double> dashes_;
};

class AcDbTextStyleTableRecord : public AcDbSymbolTableRecord {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbTextStyleTableRecord)
    double textSize() const { return size_; }
    Acad::ErrorStatus setTextSize(double size);
    double xScale() const { return xScale_; }
    Acad::ErrorStatus setXScale(double scale);
    double obliquingAngle() const { return oblique_; }
    Acad::ErrorStatus setObliquingAngle(double angle);
    bool isVertical() const { return vertical_; }
    void setIsVertical(bool vertical);
    Acad::ErrorStatus fileName(std::wstring& name) const;
    Acad::ErrorStatus setFileName(const ACHAR* name);

    CADHOST_FILED_FROM_LIST(AcDbTextStyleTableRecord)

private:
    double size_ = 0, xScale_ = 1, oblique_ = 0;
    bool vertical_ = false;
    std::wstring file_ = L"txt";
};

class AcDbDimStyleTableRecord : public AcDbSymbolTableRecord {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbDimStyleTableRecord)
    double dimscale() const { return scale_; }
    Acad::ErrorStatus setDimscale(double scale);
    double dimasz() const { return arrow_; }
    Acad::ErrorStatus setDimasz(double size);
    double dimtxt() const { return text_; }
    Acad::ErrorStatus setDimtxt(double size);

    CADHOST_FILED_FROM_LIST(AcDbDimStyleTableRecord)

private:
    double scale_ = 1, arrow_ = 0.18, text_ = 0.18;
};

class AcDbRegAppTableRecord : public AcDbSymbolTableRecord {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbRegAppTableRecord)
    CADHOST_FILED_FROM_LIST(AcDbRegAppTableRecord)
};

// UCS, view and viewport records: an origin (or centre) and two axes (or a size), enough to file them.
#define CADHOST_DECLARE_PLACE_RECORD(RECORD)                                                                 \
    class RECORD : public AcDbSymbolTableRecord {                                                            \
    public:                                                                                                  \
        CADHOST_RX_DECLARE_MEMBERS(RECORD)                                                                   \
        AcGePoint3d origin() const { return origin_; }                                                       \
        void setOrigin(const AcGePoint3d& p);                                                                \
        AcGeVector3d xAxis() const { return xAxis_; }                                                        \
        AcGeVector3d yAxis() const { return yAxis_; }                                                        \
        void setAxes(const AcGeVector3d& x, const AcGeVector3d& y);                                          \
        CADHOST_FILED_FROM_LIST(RECORD)                                                                      \
                                                                                                             \
    private:                                                                                                 \
        AcGePoint3d origin_;                                                                                 \
        AcGeVector3d xAxis_{1, 0, 0};                                                                        \
        AcGeVector3d yAxis_{0, 1, 0};                                                                        \
    };
CADHOST_DECLARE_PLACE_RECORD(AcDbUCSTableRecord)
CADHOST_DECLARE_PLACE_RECORD(AcDbViewTableRecord)
CADHOST_DECLARE_PLACE_RECORD(AcDbViewportTableRecord)
#undef CADHOST_DECLARE_PLACE_RECORD
