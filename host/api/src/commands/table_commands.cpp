// TABLE, TABLEDIT and -TABLESTYLE (group "CADHOST"). TABLE makes a table in the current table style: a
// title row merged across, a header row and the data rows asked for; the last counts are kept for the
// next one. TABLEDIT types a cell's text (the cell picked by a point inside it). -TABLESTYLE lists the
// table styles, makes a new one (a copy of the current with a text height of its own) or sets the
// current one (also the variable CTABLESTYLE).
#include "commands/edit_support.h"
#include "ui/ui_state.h"

#include "db_table.h"

#include <cmath>

namespace cadhost::detail {
namespace {

using cadhost::db::resident;

// Size in characters, terminator included, of the answer buffers below; it goes to each input call
// with the buffer as its bound.
constexpr size_t kTableAnswer = 256;

// The counts offered as defaults by TABLE, 5 and 1 until it has been answered once. dataRows
// leaves out the title and header rows.
struct TableSettings {
    int columns = 5;
    int dataRows = 1;
};
// One copy for the whole process, not one per drawing, so counts given in one drawing are the
// defaults in the next.
TableSettings gTableSettings;

// Gives an empty string when the id does not lead to a table style, so callers can put the result
// straight into a prompt.
std::wstring tableStyleName(AcDbObjectId id) {
    auto* style = resident<AcDbTableStyle>(id);
    return style ? style->getName() : L"";
}

// Asks for a count of at least 1 with `current` as default; false when cancelled.
bool askTableCount(const wchar_t* what, int& current) {
    // These flags hold for the next input call only, so they are set again for each count. Enter
    // alone stays allowed and comes back as RTNONE.
    acedInitGet(RSG_NOZERO | RSG_NONEG, nullptr);
    int value = current;
    const std::wstring prompt =
        std::wstring(L"Enter number of ") + what + L" <" + std::to_wstring(current) + L">: ";
    const int rc = acedGetInt(prompt.c_str(), &value);
    if (rc == RTNONE)
        return true;
    if (rc != RTNORM)
        return false;
    current = value;
    return true;
}

// Asks for everything first and draws last, so a cancel at any prompt leaves the drawing
// unchanged.
void tableCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    AcDbObjectId style;
    {
        // The inner block releases the lock before the prompts start; the drawing step below takes
        // a new one.
        AcAxDocLock lock(db);
        style = acdbCurrentTableStyle(db);
    }
    writeLine(L"Current table style: " + tableStyleName(style) + L"\n");
    // The answers go into a copy: a cancel at the second prompt, or counts over the limit, must
    // not alter the remembered ones.
    TableSettings settings = gTableSettings;
    if (!askTableCount(L"columns", settings.columns) || !askTableCount(L"data rows", settings.dataRows))
        return;
    // The limits themselves pass: 1000 columns are accepted, 1001 are refused. The lower bound of
    // 1 was already enforced while asking.
    if (settings.columns > 1000 || settings.dataRows > 10000)
        return refuse(L"A table has at most 1000 columns and 10000 data rows.");
    // Stored before the point is asked for, so the counts are remembered even when the insertion
    // point is cancelled.
    gTableSettings = settings;
    ads_point point;
    if (acedGetPoint(nullptr, L"Specify insertion point: ", point) != RTNORM)
        return;
    AcAxDocLock lock(db);
    AcDbObjectId id;
    if (Acad::ErrorStatus s =
            acdbDrawTable(db, world(point), settings.columns, settings.dataRows, id, currentSpaceBlock(db));
        s != Acad::eOk)
        return refuse(L"Cannot make the table: error " + std::to_wstring(int(s)) + L".");
}

// The table of the current space with a cell under the point, and the cell.
AcDbObjectId tableAt(AcDbDatabase* db, const AcGePoint3d& at, int& row, int& column) {
    auto* space = resident<AcDbBlockTableRecord>(currentSpaceBlock(db));
    if (!space)
        return {};
    // The first hit in the block's entity order wins where tables overlap. The cell reaches the
    // caller through row and column, which mean something only when the returned id is not null.
    for (const AcDbObjectId& id : space->entityIds())
        if (auto* table = resident<AcDbTable>(id); table && !id.isErased() && table->hitTest(at, row, column))
            return id;
    return {};
}

void tableditCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    ads_point point;
    AcDbObjectId id;
    int row = 0, column = 0;
    // A miss is reported and asked again; any result other than RTNORM ends the command, so past
    // the loop id, row and column belong together.
    for (;;) {
        if (acedGetPoint(nullptr, L"Pick a table cell: ", point) != RTNORM)
            return;
        id = tableAt(db, world(point), row, column);
        if (!id.isNull())
            break;
        refuse(L"No table cell there.");
    }
    ACHAR text[kTableAnswer] = L"";
    // The leading 1 lets the text contain spaces, so only Enter ends it. An empty answer is not
    // filtered out here, unlike in the style prompts.
    if (acedGetString(1, L"Enter cell text: ", text, kTableAnswer) != RTNORM)
        return;
    AcAxDocLock lock(db);
    // Only the id is held during the prompts; the table is opened for writing once the text is
    // known and closed right after.
    AcDbTable* table = nullptr;
    if (acdbOpenObject(table, id, AcDb::kForWrite) != Acad::eOk)
        return refuse(L"The table cannot be changed.");
    // The status is kept so that the table is closed before any message is written.
    const Acad::ErrorStatus s = table->setTextString(row, column, text);
    table->close();
    if (s != Acad::eOk)
        refuse(L"Cannot set the cell's text: error " + std::to_wstring(int(s)) + L".");
}

void listTableStyles(AcDbDatabase* db) {
    writeLine(L"Table styles:\n");
    AcDbObjectId dictionaryId;
    if (AcDbTableStyle::createStyleDictionary(db, dictionaryId) != Acad::eOk)
        return;
    // Entries that are erased or do not lead to a table style are passed over.
    if (auto* styles = resident<AcDbDictionary>(dictionaryId))
        for (const auto& [name, id] : styles->entries())
            if (!id.isErased() && resident<AcDbTableStyle>(id))
                writeLine(L"  " + name + L"\n");
}

void newTableStyle(AcDbDatabase* db) {
    ACHAR name[kTableAnswer] = L"";
    if (acedGetString(1, L"Enter name of new table style: ", name, kTableAnswer) != RTNORM || !name[0])
        return;
    // Checked before the height is asked for, so a name already taken ends the command at once.
    if (!acdbTableStyleNamed(db, name).isNull())
        return refuse(std::wstring(L"A table style named \"") + name + L"\" exists already.");
    auto* current = resident<AcDbTableStyle>(acdbCurrentTableStyle(db));
    // The height serves as both default and result: Enter gives RTNONE and leaves it as it is.
    // 0.18 is used only when there is no current style.
    double height = current ? current->textHeight(AcDb::kDataRow) : 0.18;
    acedInitGet(RSG_NOZERO | RSG_NONEG, nullptr);
    const std::wstring prompt = L"Specify text height <" + formatNumber(height) + L">: ";
    const int rc = acedGetReal(prompt.c_str(), &height);
    if (rc != RTNORM && rc != RTNONE)
        return;
    // The clone keeps the current style's other properties; just the text heights are replaced
    // below.
    auto* style = current ? AcDbTableStyle::cast(current->clone()) : new AcDbTableStyle;
    style->setTextHeight(height, AcDb::kDataRow | AcDb::kHeaderRow);
    // Titles are a third taller than the other rows: a height of 0.18 gives 0.24.
    style->setTextHeight(height * 4 / 3, AcDb::kTitleRow);
    AcDbObjectId id;
    // Until it is posted the style belongs to this function and must be deleted on failure;
    // afterwards the database owns it and it is only closed.
    if (style->postTableStyleToDb(db, name, id) != Acad::eOk) {
        delete style;
        return refuse(std::wstring(L"\"") + name + L"\" is not a valid table style name.");
    }
    style->close();
    acdbSetCurrentTableStyle(db, id);
}

void setTableStyle(AcDbDatabase* db) {
    ACHAR name[kTableAnswer] = L"";
    // Each "?" lists the styles and asks again. Enter alone or a cancel leaves the current style
    // in place.
    for (;;) {
        const std::wstring prompt =
            L"Enter table style name or [?] <" + tableStyleName(acdbCurrentTableStyle(db)) + L">: ";
        if (acedGetString(1, prompt.c_str(), name, kTableAnswer) != RTNORM || !name[0])
            return;
        if (std::wstring(name) != L"?")
            break;
        listTableStyles(db);
    }
    const AcDbObjectId id = acdbTableStyleNamed(db, name);
    if (id.isNull())
        return refuse(std::wstring(L"Table style \"") + name + L"\" not found.");
    acdbSetCurrentTableStyle(db, id);
}

void tablestyleCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    // Held to the end of the command, because the three helpers called below take no lock
    // themselves.
    AcAxDocLock lock(db);
    writeLine(L"Current table style: " + tableStyleName(acdbCurrentTableStyle(db)) + L"\n");
    acedInitGet(0, L"? New Set");
    ACHAR option[kTableAnswer] = L"";
    const int rc = acedGetKword(L"Enter an option [?/New/Set] <Set>: ", option, kTableAnswer);
    if (rc != RTNORM && rc != RTNONE)
        return;
    // Enter leaves no keyword to read, so the default shown in the prompt is put in here.
    const std::wstring chosen = rc == RTNONE ? L"Set" : option;
    if (chosen == L"?")
        listTableStyles(db);
    else if (chosen == L"New")
        newTableStyle(db);
    else
        setTableStyle(db);
}

} // namespace

void registerTableCommands() {
    addHostCommands(
        {{L"TABLE", tableCommand}, {L"TABLEDIT", tableditCommand}, {L"-TABLESTYLE", tablestyleCommand}});
}

} // namespace cadhost::detail
