// The least drawing database a document needs (identity, file name). The drawing database proper
// replaces this file.
#include "host_state.h"

struct AcDbDatabase::Impl {
    std::wstring fileName;
};

CADHOST_RX_DEFINE_MEMBERS(AcDbDatabase)

AcDbDatabase::AcDbDatabase(bool, bool) : impl_(new Impl) {
    static int serials = 0;
    serial_ = ++serials;
}

AcDbDatabase::~AcDbDatabase() {
    if (acdbHostApplicationServices()->workingDatabase() == this)
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    delete impl_;
}

const ACHAR* AcDbDatabase::filename() const {
    return impl_->fileName.c_str();
}
void AcDbDatabase::setFilename(const ACHAR* fileName) {
    impl_->fileName = fileName ? fileName : L"";
}
