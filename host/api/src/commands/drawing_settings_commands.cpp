// LIMITS (the drawing's limits, and LIMCHECK with ON and OFF) and -LINETYPE (linetypes loaded from a
// linetype file found on the support path, listed, and made current).
#include "commands/edit_support.h"

#include <cmath>

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

// Both commands run as a dialogue on the command line: they prompt, check the typed text and
// change the database only after a step's answers are accepted. LIMITS loads the stored corners
// first and passes each one through askCorner, so Enter keeps a corner and a cancel leaves the
// limits as they were. -LINETYPE goes round its options until Enter at the option prompt, a cancel
// or a Load without a name ends it. Refused input counts as an error of the run, while plain
// results are only written out.
constexpr size_t kDrawingSettingsAnswer = 1024;

std::wstring corner(const AcGePoint2d& p) {
    const auto number = [](double v) {
        wchar_t text[64];
        // Anything that would round to zero is replaced by 0.0 first, since -0.00003 would
        // otherwise be shown as "-0.0000".
        std::swprintf(text, 64, L"%.4f", std::fabs(v) < 5e-5 ? 0.0 : v);
        return std::wstring(text);
    };
    return number(p.x) + L"," + number(p.y);
}

// A corner typed as "x,y"; Enter keeps `current`.
int askCorner(const std::wstring& prompt, AcGePoint2d& value, bool allowOnOff, std::wstring& keyword) {
    ACHAR answer[kDrawingSettingsAnswer];
    // Asks again until the answer is usable. `value` is written only on the way to RTNORM, so
    // after RTNONE or RTCAN the caller still holds the corner it passed in.
    for (;;) {
        if (acedGetString(0, prompt.c_str(), answer, kDrawingSettingsAnswer) != RTNORM)
            return RTCAN;
        const std::wstring text = answer;
        if (text.empty())
            return RTNONE;
        if (allowOnOff && (sameName(text, L"ON") || sameName(text, L"OFF"))) {
            keyword = upper(text);
            return RTKWORD;
        }
        double x = 0, y = 0;
        wchar_t extra = 0;
        // The third item catches trailing text: "12,9" fills two items and passes, "12,9x" fills
        // three and is refused. The isfinite tests are needed because %lf also reads "inf" and
        // "nan".
        if (std::swscanf(answer, L"%lf,%lf%lc", &x, &y, &extra) == 2 && std::isfinite(x) &&
            std::isfinite(y)) {
            value.set(x, y);
            return RTNORM;
        }
        writeLine(L"Requires a point (x,y)" + std::wstring(allowOnOff ? L" or ON/OFF" : L"") + L".\n");
        cadhost::noteError(L"answer refused: " + text);
    }
}

void limitsCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    writeLine(L"Reset Model space limits:\n");
    AcGePoint2d low = db->limmin(), high = db->limmax();
    std::wstring keyword;
    int rc = askCorner(L"Specify lower left corner or [ON/OFF] <" + corner(low) + L">: ", low, true, keyword);
    if (rc == RTKWORD) {
        // ON and OFF switch only LIMCHECK and end the command with the limits untouched. askCorner
        // has put the keyword in upper case, so a typed "on" matches here too.
        resbuf value{};
        value.restype = RTSHORT;
        value.resval.rint = keyword == L"ON" ? 1 : 0;
        acedSetVar(L"LIMCHECK", &value);
        return;
    }
    if (rc == RTCAN)
        return;
    rc = askCorner(L"Specify upper right corner <" + corner(high) + L">: ", high, false, keyword);
    if (rc == RTCAN)
        return;
    // Tested on the final pair, so a new lower corner is also checked against an upper one kept
    // with Enter. With 0,0 to 12,9 stored, typing 12,0 and then Enter is refused, because equal
    // coordinates do not pass.
    if (!(high.x > low.x && high.y > low.y))
        return refuse(L"The upper right corner must lie above and to the right of the lower left corner.");
    // Locked only after the last prompt, and held over both changes.
    AcAxDocLock lock(db);
    // The order of the two changes keeps the limits valid in between.
    if (low.x >= db->limmax().x || low.y >= db->limmax().y) {
        db->setLimmax(high);
        db->setLimmin(low);
    } else {
        db->setLimmin(low);
        db->setLimmax(high);
    }
}

void listLinetypes(AcDbDatabase* db) {
    writeLine(L"Linetypes:\n");
    if (auto* table = resident<AcDbLinetypeTable>(db->linetypeTableId()))
        for (const AcDbObjectId& id : table->recordIds())
            if (auto* record = resident<AcDbLinetypeTableRecord>(id); record && !id.isErased())
                writeLine(std::wstring(L"  ") + record->getName() + L"  " + record->comments() + L"\n");
}

void linetypeCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    for (;;) {
        // Keywords set by acedInitGet serve only the next input call, so they are set again on
        // each pass.
        acedInitGet(0, L"? Load Set");
        ACHAR option[kDrawingSettingsAnswer];
        const int rc = acedGetKword(L"Enter an option [?/Load/Set]: ", option, kDrawingSettingsAnswer);
        if (rc != RTNORM || !option[0])
            return;
        const std::wstring chosen = option;
        if (chosen == L"?") {
            listLinetypes(db);
            continue;
        }
        ACHAR name[kDrawingSettingsAnswer];
        if (acedGetString(0,
                          chosen == L"Load" ? L"Enter linetype(s) to load: "
                                            : L"Specify linetype name or [?] <ByLayer>: ",
                          name, kDrawingSettingsAnswer) != RTNORM)
            return;
        // Belongs to one pass of the loop: each `continue` releases it before the options are
        // asked for again.
        AcAxDocLock lock(db);
        if (chosen == L"Set") {
            AcDbObjectId id;
            auto* table = resident<AcDbLinetypeTable>(db->linetypeTableId());
            const std::wstring wanted = name[0] ? name : L"ByLayer";
            if (!table || table->getAt(wanted.c_str(), id) != Acad::eOk) {
                refuse(L"Linetype \"" + wanted + L"\" not found. Use the Load option to load it.");
                continue;
            }
            db->setCeltype(id);
            continue;
        }
        ACHAR file[kDrawingSettingsAnswer];
        if (!name[0] || acedGetString(1, L"Enter name of linetype file to search <cadhost.lin>: ", file,
                                      kDrawingSettingsAnswer) != RTNORM)
            return;
        const std::wstring fileName = file[0] ? file : L"cadhost.lin";
        // A linetype already present is reported without counting as an error. Any status without
        // a case of its own ends in the "not found in" refusal.
        switch (db->loadLineTypeFile(name, fileName.c_str())) {
        case Acad::eOk:
            writeLine(std::wstring(L"Linetype ") + name + L" loaded.\n");
            break;
        case Acad::eFileNotFound:
            refuse(L"Cannot find the linetype file " + fileName + L".");
            break;
        case Acad::eDuplicateRecordName:
            writeLine(std::wstring(L"Linetype ") + name + L" is already loaded.\n");
            break;
        default:
            refuse(std::wstring(L"Linetype ") + name + L" not found in " + fileName + L".");
        }
    }
}

} // namespace

namespace cadhost::detail {

void registerDrawingSettingsCommands() {
    addHostCommands({{L"LIMITS", limitsCommand}, {L"-LINETYPE", linetypeCommand}});
}

} // namespace cadhost::detail
