// The least drawing database a document needs: identity, file name and the link to its document.
// The drawing database proper (tables, objects, filing) replaces this file.
#pragma once

#include "rx_object.h"

class AcApDocument;

class AcDbDatabase : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbDatabase)

    // A database of its own (no document) unless the host opens it for a document.
    explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
    ~AcDbDatabase() override;
    AcDbDatabase(const AcDbDatabase&) = delete;
    AcDbDatabase& operator=(const AcDbDatabase&) = delete;

    // The file name in Windows form; empty for a database never read or saved.
    const ACHAR* filename() const;
    void setFilename(const ACHAR* fileName);
    // A serial number unique in the process (for listings and tests).
    int serialNumber() const { return serial_; }

private:
    struct Impl;
    Impl* impl_;
    int serial_;
};
