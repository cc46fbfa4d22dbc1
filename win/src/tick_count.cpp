// The tick count: milliseconds since the process started, or a value a test fixed.
#include "krs_win_ui.h"
#include "windows.h"

#include <atomic>
#include <chrono>

namespace {

const auto kStart = std::chrono::steady_clock::now();
std::atomic<bool> gFixed{false};
std::atomic<DWORD> gTicks{0};

} // namespace

DWORD GetTickCount() {
    if (gFixed)
        return gTicks;
    const auto elapsed = std::chrono::steady_clock::now() - kStart;
    // Wraps after 49.7 days, as on Windows.
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void KrsWinSetTickCount(std::optional<DWORD> ticks) {
    gTicks = ticks.value_or(0);
    gFixed = ticks.has_value();
}
