// INSERT of a drawing file: the file is read into a database of its own, and its model space is
// inserted into the drawing as a block named for the file (AcDbDatabase::insert, a deep clone that
// keeps every reference of the inserted entities valid).
#include "commands/edit_support.h"
#include "host_state.h"

#include "krs_win.h"

#include <filesystem>

using namespace cadhost::detail;

namespace cadhost::detail {

bool isDrawingFileName(const std::wstring& typed) {
    const std::wstring name = typedFileName(typed);
    const std::wstring lower = upper(name);
    if (lower.size() > 4 && (lower.ends_with(L".DWG") || lower.ends_with(L".DXF")))
        return true;
    std::error_code error;
    return std::filesystem::is_regular_file(KrsWinToPosixPath(name), error);
}

AcDbObjectId insertDrawingFile(AcDbDatabase* db, const std::wstring& typed) {
    const std::wstring file = typedFileName(typed);
    const std::wstring windows = KrsWinToWindowsPath(KrsWinToPosixPath(file));
    std::wstring blockName = windows.substr(windows.find_last_of(L'\\') + 1);
    blockName = blockName.substr(0, blockName.find_last_of(L'.'));
    std::error_code error;
    if (!std::filesystem::is_regular_file(KrsWinToPosixPath(file), error)) {
        refuse(L"Cannot insert the drawing " + windows + L": there is no such file.");
        return {};
    }
    AcDbDatabase source(false, true);
    if (Acad::ErrorStatus status = source.readDwgFile(windows.c_str()); status != Acad::eOk) {
        const std::wstring why = source.readFailure();
        refuse(L"Cannot insert the drawing " + windows + L": " +
               (why.empty() ? fileErrorReason(status, false) : why) + L" (error " + std::to_wstring(status) +
               L").");
        return {};
    }
    AcAxDocLock lock(db);
    AcDbObjectId block;
    if (Acad::ErrorStatus status = db->insert(block, blockName.c_str(), &source); status != Acad::eOk) {
        refuse(L"Cannot insert the drawing " + windows + L" as block \"" + blockName + L"\" (error " +
               std::to_wstring(status) + L").");
        return {};
    }
    return block;
}

} // namespace cadhost::detail
