// A stand-in of the optional browser module: counts the calls of its one export.
namespace {
int gCloseCalls = 0;
}

extern "C" __attribute__((visibility("default"))) void CloseBrowser() {
    ++gCloseCalls;
}
extern "C" __attribute__((visibility("default"))) int CloseBrowserCalls() {
    return gCloseCalls;
}
