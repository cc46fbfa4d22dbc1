// ASCII DXF text: group-code/value lines, with caret escapes of control characters and numbers
// written shortest-exact and locale-independently.
#pragma once

#include "file_common.h"

namespace cadhost::db::dxf {

using Item = AcDbDxfFiler::Item;

class Writer {
public:
    void item(const Item& item);
    void text(int code, const std::wstring& value);
    void real(int code, double value);
    void integer(int code, int64_t value);
    void point(int code, const AcGePoint3d& p);
    void handle(int code, AcDbHandle h) { text(code, h.asText()); }
    std::string& out() { return out_; }

private:
    void code(int code);
    std::string out_;
};

// The text as groups (points merged into one item); eBadDxfFile for malformed lines or numbers,
// eInvalidDxfCode for a group code DXF does not have.
Acad::ErrorStatus parse(const std::string& text, std::vector<Item>& items);

// Native DXF names and their classes.
const wchar_t* nativeClassOf(const std::wstring& dxfName);
const wchar_t* tableClassOf(const std::wstring& tableName);

} // namespace cadhost::db::dxf
