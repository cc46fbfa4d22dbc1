// Keys typed while a point prompt runs that go to the dragged object's dynamic input: TAB moves to its
// next field; digits (of the main keys and of the numeric pad) and the decimal point are typed into
// its fields, and a completed input is applied through the client and ends the prompt with an Enter.
#include "events/KrsEntityMonitor.h"
#include "events/KrsInputState.h"

#include "IKrObjects/IKrNativeGate.h"
#include "KrTypGlobals.h"
#include "host_windows.h"

namespace {

// Virtual keys (the platform's key codes).
constexpr WPARAM kKeyTab = 0x09;
constexpr WPARAM kKeyEnter = 0x0D;
constexpr WPARAM kKeyDigit0 = 0x30, kKeyDigit9 = 0x39;
constexpr WPARAM kKeyPad0 = 0x60, kKeyPad9 = 0x69;
constexpr WPARAM kKeyPadDecimal = 0x6E;
constexpr WPARAM kKeyPeriod = 0xBE;

// The character a key types into a field; 0 for keys the fields do not take.
wchar_t fieldCharacter(WPARAM key) {
    if (key >= kKeyDigit0 && key <= kKeyDigit9)
        return static_cast<wchar_t>(L'0' + (key - kKeyDigit0));
    if (key >= kKeyPad0 && key <= kKeyPad9)
        return static_cast<wchar_t>(L'0' + (key - kKeyPad0));
    if (key == kKeyPeriod || key == kKeyPadDecimal)
        return L'.';
    return 0;
}

bool holdsOrIs(HWND window, HWND focus) {
    return window && (focus == window || IsChild(window, focus));
}

} // namespace

bool krsFocusTakesDynamicInput() {
    // The host's command lines are part of its main frame; the stand-in host types into the drawing.
    const HWND focus = GetFocus();
    return focus && holdsOrIs(adsw_acadDocWnd(), focus);
}

bool CUniEntityMonitor::OnDynamicInputKey(WPARAM key) {
    const KrDynInputFieldArray* fields = m_pSink && m_dynInput ? m_dynInput->getFields() : nullptr;
    if (!fields)
        return false;
    if (key == kKeyTab) {
        m_pSink->onTab();
        redrawDynamicInput();
        return false;
    }
    bool open = false;
    for (int i = fields->GetSize() - 1; i >= 0 && !open; --i)
        open = !((*fields)[i].m_nFlags & KrDynInputField::kSkip);
    const wchar_t character = open ? fieldCharacter(key) : 0;
    if (!character)
        return false;
    KrsArray<int> numbers;
    KrsArray<double> values;
    const HWND mainWindow = gpKrNativeGate ? gpKrNativeGate->GetMainWnd() : nullptr;
    const int32_t result = m_dynInput->convertCharacter(character, mainWindow, numbers, values);
    if (result < 0)
        return false;
    if (result == 0 && numbers.GetSize() > 0) {
        const int count = numbers.GetSize() < values.GetSize() ? numbers.GetSize() : values.GetSize();
        if (m_pSink->applyDynamicInput(numbers.GetData(), values.GetData(), count) == S_OK) {
            m_bEnterPosted = true;
            PostMessageW(adsw_acadDocWnd(), WM_KEYDOWN, kKeyEnter, 0);
        }
        redrawDynamicInput();
    }
    return true;
}
