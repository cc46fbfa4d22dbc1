// Trace output to the external debug monitor: a window of class "_indebmon" that receives one
// record per text (message 0x5002 from 64-bit builds, 0x5001 from 32-bit builds). The record
// carries the addresses of the texts in this process; the send is synchronous, so the monitor
// reads them while they are still valid. Without a monitor every emitter returns false at once.
#pragma once

#include "krstempl/KrsString.h"
#include "mfc_string.h"
#include "oleauto_string.h"
#include "windows.h"

#include <cstddef>
#include <cstdint>

#if UINTPTR_MAX == 0xFFFFFFFFu
#define KRS_TRACE_MESSAGE 0x5001u
// 32-bit builds: every field 4 bytes; the constant 1600 stands last.
struct KrsTraceRecord {
    uint32_t processId;
    uint32_t threadId;
    uint32_t textLength; // wide characters, without the terminator
    uint32_t textAddress;
    uint32_t fileLength;  // bytes; 0 when the file pointer is not readable
    uint32_t fileAddress; // ANSI file name; 0 when not readable
    int32_t line;         // 0 when the file pointer is not readable
    uint32_t flags;       // the caller's flags | 0x100
    uint32_t colour;      // 0x00BBGGRR
    uint32_t shortNameAddress;
    uint32_t shortNameLength;
    uint32_t version; // 1600
};
static_assert(sizeof(KrsTraceRecord) == 48);
static_assert(offsetof(KrsTraceRecord, textAddress) == 12 && offsetof(KrsTraceRecord, fileAddress) == 20);
static_assert(offsetof(KrsTraceRecord, line) == 24 && offsetof(KrsTraceRecord, flags) == 28);
static_assert(offsetof(KrsTraceRecord, colour) == 32 && offsetof(KrsTraceRecord, shortNameAddress) == 36);
static_assert(offsetof(KrsTraceRecord, shortNameLength) == 40 && offsetof(KrsTraceRecord, version) == 44);
#else
#define KRS_TRACE_MESSAGE 0x5002u
// 64-bit builds: natural alignment, 72 bytes.
struct KrsTraceRecord {
    uint32_t processId;
    uint32_t threadId;
    uint32_t textLength;
    uint32_t padding0;
    uint64_t textAddress;
    uint32_t fileLength;
    uint32_t padding1;
    uint64_t fileAddress;
    int32_t line;
    uint32_t flags;
    uint32_t colour;
    uint32_t version; // 1600
    uint64_t shortNameAddress;
    uint32_t shortNameLength;
    uint32_t padding2;
};
static_assert(sizeof(KrsTraceRecord) == 72);
static_assert(offsetof(KrsTraceRecord, textAddress) == 16 && offsetof(KrsTraceRecord, fileLength) == 24);
static_assert(offsetof(KrsTraceRecord, fileAddress) == 32 && offsetof(KrsTraceRecord, line) == 40);
static_assert(offsetof(KrsTraceRecord, flags) == 44 && offsetof(KrsTraceRecord, colour) == 48);
static_assert(offsetof(KrsTraceRecord, version) == 52 && offsetof(KrsTraceRecord, shortNameAddress) == 56);
static_assert(offsetof(KrsTraceRecord, shortNameLength) == 64);
#endif

constexpr uint32_t KRS_TRACE_RECORD_VERSION = 1600;
constexpr uint32_t KRS_TRACE_FLAG_SENT = 0x100; // set in every record

// Flags and colours the library passes.
constexpr int KRS_TRACE_FLAGS_PLAIN = 0x8040000;
constexpr int KRS_TRACE_FLAGS_REPORT = 0xC080000;
constexpr int KRS_COLOUR_ERROR = 190;
constexpr int KRS_COLOUR_WARNING = 25790; // 0x64BE

// One per emitting function, created on its first call and never destroyed.
class KrsTraceClient {
public:
    KrsTraceClient();

    // Sends one record; false when no monitor is (or is any longer) there.
    bool send(const wchar_t* text, const char* file, int line, int flags, int colour);
    // ANSI text, converted with the ANSI code page; false when it converts to nothing.
    bool send(const char* text, const char* file, int line, int flags, int colour);

    bool hasMonitor() const { return m_hWnd != nullptr; }

private:
    DWORD m_processId;
    wchar_t m_modulePath[256];
    const wchar_t* m_shortName;
    uint32_t m_shortNameLength;
    HWND m_hWnd;
};

// Emitters. Each owns one client; all return the send result (false without a monitor).
bool krsTraceW(const wchar_t* text, const char* file, int line);
bool krsTraceA(const char* text, const char* file, int line);
bool krsTraceString(KrsStringW text, const char* file, int line);
bool krsTraceStringA(KrsStringA text, const char* file, int line);
bool krsTraceCString(CStringW text, const char* file, int line);
bool krsTraceBstr(_bstr_t text, const char* file, int line);
bool krsTraceStringEx(KrsStringW text, int flags, int colour, const char* file, int line);
bool krsTraceExW(const wchar_t* text, int flags, int colour, const char* file, int line);
bool krsTraceExA(const char* text, int flags, int colour, const char* file, int line);

// A text collected piecewise and sent when the stream ends (through krsTraceStringEx), unless it
// stayed empty or krcore is not loaded.
class KrsTraceStream {
public:
    KrsTraceStream(const char* file, int line);
    ~KrsTraceStream();
    KrsTraceStream(const KrsTraceStream&) = delete;
    KrsTraceStream& operator=(const KrsTraceStream&) = delete;

    KrsTraceStream& SetColor(int colour);
    KrsTraceStream& operator<<(const wchar_t* text); // unreadable: "[Wrong string %p]"
    KrsTraceStream& operator<<(wchar_t c);
    KrsTraceStream& operator<<(int value); // "%i"
    KrsTraceStream& Format(const wchar_t* format, ...);
    // "[%08X]: %s" with the system's text of the code, and a colour by code; nothing for S_OK/S_FALSE.
    KrsTraceStream& AppendError(HRESULT code);

    const KrsStringW& text() const { return m_text; }
    int colour() const { return m_colour; }
    int flags() const { return m_flags; }

private:
    const char* m_file;
    KrsStringW m_text;
    int m_line;
    int m_colour;
    int m_flags;
};
