// Calls into optional platform modules found by name. Neither call loads a module: each uses a
// module that is already loaded in the process, and a missing module or export makes the call a
// silent no-op.
#pragma once

// "CloseBrowser" of "KRSBrowser.dll", without arguments.
void krsCallCloseBrowser();

// "RegisterStdFunction" of the expression parser "krsparser.dll" with the three texts in this order
// (the parser's function name, the export and the module that exports it); its answer, or 0 when the
// module or the export is missing.
int krsCallRegisterStdFunction(const wchar_t* functionName, const wchar_t* exportName,
                               const wchar_t* moduleName);
