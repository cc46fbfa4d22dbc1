// The dimension style of a host dimension by name.
#include "geometry/KrsSetDimensionStyle.h"

#include "db_database.h"
#include "db_symtab.h"
#include "host_api.h"

#include <string>

namespace {

// Gives a null id for an empty name or an unreadable table, which the caller treats like a style
// that was not found.
AcDbObjectId dimStyleNamed(AcDbDatabase* database, const std::wstring& name) {
    AcDbDimStyleTable* table = nullptr;
    AcDbObjectId id;
    if (name.empty() || database->getSymbolTable(table, AcDb::kForRead) != Acad::eOk)
        return id;
    table->getAt(name.c_str(), id);
    table->close();
    return id;
}

} // namespace

// A dimension that is already in a database must be open for write.
void KrSetDimensionStyle(AcDbDimension* dimension, const KrsStringW& name) {
    if (!dimension)
        return;
    AcDbDatabase* database =
        dimension->database() ? dimension->database() : acdbHostApplicationServices()->workingDatabase();
    if (!database)
        return;
    const std::wstring full = static_cast<const wchar_t*>(name);
    AcDbObjectId id = dimStyleNamed(database, full);
    // Searching from index 1 keeps a leading "$" from producing an empty parent name; "Iso$2"
    // falls back to "Iso" only when "Iso$2" itself is absent.
    const size_t dollar = full.find(L'$', 1);
    if (id.isNull() && dollar != std::wstring::npos)
        id = dimStyleNamed(database, full.substr(0, dollar));
    if (!id.isNull())
        dimension->setDimensionStyle(id);
}
