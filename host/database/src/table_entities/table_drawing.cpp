// The current table style of a drawing (CTABLESTYLE) and tables made as TABLE makes them.
#include "db_internal.h"

#include "db_table.h"

#include <map>

namespace cadhost::db {
namespace {

// The current table style of each open drawing (the session's setting; a drawing opened anew starts
// with "Standard").
std::map<const AcDbDatabase*, AcDbObjectId>& currentStyles() {
    static std::map<const AcDbDatabase*, AcDbObjectId> styles;
    return styles;
}

} // namespace
} // namespace cadhost::db

// The stored style is checked at each call instead of being tracked: an entry that fails is
// dropped, and the drawing's standard style answers from then on. A null database gives a null id.
AcDbObjectId acdbCurrentTableStyle(AcDbDatabase* database) {
    if (!database)
        return {};
    auto& styles = cadhost::db::currentStyles();
    if (auto found = styles.find(database); found != styles.end()) {
        const AcDbObjectId id = found->second;
        // Only a style of this drawing that is still there (the entry may outlive a closed drawing).
        if (!id.isErased() && id.database() == database && cadhost::db::objectOf<AcDbTableStyle>(id))
            return id;
        styles.erase(found);
    }
    AcDbObjectId standard;
    AcDbTableStyle::standardStyle(database, standard);
    return standard;
}

Acad::ErrorStatus acdbSetCurrentTableStyle(AcDbDatabase* database, AcDbObjectId style) {
    if (!database)
        return Acad::eNoDatabase;
    // The same tests as acdbCurrentTableStyle makes, so a style accepted here is the one returned
    // there until it is erased or replaced.
    if (style.isErased() || style.database() != database || !cadhost::db::objectOf<AcDbTableStyle>(style))
        return Acad::eInvalidInput;
    cadhost::db::currentStyles()[database] = style;
    return Acad::eOk;
}

AcDbObjectId acdbTableStyleNamed(AcDbDatabase* database, const ACHAR* name) {
    AcDbObjectId dictionaryId, style;
    if (!name || AcDbTableStyle::createStyleDictionary(database, dictionaryId) != Acad::eOk)
        return {};
    auto* styles = cadhost::db::objectOf<AcDbDictionary>(dictionaryId);
    if (!styles || styles->getAt(name, style) != Acad::eOk || style.isErased() ||
        !cadhost::db::objectOf<AcDbTableStyle>(style))
        return {};
    return style;
}

Acad::ErrorStatus acdbDrawTable(AcDbDatabase* database, const AcGePoint3d& position, int columns,
                                int dataRows, AcDbObjectId& tableId, AcDbObjectId spaceId) {
    if (!database)
        return Acad::eNoDatabase;
    // dataRows leaves out the title and header rows, so the table itself may have up to 10002
    // rows.
    if (columns < 1 || dataRows < 1 || columns > 1000 || dataRows > 10000)
        return Acad::eInvalidInput;
    const AcDbObjectId style = acdbCurrentTableStyle(database);
    auto* table = new AcDbTable;
    table->setDatabaseDefaults(database);
    // The style goes on before the title and header flags are asked below, since they come from it
    // where the table has no override of its own.
    table->setTableStyle(style);
    table->setPosition(position);
    int rows = dataRows;
    const bool title = !table->isTitleSuppressed(), header = !table->isHeaderSuppressed();
    // With 5 data rows, a title and a header the table gets 7 rows.
    rows += (title ? 1 : 0) + (header ? 1 : 0);
    table->setSize(rows, columns);
    if (title && columns > 1)
        table->mergeCells(0, 0, 0, columns - 1);
    AcDbBlockTableRecord* space = nullptr;
    if (Acad::ErrorStatus s =
            acdbOpenObject(space, spaceId.isNull() ? database->modelSpaceId() : spaceId, AcDb::kForWrite);
        s != Acad::eOk) {
        // Until the append succeeds the table belongs to this function, so both failure paths
        // delete it.
        delete table;
        return s;
    }
    Acad::ErrorStatus s = space->appendAcDbEntity(tableId, table);
    space->close();
    if (s != Acad::eOk) {
        delete table;
        return s;
    }
    // Closing runs AcDbTable::subClose, which makes the picture block for a table that has none
    // yet.
    return table->close();
}
