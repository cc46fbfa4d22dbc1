// The MFC wide string (CStringW; CString in the Unicode builds the system is made as).
#pragma once

#include "windows.h"

#include <string>

// Keeps its own copy of the text in a std::wstring and lends it out as a NUL-terminated pointer;
// null input counts as empty text.
class CStringW {
public:
    CStringW() = default;
    CStringW(const wchar_t* text) : text_(text ? text : L"") {}
    // Copies exactly length characters, embedded NULs included, so text must hold that many; zero
    // or less gives an empty string.
    CStringW(const wchar_t* text, int length)
        : text_(text && length > 0 ? std::wstring(text, length) : std::wstring()) {}

    // The pointer holds only until the string is changed or destroyed.
    operator const wchar_t*() const { return text_.c_str(); }
    const wchar_t* GetString() const { return text_.c_str(); }
    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    CStringW& operator=(const wchar_t* text) {
        text_ = text ? text : L"";
        return *this;
    }
    CStringW& operator+=(const wchar_t* text) {
        text_ += text ? text : L"";
        return *this;
    }
    // The full length counts: a stored L"a\0b" of length 3 differs from L"a".
    bool operator==(const wchar_t* text) const { return text_ == (text ? text : L""); }

private:
    std::wstring text_;
};

using CString = CStringW;
