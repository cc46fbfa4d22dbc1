// The four filers of a field list, and the DWG forms that several classes share.
#include "field_list.h"
#include "missing_layers.h"

#include <algorithm>
#include <cassert>
#include <cwchar>
#include <optional>

namespace cadhost::db {

namespace {

// Record names a file gave in another case than the records', by group code.
constexpr const wchar_t* kNamesAsRead = L"#names";

AcGePoint3d pointIn(const Value& v) {
    return AcGePoint3d(v.reals[0], v.reals[1], v.reals[2]);
}
AcGeVector3d vectorIn(const Value& v) {
    return AcGeVector3d(v.reals[0], v.reals[1], v.reals[2]);
}

// A kind that is none of the first three files as soft ownership, so a caller must pass one of the
// four id kinds. The choice has to match the one in readId, which reads the same value back.
void writeId(AcDbDwgFiler* filer, Dwg kind, AcDbObjectId id) {
    switch (kind) {
    case Dwg::HardPointer:
        filer->writeHardPointerId(id);
        break;
    case Dwg::SoftPointer:
        filer->writeSoftPointerId(id);
        break;
    case Dwg::HardOwnership:
        filer->writeHardOwnershipId(id);
        break;
    default:
        filer->writeSoftOwnershipId(id);
        break;
    }
}
Acad::ErrorStatus readId(AcDbDwgFiler* filer, Dwg kind, AcDbObjectId& id) {
    switch (kind) {
    case Dwg::HardPointer:
        return filer->readHardPointerId(&id);
    case Dwg::SoftPointer:
        return filer->readSoftPointerId(&id);
    case Dwg::HardOwnership:
        return filer->readHardOwnershipId(&id);
    default:
        return filer->readSoftOwnershipId(&id);
    }
}

// `kind` decides which member of `v` is filed: integer, reals, text or id. readDwg has to read
// each kind with the matching call, because dwgIn finds values by their place in the sequence.
void writeDwg(AcDbDwgFiler* filer, Dwg kind, const Value& v) {
    switch (kind) {
    case Dwg::None:
        break;
    case Dwg::Bool:
        filer->writeBool(v.integer != 0);
        break;
    case Dwg::Int32:
        // The value travels as 64 bits and is cut to its low 32 here.
        filer->writeInt32(static_cast<int32_t>(v.integer));
        break;
    case Dwg::Double:
        filer->writeDouble(v.reals[0]);
        break;
    case Dwg::String:
        filer->writeString(v.text);
        break;
    case Dwg::Point2d:
        filer->writePoint2d(AcGePoint2d(v.reals[0], v.reals[1]));
        break;
    case Dwg::Point3d:
        filer->writePoint3d(pointIn(v));
        break;
    case Dwg::Vector3d:
        filer->writeVector3d(vectorIn(v));
        break;
    case Dwg::Scale3d:
        filer->writeScale3d(vectorIn(v));
        break;
    default:
        // The four id kinds end here; every other kind has a case above.
        writeId(filer, kind, v.id);
        break;
    }
}

// The next value of the DWG sequence as `kind`; false when it could not be read.
bool readDwg(AcDbDwgFiler* filer, Dwg kind, Value& v) {
    Acad::ErrorStatus status = Acad::eOk;
    switch (kind) {
    // No value is taken from the filer, and dwgIn leaves the field as it was.
    case Dwg::None:
        return false;
    case Dwg::Bool: {
        bool b = false;
        status = filer->readBool(&b);
        v.integer = b ? 1 : 0;
        break;
    }
    case Dwg::Int32: {
        int32_t i = 0;
        status = filer->readInt32(&i);
        v.integer = i;
        break;
    }
    case Dwg::Double:
        status = filer->readDouble(&v.reals[0]);
        break;
    case Dwg::String:
        status = filer->readString(v.text);
        break;
    case Dwg::Point2d: {
        AcGePoint2d p;
        status = filer->readPoint2d(&p);
        v.reals[0] = p.x, v.reals[1] = p.y;
        break;
    }
    case Dwg::Point3d:
    case Dwg::Vector3d:
    case Dwg::Scale3d: {
        AcGeVector3d read;
        AcGePoint3d p;
        // Points are read into `p`, vectors and scales into `read`; the latter is copied to `p` so
        // that one line can fill the reals for all three kinds.
        status = kind == Dwg::Point3d    ? filer->readPoint3d(&p)
                 : kind == Dwg::Vector3d ? filer->readVector3d(&read)
                                         : filer->readScale3d(&read);
        if (kind != Dwg::Point3d)
            p.set(read.x, read.y, read.z);
        v.reals[0] = p.x, v.reals[1] = p.y, v.reals[2] = p.z;
        break;
    }
    default:
        status = readId(filer, kind, v.id);
        break;
    }
    // After a false, `v` may hold zeros or a part of a value. The caller must drop it, as dwgIn
    // does by not calling the setter.
    return status == Acad::eOk;
}

// Writes whatever it is given. Whether the row applies to this object and whether the value is at
// its default are questions dxfOut and carriedGroups settle before the call.
void writeDxf(AcDbDxfFiler* filer, const Field& row, const Value& v) {
    switch (row.dxf) {
    case Dxf::None:
        break;
    case Dxf::Int16:
        filer->writeInt16(row.code, static_cast<int16_t>(v.integer));
        break;
    case Dxf::Int32:
        filer->writeInt32(row.code, static_cast<int32_t>(v.integer));
        break;
    case Dxf::Real:
        filer->writeDouble(row.code, v.reals[0]);
        break;
    case Dxf::Angle:
        // A quarter turn, held as about 1.5708, is filed as 90; readDxf turns it back.
        filer->writeDouble(row.code, toDegrees(v.reals[0]));
        break;
    case Dxf::Text:
        filer->writeString(row.code, v.text);
        break;
    case Dxf::Point:
        filer->writePoint3d(row.code, pointIn(v));
        break;
    case Dxf::Point2d:
        filer->writePoint2d(row.code, AcGePoint2d(v.reals[0], v.reals[1]));
        break;
    case Dxf::Elevation:
        // An elevation of 2.5 becomes the point (0, 0, 2.5), and readDxf takes back the z alone.
        filer->writePoint3d(row.code, AcGePoint3d(0, 0, v.reals[0]));
        break;
    case Dxf::Scale:
        // A row with code 41 writes x under 41, y under 42 and z under 43.
        for (int i = 0; i < 3; ++i)
            filer->writeDouble(row.code + i, v.reals[i]);
        break;
    case Dxf::Name: {
        const std::wstring name = recordName(v.id);
        // An empty record name, as for a null id, gives way to the name the row sets for that
        // case.
        filer->writeString(row.code, name.empty() ? row.nameForNull : name.c_str());
        break;
    }
    case Dxf::Handle:
        filer->writeHandle(row.code, v.id.handle());
        break;
    case Dxf::Reference:
        filer->writeObjectId(row.code, v.id);
        break;
    }
}

// Compares every member, exactly and without a tolerance: a real of 1e-12 is not the same as a
// default of 0. This works for a value of any one kind because toValue leaves the members it does
// not use at their initial state.
bool sameValue(const Value& a, const Value& b) {
    return a.integer == b.integer && a.reals[0] == b.reals[0] && a.reals[1] == b.reals[1] &&
           a.reals[2] == b.reals[2] && a.text == b.text && a.id == b.id;
}

// A row without a setter takes nothing, even when the code is its own; `models` still claims such
// a group for the class. Callers rely on this test before readDxf, which calls the setter
// unchecked.
bool takes(const Field& row, int code) {
    if (row.dxf == Dxf::None || !row.access.set)
        return false;
    return row.dxf == Dxf::Scale ? code >= row.code && code <= row.code + 2 : code == row.code;
}

// One group into the field of `row`. Names need the filer's database.
void readDxf(AcDbObject& object, const Field& row, const DxfItem& group, AcDbDxfFiler* filer) {
    // Starts from an empty value, so each case fills just the member that the setter's fromValue
    // will look at.
    Value v;
    switch (row.dxf) {
    case Dxf::Int16:
    case Dxf::Int32:
        v.integer = group.integer;
        break;
    case Dxf::Real:
        v.reals[0] = group.reals[0];
        break;
    case Dxf::Angle:
        v.reals[0] = toRadians(group.reals[0]);
        break;
    case Dxf::Text:
        v.text = group.text;
        break;
    case Dxf::Point:
    case Dxf::Point2d:
        // The whole triple is copied for both forms; a 2D field uses the first two reals of it.
        std::copy(std::begin(group.reals), std::end(group.reals), v.reals);
        break;
    case Dxf::Elevation:
        v.reals[0] = group.reals[2];
        break;
    case Dxf::Scale:
        // Each group brings one of the three factors, so the present value is fetched and one real
        // replaced. With a row at code 41, a group 42 sets reals[1]; starting from an empty value
        // would reset the other two factors to 0.
        v = row.access.get(object);
        v.reals[group.code - row.code] = group.reals[0];
        break;
    case Dxf::Name: {
        AcDbDatabase* db = filer->database();
        // Without a database no name can be looked up, and the field keeps the value it has.
        if (!db)
            return;
        v.id = findRecord((db->*row.table)(), group.text);
        // A name in another case than the record's ("BYBLOCK") is written back as read.
        if (!v.id.isNull() && recordName(v.id) != group.text) {
            const DxfGroups* read = groupsAsRead(object, kNamesAsRead);
            // The list kept so far is copied, extended and handed back whole, because groupsAsRead
            // gives it out as const.
            DxfGroups names = read ? *read : DxfGroups();
            names.push_back(group);
            keepAsRead(object, kNamesAsRead, std::move(names));
        }
        // A name not found in the layer table goes to missingLayer first; the row's fallback comes
        // after it, when the id is still null. With neither, the field is set to a null id.
        if (v.id.isNull() && row.table == &AcDbDatabase::layerTableId)
            v.id = missingLayer(db, object.objectId(), group.text);
        if (v.id.isNull() && row.fallback)
            v.id = (db->*row.fallback)();
        break;
    }
    case Dxf::Handle:
    case Dxf::Reference:
        v.id = filer->idOf(group);
        break;
    case Dxf::None:
        return;
    }
    // Reached with a setter in place, since both callers test `takes` first. An empty
    // std::function would throw here.
    row.access.set(object, v);
}

// Whether a group holds a member's default value (its row writes nothing for it then).
bool givesDefault(const Field& row, const DxfItem& group) {
    if (!row.unlessDefault)
        return false;
    // The comparison is exact, as in sameValue, so a group left unread here is one whose value
    // dxfOut would not write from the field.
    const Value& d = *row.unlessDefault;
    switch (row.dxf) {
    case Dxf::Int16:
    case Dxf::Int32:
        return group.integer == d.integer;
    case Dxf::Real:
        return group.reals[0] == d.reals[0];
    case Dxf::Text:
        return group.text == d.text;
    default:
        return false;
    }
}

// The name a file gave the record of a group, when in another case than the record's own.
const DxfItem* nameAsRead(const AcDbObject& object, int code, const std::wstring& name) {
    // Both the code and the name must match, ignoring case. If the file gave "BYBLOCK" and the
    // field still points to "ByBlock", the file's spelling is found; once the field points to
    // another record the names differ, and the caller writes that record's own name.
    const DxfGroups* read = object.impl()->kept ? groupsAsRead(object, kNamesAsRead) : nullptr;
    if (read)
        for (const DxfItem& g : *read)
            if (g.code == code && detail::upper(g.text) == detail::upper(name))
                return &g;
    return nullptr;
}

// The name the file's values of a subclass's constant groups are kept under.
std::wstring constantsOf(const ACHAR* marker) {
    // The prefix keeps these values apart from the unmodelled groups, which are kept under the
    // bare marker: "=AcDbLine" beside "AcDbLine". dwgIn looks under both names.
    return std::wstring(L"=") + marker;
}
void keepConstants(AcDbObject& object, const ACHAR* marker, DxfGroups constants) {
    if (constants.empty() && !object.impl()->kept)
        return; // nothing to keep, nothing kept before (the common case: no name made)
    const std::wstring name = constantsOf(marker);
    // An empty list is passed on too when values are already kept under this name, so that those
    // of an earlier read do not stand for groups this read did not find.
    if (!constants.empty() || groupsAsRead(object, name.c_str()))
        keepAsRead(object, name.c_str(), std::move(constants));
}

// Whether a row files groups of a code (read or not: a computed value is the class's too).
bool models(const Field& row, int code) {
    // The same code test as in `takes`, but without asking for a setter: computed and constant
    // rows count here.
    if (row.dxf == Dxf::None)
        return false;
    return row.dxf == Dxf::Scale ? code >= row.code && code <= row.code + 2 : code == row.code;
}

// The groups of one subclass: parts take theirs first, each other group goes to the first row of
// its code (a later group of a code replaces an earlier one). Groups of codes no row files are left
// in `unmodelled`, in order.
void readSubclassRows(AcDbObject& object, const Field* first, const Field* last, DxfGroups& groups,
                      AcDbDxfFiler* filer, DxfGroups& unmodelled) {
    // Name rows with a fallback are set to it before any group is read. If the group is absent the
    // fallback stays; if it is present, readDxf overwrites it.
    AcDbDatabase* db = filer->database();
    for (const Field* row = first; row != last; ++row)
        if (row->dxf == Dxf::Name && row->fallback && db && row->access.set)
            row->access.set(object, toValue((db->*row->fallback)()));
    // Parts run before the rows because they remove the groups they read. A part and a row may
    // thus share a code without the row taking what belongs to the part.
    for (const Field* row = first; row != last; ++row)
        if (row->part && row->part->dxfIn)
            row->part->dxfIn(object, groups, filer);
    DxfGroups constants; // a file's values of the class's constant groups
    // Each group ends in one of four ways: read into a field, kept as a constant's value, dropped
    // because its row computes the value anew on writing, or moved to `unmodelled`. The search
    // stops at the first row that claims the code, so row order decides between two rows with the
    // same code.
    for (DxfItem& group : groups) {
        bool modelled = false;
        for (const Field* row = first; row != last && !modelled; ++row) {
            if (takes(*row, group.code)) {
                // Leaving the loop with `modelled` still false sends the group to `unmodelled`.
                // The field is not touched, so it must already be at its default for the object to
                // agree with the file.
                if (givesDefault(*row, group))
                    break; // kept as read
                readDxf(object, *row, group, filer);
                modelled = true;
            } else if (models(*row, group.code)) {
                modelled = true;
                if (row->constant)
                    constants.push_back(group);
            }
        }
        if (!modelled)
            unmodelled.push_back(std::move(group));
    }
    // Looks at the row before `first`, so the range must start just after a marker row, as dxfIn
    // passes it. A subclass without rows has no constants to keep.
    if (first != last && (first - 1)->marker)
        keepConstants(object, (first - 1)->marker, std::move(constants));
}

// Other names a file may give a subclass: a block reference with rows and columns is filed under
// "AcDbMInsertBlock".
bool atSubclassOrAlias(AcDbDxfFiler* filer, const ACHAR* marker, std::wstring& filedAs) {
    // `filedAs` stays empty when the subclass stands under its own name. Otherwise it holds the
    // alias, which dxfIn keeps with the groups and writeMarker writes again.
    filedAs.clear();
    if (filer->atSubclassData(marker))
        return true;
    static const std::pair<const wchar_t*, const wchar_t*> kAliases[] = {
        {L"AcDbBlockReference", L"AcDbMInsertBlock"},
    };
    for (const auto& [name, alias] : kAliases)
        if (std::wcscmp(marker, name) == 0 && filer->atSubclassData(alias)) {
            filedAs = alias;
            return true;
        }
    return false;
}

// The kept groups of a subclass after the groups its rows wrote.
void writeKept(const AcDbObject& object, const ACHAR* marker, AcDbDxfFiler* filer) {
    // dxfOut also calls this before its first marker, with a null marker, and then nothing is
    // written.
    const KeptGroups* kept = object.impl()->kept.get();
    if (!kept || !marker)
        return;
    if (const KeptGroups::Subclass* subclass = kept->find(marker))
        for (const DxfItem& group : subclass->groups)
            filer->writeItem(group);
}

// The name the file used comes first, then the class of the object for a block reference, and the
// row's own marker last.
void writeMarker(const AcDbObject& object, const ACHAR* marker, AcDbDxfFiler* filer) {
    const KeptGroups* kept = object.impl()->kept.get();
    const KeptGroups::Subclass* subclass = kept ? kept->find(marker) : nullptr;
    if (subclass && !subclass->filedAs.empty())
        filer->writeSubclass(subclass->filedAs.c_str());
    else if (std::wcscmp(marker, L"AcDbBlockReference") == 0 && AcDbMInsertBlock::cast(&object))
        filer->writeSubclass(L"AcDbMInsertBlock"); // a reference in rows and columns
    else
        filer->writeSubclass(marker);
}

// The record being filed to or read from a drawing file, whose carried members go with its kept groups.
thread_local const CarriedInKept* carriedInKeptNow = nullptr;

} // namespace

// Walks from the innermost scope outwards and compares filers, not just whether a scope is open.
// An undo or copy filer used while a drawing record is being filed thus gets null, and its carried
// groups go into its own sequence.
KeptGroups* CarriedInKept::keptFor(const AcDbDwgFiler* filer) {
    for (const CarriedInKept* c = carriedInKeptNow; c; c = c->outer_)
        if (c->filer_ == filer)
            return c->kept_;
    return nullptr;
}

CarriedInKept::CarriedInKept(const AcDbDwgFiler* filer, KeptGroups* kept)
    : filer_(filer), kept_(kept), outer_(carriedInKeptNow) {
    // Scopes form a stack for each thread, linked through `outer_`. They must end in the reverse
    // order of their start and on the same thread, which holds for local variables; otherwise the
    // destructor would restore the wrong scope.
    carriedInKeptNow = this;
}
CarriedInKept::~CarriedInKept() {
    carriedInKeptNow = outer_;
}

DxfGroups FieldList::carriedGroups(const AcDbObject& object, const CarriedSubclass& subclass) const {
    // Most objects carry nothing: the filer is made for the first value carried.
    std::optional<AcDbDxfFiler> out;
    // Makes the filer on first use and hands out the same one afterwards, so the groups gather in
    // row order.
    const auto filer = [&] {
        if (!out)
            out.emplace(AcDb::kFileFiler, object.database());
        return &*out;
    };
    for (const Field* row : subclass.rows) {
        if (row->carryWhen && !row->carryWhen(object))
            continue;
        if (row->part && row->part->dxfOut) {
            // A part decides by itself what to write; writtenWhen and unlessDefault are tested for
            // plain rows.
            row->part->dxfOut(object, filer());
        } else if (!row->writtenWhen || row->writtenWhen(object)) {
            const Value v = row->access.get(object);
            if (!row->unlessDefault || !sameValue(v, *row->unlessDefault))
                writeDxf(filer(), *row, v);
        }
    }
    // No filer means that no row had anything to carry, and the list is empty.
    return out ? std::move(out->items()) : DxfGroups();
}

// The reverse of carriedGroups: what a part or row reads is removed from `groups`, and the
// remainder stays there for the caller.
void FieldList::takeCarried(AcDbObject& object, const CarriedSubclass& subclass, DxfGroups& groups,
                            AcDbDatabase* db) const {
    // This filer is given no groups. It is there for the database in which readDxf and the parts
    // look up names and handles; the object's own database serves when the caller has none.
    AcDbDxfFiler in(AcDb::kFileFiler, db ? db : object.database());
    for (const Field* row : subclass.rows)
        if (row->part && row->part->dxfIn)
            row->part->dxfIn(object, groups, &in);
    // Answering true removes the group from the list, false leaves it in place.
    takeGroups(groups, [&](const DxfItem& group) {
        for (const Field* row : subclass.rows)
            if (!row->part && takes(*row, group.code)) {
                if (givesDefault(*row, group))
                    return false; // a file's group of the default stays kept, as DXF reading keeps it
                readDxf(object, *row, group, &in);
                return true;
            }
        return false;
    });
}

// The rows are moved into `rows_` before pointers to them are taken. `rows_` must not grow or be
// reassigned afterwards, or `dwgOrder_` and `carried_` would point to freed rows.
FieldList::FieldList(std::vector<Field> rows) : rows_(std::move(rows)) {
    const ACHAR* subclass = nullptr;
    for (const Field& row : rows_) {
        // A carried row belongs to the nearest marker above it, so rows cannot be moved across a
        // marker without changing where their groups are kept.
        if (row.marker)
            subclass = row.marker;
        if (!row.carried)
            continue;
        assert(subclass && row.slot == kNotInDwg && "carried members are DXF rows of a subclass");
        if (carried_.empty() || carried_.back().marker != subclass)
            carried_.push_back({subclass, {}});
        carried_.back().rows.push_back(&row);
    }
    for (const Field& row : rows_)
        if (row.slot != kNotInDwg)
            dwgOrder_.push_back(&row);
    // The DWG order is independent of the DXF order: rows with slots 0, 2, none and 1 are filed as
    // 0, 1, 2. Changing a slot changes the sequence that dwgIn expects.
    std::sort(dwgOrder_.begin(), dwgOrder_.end(),
              [](const Field* a, const Field* b) { return a->slot < b->slot; });
    for (size_t i = 0; i < dwgOrder_.size(); ++i)
        assert(dwgOrder_[i]->slot == static_cast<int>(i) && "DWG places run 0, 1, 2, ... without gaps");
}

// Files the values in slot order and then the carried groups, one subclass after another. dwgIn
// walks the same two lists in the same order, so the two functions must change together.
Acad::ErrorStatus FieldList::dwgOut(const AcDbObject& object, AcDbDwgFiler* filer) const {
    for (const Field* row : dwgOrder_) {
        if (row->part)
            row->part->dwgOut(object, filer);
        else
            writeDwg(filer, row->dwg, row->access.get(object));
    }
    KeptGroups* kept = carried_.empty() ? nullptr : CarriedInKept::keptFor(filer);
    for (const CarriedSubclass& subclass : carried_) {
        DxfGroups groups = carriedGroups(object, subclass);
        if (!kept) {
            // The list is filed even when empty, because dwgIn reads one list for each carried
            // subclass from such a filer.
            fileDxfGroups(filer, groups);
        } else if (!groups.empty()) {
            DxfGroups& into = kept->of(subclass.marker).groups;
            // Carried groups go in front of those already kept, in the order in which the rows
            // wrote them.
            into.insert(into.begin(), groups.begin(), groups.end());
        }
    }
    return filer->filerStatus();
}

Acad::ErrorStatus FieldList::dwgIn(AcDbObject& object, AcDbDwgFiler* filer) const {
    for (const Field* row : dwgOrder_) {
        // A new value for each row, so that nothing from the previous field reaches this one.
        Value v;
        // The part's dwgIn is called unchecked, so a part that has a slot needs both DWG
        // functions.
        if (row->part)
            row->part->dwgIn(object, filer);
        else if (readDwg(filer, row->dwg, v))
            row->access.set(object, v);
    }
    KeptGroups* kept = carried_.empty() ? nullptr : CarriedInKept::keptFor(filer);
    for (const CarriedSubclass& subclass : carried_) {
        if (!kept) {
            DxfGroups groups;
            // Once one list cannot be read, the start of the next is unknown, and the remaining
            // subclasses are left alone.
            if (readDxfGroups(filer, groups) != Acad::eOk)
                break;
            takeCarried(object, subclass, groups, filer->database());
            continue;
        }
        // Drawings saved before a value was a member kept it with the subclass's groups, or with
        // its constant groups' values as read when it was one of those.
        for (const std::wstring& name : {constantsOf(subclass.marker), std::wstring(subclass.marker)}) {
            auto found = std::find_if(kept->subclasses.begin(), kept->subclasses.end(),
                                      [&](const KeptGroups::Subclass& s) { return s.marker == name; });
            if (found == kept->subclasses.end())
                continue;
            // The subclass stays (empty or not), so that the record is written again as it was read.
            takeCarried(object, subclass, found->groups, filer->database());
        }
    }
    return filer->filerStatus();
}

// Goes through the rows once. A marker row closes the subclass before it, and each subclass comes
// out as marker, rows, kept groups and then the parts marked afterKept.
Acad::ErrorStatus FieldList::dxfOut(const AcDbObject& object, AcDbDxfFiler* filer) const {
    const ACHAR* subclass = nullptr;
    const DxfGroups* constants = nullptr; // the file's values of the subclass's constant groups
    // One flag for each kept constant, so that every kept group is written back at most once.
    std::vector<bool> used;
    std::vector<const Field*> afterKept; // parts written after the subclass's kept groups
    const auto endSubclass = [&] {
        writeKept(object, subclass, filer);
        for (const Field* row : afterKept)
            row->part->dxfOut(object, filer);
        afterKept.clear();
    };
    for (const Field& row : rows_) {
        // Set aside until endSubclass, wherever the row stands within its subclass.
        if (row.part && row.part->dxfOut && row.afterKept) {
            afterKept.push_back(&row);
            continue;
        }
        if (row.marker) {
            endSubclass();
            subclass = row.marker;
            constants = object.impl()->kept ? groupsAsRead(object, constantsOf(row.marker).c_str()) : nullptr;
            used.assign(constants ? constants->size() : 0, false);
            // The condition of a marker row governs the marker alone; the rows below it are still
            // tested one by one.
            if (!row.writtenWhen || row.writtenWhen(object))
                writeMarker(object, row.marker, filer);
        } else if (row.part && row.part->dxfOut) {
            row.part->dxfOut(object, filer);
        } else if (row.dxf != Dxf::None && (!row.writtenWhen || row.writtenWhen(object)) &&
                   (!row.unlessDefault || !sameValue(row.access.get(object), *row.unlessDefault))) {
            // A constant the file gave a value of its own is written back as read.
            size_t read = constants && row.constant ? 0 : used.size();
            // Finds the first unused kept group with the row's code. If the file had 70 = 1 and 70
            // = 5 for two constant rows of code 70, the first row writes 1 back and the second
            // writes 5.
            while (read < used.size() && (used[read] || (*constants)[read].code != row.code))
                ++read;
            if (read < used.size()) {
                used[read] = true;
                filer->writeItem((*constants)[read]);
            } else if (row.dxf == Dxf::Name && object.impl()->kept) {
                const Value v = row.access.get(object);
                const DxfItem* asRead = nameAsRead(object, row.code, recordName(v.id));
                // A null id goes to writeDxf, which writes the row's name for null.
                if (asRead && !v.id.isNull())
                    filer->writeItem(*asRead);
                else
                    writeDxf(filer, row, v);
            } else {
                writeDxf(filer, row, row.access.get(object));
            }
        }
    }
    // No marker follows the last subclass, so it is closed here.
    endSubclass();
    return filer->filerStatus();
}

// Takes one subclass at a time, in the order of the markers in the list: find its marker, gather
// its groups, let the rows read them and keep the rest.
Acad::ErrorStatus FieldList::dxfIn(AcDbObject& object, AcDbDxfFiler* filer) const {
    const Field* end = rows_.data() + rows_.size();
    const Field* row = rows_.data();
    while (row != end && !row->marker) // fields of the DWG sequence only
        ++row;
    while (row != end) {
        const Field* next = row + 1;
        while (next != end && !next->marker)
            ++next;
        std::wstring filedAs;
        if (!atSubclassOrAlias(filer, row->marker, filedAs)) {
            // A missing optional marker ends the reading with success, and subclasses listed after
            // it are not looked for. An optional marker therefore belongs at the end of a list.
            if (row->optional)
                return Acad::eOk;
            filer->setFilerStatus(Acad::eBadDxfSequence);
            return Acad::eBadDxfSequence;
        }
        // The subclass's groups, up to the next marker: counted first, so that they are copied once.
        DxfGroups groups;
        const std::vector<DxfItem>& all = filer->items();
        size_t endOfSubclass = filer->position();
        while (endOfSubclass < all.size() && all[endOfSubclass].code != AcDb::kDxfSubclass)
            ++endOfSubclass;
        groups.reserve(endOfSubclass - filer->position());
        // Stops at the next subclass marker without taking it, so that the next turn, or the list
        // of a derived class, finds it there.
        while (filer->peekItem() && filer->peekItem()->code != AcDb::kDxfSubclass)
            if (filer->readItem(groups.emplace_back()) != Acad::eOk) {
                // The element was added before the read, so a failed read has to take it off
                // again.
                groups.pop_back();
                break;
            }
        DxfGroups unmodelled;
        readSubclassRows(object, row + 1, next, groups, filer, unmodelled);
        keepGroups(&object, row->marker, std::move(filedAs), std::move(unmodelled));
        row = next;
    }
    return Acad::eOk;
}

// Each counted value takes at least one item, so a count above what remains cannot be true. With
// 10 items and the position at 7, a count of 3 fits and 4 is corrupt. Call it after reading the
// count and before reserving memory for it.
bool countFits(AcDbDwgFiler* filer, int32_t count) {
    if (count >= 0 && static_cast<size_t>(count) <= filer->items().size() - filer->position())
        return true;
    filer->setFilerStatus(Acad::eDwgCorrupt);
    return false;
}

void fileReals(AcDbDwgFiler* f, const AcGeDoubleArray& reals) {
    f->writeInt32(static_cast<int32_t>(reals.size()));
    for (double r : reals)
        f->writeDouble(r);
}
void readReals(AcDbDwgFiler* f, AcGeDoubleArray& reals) {
    int32_t n = 0;
    if (f->readInt32(&n) != Acad::eOk || !countFits(f, n))
        return;
    // The old content is replaced here, so a value that fails to read afterwards leaves its 0.0.
    // When the count itself fails, `reals` is untouched.
    reals.assign(size_t(n), 0.0);
    for (double& r : reals)
        f->readDouble(&r);
}

void fileIds(AcDbDwgFiler* filer, Dwg kind, const AcDbObjectIdArray& ids) {
    // Room for a long list (a block's entities) at once: the filer's items are not moved at every
    // doubling of the sequence.
    std::vector<AcDbDwgFiler::Item>& items = filer->items();
    // Growing to at least twice the capacity keeps many short lists from causing a move each. With
    // room for 100, 90 items and 20 ids, 111 are needed and 200 reserved; the extra one is the
    // count.
    if (const size_t needed = items.size() + ids.size() + 1; needed > items.capacity())
        items.reserve(std::max(needed, 2 * items.capacity()));
    filer->writeInt32(static_cast<int32_t>(ids.size()));
    for (const AcDbObjectId& id : ids)
        writeId(filer, kind, id);
}

void readIds(AcDbDwgFiler* filer, Dwg kind, AcDbObjectIdArray& ids) {
    int32_t count = 0;
    if (filer->readInt32(&count) != Acad::eOk || !countFits(filer, count))
        return;
    // The ids are collected apart and handed over when every read succeeded, so a failure leaves
    // the caller's list as it was.
    AcDbObjectIdArray read;
    read.reserve(size_t(count)); // countFits: no more than the filer holds
    for (int32_t i = 0; i < count; ++i) {
        AcDbObjectId id;
        readId(filer, kind, id);
        read.append(id);
    }
    if (filer->filerStatus() == Acad::eOk)
        ids = std::move(read);
}

// A true colour files its RGB in the low 24 bits and the colour index other programs show for it in
// the top 8 (0: index 7, which files of earlier versions mean).
void fileColor(AcDbDwgFiler* filer, const AcCmColor& color) {
    filer->writeInt32(color.colorMethod());
    if (color.colorMethod() == AcCmColor::kByColor) {
        const int index = color.colorIndex();
        // Index 1 with RGB FF0000 is filed as 01FF0000. Index 7 and those outside 1 to 255 file a
        // top of 0, which readColor turns into 7.
        const uint32_t top = index >= 1 && index <= 255 && index != 7 ? uint32_t(index) : 0;
        filer->writeInt32(static_cast<int32_t>((color.rgb() & 0xFFFFFFu) | (top << 24)));
    } else {
        filer->writeInt32(color.colorIndex());
    }
}

void readColor(AcDbDwgFiler* filer, AcCmColor& color) {
    int32_t method = 0, value = 0;
    filer->readInt32(&method);
    if (filer->readInt32(&value) != Acad::eOk)
        return;
    if (method == AcCmColor::kByColor) {
        // The shift is done on an unsigned value: an index of 128 or more makes the filed integer
        // negative, and a signed shift would bring its sign along.
        const uint32_t top = uint32_t(value) >> 24;
        color.setFiled(method, top ? int(top) : 7, uint32_t(value) & 0xFFFFFFu);
    } else {
        color.setFiled(method, value, uint32_t(value));
    }
}

void writeDxfColor(AcDbDxfFiler* filer, const AcCmColor& color, int index) {
    // The index comes from the caller rather than from the colour, so a negative one is written
    // with its sign; takeDxfColor returns that sign and makes the colour from the size.
    filer->writeInt16(62, static_cast<int16_t>(index));
    if (color.colorMethod() == AcCmColor::kByColor)
        filer->writeInt32(420, static_cast<int32_t>(color.rgb()));
}

int takeDxfColor(DxfGroups& groups, int index, AcCmColor& color) {
    // -1 stands for "no group 420", since 0 is a valid RGB, black.
    int64_t rgb = -1;
    takeGroups(groups, [&](const DxfItem& g) {
        if (g.code == 62)
            index = static_cast<int>(g.integer);
        else if (g.code == 420)
            rgb = g.integer;
        return g.code == 62 || g.code == 420;
    });
    const int size = index < 0 ? -index : index;
    // The colour is set after all groups have been seen, so 62 and 420 may come in either order. A
    // lone 62 of -3 gives index colour 3 and returns -3; with a 420 as well, the colour takes the
    // RGB and keeps 3 as its index.
    if (rgb >= 0)
        color.setFiled(AcCmColor::kByColor, size, static_cast<uint32_t>(rgb));
    else
        color.setFiled(AcCmColor::kByACI, size, 0);
    return index;
}

} // namespace cadhost::db
