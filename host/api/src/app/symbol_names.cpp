// Whether a text may name a symbol table record, as the host's applications ask before they add one.
#include "host_api.h"

#include <cwchar>

int acdbSNValid(const ACHAR* name, bool pipeAllowed) {
    if (!name || !name[0] || std::wcslen(name) > 255)
        return RTERROR;
    for (const ACHAR* c = name; *c; ++c) {
        if (*c < 32 || std::wcschr(L"<>/\\\":;?*,=`", *c))
            return RTERROR;
        if (*c == L'|' && !pipeAllowed)
            return RTERROR;
    }
    return RTNORM;
}
