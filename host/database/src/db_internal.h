// Internal state of the drawing database shared by its areas (never seen by applications).
#pragma once

#include "cadhost.h"
#include "db_all.h"
#include "host_api.h"
#include "host_internal.h"

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// One entry of a database: an object's identity. It lives as long as its database.
struct AcDbStub {
    AcDbDatabase* database = nullptr;
    AcDbHandle handle;
    AcDbObject* object = nullptr; // null for a forward reference not (yet) read
    bool erased = false;
};

namespace cadhost::db {

// Setting the colour method of either colour class (its own fields passed in): by layer and by block
// are their indexes, kByACI keeps the index (7 when it had none), kByColor keeps the RGB, kForeground
// stands alone; eInvalidInput for another method.
template <class Color, class Method, class Index>
Acad::ErrorStatus setColorMethodOf(Color& color, Method requested, Method& method, Index& index,
                                   uint32_t& rgb) {
    switch (requested) {
    case Color::kByLayer:
        return color.setColorIndex(256);
    case Color::kByBlock:
        return color.setColorIndex(0);
    case Color::kByACI:
        return color.setColorIndex(index >= 1 && index <= 255 ? index : 7);
    case Color::kByColor:
        method = Color::kByColor;
        return Acad::eOk;
    case Color::kForeground:
        method = Color::kForeground;
        index = 7;
        rgb = 0;
        return Acad::eOk;
    }
    return Acad::eInvalidInput;
}

// A setter's whole body: the object must be open for write, then the field takes the value.
template <class Field, class Value>
Acad::ErrorStatus setField(AcDbObject* object, Field& field, const Value& value) {
    if (Acad::ErrorStatus s = object->assertWriteEnabled(); s != Acad::eOk)
        return s;
    field = value;
    return Acad::eOk;
}

// One group of extended data.
struct XItem {
    int code = 0;
    std::wstring text;
    double reals[3] = {0, 0, 0};
    int64_t integer = 0;
    std::vector<uint8_t> bytes;
    bool operator==(const XItem& other) const;
};
using XData = std::vector<XItem>;
// Chains and items: a resbuf chain as items (false for a group code that is not valid), and back.
bool itemsFromChain(const resbuf* chain, XData& items);
resbuf* chainFromItems(const XData& items, AcDbDatabase* database);
void fileItems(AcDbDwgFiler* filer, const XData& items);
Acad::ErrorStatus readItems(AcDbDwgFiler* filer, XData& items);

// Items as DXF groups, and a DXF group as an item (of extended data or of an Xrecord).
void writeGroups(AcDbDxfFiler* filer, const XData& items);
XItem itemOfGroup(const AcDbDxfFiler::Item& group);
// DXF groups in a DWG value sequence: a count, then each group's code and its value by the code's
// form (the reader checks each code and the count against the values left).
void fileDxfGroups(AcDbDwgFiler* filer, const std::vector<AcDbDxfFiler::Item>& groups);
Acad::ErrorStatus readDxfGroups(AcDbDwgFiler* filer, std::vector<AcDbDxfFiler::Item>& groups);

struct HeaderVars {
    AcDbObjectId clayer, textstyle, celtype, dimstyle;
    AcCmColor cecolor;
    double celtscale = 1, ltscale = 1, textsize = 0.2;
    bool orthomode = false, psltscale = true, tilemode = true;
    AcDb::LineWeight celweight = AcDb::kLnWtByLayer;
    AcGePoint3d insbase, extmin{1e20, 1e20, 1e20}, extmax{-1e20, -1e20, -1e20};
    AcGePoint2d limmin{0, 0}, limmax{12, 9};
};

// The root objects a drawing is found by.
struct Roots {
    AcDbObjectId blockTable, layerTable, textStyleTable, linetypeTable, dimStyleTable, regAppTable, ucsTable,
        viewTable, viewportTable, namedObjects;
    AcDbObjectId modelSpace, paperSpace, byLayer, byBlock, continuous, layerZero;
};

struct Summary {
    std::vector<std::pair<std::wstring, std::wstring>> fields; // the standard ones, in their order
    std::vector<std::pair<std::wstring, std::wstring>> custom;
    Summary();
    bool operator==(const Summary& other) const { return fields == other.fields && custom == other.custom; }
};

// Everything a drawing holds; reading builds a new one and swaps it in only on success.
struct Contents {
    Summary summary;
    int originalVersion = 31;
    std::map<uint64_t, std::unique_ptr<AcDbStub>> stubs;
    uint64_t handseed = 1;
    Roots roots;
    HeaderVars header;
    // What a drawing read from a file keeps beyond its objects: the handles of the BLOCK and ENDBLK
    // records of blocks that have no begin and end entities (by the block's handle; reserved, so
    // that no new object takes them), and the sections the host does not read, whole (each a list
    // of groups, its records' 0 groups among them).
    std::map<uint64_t, std::pair<uint64_t, uint64_t>> blockEndHandles;
    std::vector<std::vector<AcDbDxfFiler::Item>> keptSections;
};

} // namespace cadhost::db

struct AcDbDatabase::Impl {
    cadhost::db::Contents contents;
    std::wstring fileName;
    std::vector<AcDbDatabaseReactor*> reactors;
    bool undoRecording = true;
    int lastSavedVersion = 0;
    bool noDocument = false;
    std::unique_ptr<AcDbTransactionManager> transactions;
    int reading = 0;          // objects filed in while reading are not new nor modified
    bool changed = false;     // changed since it was made, read or saved (the person is asked before closing)
    std::wstring readFailure; // why the last read was refused, when a reader says more than its status
};

struct AcDbXrecord::Data {
    cadhost::db::XData items;
};

struct AcDbEntity::Props {
    AcCmColor color;
    AcDbObjectId layer, linetype;
    double linetypeScale = 1;
    AcDb::LineWeight weight = AcDb::kLnWtByLayer;
    AcDb::Visibility visibility = AcDb::kVisible;
    int draws = 0;
    // The transparency as filed (DXF 440), kNotFiled while by layer and never filed.
    static constexpr int64_t kNotFiled = -1;
    int64_t transparency = kNotFiled;
};

// What a proxy keeps of its object: the class, and its data in the form it was read in. An object
// read from the host's DWG format keeps the values after the base fields; one read from DXF keeps
// every group. Written in the other form, each is carried whole (docs/drawing-files.md).
struct AcDbProxyEntity::Kept {
    std::wstring className, dxfName, appName;
    int proxyFlags = 0, dwgVersion = 0, maintenanceVersion = 0;
    bool isEntity = true;
    bool listed = true;                      // its class is listed in the DXF CLASSES section
    bool fromDxf = false;                    // the data is DXF groups (else DWG values)
    std::vector<AcDbDwgFiler::Item> dwgRest; // the class's own DWG fields after the base fields
    std::vector<AcDbDxfFiler::Item> dxfAll;  // every DXF group of the object, as read
    AcDbOwnedSequence owned;                 // sub-entities that followed it in DXF
};

namespace cadhost::db {
// The groups of an object's DXF record that its classes do not model, kept to be written back where
// they stood (docs/drawing-files.md): by subclass as read (marker empty: the object base's groups),
// with the marker the file gave a subclass its class reads under another name, and the groups after
// the last subclass the classes read.
struct KeptGroups {
    struct Subclass {
        std::wstring marker;  // the marker of the class's field list
        std::wstring filedAs; // the marker as the file gave it, when another
        std::vector<AcDbDxfFiler::Item> groups;
    };
    std::vector<Subclass> subclasses;
    std::vector<AcDbDxfFiler::Item> rest;
    const Subclass* find(const std::wstring& marker) const {
        for (const Subclass& s : subclasses)
            if (s.marker == marker)
                return &s;
        return nullptr;
    }
    Subclass& of(const std::wstring& marker) {
        for (Subclass& s : subclasses)
            if (s.marker == marker)
                return s;
        return subclasses.emplace_back(Subclass{marker, {}, {}});
    }
};
// The object's kept groups, made when asked for.
KeptGroups& keptGroupsOf(AcDbObject* object);
// Keeps a subclass's unmodelled groups, replacing those kept before (nothing is made for none).
void keepGroups(AcDbObject* object, const std::wstring& marker, std::wstring filedAs,
                std::vector<AcDbDxfFiler::Item> groups);
// Kept groups in the host's DWG form (after the object's record; docs/drawing-files.md).
void fileKeptGroups(AcDbDwgFiler* filer, const KeptGroups& kept);
Acad::ErrorStatus readKeptGroups(AcDbDwgFiler* filer, KeptGroups& kept);
} // namespace cadhost::db

struct AcDbObject::Impl {
    AcDbStub* stub = nullptr;
    AcDbObjectId owner;
    int readers = 0;
    bool writer = false;
    int notifiers = 0;
    bool notifying = false;
    bool undoing = false;
    bool newObject = false;
    bool modified = false;
    bool dirty = false;            // changed during the current write open
    bool graphicsModified = false; // to be drawn again when closed (recordGraphicsModified)
    int txMode = -1;               // open mode held by transactions, -1 when none holds it
    cadhost::db::XData xdata;
    AcDbObjectId extDict;
    AcDbObjectIdArray reactors;
    std::unique_ptr<cadhost::db::KeptGroups> kept; // null: none kept
};

namespace cadhost::db {

// Stubs handed out in the process, so that ADS names can be checked before use.
bool isLiveStub(const AcDbStub* stub);
void registerStub(AcDbStub* stub);
void unregisterStub(AcDbStub* stub);

// The last handle: no handle follows it, so a drawing may not hold it (the next new object would
// have none). Read objects have handles from 1 to the one before it.
constexpr uint64_t kNoHandleAfter = ~uint64_t(0);
inline bool isObjectHandle(AcDbHandle handle) {
    return !handle.isNull() && handle.value() != kNoHandleAfter;
}
// Makes an object resident under a given (read) or new handle.
AcDbStub* makeStub(Contents& contents, AcDbDatabase* database, AcDbHandle handle);
Acad::ErrorStatus attach(AcDbDatabase* database, AcDbObject* object, AcDbObjectId owner, AcDbHandle handle);
// Deletes every object of the contents (the database goes away or a read replaced them).
void destroyContents(Contents& contents);
// Builds the tables, dictionaries and records of a new drawing.
void buildDefaultDrawing(AcDbDatabase* database);

// Reactors of a database, in the order they were added.
void forEachReactor(const AcDbDatabase* database, const std::function<void(AcDbDatabaseReactor*)>& call);
// Sends the close notifications of a changed object (persistent reactors, then database reactors).
void notifyModified(AcDbObject* object);
void notifyErased(AcDbObject* object, bool erasing);
// A change of the drawing (an object appended, modified or erased, a header variable set) outside a read.
void noteChange(AcDbDatabase* database);

// Transactions: the manager's hooks for object state.
bool inTransaction(const AcDbDatabase* database);
void noteAppended(AcDbDatabase* database, AcDbObject* object);
void fileUndoCopy(AcDbObject* object);
void dropFromTransactions(AcDbObject* object);

// The document lock a write open needs (none while the host does its own work).
Acad::ErrorStatus checkWriteLock(const AcDbDatabase* database);
// A hatch's edge as a new curve of its type (the caller deletes it).
AcGeCurve2d* curveOf(const AcDbHatch::Edge& edge);
// How many GraphicsOpen guards exist now.
int graphicsOpens();
// An object (open for write) whose graphics changed: it is drawn again when it is closed.
inline void markGraphicsModified(AcDbObject* object) {
    object->impl()->graphicsModified = true;
}
inline bool sameNameCi(const std::wstring& a, const std::wstring& b) {
    return cadhost::detail::sameName(a, b);
}

std::wstring recordName(AcDbObjectId record);

// Whole drawings: written to a stream as they are made, read from their bytes.
Acad::ErrorStatus writeDwg(const AcDbDatabase* database, std::ostream& out);
Acad::ErrorStatus readDwg(AcDbDatabase* database, std::string_view bytes);
Acad::ErrorStatus writeDxf(const AcDbDatabase* database, std::ostream& out, int precision);
Acad::ErrorStatus readDxf(AcDbDatabase* database, std::string_view text);

constexpr double kPi = 3.14159265358979323846;
inline double toDegrees(double radians) {
    return radians * 180.0 / kPi;
}
inline double toRadians(double degrees) {
    return degrees * kPi / 180.0;
}
// Filed counts must fit in what is left of the data.
bool countFits(AcDbDwgFiler* filer, int32_t count);
// A list of reals in DWG: an Int32 count, then the reals (a count beyond the data reads none).
void fileReals(AcDbDwgFiler* filer, const AcGeDoubleArray& reals);
void readReals(AcDbDwgFiler* filer, AcGeDoubleArray& reals);

// Opening without the checks of applications (host-internal work on resident objects).
template <class T> T* objectOf(AcDbObjectId id) {
    return id.stub() && id.stub()->object ? T::cast(id.stub()->object) : nullptr;
}

} // namespace cadhost::db
