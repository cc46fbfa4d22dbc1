/*
 * Passes the work of both string classes to functions imported from krcore, handing over the
 * address of the string's single pointer as krcore's string object. krcore can thus replace the
 * pointer in place, and no other state here needs updating. Constructors that take text first
 * borrow the pointer of krcore's shared empty string, which NilString looks up once per class.
 * Null text is dealt with before the call, while indexed character access is range-checked and
 * served here without a krcore string function.
 */
#include "krstempl/KrsString.h"

namespace {
krcore_abi::WStr* self(KrsStringW* s) {
    return &s->m_pchData;
}
const krcore_abi::WStr* self(const KrsStringW* s) {
    return &s->m_pchData;
}
krcore_abi::AStr* self(KrsStringA* s) {
    return &s->m_pchData;
}
const krcore_abi::AStr* self(const KrsStringA* s) {
    return &s->m_pchData;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// KrsStringW
// ---------------------------------------------------------------------------------------------
const KrsStringW& KrsStringW::NilString() {
    // krcore's empty string object is one pointer, laid out as a KrsStringW.
    static const KrsStringW* const nil =
        reinterpret_cast<const KrsStringW*>(KRS_KRCORE(StrW_Nil, kStrW_Nil)());
    // The static is initialised on the first call, so later default constructions only read a
    // cached pointer.
    return *nil;
}

// The shared empty pointer is set first, so a null text skips the import and still leaves a valid
// empty string.
KrsStringW::KrsStringW(const wchar_t* text) : m_pchData(NilString().m_pchData) {
    if (text)
        KRS_KRCORE(StrW_FromText, kStrW_FromText)(self(this), text, nullptr);
}

// The member has no value yet when krcore gets its address, so this import must construct the
// string; the assigning one would find an indeterminate pointer.
KrsStringW::KrsStringW(const KrsStringW& other) {
    KRS_KRCORE(StrW_Copy, kStrW_Copy)(self(this), self(&other));
}

KrsStringW::~KrsStringW() {
    KRS_KRCORE(StrW_Destroy, kStrW_Destroy)(self(this));
}

KrsStringW& KrsStringW::operator=(const wchar_t* text) {
    if (!text)
        Empty();
    else
        KRS_KRCORE(StrW_AssignText, kStrW_AssignText)(self(this), text);
    return *this;
}

KrsStringW& KrsStringW::operator=(const KrsStringW& other) {
    KRS_KRCORE(StrW_AssignString, kStrW_AssignString)(self(this), self(&other));
    return *this;
}

KrsStringW& KrsStringW::operator+=(wchar_t c) {
    KRS_KRCORE(StrW_AppendChar, kStrW_AppendChar)(self(this), c);
    return *this;
}

KrsStringW& KrsStringW::operator+=(const KrsStringW& other) {
    KRS_KRCORE(StrW_AppendString, kStrW_AppendString)(self(this), self(&other));
    return *this;
}

KrsStringW& KrsStringW::operator+=(const wchar_t* text) {
    if (text)
        KRS_KRCORE(StrW_AppendText, kStrW_AppendText)(self(this), text);
    return *this;
}

void KrsStringW::Format(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// A null format is replaced by an empty one, which uses none of the arguments.
void KrsStringW::FormatV(const wchar_t* format, va_list args) {
    KRS_KRCORE(StrW_FormatV, kStrW_FormatV)(self(this), format ? format : L"", args);
}

int KrsStringW::GetLength() const {
    return KRS_KRCORE(StrW_Length, kStrW_Length)(self(this));
}

void KrsStringW::Empty() {
    KRS_KRCORE(StrW_Empty, kStrW_Empty)(self(this));
}

int KrsStringW::Find(wchar_t c) const {
    return KRS_KRCORE(StrW_FindChar, kStrW_FindChar)(self(this), c);
}

KrsStringW::operator const wchar_t*() const {
    return KRS_KRCORE(StrW_Text, kStrW_Text)(self(this));
}

KrsStringW KrsStringW::asW(UINT) const {
    return *this;
}

// Accepts 0 to the length inclusive: with length 3, index 3 gives the terminating zero and index 4
// the scratch character. A good result refers straight into the current buffer, so it must not be
// kept across a call that may replace m_pchData.
wchar_t& KrsStringW::at(intptr_t index) {
    // Written through by callers that got a bad index; harmless, and reset on every bad access.
    static thread_local wchar_t scratch;
#if INTPTR_MAX > INT32_MAX
    if (!(index < 0x100000000LL)) {
        KRS_ASSERT_AT(false, "(nIndex)<0x100000000L", "krstempl", 4971);
        scratch = 0;
        return scratch;
    }
#endif
    if (index < 0) {
        KRS_ASSERT_AT(false, "(nIndex >= 0)", "krstempl", 4972);
        scratch = 0;
        return scratch;
    }
    KrsStringData* data = GetData();
    // The null test comes first because the length is read through this pointer.
    if (!data || index > data->nDataLength) {
        KRS_ASSERT_AT(false, "(nIndex <= GetData()->nDataLength)", "krstempl", 4973);
        scratch = 0;
        return scratch;
    }
    return m_pchData[index];
}

// ---------------------------------------------------------------------------------------------
// KrsStringA
// ---------------------------------------------------------------------------------------------
const KrsStringA& KrsStringA::NilString() {
    static const KrsStringA* const nil =
        reinterpret_cast<const KrsStringA*>(KRS_KRCORE(StrA_Nil, kStrA_Nil)());
    return *nil;
}

KrsStringA::KrsStringA(const char* text) : m_pchData(NilString().m_pchData) {
    if (text)
        KRS_KRCORE(StrA_FromText, kStrA_FromText)(self(this), text);
}

// Unlike the wide copy constructor, this one goes through assignment, so the member must already
// hold a valid string.
KrsStringA::KrsStringA(const KrsStringA& other) : m_pchData(NilString().m_pchData) {
    KRS_KRCORE(StrA_AssignString, kStrA_AssignString)(self(this), self(&other));
}

KrsStringA::~KrsStringA() {
    KRS_KRCORE(StrA_Destroy, kStrA_Destroy)(self(this));
}

// Null text is assigned as an empty text instead of taking a separate emptying call.
KrsStringA& KrsStringA::operator=(const char* text) {
    KRS_KRCORE(StrA_AssignText, kStrA_AssignText)(self(this), text ? text : "");
    return *this;
}

KrsStringA& KrsStringA::operator=(const KrsStringA& other) {
    KRS_KRCORE(StrA_AssignString, kStrA_AssignString)(self(this), self(&other));
    return *this;
}

KrsStringA::operator const char*() const {
    return KRS_KRCORE(StrA_Text, kStrA_Text)(self(this));
}

KrsStringW KrsStringA::ToWide(UINT codePage) const {
    // Starts as a valid empty string whose pointer krcore then receives by address; the result
    // owns whatever is stored there.
    KrsStringW result;
    KRS_KRCORE(StrA_ToWide, kStrA_ToWide)(self(this), &result.m_pchData, codePage);
    return result;
}
