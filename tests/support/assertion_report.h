// The text of an assertion report as the support library sends it to the debug monitor:
//   "KrsAssertion failed;\r\nExpression: 'EXPRESSION'\r\nFile: 'FILE; Line: LINE;\nDebug?"
#pragma once

#include <string>
#include <string_view>

namespace krs::test {

inline constexpr std::wstring_view kAssertionReportStart = L"KrsAssertion failed;";

// The report's text up to its line number, or (without a file) up to the file.
inline std::wstring AssertionReportStart(std::string_view expression, std::string_view file = {}) {
    std::wstring text(kAssertionReportStart);
    text += L"\r\nExpression: '" + std::wstring(expression.begin(), expression.end()) + L"'\r\nFile: '";
    if (!file.empty())
        text += std::wstring(file.begin(), file.end()) + L"; Line: ";
    return text;
}

// The whole text of the report of an assertion site.
inline std::wstring AssertionReport(std::string_view expression, std::string_view file, int line) {
    return AssertionReportStart(expression, file) + std::to_wstring(line) + L";\nDebug?";
}

inline bool IsAssertionReport(std::wstring_view text) {
    return text.starts_with(kAssertionReportStart);
}

// An assertion report of this expression.
inline bool IsAssertionReportOf(std::wstring_view text, std::string_view expression) {
    return text.starts_with(AssertionReportStart(expression));
}

} // namespace krs::test
