// COM automation strings: BSTR (length-prefixed wide text) and the _bstr_t wrapper.
#pragma once

#include "windows.h"

#include <utility>

// A BSTR points at its characters; the byte length (without the terminator) lies in the 4 bytes in
// front of them. A null BSTR is the empty text.
extern "C" {
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
}

// Owns one BSTR; copies copy the text (a C++ class, as in the original).
class _bstr_t {
public:
    _bstr_t() = default;
    _bstr_t(const wchar_t* text) : bstr_(text ? SysAllocString(text) : nullptr) {}
    _bstr_t(const _bstr_t& other)
        : bstr_(other.bstr_ ? SysAllocStringLen(other.bstr_, other.length()) : nullptr) {}
    _bstr_t(_bstr_t&& other) noexcept : bstr_(std::exchange(other.bstr_, nullptr)) {}
    _bstr_t& operator=(_bstr_t other) noexcept {
        std::swap(bstr_, other.bstr_);
        return *this;
    }
    ~_bstr_t() { SysFreeString(bstr_); }

    operator const wchar_t*() const { return bstr_ ? bstr_ : L""; }
    UINT length() const { return SysStringLen(bstr_); }
    BSTR GetBSTR() const { return bstr_; }

private:
    BSTR bstr_ = nullptr;
};
