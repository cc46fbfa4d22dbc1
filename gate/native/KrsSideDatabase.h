// A side drawing of the native gate's own (a copy of objects, an export): a new database with no
// document, forgotten by the id map and the documents manager and deleted on every way out, and saved
// with the host's current document set to its own (none) for the save and back afterwards.
#pragma once

#include "host_api.h"

#include <memory>

struct KrsSideDatabaseDeleter {
    void operator()(AcDbDatabase* database) const;
};
using KrsSideDatabase = std::unique_ptr<AcDbDatabase, KrsSideDatabaseDeleter>;

// Saves the drawing to the file in the host's current format; true when it was saved.
bool krsSaveSideDatabase(AcDbDatabase* drawing, const wchar_t* fileName);
