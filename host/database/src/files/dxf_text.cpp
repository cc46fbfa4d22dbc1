// ASCII DXF lines: writing and parsing groups.
#include "dxf_text.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace cadhost::db::dxf {

namespace {
std::string escape(const std::wstring& value) {
    std::string utf8 = detail::narrow(value), out;
    for (char c : utf8) {
        if (c == '^')
            out += "^ ";
        else if (static_cast<unsigned char>(c) < 0x20)
            out += '^', out += static_cast<char>(c + 0x40);
        else
            out += c;
    }
    return out;
}
std::wstring unescape(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '^' && i + 1 < value.size()) {
            const char next = value[++i];
            out += next == ' ' ? '^' : static_cast<char>(next - 0x40);
        } else {
            out += value[i];
        }
    }
    return detail::widen(out);
}
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}
bool toReal(const std::string& text, double& value) {
    const std::string t = trim(text);
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    return error == std::errc() && end == t.data() + t.size() && !t.empty();
}
bool toInteger(const std::string& text, int64_t& value) {
    const std::string t = trim(text);
    const char* begin = t.data() + (t.size() > 1 && t[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, t.data() + t.size(), value);
    return error == std::errc() && end == t.data() + t.size() && !t.empty();
}
bool isPointStart(int code) {
    return (code >= 10 && code <= 18) || (code >= 110 && code <= 112) || code == 210 ||
           (code >= 1010 && code <= 1013);
}
} // namespace

void Writer::code(int c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%3d\n", c);
    out_ += buffer;
}
void Writer::text(int c, const std::wstring& value) {
    code(c);
    out_ += escape(value);
    out_ += '\n';
}
void Writer::real(int c, double value) {
    code(c);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
    // Whole numbers keep a decimal point, as readers of reals expect.
    if (std::strpbrk(std::string(buffer, result.ptr).c_str(), ".eEn") == nullptr)
        out_ += ".0";
    out_ += '\n';
}
void Writer::integer(int c, int64_t value) {
    code(c);
    out_ += std::to_string(value);
    out_ += '\n';
}
void Writer::point(int c, const AcGePoint3d& p) {
    real(c, p.x);
    real(c + 10, p.y);
    real(c + 20, p.z);
}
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
        if (i.integer != 2)
            real(i.code + 20, i.reals[2]);
        break;
    default:
        text(i.code, i.text);
        break;
    }
}

Acad::ErrorStatus parse(const std::string& text, std::vector<Item>& items) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    if (lines.size() % 2 != 0)
        return Acad::eBadDxfFile;
    std::vector<Item> result;
    for (size_t i = 0; i < lines.size(); i += 2) {
        int64_t code = 0;
        if (!toInteger(lines[i], code))
            return Acad::eBadDxfFile;
        if (code < 0 || code > 1071 || !AcDbDxfFiler::isValidCode(static_cast<int>(code)))
            return Acad::eInvalidDxfCode;
        Item item;
        item.code = static_cast<int>(code);
        const std::string& value = lines[i + 1];
        switch (AcDbDxfFiler::formOf(item.code)) {
        case AcDbDxfFiler::ValueForm::Real:
            if (!toReal(value, item.reals[0]))
                return Acad::eBadDxfFile;
            break;
        case AcDbDxfFiler::ValueForm::Integer:
            if (!toInteger(value, item.integer)) {
                double real = 0; // some writers give integers a decimal point
                if (!toReal(value, real) || real != static_cast<double>(static_cast<int64_t>(real)))
                    return Acad::eBadDxfFile;
                item.integer = static_cast<int64_t>(real);
            }
            break;
        case AcDbDxfFiler::ValueForm::Point:
            if (!toReal(value, item.reals[0]))
                return Acad::eBadDxfFile;
            item.integer = 2;
            for (int axis = 1; axis <= 2; ++axis) {
                int64_t next = 0;
                if (i + 3 < lines.size() && toInteger(lines[i + 2], next) && next == code + 10 * axis) {
                    if (!toReal(lines[i + 3], item.reals[axis]))
                        return Acad::eBadDxfFile;
                    i += 2;
                    item.integer = axis == 2 ? 3 : 2;
                }
            }
            break;
        default:
            item.text = unescape(value);
            break;
        }
        (void)isPointStart;
        result.push_back(std::move(item));
    }
    items = std::move(result);
    return Acad::eOk;
}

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
        {L"VIEWPORT", L"AcDbViewport"},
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
    };
    for (const auto& n : kNatives)
        if (dxfName == n.dxf)
            return n.cls;
    return nullptr;
}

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
