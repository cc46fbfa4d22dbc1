// A dimension's variables: its style's values, overridden one by one in its extended data as the
// "ACAD" application's list "DSTYLE" {1070 code, value, ...}. Reals are 1040 groups, texts 1000,
// records 1005 handles, colours their index (1070) or RGB (1071 with 0xC2 in the top byte), the other
// values 1070. The variables without a DXF group of their own (the zero suppression factors and
// suffixes) have override codes of the host's, 2001 to 2004.
#include "dimensions/dimension_internal.h"

#include <algorithm>
#include <cmath>

using namespace cadhost::db;

namespace cadhost::db {

namespace {

// These numbers are stored in the extended data of drawings, so changing one would cut existing
// overrides off from their variable.
constexpr int kDimmzf = 2001, kDimaltmzf = 2002, kDimmzs = 2003, kDimaltmzs = 2004, kDimdsep = 278;

} // namespace

// The override code of a variable: its DXF group, or the host's code for one without.
constexpr int codeOf(const wchar_t* name, int code) {
    // A nonzero group is used as it is; the names below matter only for a variable listed with
    // code 0.
    if (code != 0)
        return code;
    const std::wstring_view n(name);
    // The last name is not tested: any other name with code 0 also lands on kDimaltmzs. A new
    // variable without a DXF group therefore needs its own constant and its own branch here, or it
    // would share that override.
    return n == L"dimmzf" ? kDimmzf : n == L"dimaltmzf" ? kDimaltmzf : n == L"dimmzs" ? kDimmzs : kDimaltmzs;
}

namespace {

// Pairs a variable's lower-case name with the code under which its override is stored.
struct Variable {
    // Points at a string literal, so it stays valid for the whole run and needs no freeing.
    const wchar_t* name;
    int code;
};
// Built on the first call and shared afterwards. It serves the way back from a code to a name,
// while the accessors below get their codes straight from the same macro lists.
const std::vector<Variable>& variables() {
    static const std::vector<Variable> all = [] {
        std::vector<Variable> v;
// The lists pass either four arguments or three, without a default, hence two macros. The name is
// turned into a wide literal and goes through codeOf, so that the table holds the same codes that
// the setters write.
#define CADHOST_DIMVAR4(NAME, SETTER, CODE, DEFAULT) v.push_back({L## #NAME, codeOf(L## #NAME, CODE)});
#define CADHOST_DIMVAR3(NAME, SETTER, CODE) v.push_back({L## #NAME, codeOf(L## #NAME, CODE)});
        CADHOST_DIM_SIZES(CADHOST_DIMVAR4)
        CADHOST_DIM_REALS(CADHOST_DIMVAR4)
        CADHOST_DIM_INTS(CADHOST_DIMVAR4)
        CADHOST_DIM_FLAGS(CADHOST_DIMVAR4)
        CADHOST_DIM_COLORS(CADHOST_DIMVAR3)
        CADHOST_DIM_WEIGHTS(CADHOST_DIMVAR3)
        CADHOST_DIM_TEXTS(CADHOST_DIMVAR3)
        CADHOST_DIM_IDS(CADHOST_DIMVAR3)
#undef CADHOST_DIMVAR4
#undef CADHOST_DIMVAR3
        v.push_back({L"dimdsep", kDimdsep});
        return v;
    }();
    return all;
}

// The items of the "ACAD" application: [first, last).
std::pair<size_t, size_t> acadBlock(const XData& xdata) {
    // The size of the data stands for "not found yet", and is also what the caller sees as first
    // when there is no such application.
    size_t first = xdata.size();
    for (size_t i = 0; i < xdata.size(); ++i) {
        // An application name group opens a block that runs to the next such group. For "OTHER",
        // 1070, "ACAD", 1000, "NEXT" the result is {2, 4}: the name itself is inside the range,
        // the next name outside.
        if (xdata[i].code != AcDb::kDxfRegAppName)
            continue;
        // ACAD was found earlier, so this next application name ends its block.
        if (first < xdata.size())
            return {first, i};
        if (sameNameCi(xdata[i].text, L"ACAD"))
            first = i;
    }
    return {first, xdata.size()};
}

// The "DSTYLE" list within [first, last): from its 1000 group to its closing 1002 "}".
std::pair<size_t, size_t> dstyleList(const XData& xdata, size_t first, size_t last) {
    // Returns a half-open range that takes in both the name and the closing brace, so erasing it
    // removes the list whole.
    for (size_t i = first; i < last; ++i) {
        if (xdata[i].code != 1000 || xdata[i].text != L"DSTYLE")
            continue;
        for (size_t k = i + 1; k < last; ++k)
            if (xdata[k].code == 1002 && xdata[k].text == L"}")
                return {i, k + 1};
        // A list without its closing brace reaches to the end of the application's block.
        return {i, last};
    }
    // No list gives an empty range at the end of the block, which is just where writeOverrides
    // then inserts a new one.
    return {last, last};
}

// Makes a group with its code alone; the caller fills in the text or number.
XItem item(int code) {
    XItem x;
    x.code = code;
    return x;
}

// Created once and never deleted, so the references that styleOf hands out stay valid until the
// program ends.
const AcDbDimStyleTableRecord& defaultStyle() {
    static const AcDbDimStyleTableRecord* defaults = new AcDbDimStyleTableRecord;
    return *defaults;
}

} // namespace

// The reverse of codeOf, searched in list order and given in upper case. A code outside the table
// gives an empty name.
std::wstring dimVariableName(int code) {
    for (const Variable& v : variables())
        if (v.code == code)
            return detail::upper(v.name);
    return {};
}

// Returns the pairs in stored order with unknown codes and duplicates kept, so that reading,
// changing one and writing back does not lose the others.
std::vector<DimOverride> readOverrides(const XData& xdata) {
    const auto [first, last] = acadBlock(xdata);
    const auto [from, to] = dstyleList(xdata, first, last);
    std::vector<DimOverride> overrides;
    // Starts past the name; the opening brace is not a 1070 group and is skipped. In DSTYLE, {,
    // 1070, 1040, } the range is 0 to 5: the pair is taken at 2 and the loop ends at 4. An empty
    // range ends at once.
    for (size_t i = from + 1; i + 1 < to; ++i) {
        if (xdata[i].code != 1070)
            continue;
        // A code followed by a brace has no value, so the list is over.
        if (xdata[i + 1].code == 1002)
            break;
        overrides.push_back({static_cast<int>(xdata[i].integer), xdata[i + 1]});
        // Steps over the value as well. Integer values are 1070 groups too, and without this step
        // one would be read as the next code.
        ++i;
    }
    return overrides;
}

// Replaces the whole list with the given pairs and leaves the application's other groups in place.
// An empty vector removes the list. Callers announce the change to the dimension beforehand, since
// this works on the bare data.
void writeOverrides(XData& xdata, const std::vector<DimOverride>& overrides) {
    auto [first, last] = acadBlock(xdata);
    XData list;
    // With nothing to store the list stays empty, without even its name and braces, and the
    // insertions below then add nothing.
    if (!overrides.empty()) {
        XItem name = item(1000);
        name.text = L"DSTYLE";
        XItem open = item(1002), close = item(1002);
        open.text = L"{";
        close.text = L"}";
        list.push_back(name);
        list.push_back(open);
        for (const DimOverride& o : overrides) {
            XItem code = item(1070);
            code.integer = o.code;
            list.push_back(code);
            list.push_back(o.value);
        }
        list.push_back(close);
    }
    // There is no ACAD block yet, so a new one goes at the end, unless there is nothing to put in
    // it.
    if (first == xdata.size()) {
        if (list.empty())
            return;
        XItem app = item(AcDb::kDxfRegAppName);
        app.text = L"ACAD";
        xdata.push_back(app);
        xdata.insert(xdata.end(), list.begin(), list.end());
        return;
    }
    const auto [from, to] = dstyleList(xdata, first, last);
    // Erasing moves only what follows, so the index from is still right for the insertion. Without
    // an old list, from equals last, and the new list lands inside the ACAD block, ahead of the
    // next application's name.
    xdata.erase(xdata.begin() + long(from), xdata.begin() + long(to));
    xdata.insert(xdata.begin() + long(from), list.begin(), list.end());
    // The application's data goes with its last group.
    auto [again, end] = acadBlock(xdata);
    // The block is looked up again because its length has changed. A length of one means that just
    // the application name is left, so it goes too; a missing block gives an empty range and is
    // not touched.
    if (end == again + 1)
        xdata.erase(xdata.begin() + long(again));
}

// Tries the dimension's own style, the database's current one, the one named Standard, and last
// the built-in defaults, so the callers get a record in any case. A dimension outside a database
// goes from its own style straight to the defaults. The result refers to the live record and is
// not a copy.
const AcDbDimStyleTableRecord& styleOf(const AcDbDimension& dimension) {
    // An erased style is passed over as if there were none, and the search moves on to the next
    // candidate.
    auto usable = [](AcDbObjectId id) {
        return !id.isErased() ? objectOf<AcDbDimStyleTableRecord>(id) : nullptr;
    };
    if (auto* own = usable(dimension.dimensionStyle()))
        return *own;
    if (AcDbDatabase* db = dimension.database()) {
        if (auto* current = usable(db->dimstyle()))
            return *current;
        if (auto* standard = usable(findRecord(db->dimStyleTableId(), L"Standard")))
            return *standard;
    }
    return defaultStyle();
}

} // namespace cadhost::db

namespace {

// The override of a variable, when the dimension has one.
bool findOverride(const AcDbDimension& d, int code, XItem& value) {
    // The list is parsed afresh on each call, so there is no cache to keep in step with the
    // extended data. The first entry with the code wins, and value stays untouched when none
    // matches.
    for (const DimOverride& o : readOverrides(d.impl()->xdata))
        if (o.code == code) {
            value = o.value;
            return true;
        }
    return false;
}

// Stores the value even if it equals the style's, so a variable once set stays fixed when the
// style changes later. setDimstyleData differs in this: it keeps only the differences.
Acad::ErrorStatus putOverride(AcDbDimension& d, int code, const XItem& value) {
    // Must come before the data is touched: if the change is refused, the overrides stay as they
    // were.
    if (Acad::ErrorStatus s = DimensionAccess::changed(d); s != Acad::eOk)
        return s;
    XData& xdata = DimensionAccess::xdata(d);
    std::vector<DimOverride> overrides = readOverrides(xdata);
    auto at = std::find_if(overrides.begin(), overrides.end(),
                           [&](const DimOverride& o) { return o.code == code; });
    // Replacing in place keeps the order of the list and avoids a second entry, which findOverride
    // would never reach.
    if (at != overrides.end())
        at->value = value;
    else
        overrides.push_back({code, value});
    writeOverrides(xdata, overrides);
    return Acad::eOk;
}

XItem realItem(double v) {
    XItem x;
    x.code = 1040;
    x.reals[0] = v;
    return x;
}
XItem intItem(int v) {
    XItem x;
    x.code = 1070;
    x.integer = v;
    return x;
}
// A true colour and an index are told apart by their group code, and colorOf reverses the choice.
XItem colorItem(const AcCmColor& c) {
    XItem x;
    if (c.isByColor()) {
        x.code = 1071;
        // The top byte marks the value as RGB: red 255, green 128, blue 0 is stored as 0xC2FF8000.
        // As a signed 32-bit number that is negative, which is why colorOf goes back to unsigned
        // before shifting.
        x.integer = static_cast<int32_t>(0xC2000000u | c.rgb());
    } else {
        x.code = 1070;
        x.integer = c.colorIndex();
    }
    return x;
}
AcCmColor colorOf(const XItem& x) {
    AcCmColor c;
    const auto bits = static_cast<uint32_t>(x.integer);
    // Both the 1071 group and the 0xC2 byte are required; other values are read as an index. An
    // index outside 0 to 256 becomes 256, the colour ByLayer.
    if (x.code == 1071 && (bits >> 24) == 0xC2)
        c.setRGB(uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits));
    else
        c.setColorIndex(static_cast<int>(x.integer) >= 0 && x.integer <= 256 ? int(x.integer) : 256);
    return c;
}
XItem textItem(const std::wstring& text) {
    XItem x;
    x.code = 1000;
    x.text = text;
    return x;
}
// The handle is stored because it is kept with the drawing, while an object id holds only for the
// running session.
XItem idItem(AcDbObjectId id) {
    XItem x;
    x.code = 1005;
    x.integer = static_cast<int64_t>(id.handle().value());
    return x;
}
AcDbObjectId idOf(const AcDbDimension& d, const XItem& x) {
    AcDbObjectId id;
    // A zero handle, or a dimension outside a database, gives the null id. The false asks the
    // lookup not to create an entry for an unknown handle.
    if (AcDbDatabase* db = d.database(); db && x.integer != 0)
        db->getAcDbObjectId(id, false, AcDbHandle(static_cast<uint64_t>(x.integer)));
    return id;
}

} // namespace

// ---- the getters and setters of every variable ------------------------------------------------------------
// A value is checked as the style record checks it (a probe record takes it first).
#define CADHOST_DIMENSION_REAL_ACCESS(NAME, SETTER, CODE, DEFAULT)                                           \
    double AcDbDimension::NAME() const {                                                                     \
        XItem v;                                                                                             \
        return findOverride(*this, codeOf(L## #NAME, CODE), v) ? v.reals[0] : styleOf(*this).NAME();         \
    }                                                                                                        \
    Acad::ErrorStatus AcDbDimension::SETTER(double value) {                                                  \
        AcDbDimStyleTableRecord probe;                                                                       \
        if (probe.SETTER(value) != Acad::eOk)                                                                \
            return Acad::eInvalidInput;                                                                      \
        return putOverride(*this, codeOf(L## #NAME, CODE), realItem(value));                                 \
    }
// In the accessors made from here on, a getter looks for an override first and asks the style
// otherwise, so an edit of the style shows at once where nothing is overridden. The real and text
// accessors pass their code through codeOf, the others use it directly; a variable listed with
// code 0 therefore has to be a size, a real or a text.
CADHOST_DIM_SIZES(CADHOST_DIMENSION_REAL_ACCESS)
CADHOST_DIM_REALS(CADHOST_DIMENSION_REAL_ACCESS)
#undef CADHOST_DIMENSION_REAL_ACCESS

#define CADHOST_DIMENSION_INT_ACCESS(NAME, SETTER, CODE, DEFAULT)                                            \
    int AcDbDimension::NAME() const {                                                                        \
        XItem v;                                                                                             \
        return findOverride(*this, CODE, v) ? static_cast<int>(v.integer) : styleOf(*this).NAME();           \
    }                                                                                                        \
    Acad::ErrorStatus AcDbDimension::SETTER(int value) {                                                     \
        return putOverride(*this, CODE, intItem(value));                                                     \
    }
CADHOST_DIM_INTS(CADHOST_DIMENSION_INT_ACCESS)
#undef CADHOST_DIMENSION_INT_ACCESS

#define CADHOST_DIMENSION_FLAG_ACCESS(NAME, SETTER, CODE, DEFAULT)                                           \
    bool AcDbDimension::NAME() const {                                                                       \
        XItem v;                                                                                             \
        return findOverride(*this, CODE, v) ? v.integer != 0 : styleOf(*this).NAME();                        \
    }                                                                                                        \
    Acad::ErrorStatus AcDbDimension::SETTER(bool value) {                                                    \
        return putOverride(*this, CODE, intItem(value ? 1 : 0));                                             \
    }
CADHOST_DIM_FLAGS(CADHOST_DIMENSION_FLAG_ACCESS)
#undef CADHOST_DIMENSION_FLAG_ACCESS

#define CADHOST_DIMENSION_COLOR_ACCESS(NAME, SETTER, CODE)                                                   \
    AcCmColor AcDbDimension::NAME() const {                                                                  \
        XItem v;                                                                                             \
        return findOverride(*this, CODE, v) ? colorOf(v) : styleOf(*this).NAME();                            \
    }                                                                                                        \
    Acad::ErrorStatus AcDbDimension::SETTER(AcCmColor value) {                                               \
        return putOverride(*this, CODE, colorItem(value));                                                   \
    }
CADHOST_DIM_COLORS(CADHOST_DIMENSION_COLOR_ACCESS)
#undef CADHOST_DIMENSION_COLOR_ACCESS

#define CADHOST_DIMENSION_WEIGHT_ACCESS(NAME, SETTER, CODE)                                                  \
    AcDb::LineWeight AcDbDimension::NAME() const {                                                           \
        XItem v;                                                                                             \
        return findOverride(*this, CODE, v) ? AcDb::LineWeight(v.integer) : styleOf(*this).NAME();           \
    }                                                                                                        \
    Acad::ErrorStatus AcDbDimension::SETTER(AcDb::LineWeight value) {                                        \
        if (value < AcDb::kLnWtByLwDefault || value > AcDb::kLnWt211)                                        \
            return Acad::eInvalidInput;                                                                      \
        return putOverride(*this, CODE, intItem(value));                                                     \
    }
CADHOST_DIM_WEIGHTS(CADHOST_DIMENSION_WEIGHT_ACCESS)
#undef CADHOST_DIMENSION_WEIGHT_ACCESS

#define CADHOST_DIMENSION_TEXT_ACCESS(NAME, SETTER, CODE)                                                    \
    std::wstring AcDbDimension::NAME() const {                                                               \
        XItem v;                                                                                             \
        return findOverride(*this, codeOf(L## #NAME, CODE), v) ? v.text                                      \
                                                               : std::wstring(styleOf(*this).NAME());        \
    }                                                                                                        \
    Acad::ErrorStatus AcDbDimension::SETTER(const ACHAR* value) {                                            \
        if (!value)                                                                                          \
            return Acad::eInvalidInput;                                                                      \
        return putOverride(*this, codeOf(L## #NAME, CODE), textItem(value));                                 \
    }
CADHOST_DIM_TEXTS(CADHOST_DIMENSION_TEXT_ACCESS)
#undef CADHOST_DIMENSION_TEXT_ACCESS

#define CADHOST_DIMENSION_ID_ACCESS(NAME, SETTER, CODE)                                                      \
    AcDbObjectId AcDbDimension::NAME() const {                                                               \
        XItem v;                                                                                             \
        return findOverride(*this, CODE, v) ? idOf(*this, v) : styleOf(*this).NAME();                        \
    }                                                                                                        \
    Acad::ErrorStatus AcDbDimension::SETTER(AcDbObjectId value) {                                            \
        return putOverride(*this, CODE, idItem(value));                                                      \
    }
CADHOST_DIM_IDS(CADHOST_DIMENSION_ID_ACCESS)
#undef CADHOST_DIMENSION_ID_ACCESS

ACHAR AcDbDimension::dimdsep() const {
    XItem v;
    // A stored value below 0x20 is a control character and no usable separator, so it counts as no
    // override and the style decides.
    return findOverride(*this, kDimdsep, v) && v.integer >= 0x20 ? ACHAR(v.integer)
                                                                 : styleOf(*this).dimdsep();
}
Acad::ErrorStatus AcDbDimension::setDimdsep(ACHAR separator) {
    // Refuses what the getter would ignore, so a separator that was accepted can be read back.
    if (separator < 0x20)
        return Acad::eInvalidInput;
    return putOverride(*this, kDimdsep, intItem(int(separator)));
}

// ---- whole sets of variables --------------------------------------------------------------------------
namespace {
// Copies every variable from `from` (a dimension or a record) to the record `to`.
template <class From> void copyVariables(const From& from, AcDbDimStyleTableRecord& to) {
#define CADHOST_COPY4(NAME, SETTER, CODE, DEFAULT) to.SETTER(from.NAME());
#define CADHOST_COPY3(NAME, SETTER, CODE) to.SETTER(from.NAME());
// A dimension returns its text as a string object while the setter takes a pointer. The temporary
// string lives until the end of the statement, long enough for the call.
#define CADHOST_COPY_TEXT(NAME, SETTER, CODE) to.SETTER(std::wstring(from.NAME()).c_str());
    CADHOST_DIM_SIZES(CADHOST_COPY4)
    CADHOST_DIM_REALS(CADHOST_COPY4)
    CADHOST_DIM_INTS(CADHOST_COPY4)
    CADHOST_DIM_FLAGS(CADHOST_COPY4)
    CADHOST_DIM_COLORS(CADHOST_COPY3)
    CADHOST_DIM_WEIGHTS(CADHOST_COPY3)
    CADHOST_DIM_IDS(CADHOST_COPY3)
    CADHOST_DIM_TEXTS(CADHOST_COPY_TEXT)
#undef CADHOST_COPY4
#undef CADHOST_COPY3
#undef CADHOST_COPY_TEXT
    to.setDimdsep(from.dimdsep());
}
} // namespace

// The record holds the values in effect, overrides merged over the style. It is newly allocated
// and added to no database here, so the caller has to delete it or hand it on.
Acad::ErrorStatus AcDbDimension::getDimstyleData(AcDbDimStyleTableRecord*& record) const {
    record = new AcDbDimStyleTableRecord;
    copyVariables(*this, *record);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDimension::setDimstyleData(const AcDbDimStyleTableRecord* record) {
    if (!record)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    // The comparison is with the style and not with the dimension's own getters, which would still
    // answer from the overrides about to be replaced.
    const AcDbDimStyleTableRecord& style = styleOf(*this);
    std::vector<DimOverride> overrides;
    auto keep = [&](int code, bool differs, const XItem& value) {
        if (differs)
            overrides.push_back({code, value});
    };
// ITEM names the function that packs the value in the group type its getter expects. DEFAULT is
// not used in the expansion; the three-argument lists pass 0 just to fill its place.
#define CADHOST_SET4(NAME, SETTER, CODE, DEFAULT, ITEM)                                                      \
    keep(codeOf(L## #NAME, CODE), record->NAME() != style.NAME(), ITEM(record->NAME()));
#define CADHOST_SET_REAL(NAME, SETTER, CODE, DEFAULT) CADHOST_SET4(NAME, SETTER, CODE, DEFAULT, realItem)
#define CADHOST_SET_INT(NAME, SETTER, CODE, DEFAULT) CADHOST_SET4(NAME, SETTER, CODE, DEFAULT, intItem)
#define CADHOST_SET_COLOR(NAME, SETTER, CODE) CADHOST_SET4(NAME, SETTER, CODE, 0, colorItem)
#define CADHOST_SET_WEIGHT(NAME, SETTER, CODE) CADHOST_SET4(NAME, SETTER, CODE, 0, intItem)
#define CADHOST_SET_ID(NAME, SETTER, CODE) CADHOST_SET4(NAME, SETTER, CODE, 0, idItem)
// Making one side a string compares the characters; two bare pointers would be compared by address
// and differ even for equal text.
#define CADHOST_SET_TEXT(NAME, SETTER, CODE)                                                                 \
    keep(codeOf(L## #NAME, CODE), std::wstring(record->NAME()) != style.NAME(), textItem(record->NAME()));
    CADHOST_DIM_SIZES(CADHOST_SET_REAL)
    CADHOST_DIM_REALS(CADHOST_SET_REAL)
    CADHOST_DIM_INTS(CADHOST_SET_INT)
    CADHOST_DIM_FLAGS(CADHOST_SET_INT)
    CADHOST_DIM_COLORS(CADHOST_SET_COLOR)
    CADHOST_DIM_WEIGHTS(CADHOST_SET_WEIGHT)
    CADHOST_DIM_IDS(CADHOST_SET_ID)
    CADHOST_DIM_TEXTS(CADHOST_SET_TEXT)
#undef CADHOST_SET4
#undef CADHOST_SET_REAL
#undef CADHOST_SET_INT
#undef CADHOST_SET_COLOR
#undef CADHOST_SET_WEIGHT
#undef CADHOST_SET_ID
#undef CADHOST_SET_TEXT
    keep(kDimdsep, record->dimdsep() != style.dimdsep(), intItem(int(record->dimdsep())));
    // Written once, after the comparisons are done. If the record matches the style throughout,
    // the vector is empty and the stored list disappears.
    writeOverrides(impl()->xdata, overrides);
    return Acad::eOk;
}

// Takes the values from a style in a database; an id that is erased or gives no dimension style
// record is refused before anything changes. The dimension keeps its own style, and the other
// one's differences become overrides.
Acad::ErrorStatus AcDbDimension::setDimstyleData(AcDbObjectId styleId) {
    auto* record = objectOf<AcDbDimStyleTableRecord>(styleId);
    if (!record || styleId.isErased())
        return Acad::eInvalidInput;
    return setDimstyleData(record);
}

// Names come in stored order, one for each entry, so a code that the table does not know shows up
// as an empty string.
std::vector<std::wstring> AcDbDimension::overriddenVariables() const {
    std::vector<std::wstring> names;
    for (const DimOverride& o : readOverrides(impl()->xdata))
        names.push_back(dimVariableName(o.code));
    return names;
}

// Afterwards the getters answer from styleOf alone. Other data of the ACAD application stays, and
// its name is removed only if nothing else follows it.
Acad::ErrorStatus AcDbDimension::removeOverrides() {
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    writeOverrides(impl()->xdata, {});
    return Acad::eOk;
}
