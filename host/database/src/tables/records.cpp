// Symbol table records: names and the properties of each kind.
#include "db_internal.h"

#include <cmath>

using namespace cadhost::db;

// Implements the properties of symbol table records: layers, linetypes, text styles, dimension
// styles, UCSs, views and viewports. A setter that limits its argument tests it before storing, so
// a refused value leaves the field as it was. Write access is asked for directly with
// assertWriteEnabled or left to setField; void setters drop the change silently when it is denied.
// The dimension style and viewport setters are stamped out by macros from variable lists, and the
// dimension lists also drive the filing of those variables. Some fields depend on each other, such
// as a text style's file and typeface or a viewport's width and height.
CADHOST_RX_DEFINE_MEMBERS(AcDbSymbolTableRecord)
CADHOST_RX_DEFINE_MEMBERS(AcDbLayerTableRecord)
CADHOST_RX_DEFINE_MEMBERS(AcDbLinetypeTableRecord)
CADHOST_RX_DEFINE_MEMBERS(AcDbTextStyleTableRecord)
CADHOST_RX_DEFINE_MEMBERS(AcDbDimStyleTableRecord)
CADHOST_RX_DEFINE_MEMBERS(AcDbRegAppTableRecord)
CADHOST_RX_DEFINE_MEMBERS(AcDbUCSTableRecord)
CADHOST_RX_DEFINE_MEMBERS(AcDbViewTableRecord)
CADHOST_RX_DEFINE_MEMBERS(AcDbViewportTableRecord)

AcDbSymbolTableRecord::AcDbSymbolTableRecord() = default;
AcDbSymbolTableRecord::~AcDbSymbolTableRecord() = default;

Acad::ErrorStatus AcDbSymbolTableRecord::getName(std::wstring& name) const {
    name = name_;
    return Acad::eOk;
}
// Hands out a fresh string that the caller owns and releases with acutDelString, unlike the
// overload below.
Acad::ErrorStatus AcDbSymbolTableRecord::getName(ACHAR*& name) const {
    name = acutNewString(name_.c_str());
    return Acad::eOk;
}
// The pointer leads into name_, so it holds only until the record is renamed or destroyed.
const ACHAR* AcDbSymbolTableRecord::getName() const {
    return name_.c_str();
}
// Checks the spelling, then write access, then whether the owner table has the name. Only
// dependent records may have a name with "|" in it.
Acad::ErrorStatus AcDbSymbolTableRecord::setName(const ACHAR* name) {
    if (!name || !validRecordName(name, isDependent()))
        return Acad::eInvalidSymbolTableName;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    // The lookup ignores case and can find this record itself, so "Walls" may become "WALLS". If
    // the owner is no symbol table the lookup gives a null id and the name is accepted here;
    // AcDbSymbolTable::add checks for duplicates when the record enters a table.
    AcDbObjectId other = findRecord(ownerId(), name);
    if (!other.isNull() && other != objectId())
        return Acad::eDuplicateKey;
    name_ = name;
    return Acad::eOk;
}

// ---- layers ------------------------------------------------------------------------------------------
void AcDbLayerTableRecord::setColor(const AcCmColor& color) {
    // There is no status to return, so a caller that needs to know must check write access itself.
    if (assertWriteEnabled() == Acad::eOk)
        color_ = color;
}
void AcDbLayerTableRecord::setLinetypeObjectId(AcDbObjectId id) {
    if (assertWriteEnabled() == Acad::eOk)
        linetype_ = id;
}
Acad::ErrorStatus AcDbLayerTableRecord::setLineWeight(AcDb::LineWeight weight) {
    // The same range the field list accepts when it reads a layer: -3 and 211 pass, -4 and 212 are
    // refused.
    if (weight < -3 || weight > 211)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    weight_ = weight;
    return Acad::eOk;
}
void AcDbLayerTableRecord::setIsOff(bool off) {
    if (assertWriteEnabled() == Acad::eOk)
        off_ = off;
}
// Reports a denied write through its status, where setIsOff and setIsLocked only ignore it.
Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool frozen) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    frozen_ = frozen;
    return Acad::eOk;
}
void AcDbLayerTableRecord::setIsLocked(bool locked) {
    if (assertWriteEnabled() == Acad::eOk)
        locked_ = locked;
}
Acad::ErrorStatus AcDbLayerTableRecord::setIsPlottable(bool plottable) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    plottable_ = plottable;
    return Acad::eOk;
}
// ---- linetypes ---------------------------------------------------------------------------------------
Acad::ErrorStatus AcDbLinetypeTableRecord::setComments(const ACHAR* text) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // Null clears the text; a std::wstring cannot be assigned from a null pointer.
    comments_ = text ? text : L"";
    return Acad::eOk;
}
// An index out of range gives 0.0, which is also the length of a dot, so callers must test the
// index against numDashes() to tell them apart.
double AcDbLinetypeTableRecord::dashLengthAt(int index) const {
    return index >= 0 && index < numDashes() ? dashes_[size_t(index)] : 0.0;
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setNumDashes(int count) {
    // Twelve is also the limit that reading from DWG and DXF applies in the field list; a change
    // here has to be made there too.
    if (count < 0 || count > 12)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // Lengths already set are kept and new places start as dots: 0.5, -0.25 resized to 3 becomes
    // 0.5, -0.25, 0. A smaller count cuts off the end.
    dashes_.resize(size_t(count), 0.0);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setDashLengthAt(int index, double length) {
    // Never grows the pattern: setNumDashes has to make room first.
    if (index < 0 || index >= numDashes())
        return Acad::eOutOfRange;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    dashes_[size_t(index)] = length;
    return Acad::eOk;
}
double AcDbLinetypeTableRecord::patternLength() const {
    double total = 0;
    for (double d : dashes_)
        total += std::fabs(d);
    return total;
}
// ---- text styles ---------------------------------------------------------------------------------------
Acad::ErrorStatus AcDbTextStyleTableRecord::setTextSize(double size) {
    // Zero is allowed and means a style of no fixed size; DXF output then writes a last height in
    // its place.
    if (size < 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    size_ = size;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::setXScale(double scale) {
    // Written as a negated test so that NaN is refused together with zero and negative scales.
    if (!(scale > 0))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    xScale_ = scale;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::setObliquingAngle(double angle) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // The angle is stored as given, with no range check.
    oblique_ = angle;
    return Acad::eOk;
}
void AcDbTextStyleTableRecord::setIsVertical(bool vertical) {
    if (assertWriteEnabled() == Acad::eOk)
        vertical_ = vertical;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::fileName(std::wstring& name) const {
    name = file_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::setFileName(const ACHAR* name) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // Null becomes an empty file name.
    file_ = name ? name : L"";
    // font() prefers a stored typeface over the file. Without this clearing it would go on
    // answering with the face of an earlier setFont.
    typeface_.clear();
    return Acad::eOk;
}
void AcDbTextStyleTableRecord::setFlagBits(uint8_t flags) {
    // Keeps only bits 2 and 4, the two text generation flags, so 7 is stored as 6. Reading DXF
    // group 71 applies the same mask.
    if (assertWriteEnabled() == Acad::eOk)
        flagBits_ = flags & 6;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::setFont(const ACHAR* typeface, bool bold, bool italic,
                                                    int charset, int pitchAndFamily) {
    // An empty typeface is refused because font() takes an empty typeface_ to mean that none was
    // set.
    if (!typeface || !typeface[0])
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    typeface_ = typeface;
    // The file name is only put together from the face, "Arial" giving "Arial.ttf"; no font is
    // looked up. typeface_ must be assigned before this line uses it.
    file_ = typeface_ + L".ttf";
    bold_ = bold, italic_ = italic, charset_ = charset, pitch_ = pitchAndFamily;
    return Acad::eOk;
}
// Answers from the values setFont stored, if there are any; otherwise lets an AcGiTextStyle derive
// them from the font file and passes on its status.
Acad::ErrorStatus AcDbTextStyleTableRecord::font(std::wstring& typeface, bool& bold, bool& italic,
                                                 int& charset, int& pitchAndFamily) const {
    if (!typeface_.empty()) {
        typeface = typeface_;
        bold = bold_, italic = italic_, charset = charset_, pitchAndFamily = pitch_;
        return Acad::eOk;
    }
    // A font file of a TrueType face names it.
    AcGiTextStyle style;
    style.setFileName(file_.c_str());
    return style.font(typeface, bold, italic, charset, pitchAndFamily);
}
// ---- dimension styles ------------------------------------------------------------------------------------
#define CADHOST_DIM_SIZE_SETTER(NAME, SETTER, CODE, DEFAULT)                                                 \
    Acad::ErrorStatus AcDbDimStyleTableRecord::SETTER(double value) {                                        \
        if (!(value >= 0) || !std::isfinite(value))                                                          \
            return Acad::eInvalidInput;                                                                      \
        return cadhost::db::setField(this, NAME##_, value);                                                  \
    }
// Sizes may be zero but not negative, infinite or NaN, while the reals below may also be negative.
// Each macro takes CODE, and some DEFAULT, without using them, because the same lists are expanded
// with other macros for filing.
CADHOST_DIM_SIZES(CADHOST_DIM_SIZE_SETTER)
#undef CADHOST_DIM_SIZE_SETTER
#define CADHOST_DIM_REAL_SETTER(NAME, SETTER, CODE, DEFAULT)                                                 \
    Acad::ErrorStatus AcDbDimStyleTableRecord::SETTER(double value) {                                        \
        if (!std::isfinite(value))                                                                           \
            return Acad::eInvalidInput;                                                                      \
        return cadhost::db::setField(this, NAME##_, value);                                                  \
    }
CADHOST_DIM_REALS(CADHOST_DIM_REAL_SETTER)
#undef CADHOST_DIM_REAL_SETTER
#define CADHOST_DIM_SETTER(TYPE, NAME, SETTER)                                                               \
    Acad::ErrorStatus AcDbDimStyleTableRecord::SETTER(TYPE value) {                                          \
        return cadhost::db::setField(this, NAME##_, value);                                                  \
    }
#define CADHOST_DIM_INT_SETTER(NAME, SETTER, CODE, DEFAULT) CADHOST_DIM_SETTER(int, NAME, SETTER)
#define CADHOST_DIM_FLAG_SETTER(NAME, SETTER, CODE, DEFAULT) CADHOST_DIM_SETTER(bool, NAME, SETTER)
#define CADHOST_DIM_COLOR_SETTER(NAME, SETTER, CODE) CADHOST_DIM_SETTER(AcCmColor, NAME, SETTER)
#define CADHOST_DIM_WEIGHT_SETTER(NAME, SETTER, CODE) CADHOST_DIM_SETTER(AcDb::LineWeight, NAME, SETTER)
#define CADHOST_DIM_ID_SETTER(NAME, SETTER, CODE) CADHOST_DIM_SETTER(AcDbObjectId, NAME, SETTER)
CADHOST_DIM_INTS(CADHOST_DIM_INT_SETTER)
CADHOST_DIM_FLAGS(CADHOST_DIM_FLAG_SETTER)
CADHOST_DIM_COLORS(CADHOST_DIM_COLOR_SETTER)
CADHOST_DIM_WEIGHTS(CADHOST_DIM_WEIGHT_SETTER)
CADHOST_DIM_IDS(CADHOST_DIM_ID_SETTER)
#undef CADHOST_DIM_INT_SETTER
#undef CADHOST_DIM_FLAG_SETTER
#undef CADHOST_DIM_COLOR_SETTER
#undef CADHOST_DIM_WEIGHT_SETTER
#undef CADHOST_DIM_ID_SETTER
#undef CADHOST_DIM_SETTER
#define CADHOST_DIM_TEXT_SETTER(NAME, SETTER, CODE)                                                          \
    Acad::ErrorStatus AcDbDimStyleTableRecord::SETTER(const ACHAR* value) {                                  \
        if (!value)                                                                                          \
            return Acad::eInvalidInput;                                                                      \
        return cadhost::db::setField(this, NAME##_, std::wstring(value));                                    \
    }
CADHOST_DIM_TEXTS(CADHOST_DIM_TEXT_SETTER)
#undef CADHOST_DIM_TEXT_SETTER
Acad::ErrorStatus AcDbDimStyleTableRecord::setDimdsep(ACHAR separator) {
    // Control characters are refused. The field list guards the same limit when it reads, but puts
    // "." in place of a bad code.
    if (separator < 0x20)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, dimdsep_, separator);
}

// ---- UCS, views and viewports
// -------------------------------------------------------------------------------
#define CADHOST_DEFINE_PLACE_RECORD(RECORD)                                                                  \
    void RECORD::setOrigin(const AcGePoint3d& p) {                                                           \
        if (assertWriteEnabled() == Acad::eOk)                                                               \
            origin_ = p;                                                                                     \
    }                                                                                                        \
    void RECORD::setAxes(const AcGeVector3d& x, const AcGeVector3d& y) {                                     \
        if (assertWriteEnabled() == Acad::eOk)                                                               \
            xAxis_ = x, yAxis_ = y;                                                                          \
    }
// Gives both record kinds the same placement setters. The two axes are set together and stored as
// given, neither scaled to unit length nor checked for being perpendicular.
CADHOST_DEFINE_PLACE_RECORD(AcDbUCSTableRecord)
CADHOST_DEFINE_PLACE_RECORD(AcDbViewTableRecord)
#undef CADHOST_DEFINE_PLACE_RECORD

// ---- viewports -------------------------------------------------------------------------------------------
#define CADHOST_VPORT_SETTER(TYPE, GET, SET, MEMBER)                                                         \
    Acad::ErrorStatus AcDbViewportTableRecord::SET(TYPE value) {                                             \
        return cadhost::db::setField(this, MEMBER, value);                                                   \
    }
CADHOST_VPORT_VALUES(CADHOST_VPORT_SETTER)
#undef CADHOST_VPORT_SETTER
Acad::ErrorStatus AcDbViewportTableRecord::setWidth(double width) {
    // The width is not stored itself, only its ratio to the height, so height_ must be positive
    // before this call: 20 wide at a height of 10 stores an aspect of 2. The negated tests also
    // refuse NaN.
    if (!(width > 0) || !(height_ > 0))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, aspect_, width / height_);
}
Acad::ErrorStatus AcDbViewportTableRecord::setIconEnabled(bool enabled) {
    // Changes only bit 1 of ucsIcon_ and keeps the rest: switching off takes 3 to 2, so the
    // at-origin setting survives.
    return cadhost::db::setField(this, ucsIcon_, enabled ? ucsIcon_ | 1 : ucsIcon_ & ~1);
}
Acad::ErrorStatus AcDbViewportTableRecord::setIconAtOrigin(bool atOrigin) {
    // The same for bit 2: switching on takes 1 to 3.
    return cadhost::db::setField(this, ucsIcon_, atOrigin ? ucsIcon_ | 2 : ucsIcon_ & ~2);
}
