// ASCII DXF text: group-code/value lines, with caret escapes of control characters and numbers
// written shortest-exact and locale-independently. Reading goes through the text once, a group at a
// time; writing goes to a stream in pieces.
#pragma once

#include "file_common.h"

#include <ostream>
#include <string_view>

namespace cadhost::db::dxf {

using Item = AcDbDxfFiler::Item;

class Writer {
public:
    explicit Writer(std::ostream& out) : out_(out) {}
    ~Writer() { flush(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    void item(const Item& item);
    void text(int code, const std::wstring& value);
    void real(int code, double value);
    void integer(int code, int64_t value);
    void point(int code, const AcGePoint3d& p);
    void handle(int code, AcDbHandle h) { text(code, h.asText()); }
    // Writes what is buffered; false when the stream failed.
    bool flush();

private:
    void code(int code);
    void spill() {
        if (buffer_.size() >= kChunk)
            flush();
    }
    static constexpr size_t kChunk = 1 << 16;
    std::ostream& out_;
    std::string buffer_;
};

// How the text of a file is encoded: the release and code page its header names.
struct Encoding {
    std::wstring release;  // $ACADVER ("AC1021"); empty when the header does not say
    unsigned codePage = 0; // 0: UTF-8 (R2007 and later); else the ANSI code page of older releases
    std::wstring codePageName;
};

// The file's form and encoding, or why it is not read (eBadDxfFile with `why` set): binary DXF, a
// release before R13 (AC1012), or text in a code page the host cannot convert is refused.
Acad::ErrorStatus examine(std::string_view text, Encoding& encoding, std::wstring& why);

// The groups of a text one at a time (a point's coordinates merged into one item). Errors:
// eBadDxfFile for a malformed line or number (or a value the code page cannot convert),
// eInvalidDxfCode for a group code DXF does not have.
class Tokenizer {
public:
    Tokenizer(std::string_view text, const Encoding& encoding) : text_(text), encoding_(encoding) {}
    // The next group; false at the end of the text or on an error (see status()).
    bool next(Item& item);
    Acad::ErrorStatus status() const { return status_; }
    // Why reading stopped with an error, with the line ("line 12: a group code that is no number").
    const std::wstring& why() const { return why_; }
    // Bytes of the text taken so far.
    size_t consumed() const { return at_; }

private:
    bool line(std::string_view& out);
    bool fail(Acad::ErrorStatus status, const wchar_t* what);
    bool decode(std::string_view value, std::wstring& out);
    std::string_view text_;
    size_t at_ = 0;
    size_t lines_ = 0; // lines taken
    Encoding encoding_;
    Acad::ErrorStatus status_ = Acad::eOk;
    std::wstring why_;
};

// Native DXF names and their classes.
const wchar_t* nativeClassOf(const std::wstring& dxfName);
const wchar_t* tableClassOf(const std::wstring& tableName);
// The native class of an object of a DXF type, by its groups where the type has several (POLYLINE and
// VERTEX: by subclass); null when the host has none.
const wchar_t* classOf(const std::wstring& dxfName, const std::vector<Item>& groups);
// The class of a DIMENSION by its subclass (a linear one by its kind: rotated or aligned); null when
// it names none the host knows.
const wchar_t* dimensionClassOf(const std::vector<Item>& groups);

} // namespace cadhost::db::dxf
