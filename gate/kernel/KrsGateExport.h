// The mark of a symbol other modules and the host find in the gate module by name (the host entry
// point, KRSInit and the other platform entry points, the exported host wrappers and parser
// functions). Everything else stays inside the module (hidden visibility).
#pragma once

#define KRS_GATE_EXPORT __attribute__((visibility("default")))
