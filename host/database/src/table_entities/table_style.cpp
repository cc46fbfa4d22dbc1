// Table styles: the defaults of a table's title, header and data rows, kept by name in
// "ACAD_TABLESTYLE".
#include "dictionaries/named_dictionaries.h"
#include "filers/field_list.h"
#include "table_entities/table_access.h"

#include "db_table.h"

#include <cmath>

// Keeps a table style as three fixed row records plus a growing list of named cell styles with
// margins, and files both to DWG and DXF. Setters that take row or grid line masks go through
// setRows, with setGrid in front for grid lines; it checks the mask, asks for write access once
// and runs a small lambda on each chosen row. Getters pick one row through rowOf. Margins live
// both in horzMargin_ and vertMargin_ and in the cell styles, so the margin setters and the DXF
// reader carry values between the two. A new style enters a drawing through postTableStyleToDb,
// which standardStyle also uses when "Standard" has to be made.
CADHOST_RX_DEFINE_MEMBERS(AcDbTableStyle)

namespace cadhost::db {
namespace {

// The order data, title, header is shared with kRowTypes and rows_: index 1 is the title in all
// three. Reordering one alone would pair names, masks and row values wrongly.
constexpr const wchar_t* kStandardCellStyles[] = {L"_DATA", L"_TITLE", L"_HEADER"};
constexpr int kRowTypes[] = {AcDb::kDataRow, AcDb::kTitleRow, AcDb::kHeaderRow};
// The position here is the index into gridColor, gridWeight and gridVisible, and also the offset
// of each line's DXF group code, so the order is part of the file format.
constexpr int kGridLines[] = {AcDb::kHorzTop,  AcDb::kHorzInside, AcDb::kHorzBottom,
                              AcDb::kVertLeft, AcDb::kVertInside, AcDb::kVertRight};

// Turns a grid line bit into its array index, for instance kVertLeft into 3. With several bits set
// the first match in kGridLines wins, and with none of the six the answer is 0, the top line.
int gridIndex(AcDb::GridLineType type) {
    for (int i = 0; i < 6; ++i)
        if (type & kGridLines[i])
            return i;
    return 0;
}

AcCmColor byBlockColor() {
    AcCmColor color;
    color.setColorMethod(AcCmColor::kByBlock);
    return color;
}

} // namespace
} // namespace cadhost::db

AcDbTableStyle::AcDbTableStyle() {
    for (int i = 0; i < 3; ++i) {
        RowStyle& r = rows_[i];
        // Colours, weights and visibility start the same for the three rows; only the title's
        // height and the title and header alignment are changed after the loop.
        r.color = cadhost::db::byBlockColor();
        r.background.setColorIndex(7);
        for (int g = 0; g < 6; ++g) {
            r.gridColor[g] = cadhost::db::byBlockColor();
            r.gridWeight[g] = AcDb::kLnWtByBlock;
            r.gridVisible[g] = AcDb::kVisible;
        }
    }
    rows_[1].textHeight = 0.25; // the title's
    rows_[1].alignment = rows_[2].alignment = AcDb::kMiddleCenter;
    // Margins are stored as top, left, bottom, right, hence vertical, horizontal, vertical,
    // horizontal. These three styles must come first in cellStyles_: the DXF code treats indexes 0
    // to 2 as the row types' own and files names only from index 3.
    for (const wchar_t* name : cadhost::db::kStandardCellStyles)
        cellStyles_.push_back({name, {vertMargin_, horzMargin_, vertMargin_, horzMargin_}});
}

Acad::ErrorStatus AcDbTableStyle::setName(const ACHAR* name) {
    if (!name || !*name)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, name_, std::wstring(name));
}
Acad::ErrorStatus AcDbTableStyle::setDescription(const ACHAR* description) {
    // A null description is stored as an empty one, since std::wstring must not be built from a
    // null pointer.
    return cadhost::db::setField(this, description_, std::wstring(description ? description : L""));
}
Acad::ErrorStatus AcDbTableStyle::setFlowDirection(AcDb::TableFlowDirection direction) {
    if (direction != AcDb::kTtoB && direction != AcDb::kBtoT)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, flow_, direction);
}
Acad::ErrorStatus AcDbTableStyle::setHorzCellMargin(double margin) {
    // isfinite is needed besides the sign test because NaN < 0 is false. Zero is accepted, and a
    // refused value leaves the style as it was.
    if (!std::isfinite(margin) || margin < 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    horzMargin_ = margin;
    // Overwrites left and right in each cell style, custom ones included, so a margin set earlier
    // through setMargin for a single style is lost.
    for (CellStyle& c : cellStyles_)
        c.margins[1] = c.margins[3] = margin;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTableStyle::setVertCellMargin(double margin) {
    if (!std::isfinite(margin) || margin < 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    vertMargin_ = margin;
    // Top and bottom are indexes 0 and 2; left and right stay as they are.
    for (CellStyle& c : cellStyles_)
        c.margins[0] = c.margins[2] = margin;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTableStyle::suppressTitleRow(bool suppress) {
    return cadhost::db::setField(this, suppressTitle_, suppress);
}
Acad::ErrorStatus AcDbTableStyle::suppressHeaderRow(bool suppress) {
    return cadhost::db::setField(this, suppressHeader_, suppress);
}

const AcDbTableStyle::RowStyle* AcDbTableStyle::rowOf(AcDb::RowType rowType) const {
    // A row type other than title or header, including a combination of bits, falls back to the
    // data row, so the pointer is never null.
    return rowType == AcDb::kTitleRow ? &rows_[1] : rowType == AcDb::kHeaderRow ? &rows_[2] : &rows_[0];
}
// rowTypes is a mask: kTitleRow | kHeaderRow runs set on rows_[1] and rows_[2] and leaves rows_[0]
// alone. A mask without a known row type is refused before write access is asked for, so set runs
// only once both checks have passed.
template <class Set> Acad::ErrorStatus AcDbTableStyle::setRows(int rowTypes, Set set) {
    if ((rowTypes & AcDb::kAllRowTypes) == 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    for (int i = 0; i < 3; ++i)
        if (rowTypes & cadhost::db::kRowTypes[i])
            set(rows_[i]);
    return Acad::eOk;
}
template <class Set> Acad::ErrorStatus AcDbTableStyle::setGrid(int gridLineTypes, int rowTypes, Set set) {
    // The grid mask has to be checked here, because setRows sees only the row mask and would
    // report eOk after a lambda that matched no line.
    if ((gridLineTypes & AcDb::kAllGridLineTypes) == 0)
        return Acad::eInvalidInput;
    // The inner loop runs once for each chosen row. With kHorzTop | kVertLeft on kTitleRow, set is
    // called for indexes 0 and 3 of rows_[1].
    return setRows(rowTypes, [&](RowStyle& r) {
        for (int g = 0; g < 6; ++g)
            if (gridLineTypes & cadhost::db::kGridLines[g])
                set(r, g);
    });
}

AcDbObjectId AcDbTableStyle::textStyle(AcDb::RowType rowType) const {
    const AcDbObjectId style = rowOf(rowType)->textStyle;
    // A null id means that no style was chosen, and the database's current text style answers
    // instead. The stored id stays null, so the answer changes with the database's setting;
    // outside a database the null id is returned.
    if (style.isNull() && database())
        return database()->textstyle();
    return style;
}
Acad::ErrorStatus AcDbTableStyle::setTextStyle(AcDbObjectId style, int rowTypes) {
    return setRows(rowTypes, [&](RowStyle& r) { r.textStyle = style; });
}
double AcDbTableStyle::textHeight(AcDb::RowType rowType) const {
    return rowOf(rowType)->textHeight;
}
Acad::ErrorStatus AcDbTableStyle::setTextHeight(double height, int rowTypes) {
    // Unlike the margins, a height of zero is refused.
    if (!std::isfinite(height) || height <= 0)
        return Acad::eInvalidInput;
    return setRows(rowTypes, [&](RowStyle& r) { r.textHeight = height; });
}
AcDb::CellAlignment AcDbTableStyle::alignment(AcDb::RowType rowType) const {
    return rowOf(rowType)->alignment;
}
Acad::ErrorStatus AcDbTableStyle::setAlignment(AcDb::CellAlignment alignment, int rowTypes) {
    // Range check on the nine alignments, which lie between these two enumerators; the DXF reader
    // applies the same limits as 1 to 9.
    if (alignment < AcDb::kTopLeft || alignment > AcDb::kBottomRight)
        return Acad::eInvalidInput;
    return setRows(rowTypes, [&](RowStyle& r) { r.alignment = alignment; });
}
AcCmColor AcDbTableStyle::color(AcDb::RowType rowType) const {
    return rowOf(rowType)->color;
}
Acad::ErrorStatus AcDbTableStyle::setColor(const AcCmColor& color, int rowTypes) {
    return setRows(rowTypes, [&](RowStyle& r) { r.color = color; });
}
AcCmColor AcDbTableStyle::backgroundColor(AcDb::RowType rowType) const {
    return rowOf(rowType)->background;
}
Acad::ErrorStatus AcDbTableStyle::setBackgroundColor(const AcCmColor& color, int rowTypes) {
    // Leaves backgroundNone alone: choosing a colour does not switch the fill on, and switching
    // the fill off keeps the colour for later.
    return setRows(rowTypes, [&](RowStyle& r) { r.background = color; });
}
bool AcDbTableStyle::isBackgroundColorNone(AcDb::RowType rowType) const {
    return rowOf(rowType)->backgroundNone;
}
Acad::ErrorStatus AcDbTableStyle::setBackgroundColorNone(bool none, int rowTypes) {
    return setRows(rowTypes, [&](RowStyle& r) { r.backgroundNone = none; });
}

AcCmColor AcDbTableStyle::gridColor(AcDb::GridLineType gridLineType, AcDb::RowType rowType) const {
    // Reads a single line. A mask such as kHorzInside | kVertLeft gives index 1, the first match,
    // even if the two lines have different colours.
    return rowOf(rowType)->gridColor[cadhost::db::gridIndex(gridLineType)];
}
Acad::ErrorStatus AcDbTableStyle::setGridColor(const AcCmColor& color, int gridLineTypes, int rowTypes) {
    return setGrid(gridLineTypes, rowTypes, [&](RowStyle& r, int g) { r.gridColor[g] = color; });
}
AcDb::LineWeight AcDbTableStyle::gridLineWeight(AcDb::GridLineType gridLineType,
                                                AcDb::RowType rowType) const {
    return rowOf(rowType)->gridWeight[cadhost::db::gridIndex(gridLineType)];
}
Acad::ErrorStatus AcDbTableStyle::setGridLineWeight(AcDb::LineWeight weight, int gridLineTypes,
                                                    int rowTypes) {
    return setGrid(gridLineTypes, rowTypes, [&](RowStyle& r, int g) { r.gridWeight[g] = weight; });
}
AcDb::Visibility AcDbTableStyle::gridVisibility(AcDb::GridLineType gridLineType,
                                                AcDb::RowType rowType) const {
    return rowOf(rowType)->gridVisible[cadhost::db::gridIndex(gridLineType)];
}
Acad::ErrorStatus AcDbTableStyle::setGridVisibility(AcDb::Visibility visible, int gridLineTypes,
                                                    int rowTypes) {
    if (visible != AcDb::kVisible && visible != AcDb::kInvisible)
        return Acad::eInvalidInput;
    return setGrid(gridLineTypes, rowTypes, [&](RowStyle& r, int g) { r.gridVisible[g] = visible; });
}

AcDbTableStyle::CellStyle* AcDbTableStyle::cellStyle(const ACHAR* name) {
    // Shares the const overload's search. Casting const away is valid because this overload can
    // only be called on a non-const style.
    return const_cast<CellStyle*>(static_cast<const AcDbTableStyle*>(this)->cellStyle(name));
}
const AcDbTableStyle::CellStyle* AcDbTableStyle::cellStyle(const ACHAR* name) const {
    // A null or empty name stands for "_DATA", which is what lets the margin methods work without
    // a name. The comparison is exact, including case, and the pointer returned is good only until
    // cellStyles_ is next changed in size.
    const std::wstring wanted = name && *name ? name : L"_DATA";
    for (const CellStyle& c : cellStyles_)
        if (c.name == wanted)
            return &c;
    return nullptr;
}
Acad::ErrorStatus AcDbTableStyle::createCellStyle(std::wstring& name) {
    // Tries CellStyle1, CellStyle2 and so on until a name is free, so a gap in the numbering is
    // filled first. The chosen name goes back through the parameter, even when the creation itself
    // then fails.
    for (int n = 1;; ++n) {
        name = L"CellStyle" + std::to_wstring(n);
        if (!cellStyle(name.c_str()))
            return createCellStyle(name.c_str());
    }
}
Acad::ErrorStatus AcDbTableStyle::createCellStyle(const ACHAR* name) {
    // Must come before the lookup: cellStyle would take an empty name for "_DATA" and the caller
    // would get eDuplicateKey instead of eInvalidInput.
    if (!name || !*name)
        return Acad::eInvalidInput;
    if (cellStyle(name))
        return Acad::eDuplicateKey;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // The new style starts with the margins of "_DATA". It is a full copy, so later growth of the
    // vector cannot affect it.
    CellStyle made = *cellStyle(L"_DATA");
    made.name = name;
    cellStyles_.push_back(made);
    return Acad::eOk;
}
bool AcDbTableStyle::isCellStyleInUse(const ACHAR* name) const {
    // Tells only whether the list holds a style of that name; no table or cell is looked at.
    return cellStyle(name) != nullptr;
}
Acad::ErrorStatus AcDbTableStyle::getMargin(AcDb::CellMargin margin, double& value, const ACHAR* name) const {
    const CellStyle* c = cellStyle(name);
    if (!c)
        return Acad::eKeyNotFound;
    // Accepts exactly one side. A combination of sides matches none of the four values, gives -1
    // and is refused, with value left untouched.
    const int index = margin == AcDb::kCellMarginTop      ? 0
                      : margin == AcDb::kCellMarginLeft   ? 1
                      : margin == AcDb::kCellMarginBottom ? 2
                      : margin == AcDb::kCellMarginRight  ? 3
                                                          : -1;
    if (index < 0)
        return Acad::eInvalidInput;
    value = c->margins[index];
    return Acad::eOk;
}
double AcDbTableStyle::margin(AcDb::CellMargin margin, const ACHAR* name) const {
    // Stays 0 when getMargin fails, so callers that must tell an unknown style from a zero margin
    // need getMargin itself.
    double value = 0;
    getMargin(margin, value, name);
    return value;
}
Acad::ErrorStatus AcDbTableStyle::setMargin(int margins, double value, const ACHAR* name) {
    // 15 covers the four side bits. Higher bits are ignored as long as one of the four is set.
    if (!std::isfinite(value) || value < 0 || (margins & 15) == 0)
        return Acad::eInvalidInput;
    CellStyle* c = cellStyle(name);
    if (!c)
        return Acad::eKeyNotFound;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // Bit i selects margins[i]: a mask of 5 has bits 0 and 2 set and changes top and bottom.
    for (int i = 0; i < 4; ++i)
        if (margins & (1 << i))
            c->margins[i == 0 ? 0 : i == 1 ? 1 : i == 2 ? 2 : 3] = value;
    // "_DATA" stands for the table-wide margins, so its top and left values are copied to
    // vertMargin_ and horzMargin_. Other cell styles do not touch those two fields.
    if (c->name == L"_DATA") {
        vertMargin_ = c->margins[0];
        horzMargin_ = c->margins[1];
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTableStyle::createStyleDictionary(AcDbDatabase* database, AcDbObjectId& dictionary) {
    return cadhost::db::namedDictionary(database, L"ACAD_TABLESTYLE", dictionary);
}

Acad::ErrorStatus AcDbTableStyle::postTableStyleToDb(AcDbDatabase* database, const ACHAR* name,
                                                     AcDbObjectId& style) {
    if (!name || !*name)
        return Acad::eInvalidInput;
    AcDbObjectId dictionaryId;
    if (Acad::ErrorStatus s = createStyleDictionary(database, dictionaryId); s != Acad::eOk)
        return s;
    AcDbDictionary* styles = nullptr;
    // Opened for writing because setAt may add an entry. From here on there is no early return, so
    // the close below is reached on each path.
    if (Acad::ErrorStatus s = acdbOpenObject(styles, dictionaryId, AcDb::kForWrite); s != Acad::eOk)
        return s;
    AcDbObjectId existing;
    // An existing entry of that name is never replaced; the result is then eDuplicateKey and this
    // style keeps its own name.
    Acad::ErrorStatus s = styles->getAt(name, existing) == Acad::eOk ? Acad::eDuplicateKey : Acad::eOk;
    if (s == Acad::eOk) {
        // Set before setAt, so the object already carries its name when it enters the dictionary.
        name_ = name;
        s = styles->setAt(name, this, style);
    }
    styles->close();
    return s;
}

Acad::ErrorStatus AcDbTableStyle::standardStyle(AcDbDatabase* database, AcDbObjectId& style) {
    AcDbObjectId dictionaryId;
    if (Acad::ErrorStatus s = createStyleDictionary(database, dictionaryId); s != Acad::eOk)
        return s;
    auto* styles = cadhost::db::objectOf<AcDbDictionary>(dictionaryId);
    // The usual case: the style is there and nothing is created. The id is filled by getAt.
    if (styles && styles->getAt(L"Standard", style) == Acad::eOk)
        return Acad::eOk;
    auto* standard = new AcDbTableStyle;
    const Acad::ErrorStatus s = standard->postTableStyleToDb(database, L"Standard", style);
    // After success the database owns the object and it only needs closing. After a failure it
    // still belongs to this function and has to be deleted.
    if (s == Acad::eOk)
        standard->close();
    else
        delete standard;
    return s;
}

namespace cadhost::db {

// DXF TABLESTYLE: the version, description, flow direction, flags, margins and suppressions, then each
// row type's values (data, title, header): text style, height, alignment, colours, the fill's switch,
// the data and unit type, format, and the six grid lines' weights, visibility and colours. The cell
// styles beyond the row types' follow (their names with the four margins). In DWG the name comes first.
template <> const FieldList& FieldsOf<AcDbTableStyle>::list() {
    using S = AcDbTableStyle;
    // Built once, on the first call, and shared by all table styles; the lambdas therefore take
    // the style as a parameter and capture nothing.
    static const FieldList fields({
        marker(L"AcDbTableStyle"),
        part<S>(0,
                {.dwgOut =
                     [](const S& s, AcDbDwgFiler* f) {
                         // DWG values carry no codes, so dwgIn must read the same types in the
                         // same order. A value added here needs its counterpart at the same place
                         // there.
                         f->writeString(s.name_);
                         f->writeString(s.description_);
                         f->writeInt32(s.flow_);
                         f->writeInt32(s.flags_);
                         f->writeDouble(s.horzMargin_);
                         f->writeDouble(s.vertMargin_);
                         f->writeBool(s.suppressTitle_);
                         f->writeBool(s.suppressHeader_);
                         // No row count is filed: both sides rely on rows_ having the same fixed
                         // length and order.
                         for (const S::RowStyle& r : s.rows_) {
                             f->writeHardPointerId(r.textStyle);
                             f->writeDouble(r.textHeight);
                             f->writeInt32(r.alignment);
                             fileColor(f, r.color);
                             fileColor(f, r.background);
                             f->writeBool(r.backgroundNone);
                             f->writeInt32(r.dataType);
                             f->writeInt32(r.unitType);
                             // Colour, weight and visibility alternate line by line here, while
                             // DXF files six weights, then six visibilities, then six colours.
                             for (int g = 0; g < 6; ++g) {
                                 fileColor(f, r.gridColor[g]);
                                 f->writeInt32(r.gridWeight[g]);
                                 f->writeInt32(r.gridVisible[g]);
                             }
                         }
                         // Counts all cell styles, the first three included, whereas DXF files
                         // only those after them.
                         f->writeInt32(static_cast<int32_t>(s.cellStyles_.size()));
                         for (const S::CellStyle& c : s.cellStyles_) {
                             f->writeString(c.name);
                             for (double m : c.margins)
                                 f->writeDouble(m);
                         }
                         fileKept(f, s.kept_);
                     },
                 .dwgIn =
                     [](S& s, AcDbDwgFiler* f) {
                         // The enum values are filed as 32-bit integers, so they are read into
                         // these integers first and then converted.
                         int32_t flow = 0, alignment = 0, type = 0, unit = 0, weight = 0, visible = 0;
                         f->readString(s.name_);
                         f->readString(s.description_);
                         f->readInt32(&flow);
                         // A value other than kBtoT becomes kTtoB, so flow_ holds one of its two
                         // valid directions whatever was filed.
                         s.flow_ = flow == AcDb::kBtoT ? AcDb::kBtoT : AcDb::kTtoB;
                         f->readInt32(&s.flags_);
                         f->readDouble(&s.horzMargin_);
                         f->readDouble(&s.vertMargin_);
                         f->readBool(&s.suppressTitle_);
                         f->readBool(&s.suppressHeader_);
                         for (S::RowStyle& r : s.rows_) {
                             f->readHardPointerId(&r.textStyle);
                             f->readDouble(&r.textHeight);
                             f->readInt32(&alignment);
                             r.alignment = static_cast<AcDb::CellAlignment>(alignment);
                             readColor(f, r.color);
                             readColor(f, r.background);
                             f->readBool(&r.backgroundNone);
                             f->readInt32(&type);
                             f->readInt32(&unit);
                             r.dataType = static_cast<AcValue::DataType>(type);
                             r.unitType = static_cast<AcValue::UnitType>(unit);
                             for (int g = 0; g < 6; ++g) {
                                 readColor(f, r.gridColor[g]);
                                 f->readInt32(&weight);
                                 f->readInt32(&visible);
                                 r.gridWeight[g] = static_cast<AcDb::LineWeight>(weight);
                                 // DWG files the enum itself, where kVisible is 0 and kInvisible
                                 // is 1. DXF has the opposite sense, 1 for visible, so the two
                                 // conversions must not be shared.
                                 r.gridVisible[g] = visible ? AcDb::kInvisible : AcDb::kVisible;
                             }
                         }
                         int32_t count = 0;
                         // The count is tested before it sizes a vector. On refusal the reader
                         // stops here, leaving cellStyles_ and kept_ as they were.
                         if (f->readInt32(&count) != Acad::eOk || !countFits(f, count))
                             return;
                         // Read into a local list and moved into the style only if the filer is
                         // still in order, so a list cut short never replaces the present one.
                         std::vector<S::CellStyle> styles(static_cast<size_t>(count));
                         for (S::CellStyle& c : styles) {
                             f->readString(c.name);
                             for (double& m : c.margins)
                                 f->readDouble(&m);
                         }
                         if (f->filerStatus() == Acad::eOk)
                             s.cellStyles_ = std::move(styles);
                         readKept(f, s.kept_);
                     },
                 .dxfOut =
                     [](const S& s, AcDbDxfFiler* f) {
                         // The first 280 is the version and the second, after the margins, the
                         // title's suppression. The reader tells them apart by order alone.
                         f->writeInt16(280, 0);
                         f->writeString(3, s.description_);
                         f->writeInt16(70, static_cast<int16_t>(s.flow_));
                         f->writeInt16(71, static_cast<int16_t>(s.flags_));
                         f->writeDouble(40, s.horzMargin_);
                         f->writeDouble(41, s.vertMargin_);
                         f->writeInt16(280, s.suppressTitle_ ? 1 : 0);
                         f->writeInt16(281, s.suppressHeader_ ? 1 : 0);
                         for (const S::RowStyle& r : s.rows_) {
                             const std::wstring style = recordName(r.textStyle);
                             // Each row must begin with a 7, because the reader counts rows by it.
                             // A row without a text style is therefore filed as "Standard" rather
                             // than left out.
                             f->writeString(7, style.empty() ? L"Standard" : style);
                             f->writeDouble(140, r.textHeight);
                             f->writeInt16(170, static_cast<int16_t>(r.alignment));
                             f->writeInt16(62, static_cast<int16_t>(tableColorIndex(r.color)));
                             f->writeInt16(63, static_cast<int16_t>(tableColorIndex(r.background)));
                             // The sense is reversed: 283 says whether the fill is on, so
                             // backgroundNone true gives 0. The reader turns it back.
                             f->writeInt16(283, r.backgroundNone ? 0 : 1);
                             f->writeInt32(90, r.dataType);
                             f->writeInt32(91, r.unitType);
                             f->writeString(1, L"");
                             // The code is the base plus the index in kGridLines. The left line,
                             // index 3, has its weight in 277, its visibility in 287 and its
                             // colour in 67.
                             for (int g = 0; g < 6; ++g)
                                 f->writeInt16(274 + g, static_cast<int16_t>(r.gridWeight[g]));
                             for (int g = 0; g < 6; ++g)
                                 f->writeInt16(284 + g, r.gridVisible[g] == AcDb::kVisible ? 1 : 0);
                             for (int g = 0; g < 6; ++g)
                                 f->writeInt16(64 + g, static_cast<int16_t>(tableColorIndex(r.gridColor[g])));
                         }
                         // The first three styles are not filed by name; the reader rebuilds their
                         // margins from groups 40 and 41.
                         for (size_t i = 3; i < s.cellStyles_.size(); ++i) {
                             f->writeString(300, s.cellStyles_[i].name);
                             for (int m = 0; m < 4; ++m)
                                 f->writeDouble(144 + m, s.cellStyles_[i].margins[m]);
                         }
                         for (const DxfItem& g : s.kept_)
                             f->writeItem(g);
                     },
                 .dxfIn =
                     [](S& s, DxfGroups& groups, AcDbDxfFiler* f) {
                         // Groups in order: the table's values, then a row type's from each 7.
                         int row = -1, seenVersion = 0;
                         std::vector<S::CellStyle> extras;
                         // Emptied first, so that reading into a style that already kept groups
                         // does not file them twice.
                         s.kept_.clear();
                         for (const DxfItem& g : groups) {
                             if (row >= 3 && g.code != 300 && !(g.code >= 144 && g.code <= 147)) {
                                 s.kept_.push_back(g); // beyond the three row types
                                 continue;
                             }
                             if (g.code == 7) {
                                 ++row;
                                 if (row < 3)
                                     if (AcDbDatabase* db = f->database())
                                         s.rows_[row].textStyle = findRecord(db->textStyleTableId(), g.text);
                                 continue;
                             }
                             if (g.code == 300) {
                                 // Starts as a copy of "_DATA", so a margin that is not filed
                                 // still has a value.
                                 extras.push_back(*s.cellStyle(L"_DATA"));
                                 extras.back().name = g.text;
                                 continue;
                             }
                             if (!extras.empty() && g.code >= 144 && g.code <= 147) {
                                 // The margin belongs to the latest 300 read; code 146, for
                                 // example, sets margins[2], the bottom.
                                 extras.back().margins[g.code - 144] = g.reals[0];
                                 continue;
                             }
                             if (row < 0) {
                                 switch (g.code) {
                                 case 280:
                                     // The test is on the count before the increment: 0 for the
                                     // version, which is skipped, and 1 for the title's
                                     // suppression.
                                     if (seenVersion++)
                                         s.suppressTitle_ = g.integer != 0;
                                     break;
                                 case 281:
                                     s.suppressHeader_ = g.integer != 0;
                                     break;
                                 case 3:
                                     s.description_ = g.text;
                                     break;
                                 case 70:
                                     s.flow_ = g.integer == AcDb::kBtoT ? AcDb::kBtoT : AcDb::kTtoB;
                                     break;
                                 case 71:
                                     s.flags_ = static_cast<int>(g.integer);
                                     break;
                                 case 40:
                                     s.horzMargin_ = g.reals[0];
                                     break;
                                 case 41:
                                     s.vertMargin_ = g.reals[0];
                                     break;
                                 default:
                                     s.kept_.push_back(g);
                                     break;
                                 }
                                 continue;
                             }
                             S::RowStyle& r = s.rows_[row];
                             // An alignment outside 1 to 9 leaves the row's value alone. An empty
                             // group 1 is dropped because dxfOut writes one for each row anyway;
                             // keeping it would add more at each round trip. Other unknown groups
                             // go to kept_.
                             if (g.code == 140)
                                 r.textHeight = g.reals[0];
                             else if (g.code == 170 && g.integer >= 1 && g.integer <= 9)
                                 r.alignment = static_cast<AcDb::CellAlignment>(g.integer);
                             else if (g.code == 62)
                                 r.color = tableColorOfIndex(g.integer);
                             else if (g.code == 63)
                                 r.background = tableColorOfIndex(g.integer);
                             else if (g.code == 283)
                                 r.backgroundNone = g.integer == 0;
                             else if (g.code == 90)
                                 r.dataType = static_cast<AcValue::DataType>(g.integer);
                             else if (g.code == 91)
                                 r.unitType = static_cast<AcValue::UnitType>(g.integer);
                             else if (g.code >= 274 && g.code <= 279)
                                 r.gridWeight[g.code - 274] = static_cast<AcDb::LineWeight>(g.integer);
                             else if (g.code >= 284 && g.code <= 289)
                                 r.gridVisible[g.code - 284] = g.integer ? AcDb::kVisible : AcDb::kInvisible;
                             else if (g.code >= 64 && g.code <= 69)
                                 r.gridColor[g.code - 64] = tableColorOfIndex(g.integer);
                             else if (g.code != 1 || !g.text.empty())
                                 s.kept_.push_back(g);
                         }
                         groups.clear();
                         // The row types' cell styles follow the table's margins; others as filed.
                         s.cellStyles_.resize(3);
                         for (S::CellStyle& c : s.cellStyles_) {
                             // With 41 filed as 0.06 and 40 as 0.1, each of the three gets top and
                             // bottom 0.06, left and right 0.1.
                             c.margins[0] = c.margins[2] = s.vertMargin_;
                             c.margins[1] = c.margins[3] = s.horzMargin_;
                         }
                         s.cellStyles_.insert(s.cellStyles_.end(), extras.begin(), extras.end());
                         // The name is the dictionary's key.
                         if (auto* owner = objectOf<AcDbDictionary>(s.ownerId())) {
                             std::wstring key;
                             if (owner->nameAt(s.objectId(), key) == Acad::eOk)
                                 s.name_ = key;
                         }
                     }}),
    });
    return fields;
}

} // namespace cadhost::db

CADHOST_DEFINE_FILING(AcDbTableStyle, AcDbObject)
