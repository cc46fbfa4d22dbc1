// What a loader hands the platform while it starts it: values through the memory object
// (IKrsMem::SetValue, among them the deferred start routine), and the modules whose resources the
// platform is to use (krsRegisterResourceModule with the resource language of data export 560).
#include "krcore_control.h"
#include "module_address.h"

#include "windows.h"

#include <map>
#include <mutex>

namespace {

struct StartState {
    std::mutex lock;
    std::map<uint32_t, const void*> values;
    std::vector<std::pair<uint32_t, const void*>> calls;
    krcore_abi::DeferredStart pendingStart = nullptr; // registered and not yet run
    std::vector<std::pair<HMODULE, uint16_t>> resourceModules;
};

StartState& state() {
    static auto* s = new StartState; // modules may hand values in while the process ends
    return *s;
}

} // namespace

extern "C" {

constinit uint16_t gKrsResourceLanguage = 0x0409;

void KrsMem_SetValue(uint32_t key, const void* value) {
    StartState& s = state();
    std::lock_guard guard(s.lock);
    s.values[key] = value;
    s.calls.emplace_back(key, value);
    if (key == krcore_abi::kMemValueStartRoutine)
        s.pendingStart = reinterpret_cast<krcore_abi::DeferredStart>(const_cast<void*>(value));
}

const void* KrsMem_Value(uint32_t key) {
    StartState& s = state();
    std::lock_guard guard(s.lock);
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : it->second;
}

krcore_abi::DeferredStart KrsMem_TakeStartRoutine() {
    StartState& s = state();
    std::lock_guard guard(s.lock);
    krcore_abi::DeferredStart routine = s.pendingStart;
    s.pendingStart = nullptr;
    // A routine of a module unloaded since it registered would be a call into nothing.
    return routine && krcore_internal::moduleOfAddress(reinterpret_cast<const void*>(routine)) ? routine
                                                                                               : nullptr;
}

void KrsMem_ResetValues() {
    StartState& s = state();
    std::lock_guard guard(s.lock);
    s.values.clear();
    s.calls.clear();
    s.pendingStart = nullptr;
    s.resourceModules.clear();
    gKrsResourceLanguage = 0x0409;
}

void KrsResources_SetLanguage(uint16_t language) {
    gKrsResourceLanguage = language;
}

HRESULT KrsResources_RegisterModule(HMODULE module, uint16_t language) {
    if (!module)
        return E_INVALIDARG;
    StartState& s = state();
    std::lock_guard guard(s.lock);
    s.resourceModules.emplace_back(module, language);
    return S_OK;
}

} // extern "C"

std::vector<std::pair<uint32_t, const void*>> KrsMem_ValueCalls() {
    StartState& s = state();
    std::lock_guard guard(s.lock);
    return s.calls;
}

std::vector<std::pair<HMODULE, uint16_t>> KrsResources_RegisteredModules() {
    StartState& s = state();
    std::lock_guard guard(s.lock);
    return s.resourceModules;
}
