// The platform's data library (krdata.dll), which a product loads from its root folder while its
// application runs. Modules only need it loaded; it exports nothing they call.
extern "C" __attribute__((visibility("default"))) const char KrsPlatformDataPresent[] = "krdata";
