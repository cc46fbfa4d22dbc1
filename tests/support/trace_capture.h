// A debug monitor for tests: registers a window of class "_indebmon" and decodes every trace
// record it receives (the record carries addresses in this process, read while the send lasts).
// Header-only; link the support library (krscore) for the record layout.
#pragma once

#include "KRSTypes/KrsTrace.h"
#include "krs_win.h"
#include "support/trace_records.h"
#include "windows.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace krs::test {

struct CapturedTrace {
    uint32_t message = 0;
    uint32_t processId = 0;
    uint32_t threadId = 0;
    uint32_t senderProcessId = 0; // the message's lParam
    std::wstring text;
    uint32_t textLength = 0;
    std::string file;
    uint32_t fileLength = 0;
    bool hasFileAddress = false;
    int line = 0;
    uint32_t flags = 0;
    uint32_t colour = 0;
    uint32_t version = 0;
    std::wstring shortName;
};

// The process's only debug monitor while it lives.
class TraceCapture {
public:
    TraceCapture() {
        CloseAllMonitors();
        window_ = KrsWinCreateWindow(trace::kMonitorClass, L"test monitor", &TraceCapture::procedure, this);
    }
    ~TraceCapture() { Close(); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // Closes the monitor window (a sender then looks for a new one once).
    void Close() {
        if (window_)
            DestroyWindow(window_);
        window_ = nullptr;
    }
    HWND window() const { return window_; }

    std::vector<CapturedTrace> Records() const {
        std::lock_guard lock(mutex_);
        return records_;
    }
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> texts;
        for (const auto& r : Records())
            texts.push_back(r.text);
        return texts;
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return records_.size();
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        records_.clear();
    }

private:
    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = static_cast<TraceCapture*>(KrsWinGetUserData(window));
        if (!self || (message != trace::kMessage32 && message != trace::kMessage64) || !wParam)
            return 0;
        const auto* record = reinterpret_cast<const KrsTraceRecord*>(wParam);
        CapturedTrace t;
        t.message = message;
        t.processId = record->processId;
        t.threadId = record->threadId;
        t.senderProcessId = static_cast<uint32_t>(lParam);
        t.textLength = record->textLength;
        const auto* text = reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(record->textAddress));
        if (text)
            t.text.assign(text, record->textLength);
        t.fileLength = record->fileLength;
        t.hasFileAddress = record->fileAddress != 0;
        const auto* file = reinterpret_cast<const char*>(static_cast<uintptr_t>(record->fileAddress));
        if (file)
            t.file.assign(file, record->fileLength);
        t.line = record->line;
        t.flags = record->flags;
        t.colour = record->colour;
        t.version = record->version;
        const auto* shortName =
            reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(record->shortNameAddress));
        if (shortName)
            t.shortName.assign(shortName, record->shortNameLength);
        std::lock_guard lock(self->mutex_);
        self->records_.push_back(std::move(t));
        return 1;
    }

    HWND window_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<CapturedTrace> records_;
};

// The process's one monitor for tests that need it before their first report, started at its
// first use (an emitter looks for the monitor on its own first call).
inline TraceCapture& SharedMonitor() {
    static auto* capture = new TraceCapture;
    return *capture;
}

// The monitor started while the executable loads, before the support library takes its switches
// (assertion reports need the monitor then): link krs_test_monitor_at_load (monitor_at_load.cpp).
// Without it the slot stays null.
inline TraceCapture*& loadTimeMonitorSlot() {
    static TraceCapture* monitor = nullptr;
    return monitor;
}
inline TraceCapture& loadTimeMonitor() {
    return *loadTimeMonitorSlot();
}

} // namespace krs::test
