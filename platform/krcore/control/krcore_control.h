// Control of the core library stand-in's settings and module services, for tests, the console and
// the platform core stand-in (which reads and writes the same settings file). The system's own code
// never includes this header.
#pragma once

#include "krcore_exports.h"

#include <cstdint>
#include <utility>
#include <vector>

extern "C" {
// The platform's per-user settings file (Windows form): KRS_SETTINGS_FILE when set, else
// settings.ini in the folder "krsplatform" of the user's configuration folder ($XDG_CONFIG_HOME or
// $HOME/.config); empty when neither is known.
KRCORE_API const wchar_t* KrsSettings_File();
// Uses another file from now on (null or empty: back to the default).
KRCORE_API void KrsSettings_SetFile(const wchar_t* path);

// What krsCmdNeedsCopy answers: 0 or 1 for every descriptor, or -1 (the default) to decide by
// address: 1 for a descriptor that lies outside every loaded module's image (on a stack or the
// heap, so it may not outlive the call), 0 for one in a module's static data.
KRCORE_API void KrsCmd_SetNeedsCopyAnswer(int32_t answer);
}

// ---------------------------------------------------------------------------------------------
// Values handed to the platform through the memory object (IKrsMem::SetValue), and the loader's
// deferred start among them (krcore_abi::kMemValueStartRoutine).
// ---------------------------------------------------------------------------------------------
extern "C" {
// What IKrsMem::SetValue does: keeps the value under the key (the last one counts).
KRCORE_API void KrsMem_SetValue(uint32_t key, const void* value);
// The value kept under the key, or null.
KRCORE_API const void* KrsMem_Value(uint32_t key);
// The deferred start routine registered and not yet run, which the caller is to run now; null when
// none is waiting or the module that registered it is no longer loaded. Each registration runs once.
KRCORE_API krcore_abi::DeferredStart KrsMem_TakeStartRoutine();
// Forgets the values, the calls and the registered resource modules; the language back to 0x0409.
KRCORE_API void KrsMem_ResetValues();
// The resource language the data export kResourceLanguage holds (default 0x0409, English).
KRCORE_API void KrsResources_SetLanguage(uint16_t language);
}
// Every SetValue call (key, value), in order.
KRCORE_API std::vector<std::pair<uint32_t, const void*>> KrsMem_ValueCalls();
// The modules registered with krsRegisterResourceModule (module, language), in order.
KRCORE_API std::vector<std::pair<HMODULE, uint16_t>> KrsResources_RegisteredModules();
