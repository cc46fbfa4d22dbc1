// findFile: a file as given, in the drawing's folder, or on the support path, with the extension its
// kind has when the name has none.
#include "host_state.h"
#include "ui/ui_state.h"

#include "krs_win.h"

#include <sys/stat.h>

#include <filesystem>

#include <cwchar>

namespace {

// Turns a file name into the full path of an existing regular file and copies it to the caller's
// buffer. The name gets an extension from the hint when its last part has no dot. Candidates are
// then listed in search order: the name as given, the drawing's folder, the folders of the support
// path. The first one that exists decides the result, so the order settles which of several files
// with the same name is found.
const wchar_t* extensionOf(AcDbHostApplicationServices::FindFileHint hint) {
    using S = AcDbHostApplicationServices;
    switch (hint) {
    case S::kFontFile:
    case S::kCompiledShapeFile:
        return L".shx";
    case S::kTrueTypeFontFile:
        return L".ttf";
    case S::kXRefDrawing:
        return L".dwg";
    case S::kPatternFile:
        return L".pat";
    case S::kARXApplication:
        return L".arx";
    case S::kFontMapFile:
        return L".fmp";
    case S::kLineTypeFile:
        return L".lin";
    default:
        return L"";
    }
}

bool isFile(const std::wstring& windowsName) {
    // stat also succeeds for a folder, so the mode is checked too: a folder with the sought name
    // is passed over.
    struct stat info {};
    return stat(KrsWinToPosixPath(windowsName).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::wstring folderOf(const std::wstring& windowsName) {
    const size_t slash = windowsName.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : windowsName.substr(0, slash);
}

} // namespace

Acad::ErrorStatus AcDbHostApplicationServices::findFile(ACHAR* found, int foundLength, const ACHAR* fileName,
                                                        AcDbDatabase* database, FindFileHint hint) {
    if (!found || foundLength <= 0 || !fileName || !*fileName)
        return Acad::eInvalidInput;
    std::wstring name = fileName;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is the
    // base. Only the base is searched for a dot: "v1.2\plan" still gets its extension.
    const std::wstring base = name.substr(name.find_last_of(L"\\/") + 1);
    if (base.find(L'.') == std::wstring::npos)
        name += extensionOf(hint);
    std::vector<std::wstring> candidates{name};
    // A name with a folder is sought there only.
    if (name.find_first_of(L"\\/") == std::wstring::npos) {
        if (database && database->filename() && *database->filename())
            candidates.push_back(folderOf(database->filename()) + L"\\" + name);
        const std::wstring& folders = cadhost::detail::supportPath();
        // With "A;;B" the starts are 0, 2 and 3: A is added, the empty part is skipped, B is
        // added, and start becomes 5, past the size of 4, which ends the loop.
        for (size_t start = 0; start <= folders.size();) {
            size_t end = folders.find(L';', start);
            if (end == std::wstring::npos)
                end = folders.size();
            if (end > start)
                candidates.push_back(folders.substr(start, end - start) + L"\\" + name);
            start = end + 1;
        }
    }
    for (const std::wstring& candidate : candidates) {
        if (!isFile(candidate))
            continue;
        // A name found as given is relative to the current folder: the full name includes it.
        std::string posix = KrsWinToPosixPath(candidate);
        if (!posix.empty() && posix[0] != '/')
            posix = (std::filesystem::current_path() / posix).lexically_normal().string();
        const std::wstring full = KrsWinToWindowsPath(posix);
        // The extra one is the terminating null: a path of 10 characters needs a foundLength of
        // 11.
        if (full.size() + 1 > static_cast<size_t>(foundLength))
            return Acad::eBufferTooSmall;
        std::wmemcpy(found, full.c_str(), full.size() + 1);
        return Acad::eOk;
    }
    return Acad::eFileNotFound;
}
