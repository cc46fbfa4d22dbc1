// The platform's strings. KrsStringW is one pointer to krcore's characters, with krcore's header
// of three 32-bit integers in front (the second is the length). It is never null: an empty string
// points at krcore's shared empty string. krcore does the real work (by ordinal); this layer adds
// the inline members: default construction, the header, emptiness, comparisons and checked
// character access. A string's whole state is its pointer, so containers may move it bitwise.
#pragma once

#include "KRSTypes/KrcoreImports.h"
#include "KRSTypes/KrsFailure.h"
#include "KRSTypes/KrsMem.h"
#include "krcore_abi.h"
#include "mfc_string.h"
#include "windows.h"

#include <cstdarg>
#include <cstdint>

using KrsStringData = krcore_abi::KrsStringHeader;

class KrsStringW {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::alloc_tags::KrsStringW)

    // krcore's shared empty string; a default-constructed string takes its text pointer.
    static const KrsStringW& NilString();

    KrsStringW() : m_pchData(NilString().m_pchData) {}
    KrsStringW(const wchar_t* text); // a null text is the empty text
    KrsStringW(const KrsStringW& other);
    ~KrsStringW();

    KrsStringW& operator=(const wchar_t* text); // a null text empties the string
    KrsStringW& operator=(const KrsStringW& other);
    // Assigns the MFC string's characters.
    KrsStringW& operator=(const CStringW& text) { return *this = text.GetString(); }
    KrsStringW& operator+=(wchar_t c);
    KrsStringW& operator+=(const KrsStringW& other);
    KrsStringW& operator+=(const wchar_t* text); // a null text appends nothing

    void Format(const wchar_t* format, ...);
    void FormatV(const wchar_t* format, va_list args);
    int GetLength() const;
    void Empty();
    int Find(wchar_t c) const; // index or -1

    // krcore's text pointer.
    operator const wchar_t*() const;

    // The header 12 bytes before the characters (null, reported, for a null pointer).
    KrsStringData* GetData() const {
        KRS_ASSERT_AT(m_pchData != 0, "(m_pchData != 0)", "krstempl", 4888);
        return m_pchData ? reinterpret_cast<KrsStringData*>(m_pchData) - 1 : nullptr;
    }
    bool IsEmpty() const {
        const KrsStringData* data = GetData();
        return !data || data->nDataLength == 0;
    }

    int Compare(const wchar_t* text) const {
        if (text == m_pchData)
            return 0;
        return lstrcmpW(m_pchData, text ? text : L"");
    }
    int CompareNoCase(const wchar_t* text) const {
        if (text == m_pchData)
            return 0;
        return lstrcmpiW(m_pchData, text ? text : L"");
    }
    bool operator==(const wchar_t* text) const { return Compare(text) == 0; }
    bool operator!=(const wchar_t* text) const { return Compare(text) != 0; }

    // Character at 0..length (the length itself is the terminating zero). An index outside that
    // range is reported (with assertions on) and yields a scratch character, never the string's
    // memory.
    wchar_t& operator[](int index) { return at(static_cast<intptr_t>(index)); }
#if INTPTR_MAX > INT32_MAX
    wchar_t& operator[](intptr_t index) {
        return at(index);
    }
#endif

    // A copy (the code page plays no part for wide text).
    KrsStringW asW(UINT codePage) const;

    wchar_t* m_pchData;

private:
    wchar_t& at(intptr_t index);
};
static_assert(sizeof(KrsStringW) == sizeof(void*));

// Equality of string keys: the same buffer, or the same length and the same text.
inline bool operator==(const KrsStringW& a, const KrsStringW& b) {
    if (a.m_pchData == b.m_pchData)
        return true;
    if (a.GetData()->nDataLength != b.GetData()->nDataLength)
        return false;
    return lstrcmpW(a.m_pchData, b.m_pchData) == 0;
}

class KrsStringA {
public:
    static const KrsStringA& NilString();

    KrsStringA() : m_pchData(NilString().m_pchData) {}
    KrsStringA(const char* text); // a null text is the empty text
    KrsStringA(const KrsStringA& other);
    ~KrsStringA();

    KrsStringA& operator=(const char* text);
    KrsStringA& operator=(const KrsStringA& other);
    operator const char*() const;

    KrsStringData* GetData() const {
        return m_pchData ? reinterpret_cast<KrsStringData*>(m_pchData) - 1 : nullptr;
    }
    bool IsEmpty() const {
        const KrsStringData* data = GetData();
        return !data || data->nDataLength == 0;
    }

    // The text converted to wide with the given code page (callers pass the ANSI code page).
    KrsStringW ToWide(UINT codePage) const;
    KrsStringW asW(UINT codePage) const { return ToWide(codePage); }

    char* m_pchData;
};
static_assert(sizeof(KrsStringA) == sizeof(void*));
