// -DIMSTYLE: the dimension styles on the command line. Save keeps the current values under a new name
// and makes it current, Restore makes a style current (by name or by a dimension's), STatus lists the
// dimension variables, Apply gives the selected dimensions the current style (their overrides go),
// ? lists the styles.
#include "commands/edit_support.h"

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

// Prints the current dimension style, asks for one option and hands control to the function for
// it. The document lock is taken before that prompt and held until the function returns, so the
// functions change the database without locking it themselves. Saving and restoring both end by
// setting the database's current style, which applying then reads and puts on the chosen
// dimensions. The style list serves both the ? option and a ? typed at a name prompt, which then
// asks again.
constexpr size_t kDimstyleAnswer = 256;

std::wstring currentName(AcDbDatabase* db) {
    auto* style = resident<AcDbDimStyleTableRecord>(db->dimstyle());
    return style ? style->getName() : L"";
}

void listStyles(AcDbDatabase* db) {
    writeLine(L"Dimension styles:\n");
    if (auto* table = resident<AcDbDimStyleTable>(db->dimStyleTableId()))
        for (const AcDbObjectId& id : table->recordIds())
            if (auto* style = resident<AcDbDimStyleTableRecord>(id); style && !id.isErased())
                writeLine(std::wstring(L"  ") + style->getName() + L"\n");
}

// Gives a null id when the table is missing or has no such name. Saving needs that null, since the
// name must be free; restoring refuses on it.
AcDbObjectId styleNamed(AcDbDatabase* db, const wchar_t* name) {
    AcDbObjectId id;
    auto* table = resident<AcDbDimStyleTable>(db->dimStyleTableId());
    if (!table || table->getAt(name, id) != Acad::eOk)
        return {};
    return id;
}

void save(AcDbDatabase* db) {
    ACHAR name[kDimstyleAnswer];
    for (;;) {
        // The 1 lets the answer contain spaces, so Enter alone ends it. An empty name leaves
        // without a message.
        if (acedGetString(1, L"Enter name for new dimension style or [?]: ", name, kDimstyleAnswer) !=
                RTNORM ||
            !name[0])
            return;
        if (std::wstring(name) != L"?")
            break;
        listStyles(db);
    }
    if (!styleNamed(db, name).isNull())
        return refuse(std::wstring(L"A dimension style named \"") + name + L"\" exists already.");
    auto* current = resident<AcDbDimStyleTableRecord>(db->dimstyle());
    // The new record starts as a clone of the current style's record, or with default values when
    // there is none. It belongs to this function until the table accepts it.
    auto* copy = current ? AcDbDimStyleTableRecord::cast(current->clone()) : new AcDbDimStyleTableRecord;
    copy->setName(name);
    AcDbDimStyleTable* table = nullptr;
    AcDbObjectId id;
    // The open runs first, so table stays null when it fails and is closed below only when add was
    // what failed. The copy is then in no database and must be deleted; after a successful add it
    // is only closed.
    if (acdbOpenObject(table, db->dimStyleTableId(), AcDb::kForWrite) != Acad::eOk ||
        table->add(id, copy) != Acad::eOk) {
        delete copy;
        if (table)
            table->close();
        return refuse(std::wstring(L"\"") + name + L"\" is not a valid dimension style name.");
    }
    copy->close();
    table->close();
    db->setDimstyle(id);
}

void restore(AcApDocument* document) {
    AcDbDatabase* db = document->database();
    ACHAR name[kDimstyleAnswer];
    for (;;) {
        if (acedGetString(1, L"Enter dimension style name, [?] or <select dimension>: ", name,
                          kDimstyleAnswer) != RTNORM)
            return;
        if (std::wstring(name) != L"?")
            break;
        listStyles(db);
    }
    AcDbObjectId id;
    // Enter alone means the style comes from a picked dimension. A null pick ends quietly, while a
    // picked object of another kind gets a message.
    if (!name[0]) {
        const AcDbObjectId picked = pickOne(document, L"Select dimension: ");
        auto* dimension = resident<AcDbDimension>(picked);
        if (picked.isNull())
            return;
        if (!dimension)
            return refuse(L"The object is not a dimension.");
        id = dimension->dimensionStyle();
    } else {
        id = styleNamed(db, name);
        if (id.isNull())
            return refuse(std::wstring(L"Dimension style \"") + name + L"\" not found.");
    }
    db->setDimstyle(id);
}

void status() {
    static const wchar_t* kShown[] = {L"DIMASZ", L"DIMBLK", L"DIMCEN",  L"DIMDEC",  L"DIMEXE",
                                      L"DIMEXO", L"DIMGAP", L"DIMLFAC", L"DIMPOST", L"DIMSCALE",
                                      L"DIMTAD", L"DIMTIH", L"DIMTXT",  L"DIMZIN"};
    for (const wchar_t* name : kShown) {
        resbuf value{};
        // A variable that cannot be read is left out of the list, and the rest still follow.
        if (acedGetVar(name, &value) != RTNORM)
            continue;
        std::wstring text;
        if (value.restype == RTREAL)
            text = formatNumber(value.resval.rreal);
        else if (value.restype == RTSHORT)
            text = std::to_wstring(value.resval.rint);
        else if (value.restype == RTSTR && value.resval.rstring) {
            text = L"\"" + std::wstring(value.resval.rstring) + L"\"";
            // The string from acedGetVar is the caller's to free, once its text has been copied.
            std::free(value.resval.rstring);
        }
        // Pads names to ten columns: DIMASZ gets four spaces, DIMSCALE two. A listed name must not
        // exceed ten characters, or the unsigned subtraction wraps to a huge count.
        writeLine(std::wstring(name) + std::wstring(10 - std::wcslen(name), L' ') + text + L"\n");
    }
}

void apply(AcApDocument* document) {
    AcDbDatabase* db = document->database();
    int applied = 0;
    for (const AcDbObjectId& id : chosenObjects(document)) {
        AcDbDimension* dimension = nullptr;
        // Opening through an AcDbDimension pointer fails for other kinds of object, so they are
        // skipped and not counted: three dimensions and two lines chosen report 3.
        if (acdbOpenObject(dimension, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        dimension->setDimensionStyle(db->dimstyle());
        dimension->removeOverrides();
        dimension->close();
        ++applied;
    }
    writeLine(std::to_wstring(applied) + L" dimension(s) updated.\n");
}

void dimstyleCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    AcAxDocLock lock(db);
    writeLine(L"Current dimension style: " + currentName(db) + L"\n");
    // The capitals are the shortest accepted abbreviation: S is Save, so status needs ST. The
    // comparisons below must spell each keyword exactly as it stands here.
    acedInitGet(0, L"Save Restore STatus Variables Apply ?");
    ACHAR option[kDimstyleAnswer];
    const int rc =
        acedGetKword(L"Enter a dimension style option [Save/Restore/STatus/Variables/Apply/?] <Restore>: ",
                     option, kDimstyleAnswer);
    // Enter may arrive as RTNONE or as an empty answer; both take the default, Restore.
    if (rc == RTNONE || (rc == RTNORM && !option[0]))
        return restore(document);
    if (rc != RTNORM)
        return;
    const std::wstring chosen = option;
    if (chosen == L"Save")
        save(db);
    else if (chosen == L"Restore")
        restore(document);
    else if (chosen == L"STatus" || chosen == L"Variables")
        status();
    else if (chosen == L"Apply")
        apply(document);
    else if (chosen == L"?")
        listStyles(db);
}

} // namespace

namespace cadhost::detail {

void registerDimstyleCommand() {
    addHostCommands({{L"-DIMSTYLE", dimstyleCommand}});
}

} // namespace cadhost::detail
