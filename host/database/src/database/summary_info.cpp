// Summary information of drawings and their file versions.
#include "db_internal.h"

using namespace cadhost::db;

namespace cadhost::db {
// Holds a drawing's summary as two lists of name and text: eight standard fields, created here
// with empty text, and custom entries with free keys. acdbGetSummaryInfo copies the summary into a
// new info object, edits change only that copy, and acdbPutSummaryInfo writes the whole copy back.
// Names are compared without regard to case throughout.
Summary::Summary() {
    for (const wchar_t* name : {L"Title", L"Subject", L"Author", L"Keywords", L"Comments", L"LastSavedBy",
                                L"RevisionNumber", L"HyperlinkBase"})
        fields.emplace_back(name, L"");
}
} // namespace cadhost::db

struct AcDbDatabaseSummaryInfo::Data {
    Summary summary;
};

CADHOST_RX_DEFINE_MEMBERS(AcDbDatabaseSummaryInfo)

AcDbDatabaseSummaryInfo::AcDbDatabaseSummaryInfo() : data_(new Data) {}
AcDbDatabaseSummaryInfo::~AcDbDatabaseSummaryInfo() {
    delete data_;
}

// "title" finds Title. A null or unknown name gives eKeyNotFound and leaves value untouched.
Acad::ErrorStatus AcDbDatabaseSummaryInfo::getField(const ACHAR* field, std::wstring& value) const {
    for (const auto& [name, text] : data_->summary.fields)
        if (field && sameNameCi(name, field)) {
            value = text;
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}
// Changes text but adds no fields, so the standard set stays as constructed. A null value empties
// the text.
Acad::ErrorStatus AcDbDatabaseSummaryInfo::setField(const ACHAR* field, const ACHAR* value) {
    for (auto& [name, text] : data_->summary.fields)
        if (field && sameNameCi(name, field)) {
            text = value ? value : L"";
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}

int AcDbDatabaseSummaryInfo::numCustomInfo() const {
    return static_cast<int>(data_->summary.custom.size());
}
// Indexes start at 0, and the key comes back in its stored spelling.
Acad::ErrorStatus AcDbDatabaseSummaryInfo::getCustomSummaryInfo(int index, std::wstring& key,
                                                                std::wstring& value) const {
    if (index < 0 || index >= numCustomInfo())
        return Acad::eOutOfRange;
    key = data_->summary.custom[size_t(index)].first;
    value = data_->summary.custom[size_t(index)].second;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbDatabaseSummaryInfo::getCustomSummaryInfo(const ACHAR* key, std::wstring& value) const {
    for (const auto& [k, v] : data_->summary.custom)
        if (key && sameNameCi(k, key)) {
            value = v;
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}
// Only changes an entry that exists; new keys go through addCustomSummaryInfo. The stored spelling
// of the key is kept.
Acad::ErrorStatus AcDbDatabaseSummaryInfo::setCustomSummaryInfo(const ACHAR* key, const ACHAR* value) {
    for (auto& [k, v] : data_->summary.custom)
        if (key && sameNameCi(k, key)) {
            v = value ? value : L"";
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}
Acad::ErrorStatus AcDbDatabaseSummaryInfo::setCustomSummaryInfo(int index, const ACHAR* key,
                                                                const ACHAR* value) {
    if (index < 0 || index >= numCustomInfo())
        return Acad::eOutOfRange;
    if (!key || !*key)
        return Acad::eInvalidInput;
    // The entry itself is skipped, so "Client" at index 0 can become "CLIENT", while giving that
    // key to index 1 is refused.
    for (int i = 0; i < numCustomInfo(); ++i)
        if (i != index && sameNameCi(data_->summary.custom[size_t(i)].first, key))
            return Acad::eDuplicateKey;
    data_->summary.custom[size_t(index)] = {key, value ? value : L""};
    return Acad::eOk;
}
Acad::ErrorStatus AcDbDatabaseSummaryInfo::addCustomSummaryInfo(const ACHAR* key, const ACHAR* value) {
    if (!key || !*key)
        return Acad::eInvalidInput;
    std::wstring existing;
    // Uses the lookup itself as the duplicate test, so both agree on what counts as the same key.
    if (getCustomSummaryInfo(key, existing) == Acad::eOk)
        return Acad::eDuplicateKey;
    data_->summary.custom.emplace_back(key, value ? value : L"");
    return Acad::eOk;
}
Acad::ErrorStatus AcDbDatabaseSummaryInfo::deleteCustomSummaryInfo(int index) {
    if (index < 0 || index >= numCustomInfo())
        return Acad::eOutOfRange;
    // Later entries move down by one: after deleting 1 of 0, 1 and 2, the old 2 is at 1. Delete
    // several from the highest index down.
    data_->summary.custom.erase(data_->summary.custom.begin() + index);
    return Acad::eOk;
}
// Returns right after the first match, so the shifted indexes do not disturb the loop.
Acad::ErrorStatus AcDbDatabaseSummaryInfo::deleteCustomSummaryInfo(const ACHAR* key) {
    for (size_t i = 0; i < data_->summary.custom.size(); ++i)
        if (key && sameNameCi(data_->summary.custom[i].first, key))
            return deleteCustomSummaryInfo(static_cast<int>(i));
    return Acad::eKeyNotFound;
}

// The caller owns the returned object. On any failure info is null.
Acad::ErrorStatus acdbGetSummaryInfo(AcDbDatabase* database, AcDbDatabaseSummaryInfo*& info) {
    info = nullptr;
    if (!database)
        return Acad::eNoDatabase;
    // Checked before the allocation, so an early return leaves nothing to free.
    if (auto fault = cadhost::takeFault("acdbGetSummaryInfo"))
        return static_cast<Acad::ErrorStatus>(*fault);
    info = new AcDbDatabaseSummaryInfo;
    info->data().summary = database->impl()->contents.summary;
    // Remembered so that the one-argument acdbPutSummaryInfo knows where to write.
    info->setDatabase(database);
    return Acad::eOk;
}

// Replaces the whole summary, including anything stored since this info was fetched. The info
// stays with the caller.
Acad::ErrorStatus acdbPutSummaryInfo(const AcDbDatabaseSummaryInfo* info, AcDbDatabase* database) {
    if (!info)
        return Acad::eNullObjectPointer;
    if (!database)
        return Acad::eNoDatabase;
    if (auto fault = cadhost::takeFault("acdbPutSummaryInfo"))
        return static_cast<Acad::ErrorStatus>(*fault);
    database->impl()->contents.summary = info->data().summary;
    return Acad::eOk;
}

// A null info still gives eNullObjectPointer, because the other overload tests info before the
// database.
Acad::ErrorStatus acdbPutSummaryInfo(const AcDbDatabaseSummaryInfo* info) {
    return acdbPutSummaryInfo(info, info ? info->database() : nullptr);
}

int AcDbDatabase::originalFileVersion() const {
    return impl_->contents.originalVersion;
}
int AcDbDatabase::lastSavedAsVersion() const {
    return impl_->lastSavedVersion;
}
