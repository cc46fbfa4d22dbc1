// Filing from a field list. Each host class describes its own fields once, as rows in the order
// of its DXF groups: a subclass marker, or a field with its DXF group code and form, its place in
// the DWG value sequence and kind, and how to reach it (a member, or a getter and setter). The four
// filers (DWG out and in, DXF out and in) all work from that list. What a list cannot say (a list
// of vertices, a value spread over several groups) is a part: a row with its own code for each
// filer, at its place in both sequences.
//
// A class files from its list with CADHOST_FILED_FROM_LIST(Class) in its declaration (the four
// filing functions and access for its list), the list as FieldsOf<Class>::list() in its source
// file, and then CADHOST_DEFINE_FILING(Class, Parent) there: each filer files the parent's fields
// first, as applications' classes do.
#pragma once

#include "db_internal.h"

#include <type_traits>
#include <utility>

namespace cadhost::db {

using DxfItem = AcDbDxfFiler::Item;
using DxfGroups = std::vector<DxfItem>;

// A field's value on its way between an object and a filer.
struct Value {
    int64_t integer = 0;
    double reals[3] = {0, 0, 0};
    std::wstring text;
    AcDbObjectId id;
};

inline Value toValue(int64_t v) {
    Value value;
    value.integer = v;
    return value;
}
inline Value toValue(bool v) {
    return toValue(int64_t(v ? 1 : 0));
}
inline Value toValue(int v) {
    return toValue(int64_t(v));
}
template <class E>
requires std::is_enum_v<E> Value toValue(E v) {
    return toValue(int64_t(v));
}
inline Value toValue(double v) {
    Value value;
    value.reals[0] = v;
    return value;
}
inline Value toValue(const AcGePoint3d& p) {
    Value value;
    value.reals[0] = p.x, value.reals[1] = p.y, value.reals[2] = p.z;
    return value;
}
inline Value toValue(const AcGeVector3d& v) {
    return toValue(AcGePoint3d(v.x, v.y, v.z));
}
inline Value toValue(const AcGePoint2d& p) {
    return toValue(AcGePoint3d(p.x, p.y, 0));
}
inline void fromValue(const Value& value, AcGePoint2d& p) {
    p.set(value.reals[0], value.reals[1]);
}
inline Value toValue(const std::wstring& text) {
    Value value;
    value.text = text;
    return value;
}
inline Value toValue(const ACHAR* text) {
    return toValue(std::wstring(text));
}
inline Value toValue(AcDbObjectId id) {
    Value value;
    value.id = id;
    return value;
}

inline void fromValue(const Value& value, bool& v) {
    v = value.integer != 0;
}
inline void fromValue(const Value& value, int64_t& v) {
    v = value.integer;
}
inline void fromValue(const Value& value, int& v) {
    v = static_cast<int>(value.integer);
}
template <class E>
requires std::is_enum_v<E>
void fromValue(const Value& value, E& v) {
    v = static_cast<E>(value.integer);
}
inline void fromValue(const Value& value, double& v) {
    v = value.reals[0];
}
inline void fromValue(const Value& value, AcGePoint3d& p) {
    p.set(value.reals[0], value.reals[1], value.reals[2]);
}
inline void fromValue(const Value& value, AcGeVector3d& v) {
    v.set(value.reals[0], value.reals[1], value.reals[2]);
}
inline void fromValue(const Value& value, std::wstring& text) {
    text = value.text;
}
inline void fromValue(const Value& value, AcDbObjectId& id) {
    id = value.id;
}

// How a field is reached: its value read from an object, and set on it (no setter: a computed or
// constant value, written and never read).
struct Access {
    std::function<Value(const AcDbObject&)> get;
    std::function<void(AcDbObject&, const Value&)> set;
};
// A member of class T.
template <class T, class V> Access member(V T::*field) {
    return {[field](const AcDbObject& o) { return toValue(static_cast<const T&>(o).*field); },
            [field](AcDbObject& o, const Value& v) { fromValue(v, static_cast<T&>(o).*field); }};
}
// A getter (const T&) -> V and a setter (T&, V), for values that are checked or converted.
template <class T, class Get, class Set> Access via(Get get, Set set) {
    using V = std::decay_t<std::invoke_result_t<Get, const T&>>;
    return {[get](const AcDbObject& o) { return toValue(get(static_cast<const T&>(o))); },
            [set](AcDbObject& o, const Value& v) {
                V value{};
                fromValue(v, value);
                set(static_cast<T&>(o), value);
            }};
}
// A value computed from the object: written, not read.
template <class T, class Get> Access computed(Get get) {
    return {[get](const AcDbObject& o) { return toValue(get(static_cast<const T&>(o))); }, {}};
}
inline Access access(Access a) {
    return a;
}
template <class T, class V> Access access(V T::*field) {
    return member(field);
}

// The kinds of DWG value a field is filed as (None: not in the DWG sequence).
enum class Dwg : uint8_t {
    None,
    Bool,
    Int32,
    Double,
    String,
    Point2d,
    Point3d,
    Vector3d,
    Scale3d,
    HardPointer,
    SoftPointer,
    HardOwnership,
    SoftOwnership,
};
// The forms of DXF group a field is filed as (None: not in DXF).
enum class Dxf : uint8_t {
    None,
    Int16,
    Int32,
    Real,
    Angle, // radians in the object, degrees in the file
    Text,
    Point,     // points and vectors
    Point2d,   // x and y
    Elevation, // a real filed as the z of a point at the origin
    Scale,     // three reals at the code and the two codes after it
    Name,      // an id filed as the name of a record of a table
    Handle,    // an id filed as a handle (a null id as 0)
    Reference, // an id filed as a handle, nothing for a null id
};

using TableOf = AcDbObjectId (AcDbDatabase::*)() const;

// What a field list cannot say: a piece of a class's filing in its own code. The DXF reader hands
// it the groups of its subclass first; it takes out those it reads and leaves the rest to the rows.
struct Part {
    std::function<void(const AcDbObject&, AcDbDwgFiler*)> dwgOut;
    std::function<void(AcDbObject&, AcDbDwgFiler*)> dwgIn;
    std::function<void(const AcDbObject&, AcDbDxfFiler*)> dxfOut;
    std::function<void(AcDbObject&, DxfGroups&, AcDbDxfFiler*)> dxfIn;
};

constexpr int kNotInDwg = -1;
constexpr int kNotInDxf = 0;

// One row of a field list.
struct Field {
    const ACHAR* marker = nullptr; // a subclass marker (DXF only)
    bool optional = false;         // a marker that a read file may leave out
    int code = kNotInDxf;
    Dxf dxf = Dxf::None;
    int slot = kNotInDwg; // the place in the DWG sequence
    Dwg dwg = Dwg::None;
    Access access;
    // Names: the table, the name written for a null id, and the record that a missing or unknown
    // name reads as. Without it an unknown name reads as a null id and a missing one changes nothing.
    TableOf table = nullptr;
    const ACHAR* nameForNull = L"";
    TableOf fallback = nullptr;
    std::function<bool(const AcDbObject&)> writtenWhen; // DXF only (groups and markers): empty is always
    std::shared_ptr<const Part> part;
    bool constant = false; // the same value for every object: a file's own value is written back as read
    // A member the DWG form carries as its DXF groups (see `carried`), when `carryWhen` holds (empty:
    // always).
    bool carried = false;
    std::function<bool(const AcDbObject&)> carryWhen;
    // A member written only when not at its default; a file's group of the default value is kept as read.
    std::shared_ptr<const Value> unlessDefault;
    bool afterKept = false; // a part DXF writes after the subclass's kept groups (it ends the record)
};

inline Field marker(const ACHAR* name) {
    Field f;
    f.marker = name;
    return f;
}
// A marker that readers take when it is there.
inline Field optionalMarker(const ACHAR* name) {
    Field f = marker(name);
    f.optional = true;
    return f;
}
template <class A> Field field(int code, Dxf dxf, int slot, Dwg dwg, A reach) {
    Field f;
    f.code = code, f.dxf = dxf, f.slot = slot, f.dwg = dwg;
    f.access = access(reach);
    return f;
}
// The common forms, a DXF form with a DWG kind: point(10, 0, &AcDbLine::start_).
template <Dxf dxf, Dwg dwg> struct Form {
    template <class A> Field operator()(int code, int slot, A reach) const {
        return field(code, dxf, slot, dwg, reach);
    }
};
inline constexpr Form<Dxf::Point, Dwg::Point3d> point;
inline constexpr Form<Dxf::Point, Dwg::Vector3d> vector;
inline constexpr Form<Dxf::Real, Dwg::Double> real;
inline constexpr Form<Dxf::Angle, Dwg::Double> angle;
inline constexpr Form<Dxf::Text, Dwg::String> text;
inline constexpr Form<Dxf::Int16, Dwg::Int32> int16; // integers: 16 bits in DXF, 32 in DWG
inline constexpr Form<Dxf::Int16, Dwg::Bool> flag;   // yes or no: 1 or 0 in DXF, a Bool in DWG
// A hard pointer in DWG, the record's name in `table` in DXF.
template <class A>
Field name(int code, int slot, A reach, TableOf table, const ACHAR* nameForNull, TableOf fallback = nullptr) {
    Field f = field(code, Dxf::Name, slot, Dwg::HardPointer, reach);
    f.table = table, f.nameForNull = nameForNull, f.fallback = fallback;
    return f;
}
// DXF only, never read.
template <class V> Field constant(int code, Dxf dxf, V value) {
    Value v = toValue(value);
    Field f = field(code, dxf, kNotInDwg, Dwg::None, Access{[v](const AcDbObject&) { return v; }, {}});
    f.constant = true;
    return f;
}
inline Field constant(int code, int value) {
    return constant(code, Dxf::Int16, value);
}
inline Field constant(int code, double value) {
    return constant(code, Dxf::Real, value);
}
inline Field constant(int code, const ACHAR* value) {
    return constant(code, Dxf::Text, value);
}
// The field is written to DXF only when `when` holds.
template <class T, class When> Field writtenWhen(When when, Field f) {
    f.writtenWhen = [when](const AcDbObject& o) { return when(static_cast<const T&>(o)); };
    return f;
}

// A member that the host's DWG form carries as its DXF groups: in a drawing file with the groups the
// record keeps (so drawings saved before it was a member read the same, their kept groups now reaching
// the member), in other filers (undo, copies) after the record's values. `f` is a DXF row or a part
// with DXF functions; the groups are carried when `when` holds (the member is not at its default).
inline Field carried(Field f) {
    f.carried = true;
    return f;
}
template <class T, class When> Field carried(When when, Field f) {
    f.carried = true;
    f.carryWhen = [when](const AcDbObject& o) { return when(static_cast<const T&>(o)); };
    return f;
}

// A member written only when it is not `value` (its default); a file that gives the default is
// written back as it was (its group kept), so that no group is added or lost.
template <class V> Field unlessDefault(V value, Field f) {
    f.unlessDefault = std::make_shared<const Value>(toValue(value));
    return f;
}

// A part that DXF writes last in its subclass, after the subclass's kept groups.
inline Field writtenLast(Field f) {
    f.afterKept = true;
    return f;
}

// While a drawing file's record of `filer` is filed, its carried members go to and come from `kept`
// (the record's kept groups) rather than the record's values.
class CarriedInKept {
public:
    CarriedInKept(const AcDbDwgFiler* filer, KeptGroups* kept);
    ~CarriedInKept();
    CarriedInKept(const CarriedInKept&) = delete;
    CarriedInKept& operator=(const CarriedInKept&) = delete;
    // The kept groups of the record `filer` files now (null: the filer is no drawing file's).
    static KeptGroups* keptFor(const AcDbDwgFiler* filer);

private:
    const AcDbDwgFiler* filer_;
    KeptGroups* kept_;
    const CarriedInKept* outer_;
};

// A part in the class's own terms.
template <class T> struct PartOf {
    void (*dwgOut)(const T&, AcDbDwgFiler*) = nullptr;
    void (*dwgIn)(T&, AcDbDwgFiler*) = nullptr;
    void (*dxfOut)(const T&, AcDbDxfFiler*) = nullptr;
    void (*dxfIn)(T&, DxfGroups&, AcDbDxfFiler*) = nullptr;
};
// A function of the class's own type as one of any object (empty for none).
template <class Object, class T, class... Args>
std::function<void(Object&, Args...)> onObject(void (*own)(T&, Args...)) {
    if (!own)
        return {};
    return [own](Object& o, Args... args) { own(static_cast<T&>(o), args...); };
}
template <class T> Field part(int slot, PartOf<T> own) {
    auto p = std::make_shared<Part>();
    p->dwgOut = onObject<const AcDbObject>(own.dwgOut);
    p->dwgIn = onObject<AcDbObject>(own.dwgIn);
    p->dxfOut = onObject<const AcDbObject>(own.dxfOut);
    p->dxfIn = onObject<AcDbObject>(own.dxfIn);
    Field row;
    row.slot = own.dwgOut ? slot : kNotInDwg;
    row.part = std::move(p);
    return row;
}

// The groups of `groups` that `take` takes (called in order), taken out; the rest close up in place
// (moved, not copied: this runs for every entity read).
template <class Take> void takeGroups(DxfGroups& groups, Take take) {
    auto rest = groups.begin();
    for (auto g = groups.begin(); g != groups.end(); ++g)
        if (!take(std::as_const(*g))) {
            if (rest != g)
                *rest = std::move(*g);
            ++rest;
        }
    groups.erase(rest, groups.end());
}

// Groups a part writes back as read while what they stand for is unchanged (a linetype's elements, a
// draw order's sort handles): kept with the object under a name of the part's own, carried through the
// host's DWG form with its other kept groups. Null when none are kept.
const DxfGroups* groupsAsRead(const AcDbObject& object, const wchar_t* name);
void keepAsRead(AcDbObject& object, const wchar_t* name, DxfGroups groups);
// The flags (70) of a block's BLOCK record as a file gave them, kept with the block record.
inline constexpr const wchar_t* kBlockFlags = L"#block flags";

// The rows of a class, filed by the four filers.
class FieldList {
public:
    explicit FieldList(std::vector<Field> rows);
    FieldList(const FieldList&) = delete; // the DWG order points into the rows
    FieldList& operator=(const FieldList&) = delete;
    Acad::ErrorStatus dwgOut(const AcDbObject& object, AcDbDwgFiler* filer) const;
    Acad::ErrorStatus dwgIn(AcDbObject& object, AcDbDwgFiler* filer) const;
    Acad::ErrorStatus dxfOut(const AcDbObject& object, AcDbDxfFiler* filer) const;
    Acad::ErrorStatus dxfIn(AcDbObject& object, AcDbDxfFiler* filer) const;

private:
    // The rows of a subclass that has carried members: its marker and its rows.
    struct CarriedSubclass {
        const ACHAR* marker;
        std::vector<const Field*> rows;
    };
    DxfGroups carriedGroups(const AcDbObject& object, const CarriedSubclass& subclass) const;
    void takeCarried(AcDbObject& object, const CarriedSubclass& subclass, DxfGroups& groups,
                     AcDbDatabase* db) const;
    std::vector<Field> rows_;
    std::vector<const Field*> dwgOrder_;
    std::vector<CarriedSubclass> carried_;
};

// The field list of host class T, defined beside the class (a friend of it).
template <class T> struct FieldsOf { static const FieldList& list(); };

// Ids in the DWG sequence: a count, then each id as `kind` (a count no data can hold is eDwgCorrupt).
void fileIds(AcDbDwgFiler* filer, Dwg kind, const AcDbObjectIdArray& ids);
void readIds(AcDbDwgFiler* filer, Dwg kind, AcDbObjectIdArray& ids);
// A colour in the DWG sequence: its method and its value (the RGB of a true colour, else the index).
void fileColor(AcDbDwgFiler* filer, const AcCmColor& color);
void readColor(AcDbDwgFiler* filer, AcCmColor& color);
// A colour in DXF: an index (62) and the RGB of a true colour (420). Reading takes both groups out
// of `groups` and answers the index read (`index` when there is none); the colour is made of its
// size and the RGB.
void writeDxfColor(AcDbDxfFiler* filer, const AcCmColor& color, int index);
int takeDxfColor(DxfGroups& groups, int index, AcCmColor& color);

} // namespace cadhost::db

#define CADHOST_DEFINE_FILING(CLASS, PARENT)                                                                 \
    Acad::ErrorStatus CLASS::dwgOutFields(AcDbDwgFiler* filer) const {                                       \
        PARENT::dwgOutFields(filer);                                                                         \
        return cadhost::db::FieldsOf<CLASS>::list().dwgOut(*this, filer);                                    \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::dwgInFields(AcDbDwgFiler* filer) {                                              \
        if (PARENT::dwgInFields(filer) != Acad::eOk)                                                         \
            return filer->filerStatus();                                                                     \
        return cadhost::db::FieldsOf<CLASS>::list().dwgIn(*this, filer);                                     \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::dxfOutFields(AcDbDxfFiler* filer) const {                                       \
        PARENT::dxfOutFields(filer);                                                                         \
        return cadhost::db::FieldsOf<CLASS>::list().dxfOut(*this, filer);                                    \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::dxfInFields(AcDbDxfFiler* filer) {                                              \
        if (Acad::ErrorStatus status = PARENT::dxfInFields(filer); status != Acad::eOk)                      \
            return status;                                                                                   \
        return cadhost::db::FieldsOf<CLASS>::list().dxfIn(*this, filer);                                     \
    }
