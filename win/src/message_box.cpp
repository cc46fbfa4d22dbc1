// Message boxes without a screen: each box is recorded for tests and answered with the next queued
// answer, else by the handler the host installs (which shows the box on its command line), else with
// IDOK. A box the handler does not show is written to stderr as "caption: text".
#include "krs_win.h"
#include "krs_win_ui.h"
#include "windows.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>

namespace {

struct MessageBoxState {
    std::mutex lock;
    std::vector<KrsWinMessageBoxRecord> shown;
    std::deque<int> answers;
    KrsWinMessageBoxHandler handler;
};

MessageBoxState& state() {
    static MessageBoxState s;
    return s;
}

} // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    // Windows shows "Error" when no caption is given.
    KrsWinMessageBoxRecord record{text ? text : L"", caption ? caption : L"Error", type};
    MessageBoxState& s = state();
    KrsWinMessageBoxHandler handler;
    std::optional<int> queued;
    {
        std::lock_guard guard(s.lock);
        s.shown.push_back(record);
        if (!s.answers.empty()) {
            queued = s.answers.front();
            s.answers.pop_front();
        } else {
            handler = s.handler;
        }
    }
    // A handler shows the box itself (the host, on its command line); else it goes to stderr.
    if (!handler) {
        const std::string line = KrsWinToUtf8(record.caption + L": " + record.text) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
    if (queued)
        return *queued;
    // The handler runs without the lock: it may show further boxes.
    const int answer = handler ? handler(owner, record) : 0;
    return answer ? answer : IDOK;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    std::wstring wideText = text ? KrsWinFromUtf8(text) : std::wstring();
    std::wstring wideCaption = caption ? KrsWinFromUtf8(caption) : std::wstring();
    return MessageBoxW(owner, wideText.c_str(), caption ? wideCaption.c_str() : nullptr, type);
}

std::vector<KrsWinMessageBoxRecord> KrsWinMessageBoxes() {
    MessageBoxState& s = state();
    std::lock_guard guard(s.lock);
    return s.shown;
}

void KrsWinClearMessageBoxes() {
    MessageBoxState& s = state();
    std::lock_guard guard(s.lock);
    s.shown.clear();
    s.answers.clear();
}

void KrsWinSetMessageBoxHandler(KrsWinMessageBoxHandler handler) {
    MessageBoxState& s = state();
    std::lock_guard guard(s.lock);
    s.handler = std::move(handler);
}

std::vector<std::pair<std::wstring, int>> KrsWinMessageBoxButtons(UINT type) {
    switch (type & 0xF) {
    case MB_OKCANCEL:
        return {{L"OK", IDOK}, {L"Cancel", IDCANCEL}};
    case 2: // MB_ABORTRETRYIGNORE
        return {{L"Abort", 3}, {L"Retry", 4}, {L"Ignore", 5}};
    case MB_YESNOCANCEL:
        return {{L"Yes", IDYES}, {L"No", IDNO}, {L"Cancel", IDCANCEL}};
    case MB_YESNO:
        return {{L"Yes", IDYES}, {L"No", IDNO}};
    case 5: // MB_RETRYCANCEL
        return {{L"Retry", 4}, {L"Cancel", IDCANCEL}};
    default:
        return {{L"OK", IDOK}};
    }
}

void KrsWinQueueMessageBoxAnswer(int answer) {
    MessageBoxState& s = state();
    std::lock_guard guard(s.lock);
    s.answers.push_back(answer);
}
