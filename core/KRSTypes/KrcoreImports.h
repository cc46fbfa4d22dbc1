// The support library binds the core library, krcore, by ordinal only, as the platform's modules
// import it. Each export is looked up once, on first use, and kept. krcore must already be loaded
// by the process (the modules that use the support library load it first); an export that cannot
// be bound ends the process with a message box, as a failed import would stop the module loading.
#pragma once

#include "krcore_abi.h"
#include "windows.h"

namespace krs::krcore {

// The loaded core library, or null when the process has not loaded it. Never loads it.
HMODULE module();

// The address behind an ordinal of the loaded core library. Shows the fatal box and terminates the
// process when krcore is not loaded or does not export the ordinal.
void* exportAddress(krcore_abi::Ordinal ordinal);

// A function export, bound once per call site: `static const auto f = bind<Sig>(kOrdinal);`.
template <class Signature> Signature bind(krcore_abi::Ordinal ordinal) {
    return reinterpret_cast<Signature>(exportAddress(ordinal));
}

// The data exports of the error and warning counters.
int32_t& errorCount();
int32_t& warningCount();

} // namespace krs::krcore

// Binds the export once (thread-safe on first use) and evaluates to the function pointer.
#define KRS_KRCORE(signature, ordinal)                                                                       \
    ([]() {                                                                                                  \
        static const auto bound = ::krs::krcore::bind<::krcore_abi::signature>(::krcore_abi::ordinal);       \
        return bound;                                                                                        \
    }())
