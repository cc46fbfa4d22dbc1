// The host's own commands (group "CADHOST"): loading and unloading modules, opening and closing
// drawings, setting system variables (those of the screen are in ui/screen_commands.cpp).
#include "commands/edit_support.h"
#include "host_state.h"
#include "ui/cursor_command.h"
#include "ui/drawn_list_command.h"
#include "ui/ui_state.h"

#include "krs_win.h"

#include <filesystem>

using namespace cadhost::detail;

namespace {

// Prompts for names and values and passes the answers to the dynamic linker, the document
// functions and the system variables. Saving goes through saveTo, whether the name was typed or is
// the drawing's own, and opening goes through openDrawing; both tidy the name with typedFileName
// first. registerBuiltinCommands puts the commands on the command stacks by way of
// addHostCommands, which the break and clipboard commands use too.
constexpr size_t kAnswer = 1024;

void appLoad() {
    ACHAR name[kAnswer];
    // The 1 lets the answer hold spaces, so a path with a space in a folder name is read whole. A
    // cancelled prompt ends the command without a message.
    if (acedGetString(1, L"\nModule to load: ", name, kAnswer) != RTNORM)
        return;
    if (!acrxDynamicLinker()->loadModule(name, true))
        cadhost::noteError(std::wstring(L"module not loaded: ") + name);
}

void appUnload() {
    ACHAR name[kAnswer];
    if (acedGetString(1, L"\nModule to unload: ", name, kAnswer) != RTNORM)
        return;
    // The tests run from the plainest reason to the last: not loaded, then locked, then a refusal
    // by unloadModule itself. So unloadModule is called only for a module that is loaded and not
    // locked, and its failure can be reported as a refusal.
    if (!acrxDynamicLinker()->isModuleLoaded(name)) {
        writeLine(std::wstring(L"\n") + name + L" is not loaded.\n");
        cadhost::noteError(std::wstring(L"module not loaded: ") + name);
    } else if (acrxDynamicLinker()->isApplicationLocked(name)) {
        writeLine(std::wstring(L"\n") + name + L" is locked and cannot be unloaded.\n");
        cadhost::noteError(std::wstring(L"module locked: ") + name);
    } else if (!acrxDynamicLinker()->unloadModule(name)) {
        writeLine(std::wstring(L"\n") + name + L" refused to unload.\n");
        cadhost::noteError(std::wstring(L"module refused to unload: ") + name);
    } else {
        writeLine(std::wstring(L"\n") + name + L" unloaded.\n");
    }
}

void newDrawing() {
    cadhost::newDocument();
}

void openCommand() {
    ACHAR name[kAnswer];
    if (acedGetString(1, L"\nDrawing to open: ", name, kAnswer) != RTNORM)
        return;
    // The raw answer is passed on: openDrawing trims it, reports the outcome and notes a failure,
    // so its result is not needed here.
    cadhost::openDrawing(name);
}

// A command that needs a drawing, run without one: it fails and says so.
AcApDocument* drawingOrFail(const wchar_t* command) {
    AcApDocument* document = acDocManager->curDocument();
    if (!document) {
        writeLine(L"\nNo drawing is open.\n");
        cadhost::noteError(std::wstring(command) + L" without a drawing");
    }
    // A null result has already been reported, so callers only test the pointer and stop.
    return document;
}

// The editor reactors hear beginSave with the name asked for, then saveComplete with the name the
// drawing now has, or abortSave when the file was not written.
bool saveTo(AcApDocument* document, const std::wstring& typed) {
    const std::wstring name = typedFileName(typed);
    AcDbDatabase* database = document->database();
    notifyEditor("beginSave(" + databaseName(database) + ", " + narrow(name) + ")",
                 [&](AcEditorReactor* r) { r->beginSave(database, name.c_str()); });
    const Acad::ErrorStatus status = database->saveAs(name.c_str());
    if (status == Acad::eOk) {
        // Read back from the database after saveAs, so that saveComplete carries the name the
        // drawing now has and not the one typed. The local copy keeps the text alive while the
        // reactors run.
        const std::wstring saved = database->filename();
        notifyEditor("saveComplete(" + databaseName(database) + ", " + narrow(saved) + ")",
                     [&](AcEditorReactor* r) { r->saveComplete(database, saved.c_str()); });
        writeLine(L"\nSaved " + name + L".\n");
        return true;
    }
    // Closes what beginSave opened: a reactor hears one of saveComplete or abortSave for each
    // beginSave, never both.
    notifyEditor("abortSave(" + databaseName(database) + ")",
                 [&](AcEditorReactor* r) { r->abortSave(database); });
    writeLine(L"\n" + aboutFile(L"Cannot save the drawing as", name) + L": " +
              saveFailureReason(name, status) + L".\n");
    cadhost::noteError(L"drawing not saved: " + name);
    return false;
}

bool saveAsPrompted(AcApDocument* document) {
    ACHAR name[kAnswer];
    // The && keeps a cancelled prompt away from saveTo. The result is false both for a cancelled
    // prompt and for a failed save.
    return acedGetString(1, L"\nSave drawing as: ", name, kAnswer) == RTNORM && saveTo(document, name);
}

void saveDrawingAs() {
    if (AcApDocument* document = drawingOrFail(L"SAVEAS"))
        saveAsPrompted(document);
}

void saveDrawing() {
    // saveDocument decides whether a name must be asked for; drawingOrFail has ruled out a null
    // document before it reads the database.
    if (AcApDocument* document = drawingOrFail(L"SAVE"))
        saveDocument(document);
}

void closeDrawing() {
    if (AcApDocument* document = drawingOrFail(L"CLOSE"))
        closeDocumentAsked(document);
}

// Reads the variable first, because its type decides both how the current value is shown and which
// prompt asks for the new one. The answer goes into a second resbuf of the same type, and
// acedSetVar is called only when the prompt returned RTNORM.
void setVariable() {
    ACHAR name[kAnswer];
    // The 0 makes a space end the answer, as variable names hold none. An empty answer ends the
    // command.
    if (acedGetString(0, L"\nVariable name: ", name, kAnswer) != RTNORM || !name[0])
        return;
    resbuf current{};
    if (acedGetVar(name, &current) != RTNORM) {
        writeLine(std::wstring(L"\nUnknown variable ") + name + L".\n");
        cadhost::noteError(std::wstring(L"unknown variable ") + name);
        return;
    }
    // The current value is shown; Enter keeps it.
    std::wstring shown;
    switch (acutResbufKind(current.restype)) {
    case ResbufKind::Short:
        shown = L" <" + std::to_wstring(current.resval.rint) + L">";
        break;
    case ResbufKind::Long:
        shown = L" <" + std::to_wstring(current.resval.rlong) + L">";
        break;
    case ResbufKind::Real:
        shown = L" <" + formatNumber(current.resval.rreal) + L">";
        break;
    case ResbufKind::String:
        // A null string is shown as "", since building a std::wstring from a null pointer is
        // undefined.
        shown = L" <\"" + std::wstring(current.resval.rstring ? current.resval.rstring : L"") + L"\">";
        break;
    default:
        break;
    }
    const std::wstring prompt = L"\nNew value for " + upper(name) + shown + L": ";
    resbuf value{};
    value.restype = current.restype;
    ACHAR text[kAnswer];
    // Starts as a failure, so a type without a case below falls through to the end and sets
    // nothing.
    int rc = RTERROR;
    switch (acutResbufKind(current.restype)) {
    case ResbufKind::Short: {
        int v = 0;
        rc = acedGetInt(prompt.c_str(), &v);
        value.resval.rint = static_cast<short>(v);
        break;
    }
    case ResbufKind::Long: {
        double v = 0;
        rc = acedGetReal(prompt.c_str(), &v);
        // The value is read as a real, so a fraction has to be turned away here: 2.5 becomes 2
        // when cast, the two differ, and rc is changed so that nothing is set.
        if (rc == RTNORM && (v != static_cast<int32_t>(v))) {
            writeLine(L"\nRequires an integer value.\n");
            rc = RTERROR;
        }
        value.resval.rlong = static_cast<int32_t>(v);
        break;
    }
    case ResbufKind::Real:
        rc = acedGetReal(prompt.c_str(), &value.resval.rreal);
        break;
    case ResbufKind::Point:
        rc = acedGetPoint(nullptr, prompt.c_str(), value.resval.rpoint);
        break;
    case ResbufKind::String: {
        rc = acedGetString(1, prompt.c_str(), text, kAnswer);
        if (rc == RTNORM && !text[0])
            rc = RTNONE; // Enter keeps the text, as it keeps a number
        // value only points at text, which is why text is declared outside the switch: it must
        // still exist when acedSetVar reads it below.
        value.resval.rstring = text;
        // The string filled in by acedGetVar belongs to the caller and is released here. The
        // prompt already holds its own copy of the text.
        acutDelString(current.resval.rstring);
        break;
    }
    default:
        break;
    }
    // Enter (RTNONE), a cancelled prompt and a refused number all skip the call and leave the
    // variable as it was.
    if (rc == RTNORM && acedSetVar(name, &value) != RTNORM) {
        // The range is added to the message only when there is one; otherwise the text ends after
        // the variable's name.
        const std::wstring range = variableRange(name);
        writeLine(L"\nCannot set " + upper(name) + (range.empty() ? L"" : L": " + range) + L".\n");
        cadhost::noteError(std::wstring(L"variable not set: ") + name);
    }
}

} // namespace

namespace cadhost::detail {

// A drawing never saved asks for a name (as SAVEAS); others are saved under their file name, shown as
// the person writes paths.
bool saveDocument(AcApDocument* document) {
    const ACHAR* fileName = document->database()->filename();
    // Both conditions are needed: a new drawing whose database already has a file name is saved
    // under that name without a prompt.
    if (document->isNew() && !fileName[0])
        return saveAsPrompted(document);
    // The database's name comes first; the document's name stands in when the database has none.
    return saveTo(document, shownPath(fileName[0] ? fileName : document->fileName()));
}

} // namespace cadhost::detail

namespace cadhost {

bool openDrawing(const std::wstring& typedName) {
    const std::wstring name = typedFileName(typedName);
    std::error_code error;
    // The overload with an error code does not throw: a path that cannot be found gives a status
    // for which exists is false, and the chain below turns that into a reason.
    const auto status = std::filesystem::status(KrsWinToPosixPath(name), error);
    std::wstring why;
    if (name.empty())
        why = L"no file name was given";
    else if (!std::filesystem::exists(status))
        why = L"there is no such file";
    else if (std::filesystem::is_directory(status))
        why = L"it is a folder";
    // Only reasons found here are printed here. When openDocument fails later, why is still empty
    // and just the note below is added.
    if (!why.empty())
        writeLine(L"\n" + aboutFile(L"Cannot open the drawing", name) + L": " + why + L".\n");
    // A file that cannot be read: openDocument says why. An empty file is a drawing never saved.
    const bool empty = why.empty() && std::filesystem::is_regular_file(status) &&
                       std::filesystem::file_size(KrsWinToPosixPath(name), error) == 0 && !error;
    // Not called once a reason is known, so a missing file or a folder never reaches openDocument.
    // Both kinds of failure meet in the null test that follows.
    AcApDocument* document = why.empty() ? openDocument(name) : nullptr;
    if (!document) {
        noteError(L"drawing not opened: " + name);
        return false;
    }
    writeLine(L"\nOpened the drawing " + name + (empty ? L": the file is empty, the drawing is new" : L"") +
              L".\n");
    return true;
}

} // namespace cadhost

namespace cadhost::detail {

// Takes off the spaces around an answer, then one pair of quotes: the answer  "C:\my plans\a.dwg"
// with spaces on both sides gives C:\my plans\a.dwg. Spaces inside the quotes stay. An answer of
// spaces alone gives an empty name, which openDrawing reports as no name given.
std::wstring typedFileName(const std::wstring& answer) {
    const auto first = answer.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return {};
    std::wstring name = answer.substr(first, answer.find_last_not_of(L' ') - first + 1);
    // The size test keeps a lone quote as it is: it is both front and back, and size() - 2 would
    // wrap around.
    if (name.size() >= 2 && name.front() == L'"' && name.back() == L'"')
        name = name.substr(1, name.size() - 2);
    return name;
}

// Adds each command to both stacks, so it is found whichever of the two an application looks in.
// The one name serves as global and local name, and the group is CADHOST throughout.
void addHostCommands(std::initializer_list<HostCommand> commands) {
    JournalPause quiet; // the host's own set-up is not an application's call
    for (const wchar_t* stack : {ACRX_COMMAND_DOCK, ZCRX_COMMAND_DOCK})
        for (const HostCommand& c : commands)
            commandStackNamed(stack)->addCommand(L"CADHOST", c.name, c.name, ACRX_CMD_MODAL, c.function);
}

void registerBuiltinCommands() {
    addHostCommands({
        {L"APPLOAD", appLoad},
        {L"ARXUNLOAD", appUnload},
        {L"NEW", newDrawing},
        {L"OPEN", openCommand},
        {L"CLOSE", closeDrawing},
        {L"SETVAR", setVariable},
        {L"SAVE", saveDrawing},
        {L"SAVEAS", saveDrawingAs},
    });
    // The remaining commands come from their own register functions. A new set of host commands
    // has to be called from here, or from a function called here, to be registered with the rest.
    registerScreenCommands();
    registerDrawnListCommand();
    registerCursorCommand();
    registerDrawCommands();
    registerUndoCommands();
    registerWorkspaceCommands();
    registerQuitCommands();
    registerXrefCommands();
    registerPolylineCommands();
    registerHatchCommands();
    registerStretchCommand();
    registerTrimExtendCommands();
    registerBreakCommand();
    registerClipboardCommands();
    registerWblockCommand();
    registerViewportClipCommand();
    registerListCommand();
    registerGripCommand();
    registerGroupCommand();
    registerFieldCommands();
    registerMatchPropertiesCommand();
    registerReferenceEditCommands();
    registerDimensionCommands();
    registerDimstyleCommand();
    registerImageCommands();
    registerDynamicBlockCommands();
    registerSolidCommands();
    registerDrawingSettingsCommands();
    registerMlineCommands();
    registerDraftingObjectCommands();
    registerTableCommands();
    registerArxCommand();
}

} // namespace cadhost::detail
