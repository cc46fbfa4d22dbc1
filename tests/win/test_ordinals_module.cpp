// A small module published with an ordinal table, as stand-in libraries bound by ordinal are.
#include "krs_win.h"

extern "C" __attribute__((visibility("default"))) int testOrdinalsAnswer() {
    return 42;
}
extern "C" {
__attribute__((visibility("default"))) int testOrdinalsData = 7;
}

KRS_DEFINE_ORDINAL_TABLE = {
    {5, reinterpret_cast<const void*>(&testOrdinalsAnswer), "testOrdinalsAnswer"},
    {552, &testOrdinalsData, "testOrdinalsData"},
    {0, nullptr, nullptr},
};
