// Message boxes and file dialogs are answered on the command line: the box shows its text and asks
// for one of its buttons; the file dialog asks for a file name. A script gives the answers like any
// other; an answer that does not fit is refused and asked again; ESC (or the end of the input)
// cancels.
#include "ui/ui_state.h"

#include "krs_win_ui.h"

using namespace cadhost::detail;
using cadhost::record;

namespace {

int answerMessageBox(HWND, const KrsWinMessageBoxRecord& box) {
    const auto buttons = KrsWinMessageBoxButtons(box.type);
    std::wstring keywords, choices;
    for (const auto& [word, id] : buttons) {
        keywords += word + L" ";
        choices += (choices.empty() ? L"" : L"/") + word;
    }
    writeLine(L"\n" + box.caption + L": " + box.text + L"\n");
    const std::wstring prompt = L"[" + choices + L"] <" + buttons.front().first + L">: ";
    acedInitGet(0, keywords.c_str());
    wchar_t answer[32] = {};
    const int rc = acedGetKword(prompt.c_str(), answer, 32);
    std::wstring chosen = buttons.front().first;
    if (rc == RTNORM) {
        chosen = answer;
    } else if (rc != RTNONE) {
        // Cancelled: the box's Cancel button, else its No button, else its first.
        for (const auto& [word, id] : buttons)
            if (id == IDNO)
                chosen = word;
        for (const auto& [word, id] : buttons)
            if (id == IDCANCEL)
                chosen = word;
    }
    int result = buttons.front().second;
    for (const auto& [word, id] : buttons)
        if (word == chosen)
            result = id;
    record("MessageBox(" + narrow(box.caption) + ") = " + narrow(chosen));
    return result;
}

std::optional<std::wstring> answerFileDialog(const KrsWinFileDialogRequest& request) {
    if (!request.refusal.empty()) {
        writeLine(L"\n" + request.refusal + L"\n");
        cadhost::noteError(L"file name refused: " + request.refusal);
    }
    std::wstring prompt = L"\n" + request.title + L" - file name";
    if (!request.initialFile.empty())
        prompt += L" <" + request.initialFile + L">";
    prompt += L": ";
    wchar_t answer[1024] = {};
    if (acedGetString(1, prompt.c_str(), answer, 1024) != RTNORM) {
        record("fileDialog(" + narrow(request.title) + ") cancelled");
        return std::nullopt;
    }
    std::wstring name = answer[0] ? answer : request.initialFile;
    if (name.empty()) {
        record("fileDialog(" + narrow(request.title) + ") cancelled");
        return std::nullopt;
    }
    record("fileDialog(" + narrow(request.title) + ") = " + narrow(name));
    return name;
}

// The host answers from the moment it is loaded.
const bool kInstalled = [] {
    KrsWinSetMessageBoxHandler(answerMessageBox);
    KrsWinSetFileDialogHandler(answerFileDialog);
    return true;
}();

} // namespace
