// The decoding debug monitor: a "_indebmon" window that copies each trace record's texts out of
// the sender's memory while the synchronous send lasts and hands the decoded record to a callback.
#include "krs_win.h"
#include "windows.h"

#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Limits on what a peer's record may make us copy.
constexpr uint32_t kMaxTextLength = 1u << 20;
constexpr uint32_t kMaxFileLength = 4096;
constexpr uint32_t kMaxShortNameLength = 1024;

struct Monitors {
    std::mutex lock;
    std::map<HWND, std::shared_ptr<KrsWinTraceCallback>> callbacks;
};

Monitors& monitors() {
    static Monitors* m = new Monitors; // never destroyed, like the window registry
    return *m;
}

// Copies `bytes` from `address` in process `processId`; false when that memory cannot be read.
// The kernel does the copy (also for our own process), so an unreadable or foreign address is
// refused instead of faulting; the raw system call keeps sanitizers from checking the source as
// if it were ours. Where the call is missing (some emulators), our own memory is probed and copied.
bool copyFrom(DWORD processId, uint64_t address, size_t bytes, void* out) {
    if (bytes == 0)
        return true;
    if (address == 0 || address > UINTPTR_MAX)
        return false;
    auto* source = reinterpret_cast<const void*>(static_cast<uintptr_t>(address));
    iovec local{out, bytes};
    iovec remote{const_cast<void*>(source), bytes};
    long copied =
        syscall(SYS_process_vm_readv, static_cast<pid_t>(processId), &local, 1UL, &remote, 1UL, 0UL);
    if (copied == static_cast<long>(bytes))
        return true;
    if (copied < 0 && errno == ENOSYS && processId == GetCurrentProcessId() && !IsBadReadPtr(source, bytes)) {
        std::memcpy(out, source, bytes);
        return true;
    }
    return false;
}

std::wstring copyWide(DWORD processId, uint64_t address, uint32_t length, uint32_t limit) {
    std::wstring text(std::min(length, limit), L'\0');
    if (!copyFrom(processId, address, text.size() * sizeof(wchar_t), text.data()))
        return {};
    return text;
}

std::string copyNarrow(DWORD processId, uint64_t address, uint32_t length) {
    std::string text(std::min(length, kMaxFileLength), '\0');
    if (!copyFrom(processId, address, text.size(), text.data()))
        return {};
    return text;
}

bool decode(UINT message, WPARAM wParam, DWORD senderId, KrsWinTraceRecordText& record) {
    uint64_t text = 0, file = 0, shortName = 0;
    uint32_t textLength = 0, fileLength = 0, shortNameLength = 0;
    if (message == KRS_WIN_TRACE_MESSAGE_64) {
        KrsWinTraceWire64 wire{};
        if (!copyFrom(senderId, wParam, sizeof wire, &wire))
            return false;
        record.processId = wire.processId;
        record.threadId = wire.threadId;
        record.line = static_cast<int>(wire.line);
        record.flags = wire.flags;
        record.colour = wire.colour;
        record.constant = wire.constant;
        text = wire.text, textLength = wire.textLength;
        file = wire.file, fileLength = wire.fileLength;
        shortName = wire.shortName, shortNameLength = wire.shortNameLength;
    } else {
        KrsWinTraceWire32 wire{};
        if (!copyFrom(senderId, wParam, sizeof wire, &wire))
            return false;
        record.processId = wire.processId;
        record.threadId = wire.threadId;
        record.line = static_cast<int>(wire.line);
        record.flags = wire.flags;
        record.colour = wire.colour;
        record.constant = wire.constant;
        text = wire.text, textLength = wire.textLength;
        file = wire.file, fileLength = wire.fileLength;
        shortName = wire.shortName, shortNameLength = wire.shortNameLength;
    }
    record.text = copyWide(senderId, text, textLength, kMaxTextLength);
    if (fileLength)
        record.file = copyNarrow(senderId, file, fileLength);
    record.shortName = copyWide(senderId, shortName, shortNameLength, kMaxShortNameLength);
    return true;
}

LRESULT monitorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Monitors& m = monitors();
    if (message == WM_DESTROY) {
        std::lock_guard guard(m.lock);
        m.callbacks.erase(window);
        return 0;
    }
    if (message != KRS_WIN_TRACE_MESSAGE_32 && message != KRS_WIN_TRACE_MESSAGE_64)
        return 0;
    std::shared_ptr<KrsWinTraceCallback> callback;
    {
        std::lock_guard guard(m.lock);
        auto it = m.callbacks.find(window);
        if (it == m.callbacks.end())
            return 0;
        callback = it->second;
    }
    KrsWinTraceRecordText record;
    if (!decode(message, wParam, static_cast<DWORD>(lParam), record))
        return 0;
    (*callback)(record);
    return 1;
}

} // namespace

HWND KrsWinCreateTraceMonitor(KrsWinTraceCallback callback) {
    if (!callback)
        return nullptr;
    HWND window = KrsWinCreateWindow(KRS_WIN_TRACE_MONITOR_CLASS, L"Trace monitor", monitorProcedure);
    if (!window)
        return nullptr;
    Monitors& m = monitors();
    std::lock_guard guard(m.lock);
    m.callbacks[window] = std::make_shared<KrsWinTraceCallback>(std::move(callback));
    return window;
}

std::string KrsWinFormatTraceRecord(const KrsWinTraceRecordText& record) {
    std::wstring text = record.text;
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r'))
        text.pop_back();
    for (auto& c : text)
        if ((c < 0x20 && c != L'\t') || (c >= 0x7F && c <= 0x9F))
            c = L' ';
    std::string line;
    if (!record.file.empty()) {
        std::string file = record.file;
        for (auto& c : file)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = ' ';
        line = "[" + file + ":" + std::to_string(record.line) + "] ";
    }
    return line + KrsWinToUtf8(text);
}
