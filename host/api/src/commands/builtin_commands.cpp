// The host's own commands (group "CADHOST"): loading and unloading modules, opening and closing
// drawings, setting system variables (those of the screen are in ui/screen_commands.cpp).
#include "host_state.h"
#include "ui/ui_state.h"

using namespace cadhost::detail;

namespace {

constexpr size_t kAnswer = 1024;

void appLoad() {
    ACHAR name[kAnswer];
    if (acedGetString(1, L"\nModule to load: ", name, kAnswer) != RTNORM)
        return;
    if (!acrxDynamicLinker()->loadModule(name, true))
        cadhost::noteError(std::wstring(L"module not loaded: ") + name);
}

void appUnload() {
    ACHAR name[kAnswer];
    if (acedGetString(1, L"\nModule to unload: ", name, kAnswer) != RTNORM)
        return;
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

void openDrawing() {
    ACHAR name[kAnswer];
    if (acedGetString(1, L"\nDrawing to open: ", name, kAnswer) != RTNORM)
        return;
    if (!cadhost::openDocument(name)) {
        writeLine(std::wstring(L"\nCannot find the drawing ") + name + L".\n");
        cadhost::noteError(std::wstring(L"drawing not found: ") + name);
    }
}

void saveTo(AcApDocument* document, const std::wstring& name) {
    const Acad::ErrorStatus status = document->database()->saveAs(name.c_str());
    if (status == Acad::eOk) {
        writeLine(L"\nSaved " + std::wstring(document->database()->filename()) + L".\n");
        return;
    }
    writeLine(L"\nCannot save the drawing as " + name + L" (error " + std::to_wstring(status) + L").\n");
    cadhost::noteError(L"drawing not saved: " + name);
}

void saveDrawingAs() {
    AcApDocument* document = acDocManager->curDocument();
    ACHAR name[kAnswer];
    if (acedGetString(1, L"\nSave drawing as: ", name, kAnswer) != RTNORM)
        return;
    if (!document) {
        writeLine(L"\nNo drawing is open.\n");
        return;
    }
    saveTo(document, name);
}

// A drawing never saved asks for a name (as SAVEAS); others are saved under their file name.
void saveDrawing() {
    AcApDocument* document = acDocManager->curDocument();
    if (!document) {
        writeLine(L"\nNo drawing is open.\n");
        return;
    }
    if (document->isNew() && !document->database()->filename()[0]) {
        saveDrawingAs();
        return;
    }
    saveTo(document,
           document->database()->filename()[0] ? document->database()->filename() : document->fileName());
}

void closeDrawing() {
    AcApDocument* document = acDocManager->curDocument();
    if (!document) {
        writeLine(L"\nNo drawing is open.\n");
        return;
    }
    cadhost::closeDocument(document);
}

void setVariable() {
    ACHAR name[kAnswer];
    if (acedGetString(0, L"\nVariable name: ", name, kAnswer) != RTNORM || !name[0])
        return;
    resbuf current{};
    if (acedGetVar(name, &current) != RTNORM) {
        writeLine(std::wstring(L"\nUnknown variable ") + name + L".\n");
        cadhost::noteError(std::wstring(L"unknown variable ") + name);
        return;
    }
    const std::wstring prompt = L"\nNew value for " + upper(name) + L": ";
    resbuf value{};
    value.restype = current.restype;
    ACHAR text[kAnswer];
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
        value.resval.rstring = text;
        acutDelString(current.resval.rstring);
        break;
    }
    default:
        break;
    }
    if (rc == RTNORM && acedSetVar(name, &value) != RTNORM) {
        writeLine(std::wstring(L"\nCannot set ") + upper(name) + L".\n");
        cadhost::noteError(std::wstring(L"variable not set: ") + name);
    }
}

} // namespace

namespace cadhost::detail {

void registerBuiltinCommands() {
    struct Builtin {
        const wchar_t* name;
        AcRxFunctionPtr function;
    };
    constexpr Builtin builtins[] = {
        {L"APPLOAD", appLoad},  {L"ARXUNLOAD", appUnload},  {L"NEW", newDrawing},
        {L"OPEN", openDrawing}, {L"CLOSE", closeDrawing},   {L"SETVAR", setVariable},
        {L"SAVE", saveDrawing}, {L"SAVEAS", saveDrawingAs},
    };
    JournalPause quiet; // the host's own set-up is not an application's call
    for (const wchar_t* stack : {ACRX_COMMAND_DOCK, ZCRX_COMMAND_DOCK})
        for (const Builtin& b : builtins)
            commandStackNamed(stack)->addCommand(L"CADHOST", b.name, b.name, ACRX_CMD_MODAL, b.function);
    registerScreenCommands();
}

} // namespace cadhost::detail
