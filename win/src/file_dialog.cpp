// The common file dialog without a screen: the dialog windows exist (with the caller's template),
// the file name comes from the handler the host installs (or from queued answers), and the dialog
// checks it as Windows would before it closes.
#include "krs_win.h"
#include "krs_win_ui.h"
#include "mfc_window.h"

#include <sys/stat.h>

#include <cstdio>
#include <deque>
#include <mutex>

namespace {

// Runs a modal file dialog whose answers come from code instead of a user. DoModal builds a
// request from m_ofn, creates the windows, then asks for a name until one passes the checks or no
// answer comes, which cancels. One shared FileDialogs, guarded by its lock, holds the handler, the
// queued answers and the log of finished requests. A handler or answers must be in place before
// DoModal runs, or it returns IDCANCEL.
struct FileDialogs {
    std::mutex lock;
    KrsWinFileDialogHandler handler;
    std::deque<std::wstring> answers;
    std::vector<KrsWinFileDialogRequest> shown;
};

// The state is allocated once and never deleted, so it stays usable while other static objects are
// being destroyed.
FileDialogs& fileDialogs() {
    static auto* d = new FileDialogs;
    return *d;
}

// An installed handler wins and leaves the queue untouched. Without one, the oldest queued answer
// is used up; an empty queue or an empty answer means cancel.
std::optional<std::wstring> ask(const KrsWinFileDialogRequest& request) {
    FileDialogs& d = fileDialogs();
    KrsWinFileDialogHandler handler;
    {
        std::lock_guard guard(d.lock);
        handler = d.handler;
        if (!handler) {
            if (d.answers.empty())
                return std::nullopt;
            std::wstring answer = d.answers.front();
            d.answers.pop_front();
            if (answer.empty())
                return std::nullopt;
            return answer;
        }
    }
    // The handler is a copy and runs after the lock is released, so it may itself call the KrsWin
    // functions here, which take the same non-recursive lock.
    return handler(request);
}

// stat follows symbolic links, so a link counts as what it points to. Without folder, only a
// regular file counts.
bool fileExists(const std::wstring& path, bool folder) {
    struct stat info {};
    if (::stat(KrsWinToPosixPath(path).c_str(), &info) != 0)
        return false;
    return folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
}

// "docs/a.txt" gives "docs" and "a.txt" gives ".". For "/a.txt" the slash at index 0 is kept, so
// the root does not become an empty path.
std::wstring folderOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

void KrsWinSetFileDialogHandler(KrsWinFileDialogHandler handler) {
    std::lock_guard guard(fileDialogs().lock);
    fileDialogs().handler = std::move(handler);
}

void KrsWinQueueFileDialogAnswer(const std::wstring& fileName) {
    std::lock_guard guard(fileDialogs().lock);
    fileDialogs().answers.push_back(fileName);
}

std::vector<KrsWinFileDialogRequest> KrsWinFileDialogs() {
    std::lock_guard guard(fileDialogs().lock);
    return fileDialogs().shown;
}

// The installed handler stays; only the log and the unused answers go.
void KrsWinClearFileDialogs() {
    std::lock_guard guard(fileDialogs().lock);
    fileDialogs().shown.clear();
    fileDialogs().answers.clear();
}

CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags,
                         LPCWSTR filter, CWnd* parent, DWORD, BOOL)
    : openFileDialog_(openFileDialog) {
    filterText_ = filter ? filter : L"";
    filter_ = filterText_;
    // "Text|*.txt|" becomes strings each ended by a null, and the null appended afterwards closes
    // the list. filterText_ keeps the bars for the request.
    for (auto& c : filter_)
        if (c == L'|')
            c = L'\0';
    filter_ += L'\0';
    defaultExtension_ = defaultExtension ? defaultExtension : L"";
    // Longer names are cut so that the last element of file_ is left for the terminator.
    if (fileName)
        for (size_t i = 0; fileName[i] && i + 1 < sizeof file_ / sizeof *file_; ++i)
            file_[i] = fileName[i];
    parent_ = parent;
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
    m_ofn.hInstance = AfxGetResourceHandle();
    // m_ofn points into this object's own strings and buffer, so it is valid only as long as they
    // are not changed or destroyed.
    m_ofn.lpstrFilter = filter ? filter_.c_str() : nullptr;
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = file_;
    m_ofn.nMaxFile = sizeof file_ / sizeof *file_;
    m_ofn.lpstrDefExt = defaultExtension ? defaultExtension_.c_str() : nullptr;
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal() {
    KrsWinFileDialogRequest request;
    request.open = openFileDialog_ != FALSE;
    // The title, extension, flags and owner are read from m_ofn now, so changes the caller made
    // after construction count.
    request.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (request.open ? L"Open" : L"Save As");
    request.filter = filterText_;
    request.defaultExtension = m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : L"";
    request.initialFile = file_;
    request.flags = m_ofn.Flags;
    request.owner = m_ofn.hwndOwner;

    // The dialog frame, and inside it the caller's template as a child dialog this object is attached to.
    HWND frame = CreateWindowExW(0, L"#32770", request.title.c_str(), WS_POPUP, 0, 0, 560, 420, nullptr,
                                 nullptr, m_ofn.hInstance, nullptr);
    if (!frame)
        return IDCANCEL;
    if ((m_ofn.Flags & OFN_ENABLETEMPLATE) && m_ofn.lpTemplateName) {
        if (!CreateDialogParamW(m_ofn.hInstance, m_ofn.lpTemplateName, frame, krsWinDialogThunk,
                                reinterpret_cast<LPARAM>(this))) {
            std::fprintf(stderr, "KrsWin: the file dialog's template is missing from its module\n");
            ::DestroyWindow(frame);
            return IDCANCEL;
        }
    } else {
        // Without a template no child dialog exists, so the object attaches to the frame itself
        // and the init message has to be sent by hand.
        Attach(frame);
        SendMessage(WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(this));
    }

    INT_PTR result = IDCANCEL;
    for (;;) {
        std::optional<std::wstring> answer = ask(request);
        if (!answer)
            break;
        std::wstring path = *answer;
        const auto slash = path.find_last_of(L"\\/");
        const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
        // Only the last part is searched for a dot: with extension "txt", "v1.2/report" becomes
        // "v1.2/report.txt".
        if (!request.defaultExtension.empty() && name.find(L'.') == std::wstring::npos)
            path += L"." + request.defaultExtension;
        // The extra one is the terminator. A refused name goes round again, with the reason in the
        // request for the handler to see.
        if (path.size() + 1 > sizeof file_ / sizeof *file_) {
            request.refusal = L"The file name is too long.";
            continue;
        }
        // The name is stored before the existence checks, so OnFileNameChange can already read it
        // through GetPathName.
        std::copy(path.begin(), path.end(), file_);
        file_[path.size()] = 0;
        OnFileNameChange();
        if ((m_ofn.Flags & OFN_FILEMUSTEXIST) && !fileExists(path, false)) {
            request.refusal = L"File not found: " + path;
            continue;
        }
        if ((m_ofn.Flags & OFN_PATHMUSTEXIST) && !fileExists(folderOf(path), true)) {
            request.refusal = L"Folder not found: " + folderOf(path);
            continue;
        }
        result = IDOK;
        break;
    }
    {
        std::lock_guard guard(fileDialogs().lock);
        fileDialogs().shown.push_back(request);
    }
    ::DestroyWindow(frame);
    return result;
}

CString CFileDialog::GetPathName() const {
    return CString(file_);
}

CString CFileDialog::GetFileName() const {
    std::wstring path = file_;
    const auto slash = path.find_last_of(L"\\/");
    return CString(slash == std::wstring::npos ? path.c_str() : path.c_str() + slash + 1);
}

CString CFileDialog::GetFileExt() const {
    // The name is copied because the CString is a temporary. Working on the bare name keeps dots
    // in folders out: "a.b/c" has no extension, "x.tar.gz" gives "gz".
    std::wstring name = static_cast<const wchar_t*>(GetFileName());
    const auto dot = name.rfind(L'.');
    return CString(dot == std::wstring::npos ? L"" : name.c_str() + dot + 1);
}
