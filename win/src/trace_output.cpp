// Trace output for the console's --trace: a monitor that writes each record as one line to
// standard error or appends it to a file. Started at load when KRS_TRACE is set.
#include "krs_win.h"
#include "windows.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void note(const std::string& text) {
    std::string line = "KRS_TRACE: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// The file stays open as long as its monitor lives.
struct TraceFile {
    explicit TraceFile(int descriptor) : fd(descriptor) {}
    ~TraceFile() { close(fd); }
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;
    int fd;
};

// Opens the file for appending, created readable by the user only. Follows no symbolic link and
// accepts only a regular file of the user's own.
int openTraceFile(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        note("cannot open " + path + ": " +
             (errno == ELOOP ? "it is a symbolic link" : std::strerror(errno)));
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        note("refusing " + path + ": not a regular file of this user");
        close(fd);
        return -1;
    }
    return fd;
}

void writeLine(int fd, const std::string& line) {
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

struct TraceFromEnvironment {
    TraceFromEnvironment() {
        if (const char* destination = std::getenv("KRS_TRACE"))
            KrsWinStartTraceOutput(destination);
    }
} traceFromEnvironment;

} // namespace

HWND KrsWinStartTraceOutput(const std::string& destination) {
    if (destination.empty() || destination == "0")
        return nullptr;
    if (destination == "stderr" || destination == "1")
        return KrsWinCreateTraceMonitor([](const KrsWinTraceRecordText& record) {
            writeLine(STDERR_FILENO, KrsWinFormatTraceRecord(record) + "\n");
        });
    int fd = openTraceFile(destination);
    if (fd < 0)
        return nullptr;
    auto file = std::make_shared<TraceFile>(fd);
    return KrsWinCreateTraceMonitor([file](const KrsWinTraceRecordText& record) {
        writeLine(file->fd, KrsWinFormatTraceRecord(record) + "\n");
    });
}
