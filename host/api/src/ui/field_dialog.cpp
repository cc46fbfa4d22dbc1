// The host's field dialog, answered on the command line: the field code (in edit mode the current one
// is shown and Enter keeps it; in insert mode Enter or ESC cancels), then the field's value as the
// dialog would show it.
#include "host_dialogs.h"
#include "ui/ui_state.h"

using namespace cadhost::detail;

INT_PTR AcFdUiInvokeFieldDialog(AcDbField*& field, BOOL edit, AcDbDatabase* database, CWnd*) {
    const std::string mode = edit ? "edit" : "insert";
    if (edit && !field) {
        cadhost::record("fieldDialog(edit) without a field");
        return IDCANCEL;
    }
    if (!database)
        database = acdbHostApplicationServices()->workingDatabase();
    const std::wstring prompt =
        edit ? L"Field dialog - field code <" + std::wstring(field->fieldCode()) + L">: "
             : std::wstring(L"Field dialog - field code: ");
    ACHAR answer[2048] = {};
    const int rc = acedGetString(1, prompt.c_str(), answer, 2048);
    if (rc != RTNORM || (!edit && !answer[0])) {
        cadhost::record("fieldDialog(" + mode + ") cancelled");
        return IDCANCEL;
    }
    AcDbField* shown = field;
    if (!edit) {
        shown = new AcDbField(answer);
    } else if (answer[0] && field->setFieldCode(answer) != Acad::eOk) {
        writeLine(L"The field cannot be changed now.\n");
        cadhost::record("fieldDialog(edit) refused");
        return IDCANCEL;
    }
    shown->evaluate(AcDbField::kDemand, database);
    writeLine(L"Field value: " + std::wstring(shown->value()) + L"\n");
    field = shown;
    cadhost::record("fieldDialog(" + mode + ") = OK");
    return IDOK;
}
