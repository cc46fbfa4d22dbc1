// The summary information of a drawing (title, subject, author, keywords, comments, last saved by,
// revision, hyperlink base and custom key/value entries), and the drawing's file versions.
#pragma once

#include "db_object.h"

#include <string>

namespace AcDb {
// Versions of drawings this host writes; the host's own format files as the current one.
enum AcDbDwgVersion : int { kDHL_Unknown = 0, kDHL_1024 = 29, kDHL_1027 = 31, kDHL_CURRENT = kDHL_1027 };
} // namespace AcDb

class AcDbDatabaseSummaryInfo : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbDatabaseSummaryInfo)
    AcDbDatabaseSummaryInfo();
    ~AcDbDatabaseSummaryInfo() override;
    AcDbDatabaseSummaryInfo(const AcDbDatabaseSummaryInfo&) = delete;
    AcDbDatabaseSummaryInfo& operator=(const AcDbDatabaseSummaryInfo&) = delete;

    // The standard fields: "Title", "Subject", "Author", "Keywords", "Comments", "LastSavedBy",
    // "RevisionNumber", "HyperlinkBase". eKeyNotFound for another name.
    Acad::ErrorStatus getField(const ACHAR* field, std::wstring& value) const;
    Acad::ErrorStatus setField(const ACHAR* field, const ACHAR* value);

    // Custom entries in order; keys compare without regard to case and are unique.
    int numCustomInfo() const;
    Acad::ErrorStatus getCustomSummaryInfo(int index, std::wstring& key, std::wstring& value) const;
    Acad::ErrorStatus getCustomSummaryInfo(const ACHAR* key, std::wstring& value) const;
    // eKeyNotFound when the key is not there (add it with addCustomSummaryInfo).
    Acad::ErrorStatus setCustomSummaryInfo(const ACHAR* key, const ACHAR* value);
    Acad::ErrorStatus setCustomSummaryInfo(int index, const ACHAR* key, const ACHAR* value);
    // eDuplicateKey when the key is there already; empty keys are refused.
    Acad::ErrorStatus addCustomSummaryInfo(const ACHAR* key, const ACHAR* value);
    Acad::ErrorStatus deleteCustomSummaryInfo(int index);
    Acad::ErrorStatus deleteCustomSummaryInfo(const ACHAR* key);

    AcDbDatabase* database() const { return database_; }
    void setDatabase(AcDbDatabase* database) { database_ = database; }

    struct Data;
    Data& data() const { return *data_; }

private:
    Data* data_;
    AcDbDatabase* database_ = nullptr;
};

// A copy of the drawing's summary information (delete it after use); acdbPutSummaryInfo stores one
// back (into `database`, or the one it was got from).
Acad::ErrorStatus acdbGetSummaryInfo(AcDbDatabase* database, AcDbDatabaseSummaryInfo*& info);
Acad::ErrorStatus acdbPutSummaryInfo(const AcDbDatabaseSummaryInfo* info, AcDbDatabase* database);
Acad::ErrorStatus acdbPutSummaryInfo(const AcDbDatabaseSummaryInfo* info);
