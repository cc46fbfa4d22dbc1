// Trace output started at load from KRS_TRACE, in its own process:
//   win_trace_output file <path>     the monitor appends to the file, created with mode 0600
//   win_trace_output refused <path>  the path is a symbolic link: no monitor, the link's target untouched
//   win_trace_output stderr          the monitor writes the line to stderr
#include "krs_win.h"
#include "support/trace_records.h"
#include "windows.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "FAILED: %s\n", why.c_str());
    return 1;
}

bool sendRecord(const wchar_t* text) {
    HWND monitor = FindWindowW(krs::test::trace::kMonitorClass, nullptr);
    return monitor &&
           krs::test::SendTrace(monitor, {text, "trace_output_test.cpp", 77, 0, 0, L"win_trace_output"}) == 1;
}

std::string contents(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "file" && argc > 2) {
        if (!sendRecord(L"first") || !sendRecord(L"второй"))
            return fail("no monitor for KRS_TRACE");
        struct stat info {};
        if (lstat(argv[2], &info) != 0)
            return fail("trace file missing");
        if ((info.st_mode & 0777) != 0600)
            return fail("trace file mode is not 0600");
        std::string text = contents(argv[2]);
        if (text != "[trace_output_test.cpp:77] first\n[trace_output_test.cpp:77] второй\n")
            return fail("trace file holds: " + text);
        std::puts("trace file ok");
        return 0;
    }
    if (mode == "refused" && argc > 2) {
        if (FindWindowW(krs::test::trace::kMonitorClass, nullptr))
            return fail("a monitor writes through a symbolic link");
        if (!contents(argv[2]).empty())
            return fail("the link's target was written");
        std::puts("link refused");
        return 0;
    }
    if (mode == "stderr") {
        if (!sendRecord(L"to stderr"))
            return fail("no monitor for KRS_TRACE=stderr");
        return 0;
    }
    return fail("usage: win_trace_output file|refused <path> | stderr");
}
