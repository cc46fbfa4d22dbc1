// Checks shared by the container templates: a failed check is reported as an assertion at a fixed
// line of the header "krstempl" (while the module's assertion switch is on) and the member then
// takes its refusal exit whether or not the switch is on. Out of storage is traced as
// "E_CHECK_OUT_OF_MEMORY" and thrown as the HRESULT E_OUTOFMEMORY, the only exception the
// containers raise.
#pragma once

#include "KRSTypes/KrsFailure.h"
#include "KRSTypes/KrsMem.h"
#include "KRSTypes/KrsTrace.h"
#include "krstempl/KrsElements.h"
#include "windows.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace krs::templ {

// The address accessors answer for an index that names no element: no element ever has it.
constexpr uintptr_t kMarkerAddress = 0xFDFD2006u;

// The marker as an element reference. The address is deliberately not aligned for the element
// type; only its value is ever used (any access through it is a caller error).
// The members that answer it carry KRS_MARKER_ACCESSOR, so the sanitizers accept the binding.
#define KRS_MARKER_ACCESSOR __attribute__((no_sanitize("alignment", "null")))
template <class TYPE> KRS_MARKER_ACCESSOR TYPE& markerElement() {
    return *reinterpret_cast<TYPE*>(kMarkerAddress);
}

// Reports the text when the condition does not hold; answers the condition.
inline bool check(bool holds, const char* text, int line) {
    if (!holds && krsAssertionsOn())
        krsAssertionFailed(text, KRS_TEMPL_FILE, line);
    return holds;
}

// Index and count parameters are pointer-sized but the array's counts are 32-bit. The 64-bit
// builds refuse 2^32 and more ("(nIndex)<0x100000000L") and also what lies between 2^31 and 2^32,
// which would turn negative in the 32-bit fields ("(nIndex)<0x80000000L").
inline bool indexFits(intptr_t value, const char* text4G, const char* text2G, int line) {
#if INTPTR_MAX > INT32_MAX
    if (value >= static_cast<intptr_t>(0x100000000LL))
        return check(false, text4G, line);
    if (value > INT32_MAX)
        return check(false, text2G, line);
#else
    (void)value;
    (void)text4G;
    (void)text2G;
    (void)line;
#endif
    return true;
}

#if INTPTR_MAX > INT32_MAX
#define KRS_TEMPL_INDEX_FITS(value, line)                                                                    \
    ::krs::templ::indexFits((value), "(" #value ")<0x100000000L", "(" #value ")<0x80000000L", (line))
#else
// The 32-bit builds have no such tests.
#define KRS_TEMPL_INDEX_FITS(value, line) true
#endif

// Traces "E_CHECK_OUT_OF_MEMORY" (flags 0x8040000, colour 190) and throws E_OUTOFMEMORY as HRESULT.
[[noreturn]] inline void throwOutOfMemory(int line) {
    krsTraceExA("E_CHECK_OUT_OF_MEMORY", KRS_TRACE_FLAGS_PLAIN, KRS_COLOUR_ERROR, KRS_TEMPL_FILE, line);
    throw static_cast<HRESULT>(E_OUTOFMEMORY);
}

// Bytes of count elements; a count whose byte size does not fit size_t is out of memory.
template <class TYPE> size_t bytesOf(intptr_t count, int line) {
    if (count < 0 || static_cast<uintmax_t>(count) > SIZE_MAX / sizeof(TYPE))
        throwOutOfMemory(line);
    return static_cast<size_t>(count) * sizeof(TYPE);
}

// Makes fresh raw storage ready for its first elements by writing one byte of every page in it.
// Every construction probes its slots' pages for reading before it writes them; on memory the
// process has never touched, that first read maps the system's shared page of zeros, and the
// constructor's write then faults a second time to replace it. Writing first takes the one fault
// that the elements' own writes take anyway. Raw slots hold no value, so the byte written is free
// (0xFC with DefecateMem, which may have filled them before).
inline void touchRawStorage(void* from, size_t bytes) {
    constexpr uintptr_t kPage = 4096; // the x86 page, or a divisor of the page size
    const unsigned char byte = krsDefecateMem() ? krs::elements::kDefecateByte : 0;
    auto address = reinterpret_cast<uintptr_t>(from);
    const uintptr_t end = address + bytes;
    while (address < end) {
        *reinterpret_cast<volatile unsigned char*>(address) = byte;
        address = (address & ~(kPage - 1)) + kPage;
    }
}

// Fresh raw storage: with DefecateMem it reads 0xFC, otherwise it is touched as above.
inline void prepareRawStorage(void* from, size_t bytes) {
    if (krsDefecateMem())
        std::memset(from, krs::elements::kDefecateByte, bytes);
    else
        touchRawStorage(from, bytes);
}

// Whether an address lies inside count elements from first (addresses of unrelated objects are
// compared as numbers).
template <class TYPE> bool addressWithin(const void* address, const TYPE* first, intptr_t count) {
    const auto a = reinterpret_cast<uintptr_t>(address);
    const auto begin = reinterpret_cast<uintptr_t>(first);
    return first && count > 0 && a >= begin && a < begin + static_cast<uintptr_t>(count) * sizeof(TYPE);
}

} // namespace krs::templ
