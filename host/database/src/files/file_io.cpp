// Reading and saving drawing files: ".dxf" names are ASCII DXF, others the host's DWG format.
#include "file_common.h"

#include "krs_win.h"

#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#if __has_include(<sys/mman.h>)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#define CADHOST_FILE_MAPPING 1
#endif

using namespace cadhost::db;

namespace {
// Reads a drawing file into a database and saves it back, choosing DXF or DWG by the end of the
// file name. A read gets the whole file as one FileBytes block and hands a view of it to readDxf
// or readDwg, so the block has to outlive the parsing. A save streams through writeFile, which
// puts the result in place with a rename once the writer and the stream have both succeeded. The
// file name, saved version and change marks kept in impl_ are updated after success alone. The
// byte and text variants run the same readers and writers on strings in memory.
bool isDxfName(const std::wstring& name) {
    // The length test comes first because size() - 4 would wrap around for a shorter name: "dxf"
    // has 3 characters and counts as DWG.
    return name.size() >= 4 && sameNameCi(name.substr(name.size() - 4), L".dxf");
}
// A file's bytes, held once: mapped read-only where the system can (no copy, no cleared buffer;
// the pages come from the file cache as the reader reaches them), else read into one buffer.
struct FileBytes {
    std::unique_ptr<char[]> data;
    const char* mapped = nullptr;
    size_t size = 0;
    FileBytes() = default;
    // A copy would unmap the same pages a second time in its destructor, so the struct is passed
    // by reference.
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes() {
#if defined(CADHOST_FILE_MAPPING)
        // munmap needs the length that was mapped, so size must not change while mapped is set.
        if (mapped)
            munmap(const_cast<char*>(mapped), size);
#endif
    }
    // The view points into the mapping or the buffer and is valid only as long as this object
    // lives.
    std::string_view view() const {
        return {mapped ? mapped : data.get(), size};
    }
};

#if defined(CADHOST_FILE_MAPPING)
// The file mapped whole; false when it cannot be (the caller reads it instead).
bool mapDrawingFile(const std::string& path, size_t size, FileBytes& bytes) {
    // mmap refuses a length of 0, so an empty file takes the buffered way in readFile and gives an
    // empty view.
    if (size == 0)
        return false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    void* at = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    // The mapping keeps the file's pages reachable by itself, so the descriptor can be closed at
    // once, whether mmap worked or not.
    close(fd);
    if (at == MAP_FAILED)
        return false;
    // Just a hint for read-ahead; its result does not matter to the mapping.
    madvise(at, size, MADV_SEQUENTIAL);
    // Both members are set after the last step that can fail, so a false return leaves bytes
    // untouched for the buffered reading.
    bytes.mapped = static_cast<const char*>(at);
    bytes.size = size;
    return true;
}
#endif

Acad::ErrorStatus readFile(const ACHAR* fileName, FileBytes& bytes) {
    if (!fileName || !*fileName)
        return Acad::eInvalidInput;
    const std::string path = KrsWinToPosixPath(fileName);
    std::error_code error;
    // The error_code overload returns false instead of throwing, so a missing file, a directory
    // and an unreadable path all end as eFileNotFound.
    if (!std::filesystem::is_regular_file(path, error))
        return Acad::eFileNotFound;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return Acad::eFileAccessErr;
#if defined(CADHOST_FILE_MAPPING)
    if (mapDrawingFile(path, static_cast<size_t>(size), bytes))
        return Acad::eOk;
#endif
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Acad::eFileAccessErr;
    bytes.size = static_cast<size_t>(size);
    bytes.data.reset(new char[bytes.size]);
    in.read(bytes.data.get(), static_cast<std::streamsize>(size));
    // A file that became shorter after its size was taken gives fewer bytes; that is an error,
    // since the rest of the buffer was never filled.
    if (static_cast<uintmax_t>(in.gcount()) != size)
        return Acad::eFileAccessErr;
    return Acad::eOk;
}
// Written beside the target and renamed over it, so a failed save never leaves half a file. The
// drawing goes to the file as it is written.
Acad::ErrorStatus writeFile(const ACHAR* fileName,
                            const std::function<Acad::ErrorStatus(std::ostream&)>& write) {
    if (!fileName || !*fileName)
        return Acad::eInvalidInput;
    const std::string path = KrsWinToPosixPath(fileName);
    // The same directory means the same file system, which rename needs to replace the target in
    // one step. "a.dwg" is written as "a.dwg.saving".
    const std::string temporary = path + ".saving";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return Acad::eFileAccessErr;
        Acad::ErrorStatus status = write(out);
        // Flushing first brings write errors that were still buffered, such as a full disk, into
        // the stream state tested next. An error from the writer itself keeps its own status.
        out.flush();
        if (status == Acad::eOk && !out)
            status = Acad::eFileAccessErr;
        if (status != Acad::eOk) {
            // Closed before the removal, because some systems do not delete a file that is still
            // open.
            out.close();
            std::remove(temporary.c_str());
            return status;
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
    FileBytes bytes;
    // Cleared before anything can return, so readFailure() does not show the text of an earlier
    // read.
    impl_->readFailure.clear();
    // A fault set for this call replaces the whole read: the file is not touched and nothing is
    // recorded.
    if (auto fault = cadhost::takeFault("readDwgFile"))
        return static_cast<Acad::ErrorStatus>(*fault);
    if (Acad::ErrorStatus s = readFile(fileName, bytes); s != Acad::eOk)
        return s;
    const Acad::ErrorStatus status =
        isDxfName(fileName) ? readDxf(this, bytes.view()) : readDwg(this, bytes.view());
    cadhost::record("readDwgFile(" + cadhost::detail::narrow(fileName) + ") = " + std::to_string(status));
    // After a failed read the database keeps the name it had.
    if (status == Acad::eOk)
        impl_->fileName = windowsName(fileName);
    return status;
}

// Reads DXF whatever the name ends with, and leaves the database's own file name alone, unlike
// readDwgFile.
Acad::ErrorStatus AcDbDatabase::dxfIn(const ACHAR* fileName) {
    FileBytes bytes;
    impl_->readFailure.clear();
    if (Acad::ErrorStatus s = readFile(fileName, bytes); s != Acad::eOk)
        return s;
    return readDxf(this, bytes.view());
}

Acad::ErrorStatus AcDbDatabase::saveAs(const ACHAR* fileName, void*) {
    // Tested here although writeFile tests it too, because isDxfName below builds a string from
    // the pointer.
    if (!fileName || !*fileName)
        return Acad::eInvalidInput;
    if (auto fault = cadhost::takeFault("saveAs"))
        return static_cast<Acad::ErrorStatus>(*fault);
    const bool dxf = isDxfName(fileName);
    const Acad::ErrorStatus status = writeFile(
        fileName, [&](std::ostream& out) { return dxf ? writeDxf(this, out, 16) : writeDwg(this, out); });
    cadhost::record("saveAs(" + cadhost::detail::narrow(fileName) + ") = " + std::to_string(status));
    if (status == Acad::eOk) {
        impl_->fileName = windowsName(fileName);
        impl_->lastSavedVersion = AcDb::kDHL_CURRENT;
        impl_->changed = false;
        // The objects now match the file, so their change marks go together with the database's
        // own.
        for (const AcDbObjectId& id : allObjectIds())
            id.stub()->object->impl()->modified = false;
    }
    return status;
}

Acad::ErrorStatus AcDbDatabase::saveAs(const ACHAR* fileName, bool bakAndRename, int version,
                                       void* security) {
    if (!fileName || !*fileName)
        return Acad::eInvalidInput;
    if (bakAndRename) {
        // The backup is a copy made before the save, so the target stays in place if the save
        // fails. "plan.dwg" gives "plan.bak", replacing an earlier one; a failed copy stops the
        // save.
        const std::filesystem::path path(KrsWinToPosixPath(fileName));
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            std::filesystem::path backup = path;
            backup.replace_extension(".bak");
            std::filesystem::copy_file(path, backup, std::filesystem::copy_options::overwrite_existing,
                                       error);
            if (error)
                return Acad::eFileAccessErr;
        }
    }
    cadhost::record("saveAs version " + std::to_string(version));
    const Acad::ErrorStatus status = saveAs(fileName, security);
    // Set after the inner saveAs, which has just put kDHL_CURRENT there.
    if (status == Acad::eOk)
        impl_->lastSavedVersion = version;
    return status;
}

// Exports without touching the file name, saved version or change marks, so the drawing still
// counts as changed afterwards.
Acad::ErrorStatus AcDbDatabase::dxfOut(const ACHAR* fileName, int precision) {
    return writeFile(fileName, [&](std::ostream& out) { return writeDxf(this, out, precision); });
}

Acad::ErrorStatus AcDbDatabase::readDwgBytes(const std::string& bytes) {
    impl_->readFailure.clear();
    return readDwg(this, bytes);
}
// The caller's string is replaced on success only; a failed write leaves it as it was.
Acad::ErrorStatus AcDbDatabase::writeDwgBytes(std::string& bytes) const {
    std::ostringstream out;
    const Acad::ErrorStatus status = writeDwg(this, out);
    if (status == Acad::eOk)
        bytes = std::move(out).str();
    return status;
}
Acad::ErrorStatus AcDbDatabase::readDxfText(const std::string& text) {
    impl_->readFailure.clear();
    return readDxf(this, text);
}
Acad::ErrorStatus AcDbDatabase::writeDxfText(std::string& text, int precision) const {
    std::ostringstream out;
    const Acad::ErrorStatus status = writeDxf(this, out, precision);
    if (status == Acad::eOk)
        text = std::move(out).str();
    return status;
}
const ACHAR* AcDbDatabase::readFailure() const {
    return impl_->readFailure.c_str();
}
