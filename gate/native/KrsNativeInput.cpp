// The native gate's interactive input: the input service it hands out, measuring a distance or an
// angle, and selecting objects through an input service.
#include "CKrNativeGate.h"

#include "IKrObjects/IEntityMonitor.h"
#include "IKrObjects/IKrContext.h"
#include "KrTypGlobals.h"
#include "events/KrsEntityMonitor.h"

#include <numbers>

namespace {

// An input service of the platform context, released when the scope ends.
struct ContextMonitor {
    IEntityMonitor* monitor = gpKrContext ? gpKrContext->CreateEntityMonitor() : nullptr;
    ~ContextMonitor() {
        if (monitor)
            monitor->Release();
    }
};

} // namespace

IEntityMonitor* CKrNativeGate::GetEntityMonitor() {
    return NewEntityMonitor();
}

HRESULT CKrNativeGate::Measure(double* value, const wchar_t* prompt, int32_t kind) {
    if (kind != 1 && kind != 4)
        return E_INVALIDARG;
    ContextMonitor scope;
    if (!scope.monitor) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: !pM.p ", __FILE__, __LINE__);
        return E_FAIL;
    }
    double local = value ? *value : 0;
    if (kind == 1) {
        const HRESULT hr = scope.monitor->GetDistance(prompt, local);
        if (value)
            *value = local;
        return hr;
    }
    local = local * std::numbers::pi / 180;
    const HRESULT hr = scope.monitor->GetAngle(prompt, local);
    if (hr == S_OK && value)
        *value = local * 180 / std::numbers::pi;
    return hr;
}

HRESULT CKrNativeGate::SelectObjects(krsWorkIDArray* ids, bool single, const wchar_t* prompt) {
    ContextMonitor scope;
    if (!scope.monitor) {
        krsLogError(E_UNEXPECTED, L"RETERRIF marco, expr: !pM.p ", __FILE__, __LINE__);
        return E_UNEXPECTED;
    }
    krsWorkIDArray local;
    krsWorkIDArray& out = ids ? *ids : local;
    out.RemoveAll();
    if (single) {
        krsWorkID id;
        const HRESULT hr = scope.monitor->SelectEntity(prompt, id, nullptr, nullptr);
        if (hr == S_OK)
            out.Add(id);
        return hr;
    }
    return scope.monitor->SelectEntities(prompt, out);
}
