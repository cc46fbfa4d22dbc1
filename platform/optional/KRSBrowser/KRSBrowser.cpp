// The platform's browser module (KRSBrowser.dll), as far as modules call it: closing the browser.
#include <atomic>
#include <cstdint>

#define KRSBROWSER_API extern "C" __attribute__((visibility("default")))

namespace {
std::atomic<int32_t> gCloseCount{0};
}

// Closes the browser window when it is open; nothing otherwise.
KRSBROWSER_API void CloseBrowser() {
    ++gCloseCount;
}

KRSBROWSER_API int32_t KrsBrowser_CloseCount() {
    return gCloseCount;
}
