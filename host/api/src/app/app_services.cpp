// Host application services: the working database and the host release.
#include "host_state.h"

#include "krs_win.h"

namespace {
// Null until setWorkingDatabase is first called. The pointer is only borrowed: replacing it or
// setting it to null deletes no database.
AcDbDatabase* gWorkingDatabase = nullptr;
}

CADHOST_RX_DEFINE_MEMBERS(AcDbHostApplicationServices)

AcDbHostApplicationServices* acdbHostApplicationServices() {
    static AcDbHostApplicationServices services;
    return &services;
}

AcDbDatabase* AcDbHostApplicationServices::workingDatabase() const {
    return gWorkingDatabase;
}
void AcDbHostApplicationServices::setWorkingDatabase(AcDbDatabase* database) {
    gWorkingDatabase = database;
}
int AcDbHostApplicationServices::releaseMajorVersion() const {
    return cadhost::detail::releaseMajor();
}
int AcDbHostApplicationServices::releaseMinorVersion() const {
    return cadhost::detail::releaseMinor();
}

const ACHAR* AcDbHostApplicationServices::program() const {
    // The path is asked for once and kept in a static, so the returned pointer stays valid after
    // the call. A failed query leaves it empty, and the next call asks again.
    static std::wstring path;
    if (path.empty()) {
        wchar_t buffer[1024] = {};
        GetModuleFileNameW(nullptr, buffer, 1024);
        path = buffer;
    }
    return path.c_str();
}
