// Script files: one command or prompt answer per line, an empty line is Enter, "^C" is ESC.
#include "host_state.h"

namespace {

// Length of the UTF-8 sequence at `p` (0 when it is not a valid one).
size_t utf8Length(const unsigned char* p, size_t left) {
    if (p[0] < 0x80)
        return 1;
    size_t n = (p[0] & 0xE0) == 0xC0 ? 2 : (p[0] & 0xF0) == 0xE0 ? 3 : (p[0] & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || n > left || (n == 2 && p[0] < 0xC2))
        return 0;
    for (size_t i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    return n;
}

// Why a script line cannot be typed, or empty when it can.
std::wstring problemOf(const std::string& line) {
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    for (size_t i = 0; i < line.size();) {
        size_t n = utf8Length(p + i, line.size() - i);
        if (n == 0)
            return L"it is not valid UTF-8 text";
        if (n == 1 && p[i] < 0x20 && p[i] != '\t')
            return L"it holds a control character";
        if (n == 1 && p[i] == 0x7F)
            return L"it holds a control character";
        i += n;
    }
    return {};
}

} // namespace

namespace cadhost {

void typeScript(const std::string& utf8Script) {
    size_t number = 0;
    size_t start = 0;
    while (start < utf8Script.size()) {
        size_t end = utf8Script.find('\n', start);
        if (end == std::string::npos)
            end = utf8Script.size();
        detail::typeScriptLine(utf8Script.substr(start, end - start), ++number);
        start = end + 1;
    }
}

namespace detail {

void typeScriptLine(std::string line, size_t number, bool fromScript) {
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
        line.erase(0, 3); // a byte-order mark is no input
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const std::wstring problem = problemOf(line);
    if (!problem.empty()) {
        appendMalformed(std::wstring(fromScript ? L"Script line " : L"Input line ") +
                        std::to_wstring(number) + L" is malformed (" + problem + L"); it was skipped.");
        return;
    }
    std::wstring text = widen(line);
    for (auto& c : text)
        if (c == L'\t')
            c = L' ';
    // ESC: the line "^C" (blanks around it allowed).
    const auto first = text.find_first_not_of(L' ');
    const auto last = text.find_last_not_of(L' ');
    if (first != std::wstring::npos && text.compare(first, last - first + 1, L"^C") == 0) {
        appendInput(L"\x03", true);
        return;
    }
    if (first != std::wstring::npos && isDeviceLine(text.substr(first, last - first + 1))) {
        appendDevice(text.substr(first, last - first + 1));
        return;
    }
    text += L'\n';
    appendInput(text, true);
}

} // namespace detail
} // namespace cadhost
