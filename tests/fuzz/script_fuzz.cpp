// The command line on any script, read line by line as the console reads its standard input: every
// malformed line is reported as an error, the input is used up, and the host resets clean. Scripts that
// name commands reaching files or modules are left out (the fuzzer must not write or load files).
#include "fuzz_promises.h"

#include "cadhost.h"
#include "host_api.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

bool reachesFiles(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const char* word : {"SAVE", "OPEN", "LOAD", "MENU"})
        if (text.find(word) != std::string::npos)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    if (size > 4096 || reachesFiles(script))
        return 0;
    std::vector<std::string> lines;
    size_t malformed = 0;
    for (size_t start = 0; start < script.size();) {
        size_t end = std::min(script.find('\n', start), script.size());
        std::string line = script.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        malformed += std::any_of(line.begin(), line.end(),
                                 [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; });
        lines.push_back(line);
    }
    cadhost::reset();
    cadhost::newDocument();
    size_t next = 0;
    cadhost::setLineReader(
        [&]() -> std::optional<std::string> {
            if (next == lines.size())
                return std::nullopt;
            return lines[next++];
        },
        true);
    cadhost::runPendingInput();
    FUZZ_PROMISE(next == lines.size(), "every line is read");
    FUZZ_PROMISE(static_cast<size_t>(cadhost::errorCount()) >= malformed, "every malformed line is an error");
    cadhost::reset();
    FUZZ_PROMISE(cadhost::errorCount() == 0 && !acDocManager->curDocument(), "the host resets clean");
    return 0;
}
