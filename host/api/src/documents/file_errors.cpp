// Why a drawing file could not be read or written, in words, for the messages of the command line.
#include "host_state.h"

#include "krs_win.h"

#include <unistd.h>

#include <filesystem>

namespace cadhost::detail {

namespace {

// The first folder on the way to `path` that is not there or is a file; empty when every folder is.
std::wstring blockedFolder(const std::filesystem::path& folder, bool& isFile) {
    std::filesystem::path walked;
    for (const auto& part : folder) {
        // For /data/plans/new the rounds test /, /data, /data/plans and then the whole, so the
        // answer names the outermost folder in the way.
        walked /= part;
        std::error_code error;
        const auto status = std::filesystem::status(walked, error);
        if (!std::filesystem::exists(status) || !std::filesystem::is_directory(status)) {
            // Tells a file in the way from a folder that is missing. It is not set when every
            // folder is there, so the caller gives it a value first.
            isFile = std::filesystem::exists(status);
            return widen(walked.string());
        }
    }
    return {};
}

} // namespace

std::wstring shownPath(const std::wstring& name) {
    return widen(KrsWinToPosixPath(name));
}

std::wstring aboutFile(const std::wstring& lead, const std::wstring& name) {
    return name.empty() ? lead : lead + L" " + name;
}

// Looks for the cause from the outside in: name, folders, target, permissions. The first that
// applies is the answer, and the status counts only when the file system shows no obstacle. It
// sees the disk as it is at the time of the call.
std::wstring saveFailureReason(const std::wstring& name, Acad::ErrorStatus status) {
    if (name.empty())
        return L"no file name was given";
    const std::filesystem::path path(KrsWinToPosixPath(name));
    // A bare name such as a.dwg has no parent path and goes to the current directory.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    bool isFile = false;
    const std::wstring blocked = blockedFolder(folder, isFile);
    if (!blocked.empty())
        return isFile ? blocked + L" is a file, not a folder" : L"there is no folder " + blocked;
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return L"a folder of that name is in the way";
    // Creating a file in a folder needs the right to write in it and the right to search it.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return L"there is no permission to write in that folder";
    if (std::filesystem::exists(path, error) && access(path.c_str(), W_OK) != 0)
        return L"there is no permission to replace that file";
    return fileErrorReason(status, true);
}

std::wstring fileErrorReason(Acad::ErrorStatus status, bool writing) {
    switch (status) {
    case Acad::eInvalidInput:
        return L"no file name was given";
    case Acad::eFileNotFound:
        return L"there is no such file";
    case Acad::eFileAccessErr:
        // The one status whose words depend on the direction, as it can come from either.
        return writing ? L"the file cannot be written there" : L"the file cannot be opened for reading";
    case Acad::eBadDwgHeader:
        return L"it is not a drawing in a form or release this host reads";
    case Acad::eDwgCorrupt:
        return L"the drawing is damaged (its sizes, counts or references do not agree)";
    case Acad::eBadDxfFile:
        return L"it is not valid ASCII DXF";
    case Acad::eInvalidDxfCode:
        return L"it holds a DXF group code that is not valid where it stands";
    case Acad::eBadDxfSequence:
        return L"a DXF record misses a subclass marker or a required group";
    case Acad::eEndOfFile:
        return L"the file ends before the drawing does";
    case Acad::eFilerError:
        return L"the file holds a value of another type than the drawing needs there";
    // A status without words of its own is shown as its number, so the message is never empty.
    default:
        return L"the host's status " + std::to_wstring(status);
    }
}

} // namespace cadhost::detail
