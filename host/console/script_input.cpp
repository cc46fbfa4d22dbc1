/*
 * Loads a whole script into memory from standard input or a named file, checking the path before
 * opening it so that each failure gives its own reason.
 */
#include "script_input.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace cadhost_console {

namespace {

bool readAll(std::istream& in, std::string& text, std::string& why) {
    std::ostringstream content;
    // Empty input sets the fail bit on content only, so an empty script succeeds with empty text.
    content << in.rdbuf();
    if (in.bad()) {
        why = "reading it failed";
        return false;
    }
    text = content.str();
    return true;
}

} // namespace

bool readScript(const std::string& path, std::string& text, std::string& why) {
    if (path == "-")
        return readAll(std::cin, text, why);
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        why = "there is no such file";
        return false;
    }
    // Checked before opening because some platforms let a stream open a folder.
    if (std::filesystem::is_directory(status)) {
        why = "it is a folder";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        why = "it cannot be opened";
        return false;
    }
    return readAll(file, text, why);
}

} // namespace cadhost_console
