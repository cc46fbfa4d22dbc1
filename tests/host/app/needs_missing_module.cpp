// A module that needs a library the loader cannot find (built beside the tests, with no run path to
// it): the host says which library is missing.
extern "C" int krsMissingLibraryValue();

extern "C" __attribute__((visibility("default"))) int krsNeedsMissingLibrary() {
    return krsMissingLibraryValue();
}
