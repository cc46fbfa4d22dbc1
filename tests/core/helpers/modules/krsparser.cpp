// A stand-in of the expression parser module: records the last registration and answers 7.
#include <string>

namespace {
std::wstring gLast;
}

extern "C" __attribute__((visibility("default"))) int
RegisterStdFunction(const wchar_t* function, const wchar_t* exportName, const wchar_t* module) {
    gLast = std::wstring(function) + L"|" + exportName + L"|" + module;
    return 7;
}
extern "C" __attribute__((visibility("default"))) const wchar_t* LastRegistration() {
    return gLast.c_str();
}
