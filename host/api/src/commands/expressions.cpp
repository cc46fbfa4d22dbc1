// ads_queueexpr: expressions queued for the host to evaluate when it is ready. The headless host has
// no expression language; it evaluates the one form applications queue to run commands,
// (command "name" "answer" ...), by queueing the command and its answers as typed input.
#include "host_state.h"

#include <cwchar>
#include <cwctype>
#include <optional>

using namespace cadhost::detail;

namespace {

// The arguments of (command ...): texts in double quotes (with \" and \\) and numbers; nullopt when the
// expression is of another form or malformed.
std::optional<std::vector<std::wstring>> commandArguments(const std::wstring& expression) {
    size_t i = 0;
    const auto blanks = [&] {
        while (i < expression.size() && std::iswspace(expression[i]))
            ++i;
    };
    blanks();
    if (i >= expression.size() || expression[i] != L'(')
        return std::nullopt;
    ++i;
    blanks();
    const std::wstring head = L"command";
    if (expression.size() - i < head.size() || upper(expression.substr(i, head.size())) != upper(head))
        return std::nullopt;
    i += head.size();
    if (i < expression.size() && !std::iswspace(expression[i]) && expression[i] != L')')
        return std::nullopt;
    std::vector<std::wstring> arguments;
    for (;;) {
        blanks();
        if (i >= expression.size())
            return std::nullopt; // not closed
        if (expression[i] == L')') {
            ++i;
            blanks();
            if (i != expression.size() || arguments.empty())
                return std::nullopt;
            return arguments;
        }
        std::wstring argument;
        if (expression[i] == L'"') {
            for (++i;; ++i) {
                if (i >= expression.size())
                    return std::nullopt;
                if (expression[i] == L'"')
                    break;
                if (expression[i] == L'\\' && i + 1 < expression.size())
                    ++i;
                if (expression[i] == L'\n' || expression[i] == L'\r')
                    return std::nullopt; // an answer is one line
                argument += expression[i];
            }
            ++i;
        } else {
            while (i < expression.size() && !std::iswspace(expression[i]) && expression[i] != L')' &&
                   expression[i] != L'"')
                argument += expression[i++];
            wchar_t* end = nullptr;
            std::wcstod(argument.c_str(), &end);
            if (argument.empty() || !end || *end)
                return std::nullopt; // symbols and calls are not evaluated
        }
        arguments.push_back(argument);
    }
}

} // namespace

int ads_queueexpr(const ACHAR* expression) {
    const std::wstring text = expression ? expression : L"";
    std::wstring shown = text;
    for (auto& c : shown)
        if (c == L'\n')
            c = L'|'; // one journal line per call
    cadhost::record("ads_queueexpr(\"" + narrow(shown) + "\")");
    const auto arguments = commandArguments(text);
    AcApDocument* document = acDocManager->curDocument();
    if (!arguments || !document) {
        writeLine(L"\n" +
                  std::wstring(!document ? L"No drawing is open to evaluate "
                                         : L"The host evaluates only (command ...) "
                                           L"calls, not ") +
                  shown + L"\n");
        cadhost::noteError(L"expression not queued: " + shown);
        return RTERROR;
    }
    std::wstring input;
    for (const std::wstring& argument : *arguments)
        input += argument + L"\n";
    return queueInput(document, input, true) ? RTNORM : RTERROR;
}
