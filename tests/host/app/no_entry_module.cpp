// A module without an application entry point: the host refuses to load it as an application.
extern "C" int hostTestNoEntry() {
    return 42;
}
