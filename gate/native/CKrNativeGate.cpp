// The gate's native gate: installation in gpKrNativeGate and the command slots.
#include "native/CKrNativeGate.h"

#include "kernel/CKrsCommandManager.h"
#include "KrTypGlobals.h"
#include "host_api.h"

CKrNativeGate gKrNativeGate;

CKrNativeGate::CKrNativeGate() : m_pPrevGate(gpKrNativeGate) {
    gpKrNativeGate = this;
}

CKrNativeGate::~CKrNativeGate() {
    gpKrNativeGate = m_pPrevGate;
    // The tab manager reference (taken by slot 15) comes with the palettes; none is held yet.
    m_pTabManager = nullptr;
    // The host must not call back into an unloaded module.
    if (m_pMsgFilter)
        RemoveMessageFilter(1);
    m_pMsgFilter = nullptr;
    m_pMsgFilterContext = nullptr;
}

HRESULT CKrNativeGate::RegisterCommand(krsCmd* command) {
    return gCommandManager.RegisterCommand(command);
}

HRESULT CKrNativeGate::ExecuteCommand(const wchar_t* commandLine, bool usePrefix, void* data, bool raw) {
    gCommandManager.ExecuteCommand(commandLine, usePrefix, data, raw);
    return S_OK;
}

HRESULT CKrNativeGate::Message(const wchar_t* text) {
    acutPrintf(L"\n%s", text ? text : L"");
    return S_OK;
}
