/*
 * Delivers trace texts to the debug monitor's window as a record sent in a window message. Each
 * emitter function owns a static KrsTraceClient, which looks for the monitor once, when that
 * emitter is first called. ANSI texts are converted and then take the same path as wide ones.
 * KrsTraceStream collects pieces of text and sends them as one trace when it is destroyed.
 */
#include "KRSTypes/KrsTrace.h"

#include <atomic>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>

namespace {
constexpr const wchar_t* kMonitorClassW = L"_indebmon";
constexpr const char* kMonitorClassA = "_indebmon";
constexpr DWORD kSystemDefaultLanguage = 0x0800; // neutral language, system default sublanguage

// Turns a pointer into the integer type of the record's address fields, so texts travel as
// addresses and are not copied into the record.
template <class T> auto addressOf(const T* p) {
    return static_cast<decltype(KrsTraceRecord::textAddress)>(reinterpret_cast<uintptr_t>(p));
}
} // namespace

// When no monitor window is found here, send answers false for the rest of this client's life.
// m_shortName points into the object's own m_modulePath, so it is valid only as long as that
// buffer.
KrsTraceClient::KrsTraceClient()
    : m_processId(0), m_modulePath{}, m_shortName(m_modulePath), m_shortNameLength(0), m_hWnd(nullptr) {
    m_hWnd = FindWindowW(kMonitorClassW, nullptr);
    m_processId = GetCurrentProcessId();
    GetModuleFileNameW(nullptr, m_modulePath, 256);
    // Guarantees a terminator for a path that fills the buffer, before the string functions below
    // read it.
    m_modulePath[255] = 0;
    // The short name follows the last backslash; a path without one is its own short name.
    const wchar_t* slash = std::wcsrchr(m_modulePath, L'\\');
    m_shortName = slash ? slash + 1 : m_modulePath;
    m_shortNameLength = static_cast<uint32_t>(std::wcslen(m_shortName));
}

// Answers whether a record was sent; the monitor's reply is not examined. A null text is sent as
// an empty one. Once a closed monitor is not found again, m_hWnd stays null and later calls stop
// at the first test.
bool KrsTraceClient::send(const wchar_t* text, const char* file, int line, int flags, int colour) {
    if (!m_hWnd)
        return false;
    if (!IsWindow(m_hWnd)) {
        // The monitor closed; it may have come back under a new window. If not, stay silent.
        m_hWnd = FindWindowA(kMonitorClassA, nullptr);
        if (!m_hWnd)
            return false;
    }
    if (!text)
        text = L"";
    KrsTraceRecord record{};
    record.processId = m_processId;
    record.threadId = GetCurrentThreadId();
    record.textLength = static_cast<uint32_t>(std::wcslen(text));
    record.textAddress = addressOf(text);
    // A null or unreadable file leaves the file address, its length and the line at zero, so a
    // line given without a file is dropped.
    if (!IsBadReadPtr(file, 1)) {
        record.fileLength = static_cast<uint32_t>(std::strlen(file));
        record.fileAddress = addressOf(file);
        record.line = line;
    }
    record.flags = static_cast<uint32_t>(flags) | KRS_TRACE_FLAG_SENT;
    // Only the low 24 bits are kept: 25790 (0x64BE) passes unchanged, while -1 becomes 0xFFFFFF.
    record.colour = static_cast<uint32_t>(colour) & 0xFFFFFFu;
    record.version = KRS_TRACE_RECORD_VERSION;
    record.shortNameAddress = addressOf(m_shortName);
    record.shortNameLength = m_shortNameLength;
    // The record and its texts are passed by address and may live on this stack. SendMessageW
    // returns only after the message is handled, which keeps them valid; a posted message would
    // outlive them. The calling thread waits meanwhile.
    SendMessageW(m_hWnd, KRS_TRACE_MESSAGE, reinterpret_cast<WPARAM>(&record),
                 static_cast<LPARAM>(m_processId));
    return true;
}

// Unlike the wide form, a null text sends nothing and answers false, as does a failed conversion
// or allocation.
bool KrsTraceClient::send(const char* text, const char* file, int line, int flags, int colour) {
    if (!m_hWnd || !text)
        return false;
    // With length -1 the count includes the terminator: an empty text gives 1, and a text needing
    // 512 still fits the stack buffer, while 513 goes to the heap.
    int count = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (count <= 0)
        return false;
    // Short texts convert on the stack; longer ones on the heap, never an unbounded stack buffer.
    constexpr int kStackChars = 512;
    wchar_t small[kStackChars];
    std::unique_ptr<wchar_t[]> large;
    wchar_t* buffer = small;
    if (count > kStackChars) {
        large.reset(new (std::nothrow) wchar_t[count]);
        if (!large)
            return false;
        buffer = large.get();
    }
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, count) <= 0)
        return false;
    buffer[count - 1] = 0;
    return send(buffer, file, line, flags, colour);
}

// Each emitter's client is built on its first call; function-local statics make that safe when
// several threads trace first at once.
#define KRS_TRACE_CLIENT()                                                                                   \
    static KrsTraceClient client;                                                                            \
    if (!client.hasMonitor())                                                                                \
        return false;

bool krsTraceW(const wchar_t* text, const char* file, int line) {
    KRS_TRACE_CLIENT();
    return client.send(text, file, line, KRS_TRACE_FLAGS_PLAIN, 0);
}

bool krsTraceA(const char* text, const char* file, int line) {
    KRS_TRACE_CLIENT();
    return client.send(text, file, line, KRS_TRACE_FLAGS_PLAIN, 0);
}

bool krsTraceString(KrsStringW text, const char* file, int line) {
    KRS_TRACE_CLIENT();
    return client.send(text.m_pchData, file, line, KRS_TRACE_FLAGS_PLAIN, 0);
}

bool krsTraceStringA(KrsStringA text, const char* file, int line) {
    KRS_TRACE_CLIENT();
    return client.send(static_cast<const char*>(text.m_pchData), file, line, KRS_TRACE_FLAGS_PLAIN, 0);
}

bool krsTraceCString(CStringW text, const char* file, int line) {
    KRS_TRACE_CLIENT();
    return client.send(text.GetString(), file, line, KRS_TRACE_FLAGS_PLAIN, 0);
}

bool krsTraceBstr(_bstr_t text, const char* file, int line) {
    KRS_TRACE_CLIENT();
    return client.send(static_cast<const wchar_t*>(text), file, line, KRS_TRACE_FLAGS_PLAIN, 0);
}

bool krsTraceStringEx(KrsStringW text, int flags, int colour, const char* file, int line) {
    KRS_TRACE_CLIENT();
    return client.send(text.m_pchData, file, line, flags, colour);
}

bool krsTraceExW(const wchar_t* text, int flags, int colour, const char* file, int line) {
    KRS_TRACE_CLIENT();
    return client.send(text, file, line, flags, colour);
}

bool krsTraceExA(const char* text, int flags, int colour, const char* file, int line) {
    KRS_TRACE_CLIENT();
    return client.send(text, file, line, flags, colour);
}

bool krsReportAssertion(const char* text, int flags, int colour, const char* file, int line) {
    KRS_TRACE_CLIENT();
    return client.send(text, file, line, flags, colour);
}

// ---------------------------------------------------------------------------------------------
// KrsTraceStream
// ---------------------------------------------------------------------------------------------
KrsTraceStream::KrsTraceStream(const char* file, int line)
    : m_file(file), m_text(), m_line(line), m_colour(0x645050), m_flags(0) {}

// Sends the collected text as one trace, so the pieces of a chained expression arrive together
// when the temporary stream ends. An empty stream sends nothing.
KrsTraceStream::~KrsTraceStream() {
    // The text lives in krcore; without it loaded there is nothing to send. A positive answer is
    // kept for the module's life, a negative one asked again.
    static std::atomic<bool> coreLoaded{false};
    if (!coreLoaded.load(std::memory_order_relaxed) && GetModuleHandleW(L"krcore.dll"))
        coreLoaded.store(true, std::memory_order_relaxed);
    if (coreLoaded.load(std::memory_order_relaxed) && !m_text.IsEmpty())
        krsTraceStringEx(m_text, m_flags, m_colour, m_file, m_line);
}

KrsTraceStream& KrsTraceStream::SetColor(int colour) {
    m_colour = colour;
    return *this;
}

// A null or unreadable pointer adds a placeholder showing its address, so a bad argument is
// visible in the trace and is not dereferenced.
KrsTraceStream& KrsTraceStream::operator<<(const wchar_t* text) {
    if (IsBadReadPtr(text, 1)) {
        KrsStringW placeholder;
        placeholder.Format(L"[Wrong string %p]", static_cast<const void*>(text));
        m_text += placeholder;
    } else {
        m_text += text;
    }
    return *this;
}

KrsTraceStream& KrsTraceStream::operator<<(wchar_t c) {
    m_text += c;
    return *this;
}

KrsTraceStream& KrsTraceStream::operator<<(int value) {
    KrsStringW number;
    number.Format(L"%i", value);
    m_text += number;
    return *this;
}

// Formats into a separate string first, so the text collected so far is kept and the new piece is
// added behind it.
KrsTraceStream& KrsTraceStream::Format(const wchar_t* format, ...) {
    KrsStringW piece;
    va_list args;
    va_start(args, format);
    piece.FormatV(format, args);
    va_end(args);
    m_text += piece;
    return *this;
}

// Appends the code with its system message and picks the colour by the kind of error, replacing
// any colour set earlier. Success codes 0 and 1 change neither text nor colour.
KrsTraceStream& KrsTraceStream::AppendError(HRESULT code) {
    // Clears bits 16 to 27, so codes differing only there compare alike: 0x80070005 becomes
    // 0x80000005 and gets the last colour. E_OUTOFMEMORY (0x8007000E) has such bits set itself, so
    // it is compared with the whole code below.
    const uint32_t facilityFree = static_cast<uint32_t>(code) & 0xF000FFFFu;
    if (facilityFree == 0 || facilityFree == 1)
        return *this;
    if (facilityFree == static_cast<uint32_t>(E_NOTIMPL))
        m_colour = 0x64BE00;
    else if (facilityFree == static_cast<uint32_t>(E_FAIL))
        m_colour = 25790;
    else if (facilityFree == static_cast<uint32_t>(E_UNEXPECTED) || code == E_OUTOFMEMORY)
        m_colour = 190;
    else
        m_colour = 0xFF0A0A;
    wchar_t message[256];
    // This text remains when the system has no message for the code.
    std::wcscpy(message, L"Unknown error");
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   static_cast<DWORD>(code), kSystemDefaultLanguage, message, 256, nullptr);
    message[255] = 0;
    return Format(L"[%08X]: %s", static_cast<unsigned>(code), message);
}
