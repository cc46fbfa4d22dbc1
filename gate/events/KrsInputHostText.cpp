// The texts of the input service's prompts as the host's prompt functions take and answer them: the
// ZWCAD host's functions take narrow strings, so its build hands every prompt, keyword list and
// status text over in the system's ANSI code page and reads typed text and keywords back from it.
#include "events/KrsInputState.h"

#include "kernel/KrsGateProfile.h"

#include <string>
#include <vector>

namespace {

// The text as it comes back from a trip through the ANSI code page.
KrsStringW throughAnsiCodePage(const wchar_t* text) {
    if (!text || !*text)
        return KrsStringW(L"");
    const int narrowLength = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (narrowLength <= 0)
        return KrsStringW(L"");
    std::vector<char> narrow(static_cast<size_t>(narrowLength));
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), narrowLength, nullptr, nullptr);
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, narrow.data(), -1, nullptr, 0);
    if (wideLength <= 0)
        return KrsStringW(L"");
    std::vector<wchar_t> wide(static_cast<size_t>(wideLength));
    MultiByteToWideChar(CP_ACP, 0, narrow.data(), -1, wide.data(), wideLength);
    return KrsStringW(wide.data());
}

} // namespace

KrsStringW krsToHostText(const wchar_t* text) {
    return krsIsZwcadBuild() ? throughAnsiCodePage(text) : KrsStringW(text ? text : L"");
}

KrsStringW krsFromHostText(const wchar_t* text) {
    return krsToHostText(text);
}
