// The product's resource module holds resources only; a module needs one symbol to be one.
extern "C" __attribute__((visibility("default"))) int RotanaResourcesVersion() {
    return 1;
}
