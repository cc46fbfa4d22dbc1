// The native gate's own small services: units factor, platform version, main window, cancel of the
// running command, current UCS, redraw of an object and the window-message filter.
#include "native/CKrNativeGate.h"
#include "native/CKrsProgress.h"

#include "documents/CIdsManager.h"
#include "IKrObjects/IKrFormatManager.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "kernel/CKrsCommandManager.h"
#include "kernel/CKrsTransactionManager.h"
#include "kernel/KrsEventState.h"
#include "kernel/KrsHostWrappers.h"
#include "host_api.h"
#include "winuser.h"

#include <cstring>
#include <new>

namespace {

// The one message-filter trampoline the gate registers with the host.
bool filterTrampoline(MSG* message) {
    // The host's callback carries no context, so the filter is found through the global gate. With
    // no filter set the answer is false, which leaves the message to the host; this covers the
    // moments when the trampoline is registered but the filter is not stored.
    const CKrNativeGate& gate = gKrNativeGate;
    return gate.MessageFilter() ? gate.MessageFilter()(message, gate.MessageFilterContext()) : false;
}

} // namespace

HRESULT CKrNativeGate::GetUnitsFactor(double value, double* factor) {
    if (!factor)
        return E_POINTER;
    // Without a format manager the factor is 1.0, so values stay unscaled and the call still
    // succeeds.
    IKrFormatManager* formats = gpKrFormatManager;
    *factor = formats ? formats->GetUnitsFactor(value, 0, value) : 1.0;
    return S_OK;
}

uint32_t CKrNativeGate::getPlatformVersion() {
    const AcDbHostApplicationServices* services = acdbHostApplicationServices();
    if (!services)
        return 0;
    const uint32_t major = static_cast<uint32_t>(services->releaseMajorVersion()) & 0xFF;
    const uint32_t minor = static_cast<uint32_t>(services->releaseMinorVersion()) & 0xFF;
    // Major goes in the top byte and minor in the next, with the low 16 bits zero: release 24.1
    // gives 0x18010000. The masks above keep each number within its byte.
    return ((major << 8) | minor) << 16;
}

HWND CKrNativeGate::GetMainWnd() {
    return adsw_acadMainWnd();
}

IKrsProgress* CKrNativeGate::GetProgress() {
    auto* progress = new (std::nothrow) CKrsProgress;
    // The count is read after construction, so 1 means that no other progress object is alive; one
    // made while another exists starts disabled. The caller receives the object, or null when
    // memory ran out.
    if (progress)
        progress->setEnabled(CKrsProgress::liveCount() == 1);
    return progress;
}

HRESULT CKrNativeGate::CancelCurCommand() {
    AcApDocument* document = acDocManager ? acDocManager->curDocument() : nullptr;
    IKrObjManager* objects = gpKrObjManager;
    // A command that may not be cancelled is left alone, and this counts as success.
    if (objects && !objects->IsCommandCancellable())
        return S_OK;
    // The string is the Escape character, sent as if the user had pressed the key.
    if (document)
        krs_sendStringToExecute(L"\x1B", document, true);
    // The main window takes the focus and gets a null message twice, so the host's input loop wakes.
    HWND main = GetMainWnd();
    for (int i = 0; i < 2; ++i) {
        SetFocus(main);
        PostMessageW(main, WM_NULL, 0, 0);
    }
    SetFocus(main);
    gCommandManager.SetCancelMark(true);
    return S_OK;
}

HRESULT CKrNativeGate::GetCurrentUCS(KrGeMatrix3d* ucs) {
    if (!ucs)
        return E_POINTER;
    AcGeMatrix3d current;
    acedGetCurrentUCS(current);
    static_assert(sizeof(KrGeMatrix3d) == sizeof(AcGeMatrix3d));
    // A raw copy, valid as long as both matrix classes keep their elements in the same layout. The
    // assertion guards the size but not the order of elements.
    std::memcpy(static_cast<void*>(ucs), &current, sizeof current);
    return S_OK;
}

HRESULT CKrNativeGate::RedrawObject(const krsWorkID& id) {
    if (gKrsEventState.screenUpdateOff)
        return S_OK;
    // Opened for write because marking the graphics as modified needs it. If the object cannot be
    // opened, the flush below still runs and the result stays S_OK.
    AcDbEntity* entity = nullptr;
    if (gpIdsManager && openEntity(entity, gpIdsManager->getIdByKrsId(id), AcDb::kForWrite) == S_OK) {
        entity->recordGraphicsModified(true);
        closeEntity(entity);
    }
    if (CKrsTransactionManager* transactions = gpKrsTransactionManager)
        transactions->flushGraphics();
    return S_OK;
}

HRESULT CKrNativeGate::SetMessageFilter(intptr_t* cookie, KrsMessageFilter filter, void* context) {
    // One filter at a time: a second caller is refused until RemoveMessageFilter has cleared the
    // first.
    if (m_pMsgFilter) {
        krsLogError(E_ACCESSDENIED, L"RETERRIF marco, expr: m_pMsgFilter ", __FILE__, __LINE__);
        return E_ACCESSDENIED;
    }
    if (!acedRegisterFilterWinMsg(filterTrampoline)) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: !acedRegisterFilterWinMsg(AcedFilterWinMsgFunc) ",
                    __FILE__, __LINE__);
        return E_FAIL;
    }
    if (cookie)
        *cookie = 1;
    // Stored after the host accepted the trampoline, so a failed registration leaves the slot free
    // for another try. The cookie is a fixed 1, and RemoveMessageFilter ignores it.
    m_pMsgFilter = filter;
    m_pMsgFilterContext = context;
    return S_OK;
}

HRESULT CKrNativeGate::RemoveMessageFilter(intptr_t) {
    // Cleared before the trampoline is unregistered, so a message arriving in between is passed
    // through.
    m_pMsgFilter = nullptr;
    m_pMsgFilterContext = nullptr;
    acedRemoveFilterWinMsg(filterTrampoline);
    return S_OK;
}
