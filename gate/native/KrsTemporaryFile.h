// A temporary file of the gate's own in the user's temporary folder: made under a fresh name that
// nothing else has (created exclusively, so no other file or link is ever opened in its place),
// written through the handle that made it, and deleted when the object goes, on every path.
#pragma once

#include "windows.h"

#include <cstdint>
#include <string>
#include <vector>

class KrsTemporaryFile {
public:
    KrsTemporaryFile() = default;
    ~KrsTemporaryFile();
    KrsTemporaryFile(const KrsTemporaryFile&) = delete;
    KrsTemporaryFile& operator=(const KrsTemporaryFile&) = delete;

    // Creates "<prefix><hex>.tmp" (three characters of the prefix) and keeps it open for writing;
    // false when no name could be had.
    bool create(const wchar_t* prefix);
    // The file's name in Windows form (empty before create).
    const wchar_t* name() const { return m_name.c_str(); }
    // Writes every byte through the creating handle; false for a short write or a closed handle.
    bool write(const void* bytes, size_t size);
    // Closes the creating handle (the file stays until the object goes).
    void close();
    // The file's bytes as they are now (another writer may have replaced the file by its name);
    // false when it cannot be read whole.
    bool readAll(std::vector<uint8_t>& bytes) const;

private:
    std::wstring m_name;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};
