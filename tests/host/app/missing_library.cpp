// The library HostNeedsMissing needs; it stays outside every folder the loader searches.
extern "C" __attribute__((visibility("default"))) int krsMissingLibraryValue() {
    return 1;
}
