// The product module with project data (LWCore.dll), as far as modules reach it: the exported
// variable gpLWGlobal holds the address of the module's global object. What the object offers comes
// with the drawing export that reads it.
namespace {
struct LWGlobal {
    int reserved = 0;
};
LWGlobal gGlobal;
} // namespace

extern "C" __attribute__((visibility("default"))) void* gpLWGlobal;
void* gpLWGlobal = &gGlobal;
