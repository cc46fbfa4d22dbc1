// The debug monitor protocol for tests: its flags, colours and constants by name, and records built
// as a sender of either pointer width fills them.
#pragma once

#include "krs_win.h"
#include "windows.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace krs::test {

namespace trace {

constexpr uint32_t kSentFlag = 0x100;        // set in every record a sender sends
constexpr uint32_t kPlainFlags = 0x8040000;  // plain traces and assertion reports
constexpr uint32_t kReportFlags = 0xC080000; // error and warning reports
constexpr uint32_t kPlainFlagsSent = kPlainFlags | kSentFlag;
constexpr uint32_t kReportFlagsSent = kReportFlags | kSentFlag;
constexpr uint32_t kErrorColour = 190;       // 0x0000BE
constexpr uint32_t kWarningColour = 25790;   // 0x0064BE
constexpr uint32_t kStreamColour = 0x645050; // a trace stream's colour until it is set
constexpr uint32_t kRecordVersion = 1600;    // the constant every record carries
constexpr UINT kMessage32 = 0x5001;          // from 32-bit senders
constexpr UINT kMessage64 = 0x5002;          // from 64-bit senders
constexpr UINT kMessage = sizeof(void*) == 8 ? kMessage64 : kMessage32; // from this build
inline constexpr const wchar_t* kMonitorClass = L"_indebmon";           // the monitor window's class

} // namespace trace

// Closes every debug monitor window of the process (for example the one the Windows stand-in
// starts when KRS_TRACE is set), so that a test's own monitor is the only one.
inline void CloseAllMonitors() {
    while (HWND other = FindWindowW(trace::kMonitorClass, nullptr))
        if (!DestroyWindow(other))
            break;
}

// One record as a sender fills it: the texts stay where they are, the record holds their addresses.
struct SentTrace {
    const wchar_t* text = L"";
    const char* file = nullptr; // none: no file name, line 0 on the monitor's side
    int line = 0;
    uint32_t flags = 0;  // as the caller passed them; the record carries them with kSentFlag
    uint32_t colour = 0; // the record keeps the low 24 bits
    const wchar_t* shortName = L"";

    KrsWinTraceWire64 Wire64() const {
        KrsWinTraceWire64 w{};
        w.processId = GetCurrentProcessId();
        w.threadId = GetCurrentThreadId();
        w.textLength = static_cast<uint32_t>(std::wcslen(text));
        w.text = reinterpret_cast<uintptr_t>(text);
        w.fileLength = file ? static_cast<uint32_t>(std::strlen(file)) : 0;
        w.file = reinterpret_cast<uintptr_t>(file);
        w.line = static_cast<uint32_t>(line);
        w.flags = flags | trace::kSentFlag;
        w.colour = colour & 0xFFFFFF;
        w.constant = trace::kRecordVersion;
        w.shortName = reinterpret_cast<uintptr_t>(shortName);
        w.shortNameLength = static_cast<uint32_t>(std::wcslen(shortName));
        return w;
    }
    // The 32-bit form (the constant stands last); addresses keep their low 32 bits.
    KrsWinTraceWire32 Wire32() const {
        const KrsWinTraceWire64 w = Wire64();
        return {w.processId,
                w.threadId,
                w.textLength,
                static_cast<uint32_t>(w.text),
                w.fileLength,
                static_cast<uint32_t>(w.file),
                w.line,
                w.flags,
                w.colour,
                static_cast<uint32_t>(w.shortName),
                w.shortNameLength,
                w.constant};
    }
};

// Sends the record to the monitor as a sender of this build's pointer width does; answers what the
// monitor answered (1 when it took the record).
inline LRESULT SendTrace(HWND monitor, const SentTrace& record) {
    if constexpr (sizeof(void*) == 8) {
        KrsWinTraceWire64 wire = record.Wire64();
        return SendMessageW(monitor, trace::kMessage64, reinterpret_cast<WPARAM>(&wire),
                            GetCurrentProcessId());
    } else {
        KrsWinTraceWire32 wire = record.Wire32();
        return SendMessageW(monitor, trace::kMessage32, reinterpret_cast<WPARAM>(&wire),
                            GetCurrentProcessId());
    }
}

} // namespace krs::test
