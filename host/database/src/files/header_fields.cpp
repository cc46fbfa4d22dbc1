// The header variables' field list and its four filings.
#include "header_fields.h"

#include <algorithm>

namespace cadhost::db {

namespace {

using Kind = HeaderField::Kind;
using DxfItem = AcDbDxfFiler::Item;

// Keeps the drawing's header variables in one table and files them four ways: DXF out and in, DWG
// out and in. Each row gives a name, a DXF group, a DWG place and a pointer to the HeaderVars
// member, and the four functions switch on the row's kind to move the value. DXF goes in table
// order with the names written, so a reader can look variables up and use fallbacks. DWG goes in
// the order of the places with no names, so its writer and reader must handle each kind with the
// same calls in the same order.
HeaderField real(const wchar_t* name, int place, double HeaderVars::*member, double fallback) {
    HeaderField f{name, 40, place, Kind::Real};
    f.real = member;
    f.fallback = fallback;
    return f;
}
// The fallback shares the double field with the numbers, as 1 or 0, and readHeaderDxf turns it
// back into a boolean.
HeaderField flag(const wchar_t* name, int place, bool HeaderVars::*member, bool fallback) {
    HeaderField f{name, 70, place, Kind::Flag};
    f.flag = member;
    f.fallback = fallback ? 1 : 0;
    return f;
}
// Takes no fallback: a point missing from the DXF text leaves the member as it was.
HeaderField point(const wchar_t* name, int place, AcGePoint3d HeaderVars::*member) {
    HeaderField f{name, 10, place, Kind::Point};
    f.point = member;
    return f;
}
// Has the same group 10 as a 3D point; the kind is what tells the filings to leave out z.
HeaderField point2d(const wchar_t* name, int place, AcGePoint2d HeaderVars::*member) {
    HeaderField f{name, 10, place, Kind::Point2d};
    f.point2d = member;
    return f;
}
// Here the group varies from row to row and comes before the place. The table says where a name
// read from DXF is looked up, and unnamed is what the writer puts for a record without a name.
HeaderField record(const wchar_t* name, int group, int place, AcDbObjectId HeaderVars::*member,
                   AcDbObjectId Roots::*table, const wchar_t* unnamed) {
    HeaderField f{name, group, place, Kind::Record};
    f.record = member;
    f.table = table;
    f.unnamed = unnamed;
    return f;
}

// Row order is the DXF order; the places 0 to 16 set the DWG order separately, so $INSBASE is
// first in DXF but at 12 in DWG. A new row takes the next free place: renumbering the others would
// shift each later value in drawings already saved.
std::vector<HeaderField> makeFields() {
    // Colour and line weight have no member pointer in the row; the filings reach cecolor and
    // celweight directly by the kind, so each of these kinds can serve one variable.
    HeaderField color{L"$CECOLOR", 62, 4, Kind::Color};
    color.fallback = 256;
    HeaderField weight{L"$CELWEIGHT", 370, 11, Kind::LineWeight};
    weight.fallback = AcDb::kLnWtByLayer;
    return {
        point(L"$INSBASE", 12, &HeaderVars::insbase),
        point(L"$EXTMIN", 13, &HeaderVars::extmin),
        point(L"$EXTMAX", 14, &HeaderVars::extmax),
        point2d(L"$LIMMIN", 15, &HeaderVars::limmin),
        point2d(L"$LIMMAX", 16, &HeaderVars::limmax),
        real(L"$LTSCALE", 6, &HeaderVars::ltscale, 1),
        flag(L"$ORTHOMODE", 8, &HeaderVars::orthomode, false),
        real(L"$TEXTSIZE", 7, &HeaderVars::textsize, 0.2),
        record(L"$CLAYER", 8, 0, &HeaderVars::clayer, &Roots::layerTable, L"0"),
        record(L"$CELTYPE", 6, 2, &HeaderVars::celtype, &Roots::linetypeTable, L"ByLayer"),
        color,
        real(L"$CELTSCALE", 5, &HeaderVars::celtscale, 1),
        weight,
        record(L"$TEXTSTYLE", 7, 1, &HeaderVars::textstyle, &Roots::textStyleTable, L"Standard"),
        record(L"$DIMSTYLE", 2, 3, &HeaderVars::dimstyle, &Roots::dimStyleTable, L"Standard"),
        flag(L"$PSLTSCALE", 9, &HeaderVars::psltscale, true),
        flag(L"$TILEMODE", 10, &HeaderVars::tilemode, true),
    };
}

// The pointers lead into the static list of headerFields() and stay valid. The places must differ,
// since std::sort gives no fixed order to equal ones. The sequence starts $CLAYER, $TEXTSTYLE,
// $CELTYPE, $DIMSTYLE.
std::vector<const HeaderField*> inDwgOrder() {
    std::vector<const HeaderField*> fields;
    for (const HeaderField& field : headerFields())
        fields.push_back(&field);
    std::sort(fields.begin(), fields.end(),
              [](const HeaderField* a, const HeaderField* b) { return a->dwgPlace < b->dwgPlace; });
    return fields;
}

// Takes 64 bits so that a large DXF integer is tested before it is narrowed to the enum. 211
// passes; 212 and -4 become ByLayer.
AcDb::LineWeight knownWeight(int64_t weight) {
    return weight >= -3 && weight <= 211 ? AcDb::LineWeight(weight) : AcDb::kLnWtByLayer;
}

DxfItem item(int code) {
    DxfItem i;
    i.code = code;
    return i;
}

} // namespace

// Built once, on the first call; callers may keep references and pointers to the rows.
const std::vector<HeaderField>& headerFields() {
    static const std::vector<HeaderField> fields = makeFields();
    return fields;
}

void writeHeaderDxf(const HeaderVars& h, const std::function<void(const DxfItem&)>& out) {
    for (const HeaderField& field : headerFields()) {
        // Each variable goes out as two items, the name under group 9 and then the value under the
        // row's own group.
        DxfItem name = item(9);
        name.text = field.name;
        out(name);
        DxfItem value = item(field.group);
        switch (field.kind) {
        case Kind::Real:
            value.reals[0] = h.*field.real;
            break;
        case Kind::Flag:
            value.integer = h.*field.flag ? 1 : 0;
            break;
        case Kind::Point:
            value.reals[0] = (h.*field.point).x, value.reals[1] = (h.*field.point).y,
            value.reals[2] = (h.*field.point).z;
            break;
        case Kind::Point2d:
            value.reals[0] = (h.*field.point2d).x, value.reals[1] = (h.*field.point2d).y;
            value.integer = 2; // written as 10/20
            break;
        case Kind::Color:
            // Only the index goes to DXF, so a colour given by rgb comes back from there as an
            // indexed one. The DWG filing keeps the rgb.
            value.integer = h.cecolor.colorIndex();
            break;
        case Kind::LineWeight:
            value.integer = h.celweight;
            break;
        case Kind::Record:
            value.text = recordName(h.*field.record);
            // A null or nameless record still needs a name in the text, for instance "0" for
            // $CLAYER.
            if (value.text.empty())
                value.text = field.unnamed;
            break;
        }
        out(value);
    }
}

// The lookup returns null for a variable the text does not have. The roots must already name the
// tables, as records are found through them by name.
void readHeaderDxf(const std::function<const DxfItem*(const wchar_t*)>& value, const Roots& roots,
                   HeaderVars& h) {
    for (const HeaderField& field : headerFields()) {
        const DxfItem* v = value(field.name);
        switch (field.kind) {
        case Kind::Real:
            // Without $TEXTSIZE in the text, for example, textsize becomes 0.2 even if it held
            // another value before.
            h.*field.real = v ? v->reals[0] : field.fallback;
            break;
        case Kind::Flag:
            // Any integer other than 0 counts as true, not just 1.
            h.*field.flag = (v ? v->integer : int64_t(field.fallback)) != 0;
            break;
        case Kind::Point:
            if (v)
                h.*field.point = AcGePoint3d(v->reals[0], v->reals[1], v->reals[2]);
            break;
        case Kind::Point2d:
            if (v)
                h.*field.point2d = AcGePoint2d(v->reals[0], v->reals[1]);
            break;
        case Kind::Color:
            h.cecolor.setFiled(AcCmColor::kByACI, static_cast<int>(v ? v->integer : int64_t(field.fallback)),
                               0);
            break;
        case Kind::LineWeight:
            h.celweight = knownWeight(v ? v->integer : int64_t(field.fallback));
            break;
        case Kind::Record:
            // A missing variable is looked up with an empty name; the row's unnamed text serves
            // the writer alone.
            h.*field.record = findRecord(roots.*field.table, v ? v->text : std::wstring());
            break;
        }
    }
}

// No name, group or count is written, so a value can be found only by reading all those before it.
void writeHeaderDwg(const HeaderVars& h, AcDbDwgFiler& f) {
    for (const HeaderField* field : inDwgOrder()) {
        switch (field->kind) {
        case Kind::Real:
            f.writeDouble(h.*field->real);
            break;
        case Kind::Flag:
            f.writeBool(h.*field->flag);
            break;
        case Kind::Point:
            f.writePoint3d(h.*field->point);
            break;
        case Kind::Point2d:
            f.writePoint2d(h.*field->point2d);
            break;
        case Kind::Color:
            // The method goes first because it decides whether the second integer is an rgb value
            // or a colour index.
            f.writeInt32(h.cecolor.colorMethod());
            f.writeInt32(h.cecolor.colorMethod() == AcCmColor::kByColor ? int32_t(h.cecolor.rgb())
                                                                        : h.cecolor.colorIndex());
            break;
        case Kind::LineWeight:
            f.writeInt32(h.celweight);
            break;
        case Kind::Record:
            f.writeHardPointerId(h.*field->record);
            break;
        }
    }
}

// Mirrors writeHeaderDwg call for call. It returns no status, so the caller has to look at the
// filer to learn whether the values were there.
void readHeaderDwg(AcDbDwgFiler& f, HeaderVars& h) {
    for (const HeaderField* field : inDwgOrder()) {
        switch (field->kind) {
        case Kind::Real:
            f.readDouble(&(h.*field->real));
            break;
        case Kind::Flag:
            f.readBool(&(h.*field->flag));
            break;
        case Kind::Point:
            f.readPoint3d(&(h.*field->point));
            break;
        case Kind::Point2d:
            // The limits came later: a header written without them keeps the defaults.
            if (!f.atEnd())
                f.readPoint2d(&(h.*field->point2d));
            break;
        case Kind::Color: {
            int32_t method = 0, value = 0;
            f.readInt32(&method);
            f.readInt32(&value);
            // For kByColor the second integer is the rgb, so a fixed index of 7 goes with it; for
            // other methods that integer is the index itself.
            h.cecolor.setFiled(method, method == AcCmColor::kByColor ? 7 : value, uint32_t(value));
            break;
        }
        case Kind::LineWeight: {
            int32_t weight = 0;
            // Read into a plain integer first, so that knownWeight can test the range before the
            // value becomes an enum.
            f.readInt32(&weight);
            h.celweight = knownWeight(weight);
            break;
        }
        case Kind::Record:
            f.readHardPointerId(&(h.*field->record));
            break;
        }
    }
}

bool isWrittenHeaderVariable(const std::wstring& name) {
    // These have no row in the field list, so a further variable written outside the list must be
    // added here by hand. The rows below are covered without a change.
    for (const wchar_t* own :
         {L"$ACADVER", L"$DWGCODEPAGE", L"$HANDSEED", L"$CUSTOMPROPERTYTAG", L"$CUSTOMPROPERTY"})
        if (name == own)
            return true;
    for (const HeaderField& field : headerFields())
        if (name == field.name)
            return true;
    return false;
}

} // namespace cadhost::db
