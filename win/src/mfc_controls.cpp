// MFC drawing and combo boxes (mfc_controls.h), and the style and font members of CWnd.
#include "mfc_controls.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

// ---- CWnd: style and font ---------------------------------------------------------------------------------

DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE));
}

// Bits in both masks end up set, because add is applied after remove: style 0110 with remove 0010
// and add 0011 gives 0111. TRUE means the style changed; FALSE means it already was as asked and
// nothing was written.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    const DWORD style = GetStyle();
    const DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
    return TRUE;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
}

// Gives the same CFont for the same handle on each call. The map is allocated once and not freed,
// so callers may keep the pointer but must not delete it. GetFont relies on the null answer for a
// window without a font.
CFont* CFont::FromHandle(HFONT font) {
    if (!font)
        return nullptr;
    static std::mutex lock;
    static auto* fonts = new std::map<HFONT, std::unique_ptr<CFont>>;
    std::lock_guard guard(lock);
    std::unique_ptr<CFont>& object = (*fonts)[font];
    if (!object)
        object = std::make_unique<CFont>(font);
    return object.get();
}

// ---- CDC --------------------------------------------------------------------------------------------------

BOOL CDC::Attach(HDC dc) {
    if (!dc || m_hDC)
        return FALSE;
    m_hDC = dc;
    return TRUE;
}

HDC CDC::Detach() {
    HDC dc = m_hDC;
    m_hDC = nullptr;
    return dc;
}

// The brush lives for this one call: it is deleted right after the fill, so repeated fills do not
// pile up GDI objects.
void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(m_hDC, rect, brush);
    ::DeleteObject(brush);
}

CPoint CDC::MoveTo(int x, int y) {
    POINT previous{0, 0};
    ::MoveToEx(m_hDC, x, y, &previous);
    return CPoint(previous.x, previous.y);
}

CSize CDC::GetTextExtent(LPCWSTR text, int count) const {
    SIZE size{0, 0};
    ::GetTextExtentPoint32W(m_hDC, text, count, &size);
    return CSize(size.cx, size.cy);
}

// ---- CComboBox --------------------------------------------------------------------------------------------

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, L"COMBOBOX", L"", style, rect, parent, id);
}

int CComboBox::send(UINT message, WPARAM wParam, const void* text) const {
    return static_cast<int>(::SendMessageW(m_hWnd, message, wParam, reinterpret_cast<LPARAM>(text)));
}

// The length leaves out the terminator, so a text of 3 characters needs a buffer of 4. A negative
// length means there is no such item, and the text comes back empty.
void CComboBox::GetLBText(int index, CString& text) const {
    const int length = GetLBTextLen(index);
    if (length < 0) {
        text = L"";
        return;
    }
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    GetLBText(index, buffer.data());
    text = buffer.data();
}

// Does not go through send(), which narrows the result to int: item data may be a pointer, and a
// 64-bit one would lose its upper half.
DWORD_PTR CComboBox::GetItemData(int index) const {
    return static_cast<DWORD_PTR>(::SendMessageW(m_hWnd, CB_GETITEMDATA, index, 0));
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(::SendMessageW(m_hWnd, CB_SETITEMDATA, index, static_cast<LPARAM>(data)));
}

// A draw request reflected back to the control goes to DrawItem and stops here, so the combo box's
// original procedure does not see it.
LRESULT CComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == OCM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
