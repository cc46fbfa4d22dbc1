// The gate's own host commands.
#include "start/KrsGateCommands.h"

#include "host_api.h"

#include <string>
#include <string_view>

namespace {

// The characters a workspace name may not hold: < > / \ : ; ? * | , = " and the backquote.
std::wstring workspaceName(const wchar_t* name) {
    std::wstring cleaned;
    for (const wchar_t* c = name; *c; ++c)
        if (std::wstring_view(L"<>/\\:;?*|,=\"`").find(*c) == std::wstring_view::npos)
            cleaned += *c;
    return cleaned;
}

} // namespace

void krsWsTestCommand() {
    const std::wstring name = workspaceName(L"Oska 7");
    // Only a current workspace the host cannot read at all (-5001) stops the command.
    resbuf current{};
    const int read = acedGetVar(L"WSCURRENT", &current);
    if (read == RTERROR)
        return;
    if (read == RTNORM && current.restype == RTSTR)
        acutDelString(current.resval.rstring);
    resbuf echo{};
    const bool echoRead = acedGetVar(L"CMDECHO", &echo) == RTNORM;
    resbuf off{};
    off.restype = RTSHORT;
    off.resval.rint = 0;
    acedSetVar(L"CMDECHO", &off);
    acedCommand(RTSTR, L"_.-WSSAVE", RTSTR, name.c_str(), RTSTR, L"_Yes", RTNONE);
    if (echoRead)
        acedSetVar(L"CMDECHO", &echo);
}
