// The debugger's output: OutputDebugString keeps each text for a debugger to read.
#include "krs_win.h"
#include "windows.h"

#include <mutex>

namespace {

std::mutex& outputLock() {
    static std::mutex m;
    return m;
}
std::vector<std::wstring>& output() {
    static std::vector<std::wstring> texts;
    return texts;
}

} // namespace

void OutputDebugStringW(LPCWSTR text) {
    std::lock_guard guard(outputLock());
    // A null text is kept as an empty entry, so the call still counts.
    output().emplace_back(text ? text : L"");
}

void OutputDebugStringA(LPCSTR text) {
    // The bytes are read as UTF-8; the wide version takes the lock.
    OutputDebugStringW(KrsWinFromUtf8(text ? text : "").c_str());
}

std::vector<std::wstring> KrsWinDebugOutput() {
    std::lock_guard guard(outputLock());
    // Copied while the lock is held, so later output does not change the caller's list.
    return output();
}

void KrsWinClearDebugOutput() {
    std::lock_guard guard(outputLock());
    output().clear();
}
