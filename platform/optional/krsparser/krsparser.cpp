// The platform's expression parser module (krsparser.dll), as far as modules call it: the parser
// core object and the registration of functions that other modules export.
#include "KRSTypes/IMObject.h"
#include "windows.h"

#include <atomic>
#include <string>
#include <vector>

#define KRSPARSER_API extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<int32_t> gLiveCores{0};

class ParserCore final : public IMObject {
public:
    ParserCore() { ++gLiveCores; }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    ~ParserCore() { --gLiveCores; }
    ULONG m_refs = 1;
};

std::vector<std::wstring>& registered() {
    static std::vector<std::wstring> entries;
    return entries;
}

} // namespace

// The parser core object, with one reference for the caller.
KRSPARSER_API HRESULT CreateIStdCore(IMObject** core) {
    if (!core)
        return E_POINTER;
    *core = new ParserCore;
    return S_OK;
}

// Registers the export of a module as a parser function. 1 when the module is loaded and exports
// it, else 0 (the function is not registered).
KRSPARSER_API int RegisterStdFunction(const wchar_t* function, const wchar_t* exportName,
                                      const wchar_t* module) {
    if (!function || !exportName || !module)
        return 0;
    HMODULE handle = GetModuleHandleW(module);
    std::string narrow;
    for (const wchar_t* c = exportName; *c; ++c)
        narrow += static_cast<char>(*c < 0x80 ? *c : '?');
    if (!handle || !GetProcAddress(handle, narrow.c_str()))
        return 0;
    registered().push_back(std::wstring(function) + L"|" + exportName + L"|" + module);
    return 1;
}

KRSPARSER_API const wchar_t* KrsParser_Registered(int index) {
    return index >= 0 && index < static_cast<int>(registered().size()) ? registered()[index].c_str()
                                                                       : nullptr;
}

KRSPARSER_API int32_t KrsParser_LiveCores() {
    return gLiveCores;
}
