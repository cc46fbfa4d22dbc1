// The edit helpers of the controls library: the text editor, the in-place edit and the edit overrides.
// The stand-in shows no window: it records each call and answers what the test set.
#include "rotnctl_control.h"
#include "rotnctl_journal.h"

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KRSGeometry/krsText.h"
#include "krs_win.h"

#include <cstdio>

namespace {

// Records edit calls as text in a shared journal and plays the person's answer from one stored
// text. EditText changes the geometry only after setEditedText has supplied that text; the other
// two calls only record.
std::string number(double value) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The cast matches what %X expects: 196942 prints as 0x3014E and -1 as 0xFFFFFFFF.
std::string hex(int32_t value) {
    char text[16] = {};
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

} // namespace

// An unset optional means no answer was given, which differs from an empty text that was set.
std::optional<std::wstring>& rotnctl::detail::editedText() {
    static std::optional<std::wstring> text;
    return text;
}

HRESULT EditText(HWND, KrsEntityGeometry* geometry, int32_t mode, int32_t, int32_t, int32_t) {
    krsText* text = geometry && geometry->geometryType() == kKrsText ? geometry->text() : nullptr;
    // Recorded before the change below, so the journal shows the text as it was.
    rotnctl::detail::calls().push_back(
        "EditText(" + hex(mode) + ", " +
        (text ? KrsWinToUtf8(static_cast<const wchar_t*>(text->text())) : std::string("null")) + ")");
    const std::optional<std::wstring>& edited = rotnctl::detail::editedText();
    // Without a text geometry or a stored answer the edit counts as not accepted.
    if (!text || !edited)
        return 1;
    text->setText(edited->c_str());
    return 0;
}

HRESULT KrInPlaceEdit(const krsWorkID& id, const KrGePoint3d& point) {
    rotnctl::detail::calls().push_back("KrInPlaceEdit(" + std::string(id.isNull() ? "null" : "object") +
                                       ", " + number(point.x) + ", " + number(point.y) + ")");
    return S_OK;
}

HRESULT KrEditOverrides(IKrDbEntity* entity, void*, const KrGePoint3d* point) {
    // A call refused here leaves no journal entry.
    if (!entity || !point)
        return E_POINTER;
    rotnctl::detail::calls().push_back("KrEditOverrides(" + number(point->x) + ", " + number(point->y) + ")");
    return S_OK;
}

void rotnctl::setEditedText(const std::wstring& text) {
    detail::editedText() = text;
}
