// ASCII DXF lines: writing and parsing groups.
#include "dxf_text.h"

#include <charconv>
#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace cadhost::db::dxf {

namespace {
// Makes a value fit on one line: a caret becomes "^ " and a control character becomes a caret and
// the character 0x40 above it, so a line feed (0x0A) is written as "^J". Tokenizer::decode undoes
// this.
std::string escape(const std::wstring& value) {
    std::string utf8 = detail::narrow(value), out;
    for (char c : utf8) {
        // The caret must be escaped too, or a caret in the text would be read back as the start of
        // an escape.
        if (c == '^')
            out += "^ ";
        else if (static_cast<unsigned char>(c) < 0x20)
            out += '^', out += static_cast<char>(c + 0x40);
        else
            out += c;
    }
    return out;
}
// Without the blanks around it. A loop over the characters: find_first_not_of with a set searches the
// set (a library call) for every character, and every line of a file is trimmed.
bool isDxfBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}
// The result is a view into the same storage, so it lives no longer than the line it came from. A
// line of blanks gives an empty view.
std::string_view trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && isDxfBlank(s[a]))
        ++a;
    while (b > a && isDxfBlank(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}
// The whole trimmed text must be the number: "1.5" passes, "1.5x" and an empty line do not.
// `value` may already be written when this returns false, as "1.5x" leaves 1.5 there, so callers
// must go by the result.
bool toReal(std::string_view text, double& value) {
    const std::string_view t = trim(text);
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    return error == std::errc() && end == t.data() + t.size() && !t.empty();
}
bool toInteger(std::string_view text, int64_t& value) {
    const std::string_view t = trim(text);
    // from_chars takes a minus sign but no plus sign, so a leading plus is stepped over. A lone
    // "+" is left in place and fails to parse.
    const char* begin = t.data() + (t.size() > 1 && t[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, t.data() + t.size(), value);
    return error == std::errc() && end == t.data() + t.size() && !t.empty();
}
// An integer some writers give with a decimal point ("70\n1.0"): a whole real within 64 bits. The
// range is checked before the conversion, which is undefined for reals beyond it (and NaN).
bool toWholeReal(std::string_view text, int64_t& value) {
    double real = 0;
    // The upper bound is strict because 2^63 is a double yet one more than an int64_t holds, while
    // -2^63 fits. Writing the range test as a negation makes NaN fail it, since each comparison
    // with NaN is false.
    if (!toReal(text, real) || !(real >= -0x1p63 && real < 0x1p63) || real != std::trunc(real))
        return false;
    value = static_cast<int64_t>(real);
    return true;
}
bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}
// "\U+XXXX" escapes of releases before R2007, which had no other way to hold characters beyond the
// drawing's code page.
void decodeUnicodeEscapes(std::wstring& text) {
    // Text without an escape returns here untouched, so the common case builds no second string.
    size_t at = text.find(L"\\U+");
    if (at == std::wstring::npos)
        return;
    std::wstring out = text.substr(0, at);
    while (at < text.size()) {
        // An escape takes seven characters, three for the prefix and four hexadecimal digits. The
        // length test comes before the digits are read, so an escape cut short at the end is
        // copied as plain text.
        if (text.compare(at, 3, L"\\U+") == 0 && at + 7 <= text.size()) {
            wchar_t code = 0;
            bool hex = true;
            for (size_t i = at + 3; i < at + 7 && hex; ++i) {
                const wchar_t c = text[i];
                const int digit = c >= L'0' && c <= L'9'   ? c - L'0'
                                  : c >= L'a' && c <= L'f' ? c - L'a' + 10
                                  : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                                           : -1;
                hex = digit >= 0;
                // A character that is no digit gives -1 here and spoils `code`, but it also clears
                // `hex`, which ends the loop and keeps `code` from being used. For "\U+00E9" the
                // four steps give 0, 0, 0xE and 0xE9.
                code = static_cast<wchar_t>(code * 16 + digit);
            }
            if (hex) {
                out += code;
                at += 7;
                continue;
            }
        }
        // Copies a single character and moves on by one, so a malformed escape stays in the text
        // as it was and a good one right after it is still found.
        out += text[at++];
    }
    text = std::move(out);
}
// A code page named by $DWGCODEPAGE ("ANSI_1251"); 0 for one the host cannot convert: the single-byte
// ANSI_874 and ANSI_1250 to ANSI_1258 and the double-byte ANSI_932, ANSI_936, ANSI_949 and ANSI_950
// convert (those the Windows stand-in converts on this system).
unsigned codePageOf(const std::wstring& name) {
    std::wstring upper = detail::upper(name);
    if (upper == L"ANSI_1252" || upper.empty())
        return 1252;
    // Nine characters leave at most four digits after "ANSI_", so the number built below cannot
    // overflow.
    if (upper.rfind(L"ANSI_", 0) != 0 || upper.size() > 9)
        return 0;
    unsigned page = 0;
    for (size_t i = 5; i < upper.size(); ++i) {
        if (upper[i] < L'0' || upper[i] > L'9')
            return 0;
        page = page * 10 + unsigned(upper[i] - L'0');
    }
    const bool listed = page == 874 || (page >= 1250 && page <= 1258) || page == 932 || page == 936 ||
                        page == 949 || page == 950;
    wchar_t probe[2];
    // Being listed is not enough: converting one letter shows whether the system has the page.
    // When it does not, the result is 0, as for a page that is not listed.
    return listed && MultiByteToWideChar(page, 0, "a", 1, probe, 2) == 1 ? page : 0;
}
// The next line of `text` from `at` (without its line end); false at the end.
bool nextLine(std::string_view text, size_t& at, std::string_view& out) {
    // After a last line without a line feed, `at` stands one past the size, hence the comparison
    // with >=. A line feed at the very end starts no further empty line.
    if (at >= text.size())
        return false;
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos)
        end = text.size();
    out = text.substr(at, end - at);
    // Files with CR LF line ends and files with LF alone give the same lines. One CR is removed
    // here; other blanks stay, as they may belong to a text value.
    if (!out.empty() && out.back() == '\r')
        out.remove_suffix(1);
    at = end + 1;
    return true;
}
// The length is given because the sentinel ends in a NUL, at which a view made from the literal
// alone would stop.
constexpr std::string_view kBinarySentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
} // namespace

// Codes are right-aligned in three columns, so 0 is written as "  0"; a four-digit code such as
// 1071 takes the width it needs.
void Writer::code(int c) {
    char buffer[16];
    const int n = std::snprintf(buffer, sizeof buffer, "%3d\n", c);
    buffer_.append(buffer, size_t(n));
}
void Writer::text(int c, const std::wstring& value) {
    code(c);
    bool plain = true;
    // Printable ASCII without a caret reads the same escaped or not, so it is appended directly
    // and skips the conversion and the second string that escape makes.
    for (wchar_t ch : value)
        plain = plain && ch >= 0x20 && ch < 0x80 && ch != L'^';
    if (plain)
        buffer_.append(value.begin(), value.end());
    else
        buffer_ += escape(value);
    buffer_ += '\n';
    spill();
}
void Writer::real(int c, double value) {
    code(c);
    char buffer[64];
    // Without a precision, to_chars writes the shortest digits that read back as the same double,
    // so a value survives writing and reading unchanged.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    buffer_.append(buffer, result.ptr);
    // Whole numbers keep a decimal point, as readers of reals expect.
    if (std::find_if(buffer, result.ptr, [](char ch) { return std::strchr(".eEn", ch) != nullptr; }) ==
        result.ptr)
        buffer_ += ".0";
    buffer_ += '\n';
    spill();
}
void Writer::integer(int c, int64_t value) {
    code(c);
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    buffer_.append(buffer, result.ptr);
    buffer_ += '\n';
    spill();
}
// One point becomes three groups, for example 10, 20 and 30. Tokenizer::next joins them into one
// item again because they follow each other in this order.
void Writer::point(int c, const AcGePoint3d& p) {
    real(c, p.x);
    real(c + 10, p.y);
    real(c + 20, p.z);
}
// Writes back what Tokenizer::next read. Both choose the form by AcDbDxfFiler::formOf, so the
// field filled in there is the field written here.
void Writer::item(const Item& i) {
    switch (AcDbDxfFiler::formOf(i.code)) {
    case AcDbDxfFiler::ValueForm::Real:
        real(i.code, i.reals[0]);
        break;
    case AcDbDxfFiler::ValueForm::Integer:
        integer(i.code, i.integer);
        break;
    case AcDbDxfFiler::ValueForm::Point:
        real(i.code, i.reals[0]);
        real(i.code + 10, i.reals[1]);
        // For a point, `integer` holds the number of coordinates read. A point that came with two
        // is written with two, and gains no z group.
        if (i.integer != 2)
            real(i.code + 20, i.reals[2]);
        break;
    default:
        text(i.code, i.text);
        break;
    }
}
// The result is the state of the stream, so a write that failed earlier is still reported, even
// when the buffer is now empty. The buffer is emptied whether or not the write succeeded.
bool Writer::flush() {
    if (!buffer_.empty()) {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
    return static_cast<bool>(out_);
}

// Looks ahead in the text to settle how strings are to be decoded before a Tokenizer is made, and
// refuses kinds of file the host does not read, with the reason in `why`. It does not check the
// groups themselves: a malformed one is reported later by the Tokenizer.
Acad::ErrorStatus examine(std::string_view text, Encoding& encoding, std::wstring& why) {
    encoding = Encoding();
    if (text.substr(0, kBinarySentinel.size()) == kBinarySentinel) {
        why = L"the drawing is binary DXF, which this host does not read; it reads ASCII DXF";
        return Acad::eBadDxfFile;
    }
    // The header is the first section; only its two variables are looked at here.
    size_t at = 0;
    std::string_view code, value;
    std::wstring variable;
    // Lines are taken in pairs of code and value, so a value that happens to be "9" or "0" is not
    // mistaken for a code.
    while (nextLine(text, at, code) && nextLine(text, at, value)) {
        const std::string_view c = trim(code), v = trim(value);
        if (c == "0" && v == "ENDSEC")
            break;
        if (c == "9")
            variable = detail::widen(std::string(v));
        else if (c == "1" && variable == L"$ACADVER")
            encoding.release = detail::widen(std::string(v));
        else if (c == "3" && variable == L"$DWGCODEPAGE")
            encoding.codePageName = detail::widen(std::string(v));
    }
    const std::wstring& release = encoding.release;
    // Release names have the same length, so comparing them as text orders them: "AC1009" comes
    // before "AC1012". A file that names no release passes this test and the next.
    if (!release.empty() && release < L"AC1012") {
        why = L"the drawing is DXF of release " + release +
              L", which this host does not read; it reads ASCII DXF of releases AC1012 (R13) and later";
        return Acad::eBadDxfFile;
    }
    // From AC1021 on the text is not in the drawing's code page, so codePage keeps its initial
    // value.
    if (!release.empty() && release < L"AC1021") {
        encoding.codePage = codePageOf(encoding.codePageName);
        // An unknown page gets a mark of its own because 0 makes decode take the bytes without a
        // code page. A drawing that holds nothing but ASCII still opens.
        if (encoding.codePage == 0)
            encoding.codePage = ~0u; // refused at the first text beyond ASCII
    }
    return Acad::eOk;
}

// Reading through here keeps `lines_` in step with `at_`; the messages of `fail` depend on that
// count.
bool Tokenizer::line(std::string_view& out) {
    if (!nextLine(text_, at_, out))
        return false;
    ++lines_;
    return true;
}

// Returns false so that callers can record the failure and leave in one statement. The status set
// here also stops each later call of `next`.
bool Tokenizer::fail(Acad::ErrorStatus status, const wchar_t* what) {
    status_ = status;
    why_ = L"line " + std::to_wstring(lines_) + L": " + what;
    return false;
}

// The steps have an order: caret escapes are undone on the bytes, the bytes are converted to wide
// characters, and "\U+" escapes are decoded last, on the wide text.
bool Tokenizer::decode(std::string_view value, std::wstring& out) {
    const bool plain = value.find('^') == std::string_view::npos && isAscii(value);
    if (plain) {
        out.assign(value.begin(), value.end());
    } else {
        std::string bytes;
        bytes.reserve(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '^' && i + 1 < value.size()) {
                const char next = value[++i];
                // The reverse of `escape`: "^J" gives 0x4A - 0x40 = 0x0A, and "^ " gives the caret
                // itself. A caret that ends the value has nothing to combine with and is kept.
                bytes += next == ' ' ? '^' : static_cast<char>(next - 0x40);
            } else {
                bytes += value[i];
            }
        }
        if (encoding_.codePage == 0 || isAscii(bytes)) {
            out = detail::widen(bytes);
        } else if (encoding_.codePage == ~0u) {
            const std::wstring message =
                L"text in the code page " + encoding_.codePageName +
                L", which this host does not convert (it converts ANSI_874, "
                L"ANSI_1250 to ANSI_1258, ANSI_932, ANSI_936, ANSI_949 and ANSI_950)";
            return fail(Acad::eBadDxfFile, message.c_str());
        } else {
            // In the single-byte and double-byte pages that codePageOf accepts, a character takes
            // at least one byte, so one wide character per byte is room enough. The text is cut to
            // the true length afterwards.
            out.assign(bytes.size(), L'\0');
            const int n =
                MultiByteToWideChar(encoding_.codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                                    out.data(), static_cast<int>(out.size()));
            out.resize(n > 0 ? size_t(n) : 0);
        }
    }
    // This includes the mark for an unknown page, whose ASCII texts may hold such escapes. With
    // codePage 0 a "\U+" is ordinary text and stays.
    if (encoding_.codePage != 0)
        decodeUnicodeEscapes(out);
    return true;
}

// Reads one group, or a whole point, into `item`. False means either the end of the text or a
// failure, and status() tells which. The item is overwritten in place, so the room of its text
// serves again.
bool Tokenizer::next(Item& item) {
    if (status_ != Acad::eOk)
        return false;
    std::string_view codeLine, value;
    // Ending before a code line is the normal end and leaves the status at eOk; ending between a
    // code and its value, below, is an error.
    if (!line(codeLine))
        return false;
    int64_t code = 0;
    if (!toInteger(codeLine, code))
        return fail(Acad::eBadDxfFile, L"a group code that is no number");
    // The range is tested before the cast to int, which could otherwise turn a huge number into a
    // valid code: 4294967296 would become 0.
    if (code < 0 || code > 1071 || !AcDbDxfFiler::isValidCode(static_cast<int>(code)))
        return fail(Acad::eInvalidDxfCode, L"a group code DXF does not have");
    if (!line(value))
        return fail(Acad::eBadDxfFile, L"a group code without its value (the file ends)");
    item.code = static_cast<int>(code);
    // Callers pass items used before, so the fields this group does not fill must not keep old
    // values. The zeros also serve as the coordinates a point leaves out.
    item.text.clear();
    item.integer = 0;
    item.reals[0] = item.reals[1] = item.reals[2] = 0;
    switch (AcDbDxfFiler::formOf(item.code)) {
    case AcDbDxfFiler::ValueForm::Real:
        if (!toReal(value, item.reals[0]))
            return fail(Acad::eBadDxfFile, L"a real that is no number");
        break;
    case AcDbDxfFiler::ValueForm::Integer:
        if (!toInteger(value, item.integer) && !toWholeReal(value, item.integer))
            return fail(Acad::eBadDxfFile, L"an integer that is no whole number of 64 bits");
        break;
    case AcDbDxfFiler::ValueForm::Point:
        if (!toReal(value, item.reals[0]))
            return fail(Acad::eBadDxfFile, L"a coordinate that is no number");
        // Counts the coordinates for Writer::item and starts at two; it becomes three when the z
        // group is found.
        item.integer = 2;
        for (int axis = 1; axis <= 2; ++axis) {
            // The next coordinate of the point, when the next group is it.
            size_t after = at_;
            std::string_view nextCode, nextValue;
            int64_t following = 0;
            if (!nextLine(text_, after, nextCode) || !toInteger(nextCode, following) ||
                following != code + 10 * axis)
                continue;
            if (!nextLine(text_, after, nextValue) || !toReal(nextValue, item.reals[axis])) {
                // The lines looked at ahead are not counted yet; adding them first makes the
                // message point at the bad value and not at the coordinate before it.
                lines_ += 2;
                return fail(Acad::eBadDxfFile, L"a coordinate that is no number");
            }
            at_ = after;
            lines_ += 2;
            item.integer = axis == 2 ? 3 : 2;
        }
        break;
    default:
        // The value is passed untrimmed, since blanks around a text are part of it.
        return decode(value, item.text);
    }
    return true;
}

// Names are matched exactly, case included. Null means there is no native class: for an object the
// reader then turns to the CLASSES entry or a proxy, but for a table record it refuses the file.
const wchar_t* nativeClassOf(const std::wstring& dxfName) {
    static const struct {
        const wchar_t* dxf;
        const wchar_t* cls;
    } kNatives[] = {
        {L"LINE", L"AcDbLine"},
        {L"CIRCLE", L"AcDbCircle"},
        {L"ARC", L"AcDbArc"},
        {L"LWPOLYLINE", L"AcDbPolyline"},
        {L"ELLIPSE", L"AcDbEllipse"},
        {L"HATCH", L"AcDbHatch"},
        {L"TEXT", L"AcDbText"},
        {L"MTEXT", L"AcDbMText"},
        {L"INSERT", L"AcDbBlockReference"},
        {L"POINT", L"AcDbPoint"},
        {L"SPLINE", L"AcDbSpline"},
        {L"ATTDEF", L"AcDbAttributeDefinition"},
        {L"ATTRIB", L"AcDbAttribute"},
        {L"SEQEND", L"AcDbSequenceEnd"},
        {L"VIEWPORT", L"AcDbViewport"},
        {L"RAY", L"AcDbRay"},
        {L"XLINE", L"AcDbXline"},
        {L"SOLID", L"AcDbSolid"},
        {L"3DFACE", L"AcDbFace"},
        {L"WIPEOUT", L"AcDbWipeout"},
        {L"ARC_DIMENSION", L"AcDbArcDimension"},
        {L"IMAGE", L"AcDbRasterImage"},
        {L"IMAGEDEF", L"AcDbRasterImageDef"},
        {L"IMAGEDEF_REACTOR", L"AcDbRasterImageDefReactor"},
        {L"REGION", L"AcDbRegion"},
        {L"3DSOLID", L"AcDb3dSolid"},
        {L"SHAPE", L"AcDbShape"},
        {L"MLINE", L"AcDbMline"},
        {L"MLINESTYLE", L"AcDbMlineStyle"},
        {L"ACAD_TABLE", L"AcDbTable"},
        {L"TABLESTYLE", L"AcDbTableStyle"},
        {L"MESH", L"AcDbSubDMesh"},
        {L"LARGE_RADIAL_DIMENSION", L"AcDbRadialDimensionLarge"},
        {L"BLOCK_RECORD", L"AcDbBlockTableRecord"},
        {L"LAYER", L"AcDbLayerTableRecord"},
        {L"LTYPE", L"AcDbLinetypeTableRecord"},
        {L"STYLE", L"AcDbTextStyleTableRecord"},
        {L"DIMSTYLE", L"AcDbDimStyleTableRecord"},
        {L"APPID", L"AcDbRegAppTableRecord"},
        {L"UCS", L"AcDbUCSTableRecord"},
        {L"VIEW", L"AcDbViewTableRecord"},
        {L"VPORT", L"AcDbViewportTableRecord"},
        {L"DICTIONARY", L"AcDbDictionary"},
        {L"XRECORD", L"AcDbXrecord"},
        {L"SORTENTSTABLE", L"AcDbSortentsTable"},
        {L"LAYOUT", L"AcDbLayout"},
        {L"GROUP", L"AcDbGroup"},
        {L"FIELD", L"AcDbField"},
    };
    for (const auto& n : kNatives)
        if (dxfName == n.dxf)
            return n.cls;
    return nullptr;
}

// Settles the names that stand for several classes, which need the record's groups; other names go
// to nativeClassOf. It must run before the groups are moved away, as readEntity does.
const wchar_t* classOf(const std::wstring& dxfName, const std::vector<Item>& groups) {
    if (dxfName == L"DIMENSION")
        return dimensionClassOf(groups);
    if (dxfName != L"POLYLINE" && dxfName != L"VERTEX")
        return nativeClassOf(dxfName);
    // Old-style polylines, polyface and polygon meshes and their vertices by their subclass.
    static const wchar_t* const kKinds[] = {
        L"AcDb2dPolyline",       L"AcDb3dPolyline",   L"AcDb2dVertex",
        L"AcDb3dPolylineVertex", L"AcDbPolyFaceMesh", L"AcDbPolyFaceMeshVertex",
        L"AcDbFaceRecord",       L"AcDbPolygonMesh",  L"AcDbPolygonMeshVertex"};
    // The first subclass marker in the list decides, and general ones are passed over: AcDbEntity,
    // AcDbVertex, AcDb2dVertex gives AcDb2dVertex. The pointer returned is to the static list, not
    // to the group's text, so it outlives the record.
    for (const Item& g : groups)
        if (g.code == AcDb::kDxfSubclass)
            for (const wchar_t* kind : kKinds)
                if (g.text == kind)
                    return kind;
    return nullptr;
}

// readTables refuses the file on null. It also stores a table whose name it does not test for as
// the block table, which is right for BLOCK_RECORD, so a name added here needs a branch there too.
const wchar_t* tableClassOf(const std::wstring& tableName) {
    static const struct {
        const wchar_t* name;
        const wchar_t* cls;
    } kTables[] = {
        {L"VPORT", L"AcDbViewportTable"},     {L"LTYPE", L"AcDbLinetypeTable"},
        {L"LAYER", L"AcDbLayerTable"},        {L"STYLE", L"AcDbTextStyleTable"},
        {L"VIEW", L"AcDbViewTable"},          {L"UCS", L"AcDbUCSTable"},
        {L"APPID", L"AcDbRegAppTable"},       {L"DIMSTYLE", L"AcDbDimStyleTable"},
        {L"BLOCK_RECORD", L"AcDbBlockTable"},
    };
    for (const auto& t : kTables)
        if (tableName == t.name)
            return t.cls;
    return nullptr;
}

} // namespace cadhost::db::dxf
