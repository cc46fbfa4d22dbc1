// Message boxes without a screen: each box is written to stderr as "caption: text", recorded for
// tests, and answered with the next queued answer (IDOK when none is queued).
#include "krs_win.h"
#include "windows.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace {

struct MessageBoxState {
    std::mutex lock;
    std::vector<KrsWinMessageBoxRecord> shown;
    std::deque<int> answers;
};

MessageBoxState& state() {
    static MessageBoxState s;
    return s;
}

} // namespace

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    // Windows shows "Error" when no caption is given.
    KrsWinMessageBoxRecord record{text ? text : L"", caption ? caption : L"Error", type};
    std::string line = KrsWinToUtf8(record.caption + L": " + record.text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    MessageBoxState& s = state();
    std::lock_guard guard(s.lock);
    s.shown.push_back(std::move(record));
    if (s.answers.empty())
        return IDOK;
    int answer = s.answers.front();
    s.answers.pop_front();
    return answer;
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

void KrsWinQueueMessageBoxAnswer(int answer) {
    MessageBoxState& s = state();
    std::lock_guard guard(s.lock);
    s.answers.push_back(answer);
}
