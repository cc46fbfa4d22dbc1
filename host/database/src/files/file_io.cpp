// Reading and saving drawing files: ".dxf" names are ASCII DXF, others the host's DWG format.
#include "file_common.h"

#include "krs_win.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace cadhost::db;

namespace {
bool isDxfName(const std::wstring& name) {
    return name.size() >= 4 && sameNameCi(name.substr(name.size() - 4), L".dxf");
}
Acad::ErrorStatus readFile(const ACHAR* fileName, std::string& bytes) {
    if (!fileName || !*fileName)
        return Acad::eInvalidInput;
    const std::string path = KrsWinToPosixPath(fileName);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return Acad::eFileNotFound;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Acad::eFileAccessErr;
    std::ostringstream content;
    content << in.rdbuf();
    bytes = content.str();
    return in.bad() ? Acad::eFileAccessErr : Acad::eOk;
}
// Written beside the target and renamed over it, so a failed save never leaves half a file.
Acad::ErrorStatus writeFile(const ACHAR* fileName, const std::string& bytes) {
    if (!fileName || !*fileName)
        return Acad::eInvalidInput;
    const std::string path = KrsWinToPosixPath(fileName);
    const std::string temporary = path + ".saving";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return Acad::eFileAccessErr;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return Acad::eFileAccessErr;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        return Acad::eFileAccessErr;
    }
    return Acad::eOk;
}
std::wstring windowsName(const ACHAR* fileName) {
    std::error_code error;
    const std::string absolute =
        std::filesystem::absolute(KrsWinToPosixPath(fileName), error).lexically_normal().string();
    return KrsWinToWindowsPath(absolute);
}
} // namespace

Acad::ErrorStatus AcDbDatabase::readDwgFile(const ACHAR* fileName, int, bool, const ACHAR*) {
    std::string bytes;
    if (Acad::ErrorStatus s = readFile(fileName, bytes); s != Acad::eOk)
        return s;
    const Acad::ErrorStatus status = isDxfName(fileName) ? readDxf(this, bytes) : readDwg(this, bytes);
    cadhost::record("readDwgFile(" + cadhost::detail::narrow(fileName) + ") = " + std::to_string(status));
    if (status == Acad::eOk)
        impl_->fileName = windowsName(fileName);
    return status;
}

Acad::ErrorStatus AcDbDatabase::dxfIn(const ACHAR* fileName) {
    std::string bytes;
    if (Acad::ErrorStatus s = readFile(fileName, bytes); s != Acad::eOk)
        return s;
    return readDxf(this, bytes);
}

Acad::ErrorStatus AcDbDatabase::saveAs(const ACHAR* fileName, void*) {
    if (!fileName || !*fileName)
        return Acad::eInvalidInput;
    std::string bytes;
    Acad::ErrorStatus status = isDxfName(fileName) ? writeDxf(this, bytes, 16) : writeDwg(this, bytes);
    if (status == Acad::eOk)
        status = writeFile(fileName, bytes);
    cadhost::record("saveAs(" + cadhost::detail::narrow(fileName) + ") = " + std::to_string(status));
    if (status == Acad::eOk) {
        impl_->fileName = windowsName(fileName);
        impl_->lastSavedVersion = AcDb::kDHL_CURRENT;
        for (const AcDbObjectId& id : allObjectIds())
            id.stub()->object->impl()->modified = false;
    }
    return status;
}

Acad::ErrorStatus AcDbDatabase::dxfOut(const ACHAR* fileName, int precision) {
    std::string text;
    Acad::ErrorStatus status = writeDxf(this, text, precision);
    return status == Acad::eOk ? writeFile(fileName, text) : status;
}

Acad::ErrorStatus AcDbDatabase::readDwgBytes(const std::string& bytes) {
    return readDwg(this, bytes);
}
Acad::ErrorStatus AcDbDatabase::writeDwgBytes(std::string& bytes) const {
    return writeDwg(this, bytes);
}
Acad::ErrorStatus AcDbDatabase::readDxfText(const std::string& text) {
    return readDxf(this, text);
}
Acad::ErrorStatus AcDbDatabase::writeDxfText(std::string& text, int precision) const {
    return writeDxf(this, text, precision);
}
