// Symbol tables (block, layer, linetype, text style, dimension style, registered application, UCS,
// view, viewport) with their records and iterators; block table records own entities.
#pragma once

#include "db_filer.h"
#include "db_object.h"

#include <functional>

#include <string>

// Gives a drawing its named records: a table keeps an ordered list of record ids, not the records
// themselves. A caller looks a name up, or walks a copy of the list with an iterator, and then
// opens the id it gets in the mode it needs. The concrete tables are stamped out by one macro and
// differ in the record class they accept. A block's record carries a second id list for its
// entities, walked by the same iterator class. Dimension variables are written once in macro
// lists, which are expanded into accessors and again into members with their defaults.
class AcDbSymbolTableRecord;
class AcDbEntity;
class AcDbSortentsTable;
class AcDbBlockBegin;
class AcDbBlockEnd;

// Walks a table's records or a block's entities in order; erased ones are skipped unless asked.
class AcDbIdIterator {
public:
    // The ids are taken by value and kept in the iterator, with no pointer back to the table or
    // block. The walk therefore goes over the list as it was when the iterator was made: a record
    // added afterwards is not visited, and the copy cannot be upset by changes to the original.
    AcDbIdIterator(AcDbObjectIdArray ids, bool skipErased);
    // The iterator has no field for skipErased, so the flag given here or to the constructor
    // settles only where the walk begins. To go through erased ids as well, pass false here and
    // again on each step(), whose own default is true.
    void start(bool atBeginning = true, bool skipErased = true);
    bool done() const;
    // The direction is not remembered either. A backward walk begins with start(false) and then
    // calls step(false) until done(); one plain step() in between would turn it forward again.
    void step(bool forward = true, bool skipErased = true);
    AcDbObjectId objectId() const;
    Acad::ErrorStatus getRecordId(AcDbObjectId& id) const {
        // The id is written before the end is tested, so at the end the caller's variable is
        // overwritten even though the answer is eOutOfRange. Go by the status, not by whether the
        // id has changed.
        id = objectId();
        return done() ? Acad::eOutOfRange : Acad::eOk;
    }
    // Records and entities are both plain ids in the same list, so one function serves tables and
    // blocks alike.
    Acad::ErrorStatus getEntityId(AcDbObjectId& id) const { return getRecordId(id); }
    // Searches the iterator's own copy, so an id added to the table after the iterator was made
    // cannot be found here.
    Acad::ErrorStatus seek(AcDbObjectId id);
    template <class T>
    Acad::ErrorStatus getRecord(T*& record, AcDb::OpenMode mode, bool openErased = false) const {
        // done() is not tested here: whatever objectId() answers is passed on, so a loop has to
        // test done() before it opens. openErased is a separate choice from skipErased; a walk
        // that stops on erased ids must also ask for them here to open them.
        return acdbOpenObject(record, objectId(), mode, openErased);
    }
    template <class T>
    Acad::ErrorStatus getEntity(T*& entity, AcDb::OpenMode mode, bool openErased = false) const {
        // T is deduced from the caller's pointer, so the pointer's type says what is asked for.
        // Use an AcDbEntity pointer where the block may hold entities of several classes.
        return acdbOpenObject(entity, objectId(), mode, openErased);
    }

private:
    // Takes the direction as well as the flag, since passing over erased ids has to go on the same
    // way as the walk: forward after a forward step, backward after a backward one.
    void skip(bool forward, bool skipErased);
    AcDbObjectIdArray ids_;
    // Signed, so that stepping back from the first id can give -1, which is plainly outside the
    // list, where an unsigned index would wrap to a huge number.
    long index_ = 0;
};
using AcDbSymbolTableIterator = AcDbIdIterator;
using AcDbBlockTableRecordIterator = AcDbIdIterator;

// What the tables have in common: the id list, lookup by name and adding. It is abstract, because
// recordClass() is left to the concrete tables; that answer is what lets the shared add() tell a
// record of the right class from a wrong one.
class AcDbSymbolTable : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbSymbolTable)
    AcDbSymbolTable();
    ~AcDbSymbolTable() override;

    // Names compare without regard to case. Erased records are found only with getErasedRecord.
    bool has(const ACHAR* name) const;
    bool has(AcDbObjectId id) const;
    // Gives the id only and opens nothing, so it suits callers that just store a reference to the
    // record, such as a layer's linetype. The template below adds the opening.
    Acad::ErrorStatus getAt(const ACHAR* name, AcDbObjectId& id, bool getErasedRecord = false) const;
    template <class T>
    Acad::ErrorStatus getAt(const ACHAR* name, T*& record, AcDb::OpenMode mode,
                            bool openErased = false) const {
        AcDbObjectId id;
        // Cleared before the lookup, so a name that is not found leaves the caller with null and
        // not with an old pointer that looks usable.
        record = nullptr;
        // openErased is used twice: here it lets the lookup find an erased record, and below it
        // lets that record be opened. With only one of the two, an erased record would be either
        // not found or found and then not opened.
        Acad::ErrorStatus status = getAt(name, id, openErased);
        // A failed lookup is returned with its own status and no open is tried, so the caller can
        // tell a missing name from a record that exists but cannot be opened in this mode.
        return status == Acad::eOk ? acdbOpenObject(record, id, mode, openErased) : status;
    }
    // Needs the table open for write; the record must be of this table's record class and named
    // (eInvalidSymbolTableName), not already present (eDuplicateKey). The record stays open for write.
    Acad::ErrorStatus add(AcDbSymbolTableRecord* record);
    // Also hands back the record's id, for callers that close the record at once and refer to it
    // by id from then on.
    Acad::ErrorStatus add(AcDbObjectId& id, AcDbSymbolTableRecord* record);
    Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;
    // Returned by value, so a caller may add or erase records while looping over the result
    // without disturbing its own loop.
    AcDbObjectIdArray recordIds() const;
    // The class of this table's records.
    virtual AcRxClass* recordClass() const = 0;

    CADHOST_FILED_FROM_LIST(AcDbSymbolTable)

    // The host's own: the record list as read from a DXF file.
    void adoptRecord(AcDbObjectId id);

private:
    // Ids only. The names are held by the records themselves (name_), so this list needs no change
    // when a record is renamed.
    AcDbObjectIdArray records_;
};

// The base of the records: a name, unique in its table, and one word of flag bits. The word is
// shared with derived classes, as a text style keeps its shape-file mark in bit 1, so code that
// changes a flag must leave the other bits alone.
class AcDbSymbolTableRecord : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbSymbolTableRecord)
    AcDbSymbolTableRecord();
    ~AcDbSymbolTableRecord() override;
    Acad::ErrorStatus getName(std::wstring& name) const;
    // The caller owns this copy and releases it with free(); delete[] on memory from malloc is
    // undefined behaviour.
    Acad::ErrorStatus getName(ACHAR*& name) const; // malloc'ed copy
    const ACHAR* getName() const;
    // eInvalidSymbolTableName for an empty name or one with <>/\":;?*|,=` (a dependent record's
    // "XREF|name" has its one bar); eDuplicateKey when another record of the table has it.
    Acad::ErrorStatus setName(const ACHAR* name);
    // Flags a record brought by an external reference has (dependent on it, resolved).
    static constexpr int kDependentFlags = 16 | 32;
    // Looks at bit 16 alone. Flags of 48 (16 + 32) or 16 make the record dependent; 32 by itself
    // does not.
    bool isDependent() const { return (flags_ & 16) != 0; }
    int recordFlags() const { return flags_; }
    // Replaces the whole word. To set some bits, start from recordFlags(): for a shape-file style
    // with flags 1, setting 48 would lose the shape-file mark, while recordFlags() | 48 gives 49
    // and keeps it.
    void setRecordFlags(int flags) { flags_ = flags; }

    CADHOST_FILED_FROM_LIST(AcDbSymbolTableRecord)

private:
    std::wstring name_;
    int flags_ = 0;
};

// Makes one concrete table class. The record class is only forward declared here, which is enough
// for the table and lets the records be defined further down. A new table needs its line below, a
// record class, and definitions of recordClass() and tableIdOf(). The expansion ends in its own
// semicolon, so the uses have none.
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

namespace AcDb {
// Only kXrfUnloaded and kXrfResolved have a query of their own on the block record; the other
// states are told apart through xrefStatus().
enum XrefStatus : int {
    kXrfNotAnXref = 0,
    kXrfResolved = 1,
    kXrfUnloaded = 2,
    kXrfUnreferenced = 3,
    kXrfFileNotFound = 4,
    kXrfUnresolved = 5,
};
} // namespace AcDb

// A block: besides its name it holds the ids of its entities, its base point and the id of its
// layout. When it stands for an external reference it also holds a path, a pointer to the other
// drawing's database and a status; these three are set by separate calls that do not update one
// another.
class AcDbBlockTableRecord : public AcDbSymbolTableRecord {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbBlockTableRecord)
    AcDbBlockTableRecord();
    ~AcDbBlockTableRecord() override;

    // Needs the record open for write; the entity becomes resident, owned by this block, open for
    // write (close it). Database reactors hear objectAppended.
    Acad::ErrorStatus appendAcDbEntity(AcDbEntity* entity);
    // Also hands back the entity's id, which stays useful after the entity has been closed.
    Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity);
    // Gives the same iterator class as a table does, so the same rules hold: entities appended
    // during the walk are not visited, and skipDeleted has to be repeated on each step().
    Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;
    // A copy, so entities may be appended or erased while the caller loops over it.
    AcDbObjectIdArray entityIds() const;
    bool hasEntities() const;
    bool isLayout() const;
    AcDbObjectId getLayoutId() const { return layout_; }
    Acad::ErrorStatus setLayoutId(AcDbObjectId layout);
    AcGePoint3d origin() const { return origin_; }
    Acad::ErrorStatus setOrigin(const AcGePoint3d& origin);
    bool isAnonymous() const;
    bool hasAttributeDefinitions() const;
    // The block's draw order table; with `createIfNotFound` (and the record open for write) one is made.
    Acad::ErrorStatus getSortentsTable(AcDbSortentsTable*& table, AcDb::OpenMode mode,
                                       bool createIfNotFound = false);

    // The block's begin and end entities, made when the block has none (the record open for write,
    // or eWasOpenForRead).
    Acad::ErrorStatus openBlockBegin(AcDbBlockBegin*& begin, AcDb::OpenMode mode);
    Acad::ErrorStatus openBlockEnd(AcDbBlockEnd*& end, AcDb::OpenMode mode);

    CADHOST_FILED_FROM_LIST(AcDbBlockTableRecord)

    // The host's own: the entity list as read from a DXF file (each entity adopted once).
    void adoptEntity(AcDbObjectId id);

    // External references: a block with a path name stands for the drawing of that file, whose
    // database the host gives it when it loads the reference (tests set it). Kept in memory only: the
    // drawing files do not carry them yet.
    bool isFromExternalReference() const { return !pathName_.empty(); }
    // Always answers eOk, and for an ordinary block gives an empty string, never null; use
    // isFromExternalReference() to tell the two kinds apart. The pointer leads into this record's
    // own string, so copy the text before the path is changed or the record goes away.
    Acad::ErrorStatus pathName(const ACHAR*& path) const {
        path = pathName_.c_str();
        return Acad::eOk;
    }
    // The path alone decides whether the block is an external reference. Once a non-empty one is
    // stored, a block whose status was never set goes from kXrfNotAnXref to kXrfUnresolved, the
    // initial value of xrefStatus_.
    Acad::ErrorStatus setPathName(const ACHAR* path);
    AcDbDatabase* xrefDatabase(bool includeUnresolved = false) const;
    // Stores the pointer and nothing more: the database held before is not deleted here, and the
    // status stays as it was. Whoever loads or unloads the drawing must also call setXrefStatus(),
    // or isResolved() will not agree with the pointer.
    void setXrefDatabase(AcDbDatabase* database) { xrefDatabase_ = database; }
    // Whether the reference's drawing is loaded (the host sets it as it attaches, loads, unloads or
    // cannot find the file).
    AcDb::XrefStatus xrefStatus() const {
        // The path is tested first, so a block without one answers kXrfNotAnXref whatever is
        // stored. This matters for a new record, whose xrefStatus_ already reads kXrfUnresolved.
        return isFromExternalReference() ? xrefStatus_ : AcDb::kXrfNotAnXref;
    }
    // On a block without a path the value is kept but stays hidden; it shows once a path is set.
    void setXrefStatus(AcDb::XrefStatus status) { xrefStatus_ = status; }
    // Asks xrefStatus() and not the field, so that an ordinary block is neither unloaded nor
    // resolved, even if a status was stored in it.
    bool isUnloaded() const { return xrefStatus() == AcDb::kXrfUnloaded; }
    bool isResolved() const { return xrefStatus() == AcDb::kXrfResolved; }

private:
    AcDbObjectIdArray entities_;
    AcDbObjectId layout_;
    AcGePoint3d origin_;
    std::wstring pathName_;
    AcDbDatabase* xrefDatabase_ = nullptr;
    AcDb::XrefStatus xrefStatus_ = AcDb::kXrfUnresolved;
};

// A layer's properties. Off, frozen, locked and plottable are fields of their own and not bits of
// recordFlags(), so setRecordFlags() does not change them.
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
    // Answers a status, unlike setIsOff() and setIsLocked(), which return nothing. Check it before
    // relying on the layer being frozen or thawed.
    Acad::ErrorStatus setIsFrozen(bool frozen);
    bool isLocked() const { return locked_; }
    void setIsLocked(bool locked);
    bool isPlottable() const { return plottable_; }
    Acad::ErrorStatus setIsPlottable(bool plottable);
    // Kept, as other programs keep it, in the layer's extended data of the application
    // "AcCmTransparency" (1071); a layer without it is opaque. Setting needs the layer in a database.
    AcCmTransparency transparency() const;
    Acad::ErrorStatus setTransparency(const AcCmTransparency& transparency);

    CADHOST_FILED_FROM_LIST(AcDbLayerTableRecord)

private:
    // The index can only be given by calling a setter, which a plain initializer cannot do, so a
    // lambda builds the colour and is called on the spot. Each new layer starts with colour index
    // 7 this way, whichever constructor is used.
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
    // A new record has no dashes, so there is no index to write to yet: set the count first, then
    // give each dash its length with setDashLengthAt().
    Acad::ErrorStatus setNumDashes(int count);
    Acad::ErrorStatus setDashLengthAt(int index, double length);
    double patternLength() const;

    CADHOST_FILED_FROM_LIST(AcDbLinetypeTableRecord)

private:
    std::wstring comments_;
    // One signed length for each element, in drawing order. For example 0.5, -0.25, 0, -0.25 is a
    // dash of half a unit, a gap of a quarter, a dot and another gap, after which the pattern
    // repeats.
    std::vector<double> dashes_;
};

class AcDbTextStyleTableRecord : public AcDbSymbolTableRecord {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbTextStyleTableRecord)
    double textSize() const { return size_; }
    // A size of 0 means the style fixes no height. priorSize() then answers 0.2, while for a size
    // of 2.5 it answers 2.5.
    Acad::ErrorStatus setTextSize(double size);
    // The height last used with the style: its fixed size, or the host's default height for a style
    // without one.
    double priorSize() const { return size_ > 0 ? size_ : 0.2; }
    double xScale() const { return xScale_; }
    Acad::ErrorStatus setXScale(double scale);
    double obliquingAngle() const { return oblique_; }
    Acad::ErrorStatus setObliquingAngle(double angle);
    bool isVertical() const { return vertical_; }
    void setIsVertical(bool vertical);
    // A style of a shape file rather than a text font (record flag 1, DXF flag 1).
    bool isShapeFile() const { return (recordFlags() & 1) != 0; }
    void setIsShapeFile(bool shapeFile) {
        // Changes bit 1 and keeps the rest, as setRecordFlags() replaces the whole word. Flags of
        // 48 become 49 when the mark is set and 48 again when it is cleared.
        setRecordFlags(shapeFile ? recordFlags() | 1 : recordFlags() & ~1);
    }
    Acad::ErrorStatus fileName(std::wstring& name) const;
    Acad::ErrorStatus setFileName(const ACHAR* name);
    // The big font file of Asian characters ("" for none; DXF group 4).
    Acad::ErrorStatus bigFontFileName(std::wstring& name) const;
    Acad::ErrorStatus setBigFontFileName(const ACHAR* name);
    // The text generation flags: 2 backward, 4 upside down (DXF group 71).
    uint8_t flagBits() const { return flagBits_; }
    // These bits live in flagBits_, apart from recordFlags(). Backward and upside down together
    // are 2 | 4 = 6; vertical text is not among them and has its own bool.
    void setFlagBits(uint8_t flags);
    // A TrueType font by its typeface; the font file becomes "<typeface>.ttf", which is what the
    // drawing files keep (bold, italic, character set and pitch live in memory only). eInvalidInput
    // for an empty typeface.
    Acad::ErrorStatus setFont(const ACHAR* typeface, bool bold, bool italic, int charset, int pitchAndFamily);
    // The TrueType font: the typeface set, or the one a ".ttf" font file names; eKeyNotFound for a
    // shape font.
    Acad::ErrorStatus font(std::wstring& typeface, bool& bold, bool& italic, int& charset,
                           int& pitchAndFamily) const;

    CADHOST_FILED_FROM_LIST(AcDbTextStyleTableRecord)

private:
    double size_ = 0, xScale_ = 1, oblique_ = 0;
    bool vertical_ = false;
    uint8_t flagBits_ = 0;
    // A new style already names a font file. As the name is not a ".ttf" one, font() has no
    // typeface to report until setFont() or such a file name gives it one.
    std::wstring file_ = L"txt";
    std::wstring bigFont_;
    // Empty until setFont() is called. Since drawing files keep only the font file's name, a style
    // that has just been read has to get its typeface from file_.
    std::wstring typeface_;
    bool bold_ = false, italic_ = false;
    int charset_ = 0, pitch_ = 0;
};

// The dimension variables a dimension style holds: name, setter, DXF group code and default. Sizes
// that cannot be negative refuse a negative value; every real refuses one that is not finite; ids
// name a text style (DIMTXSTY), blocks (DIMLDRBLK, DIMBLK, DIMBLK1, DIMBLK2) or linetypes.
#define CADHOST_DIM_SIZES(X)                                                                                 \
    X(dimscale, setDimscale, 40, 1.0)                                                                        \
    X(dimasz, setDimasz, 41, 0.18)                                                                           \
    X(dimexo, setDimexo, 42, 0.0625)                                                                         \
    X(dimdli, setDimdli, 43, 0.38)                                                                           \
    X(dimexe, setDimexe, 44, 0.18)                                                                           \
    X(dimrnd, setDimrnd, 45, 0.0)                                                                            \
    X(dimfxl, setDimfxl, 49, 1.0)                                                                            \
    X(dimtxt, setDimtxt, 140, 0.18)                                                                          \
    X(dimtsz, setDimtsz, 142, 0.0)                                                                           \
    X(dimaltf, setDimaltf, 143, 25.4)                                                                        \
    X(dimtfac, setDimtfac, 146, 1.0)                                                                         \
    X(dimaltrnd, setDimaltrnd, 148, 0.0)
// These may be negative, which is what sets them apart from the sizes above. The jog angle is in
// radians: 0.7854 is pi/4, or 45 degrees. The last default is 1/25.4, the inverse of dimaltf's
// 25.4. Group code 0 occurs twice here and twice among the texts, so a code cannot serve as a
// unique key across the lists.
#define CADHOST_DIM_REALS(X)                                                                                 \
    X(dimdle, setDimdle, 46, 0.0)                                                                            \
    X(dimtp, setDimtp, 47, 0.0)                                                                              \
    X(dimtm, setDimtm, 48, 0.0)                                                                              \
    X(dimjogang, setDimjogang, 50, 0.7853981633974483)                                                       \
    X(dimcen, setDimcen, 141, 0.09)                                                                          \
    X(dimlfac, setDimlfac, 144, 1.0)                                                                         \
    X(dimtvp, setDimtvp, 145, 0.0)                                                                           \
    X(dimgap, setDimgap, 147, 0.09)                                                                          \
    X(dimmzf, setDimmzf, 0, 100.0)                                                                           \
    X(dimaltmzf, setDimaltmzf, 0, 0.03937007874015748)
// Every line of a list but the last ends in a backslash; an entry added at the end needs one put
// on the line before it, or it falls outside the macro. An entry brings a getter, a setter
// declaration and a member, but the setter still has to be defined.
#define CADHOST_DIM_INTS(X)                                                                                  \
    X(dimtfill, setDimtfill, 69, 0)                                                                          \
    X(dimtad, setDimtad, 77, 0)                                                                              \
    X(dimzin, setDimzin, 78, 0)                                                                              \
    X(dimazin, setDimazin, 79, 0)                                                                            \
    X(dimarcsym, setDimarcsym, 90, 0)                                                                        \
    X(dimaltd, setDimaltd, 171, 2)                                                                           \
    X(dimadec, setDimadec, 179, 0)                                                                           \
    X(dimdec, setDimdec, 271, 4)                                                                             \
    X(dimtdec, setDimtdec, 272, 4)                                                                           \
    X(dimaltu, setDimaltu, 273, 2)                                                                           \
    X(dimalttd, setDimalttd, 274, 2)                                                                         \
    X(dimaunit, setDimaunit, 275, 0)                                                                         \
    X(dimfrac, setDimfrac, 276, 0)                                                                           \
    X(dimlunit, setDimlunit, 277, 2)                                                                         \
    X(dimtmove, setDimtmove, 279, 0)                                                                         \
    X(dimjust, setDimjust, 280, 0)                                                                           \
    X(dimtolj, setDimtolj, 283, 1)                                                                           \
    X(dimtzin, setDimtzin, 284, 0)                                                                           \
    X(dimaltz, setDimaltz, 285, 0)                                                                           \
    X(dimalttz, setDimalttz, 286, 0)                                                                         \
    X(dimatfit, setDimatfit, 289, 3)
// Write the defaults as true or false and not as 1 or 0, because the member's type is taken from
// them. Only dimtih and dimtoh start out true.
#define CADHOST_DIM_FLAGS(X)                                                                                 \
    X(dimtol, setDimtol, 71, false)                                                                          \
    X(dimlim, setDimlim, 72, false)                                                                          \
    X(dimtih, setDimtih, 73, true)                                                                           \
    X(dimtoh, setDimtoh, 74, true)                                                                           \
    X(dimse1, setDimse1, 75, false)                                                                          \
    X(dimse2, setDimse2, 76, false)                                                                          \
    X(dimalt, setDimalt, 170, false)                                                                         \
    X(dimtofl, setDimtofl, 172, false)                                                                       \
    X(dimsah, setDimsah, 173, false)                                                                         \
    X(dimtix, setDimtix, 174, false)                                                                         \
    X(dimsoxd, setDimsoxd, 175, false)                                                                       \
    X(dimsd1, setDimsd1, 281, false)                                                                         \
    X(dimsd2, setDimsd2, 282, false)                                                                         \
    X(dimupt, setDimupt, 288, false)                                                                         \
    X(dimfxlon, setDimfxlon, 290, false)                                                                     \
    X(dimtxtdirection, setDimtxtdirection, 294, false)
// No default column here or in the lists below, so a macro applied to them takes three arguments,
// not four. All four colours start with index 0, which is ByBlock: the dimension's own colour is
// used.
#define CADHOST_DIM_COLORS(X)                                                                                \
    X(dimclrd, setDimclrd, 176)                                                                              \
    X(dimclre, setDimclre, 177)                                                                              \
    X(dimclrt, setDimclrt, 178)                                                                              \
    X(dimtfillclr, setDimtfillclr, 70)
// Both start as kLnWtByBlock, set where the members are declared.
#define CADHOST_DIM_WEIGHTS(X)                                                                               \
    X(dimlwd, setDimlwd, 371)                                                                                \
    X(dimlwe, setDimlwe, 372)
// All start empty. Their getters return a pointer into the record's string, so copy the text
// before calling the setter again.
#define CADHOST_DIM_TEXTS(X)                                                                                 \
    X(dimpost, setDimpost, 3)                                                                                \
    X(dimapost, setDimapost, 4)                                                                              \
    X(dimmzs, setDimmzs, 0)                                                                                  \
    X(dimaltmzs, setDimaltmzs, 0)
// References to other records by id, all unset in a new style. The lists stay defined after this
// header, unlike the helper macros used to expand them, so code that includes it can go over the
// same variables.
#define CADHOST_DIM_IDS(X)                                                                                   \
    X(dimtxsty, setDimtxsty, 340)                                                                            \
    X(dimldrblk, setDimldrblk, 341)                                                                          \
    X(dimblk, setDimblk, 342)                                                                                \
    X(dimblk1, setDimblk1, 343)                                                                              \
    X(dimblk2, setDimblk2, 344)                                                                              \
    X(dimltype, setDimltype, 345)                                                                            \
    X(dimltex1, setDimltex1, 346)                                                                            \
    X(dimltex2, setDimltex2, 347)

// Built by expanding the lists twice, once for accessors and once for members. The entry X(dimasz,
// setDimasz, 41, 0.18), for example, becomes a getter dimasz() returning dimasz_, a declaration of
// setDimasz(double), and in the private part a double dimasz_ starting at 0.18. The group code is
// not used in this class body; it is there for other expansions.
class AcDbDimStyleTableRecord : public AcDbSymbolTableRecord {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbDimStyleTableRecord)
#define CADHOST_DIM_REAL(NAME, SETTER, CODE, DEFAULT)                                                        \
    double NAME() const {                                                                                    \
        return NAME##_;                                                                                      \
    }                                                                                                        \
    Acad::ErrorStatus SETTER(double value);
    CADHOST_DIM_SIZES(CADHOST_DIM_REAL)
    CADHOST_DIM_REALS(CADHOST_DIM_REAL)
#undef CADHOST_DIM_REAL
#define CADHOST_DIM_VALUE(TYPE, NAME, SETTER)                                                                \
    TYPE NAME() const {                                                                                      \
        return NAME##_;                                                                                      \
    }                                                                                                        \
    Acad::ErrorStatus SETTER(TYPE value);
#define CADHOST_DIM_INT(NAME, SETTER, CODE, DEFAULT) CADHOST_DIM_VALUE(int, NAME, SETTER)
#define CADHOST_DIM_FLAG(NAME, SETTER, CODE, DEFAULT) CADHOST_DIM_VALUE(bool, NAME, SETTER)
#define CADHOST_DIM_COLOR(NAME, SETTER, CODE) CADHOST_DIM_VALUE(AcCmColor, NAME, SETTER)
#define CADHOST_DIM_WEIGHT(NAME, SETTER, CODE) CADHOST_DIM_VALUE(AcDb::LineWeight, NAME, SETTER)
#define CADHOST_DIM_ID(NAME, SETTER, CODE) CADHOST_DIM_VALUE(AcDbObjectId, NAME, SETTER)
    CADHOST_DIM_INTS(CADHOST_DIM_INT)
    CADHOST_DIM_FLAGS(CADHOST_DIM_FLAG)
    CADHOST_DIM_COLORS(CADHOST_DIM_COLOR)
    CADHOST_DIM_WEIGHTS(CADHOST_DIM_WEIGHT)
    CADHOST_DIM_IDS(CADHOST_DIM_ID)
#undef CADHOST_DIM_INT
#undef CADHOST_DIM_FLAG
#undef CADHOST_DIM_COLOR
#undef CADHOST_DIM_WEIGHT
#undef CADHOST_DIM_ID
#undef CADHOST_DIM_VALUE
#define CADHOST_DIM_TEXT(NAME, SETTER, CODE)                                                                 \
    const ACHAR* NAME() const {                                                                              \
        return NAME##_.c_str();                                                                              \
    }                                                                                                        \
    Acad::ErrorStatus SETTER(const ACHAR* value);
    CADHOST_DIM_TEXTS(CADHOST_DIM_TEXT)
#undef CADHOST_DIM_TEXT
    // The decimal separator.
    ACHAR dimdsep() const {
        return dimdsep_;
    }
    // The one variable of character type, kept outside the lists. Code that goes through the
    // CADHOST_DIM_ lists, to copy or compare styles say, has to handle this one by itself.
    Acad::ErrorStatus setDimdsep(ACHAR separator);

    CADHOST_FILED_FROM_LIST(AcDbDimStyleTableRecord)

private:
// The member takes its type from the way the default is written: 0.18 gives a double, 4 an int,
// false a bool. A size with the default 1 instead of 1.0 would get an int member and lose the
// fraction of what is stored, while its getter still returned a double.
#define CADHOST_DIM_MEMBER(NAME, SETTER, CODE, DEFAULT) decltype(DEFAULT) NAME##_ = DEFAULT;
    CADHOST_DIM_SIZES(CADHOST_DIM_MEMBER)
    CADHOST_DIM_REALS(CADHOST_DIM_MEMBER)
    CADHOST_DIM_INTS(CADHOST_DIM_MEMBER)
    CADHOST_DIM_FLAGS(CADHOST_DIM_MEMBER)
#undef CADHOST_DIM_MEMBER
#define CADHOST_DIM_COLOR_MEMBER(NAME, SETTER, CODE)                                                         \
    AcCmColor NAME##_ = [] {                                                                                 \
        AcCmColor byBlock;                                                                                   \
        byBlock.setColorIndex(0);                                                                            \
        return byBlock;                                                                                      \
    }();
    CADHOST_DIM_COLORS(CADHOST_DIM_COLOR_MEMBER)
#undef CADHOST_DIM_COLOR_MEMBER
#define CADHOST_DIM_WEIGHT_MEMBER(NAME, SETTER, CODE) AcDb::LineWeight NAME##_ = AcDb::kLnWtByBlock;
    CADHOST_DIM_WEIGHTS(CADHOST_DIM_WEIGHT_MEMBER)
#undef CADHOST_DIM_WEIGHT_MEMBER
#define CADHOST_DIM_TEXT_MEMBER(NAME, SETTER, CODE) std::wstring NAME##_;
    CADHOST_DIM_TEXTS(CADHOST_DIM_TEXT_MEMBER)
#undef CADHOST_DIM_TEXT_MEMBER
#define CADHOST_DIM_ID_MEMBER(NAME, SETTER, CODE) AcDbObjectId NAME##_;
    CADHOST_DIM_IDS(CADHOST_DIM_ID_MEMBER)
#undef CADHOST_DIM_ID_MEMBER
    ACHAR dimdsep_ = L'.';
};

// Adds nothing to its base, because the name is all there is to it: extended data on an object is
// marked with the name of a registered application, as a layer's transparency is.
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
// Each use makes a complete class. The z axis is not stored; it follows from the other two, and
// for the initial axes (1,0,0) and (0,1,0) the cross product gives (0,0,1).
CADHOST_DECLARE_PLACE_RECORD(AcDbUCSTableRecord)
CADHOST_DECLARE_PLACE_RECORD(AcDbViewTableRecord)
#undef CADHOST_DECLARE_PLACE_RECORD

// A viewport of model space ("*Active" is the current one): its place on the screen (corners from 0
// to 1), the view (centre and height in display coordinates, target, direction, twist, lens, clip
// distances) and its drawing aids (snap, grid, UCS icon). The width is the height times the aspect.
class AcDbViewportTableRecord : public AcDbSymbolTableRecord {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbViewportTableRecord)
#define CADHOST_VPORT_VALUES(X)                                                                              \
    X(AcGePoint2d, lowerLeftCorner, setLowerLeftCorner, lowerLeft_)                                          \
    X(AcGePoint2d, upperRightCorner, setUpperRightCorner, upperRight_)                                       \
    X(AcGePoint2d, centerPoint, setCenterPoint, center_)                                                     \
    X(AcGePoint2d, snapBase, setSnapBase, snapBase_)                                                         \
    X(AcGePoint2d, snapIncrements, setSnapIncrements, snapIncrements_)                                       \
    X(AcGePoint2d, gridIncrements, setGridIncrements, gridIncrements_)                                       \
    X(AcGeVector3d, viewDirection, setViewDirection, direction_)                                             \
    X(AcGePoint3d, target, setTarget, target_)                                                               \
    X(double, height, setHeight, height_)                                                                    \
    X(double, lensLength, setLensLength, lens_)                                                              \
    X(double, frontClipDistance, setFrontClipDistance, front_)                                               \
    X(double, backClipDistance, setBackClipDistance, back_)                                                  \
    X(double, snapAngle, setSnapAngle, snapAngle_)                                                           \
    X(double, viewTwist, setViewTwist, twist_)                                                               \
    X(int, circleSides, setCircleSides, circleSides_)                                                        \
    X(bool, gridEnabled, setGridEnabled, gridOn_)                                                            \
    X(bool, snapEnabled, setSnapEnabled, snapOn_)
#define CADHOST_VPORT_ACCESSORS(TYPE, GET, SET, MEMBER)                                                      \
    TYPE GET() const {                                                                                       \
        return MEMBER;                                                                                       \
    }                                                                                                        \
    Acad::ErrorStatus SET(TYPE value);
    CADHOST_VPORT_VALUES(CADHOST_VPORT_ACCESSORS)
#undef CADHOST_VPORT_ACCESSORS
    double width() const {
        // Derived on each call, so a change of height_ changes the width too: with an aspect of
        // 1.5 a height of 10 gives 15, and a height of 20 gives 30.
        return height_ * aspect_;
    }
    // There is no field for the width; at a height of 10, a width of 20 means an aspect of 2. Set
    // the height first and the width after it, since a later change of height would scale the
    // width as well.
    Acad::ErrorStatus setWidth(double width);
    bool iconEnabled() const {
        // Two bits share ucsIcon_: 1 for shown and 2 for placed at the origin. The initial 3 means
        // both. A value of 2 is a hidden icon that still remembers its placement, so
        // iconAtOrigin() can be true while this is false.
        return (ucsIcon_ & 1) != 0;
    }
    bool iconAtOrigin() const {
        return (ucsIcon_ & 2) != 0;
    }
    Acad::ErrorStatus setIconEnabled(bool enabled);
    Acad::ErrorStatus setIconAtOrigin(bool atOrigin);
    CADHOST_FILED_FROM_LIST(AcDbViewportTableRecord)

private:
    // The corners are fractions of the screen, so the initial (0,0) to (1,1) fills it. Two
    // viewports side by side would be (0,0) to (0.5,1) and (0.5,0) to (1,1).
    AcGePoint2d lowerLeft_{0, 0}, upperRight_{1, 1}, center_{0, 0}, snapBase_{0, 0};
    AcGePoint2d snapIncrements_{0.5, 0.5}, gridIncrements_{0.5, 0.5};
    // Along the z axis, so a new viewport shows the plan view, looking straight down on the
    // target.
    AcGeVector3d direction_{0, 0, 1};
    AcGePoint3d target_;
    double height_ = 1, aspect_ = 1, lens_ = 50, front_ = 0, back_ = 0, snapAngle_ = 0, twist_ = 0;
    int viewMode_ = 0, circleSides_ = 1000, ucsIcon_ = 3, snapStyle_ = 0, snapIsoPair_ = 0;
    // These three, like viewMode_, snapStyle_, snapIsoPair_ and elevation_, have no accessors in
    // the list above.
    int fastZoom_ = 1, renderMode_ = 0, ucsPerViewport_ = 1;
    double elevation_ = 0;
    bool gridOn_ = false, snapOn_ = false;
};
