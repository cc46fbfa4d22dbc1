/*
 * Fills and draws a combo box of linetypes whose items hold localised names while its callers work
 * with the names stored in the drawing. Fill builds the list, adds the items and ties each
 * ordinary linetype to the picture data of a hidden host box, which DrawItem later uses to paint
 * the pattern. WindowProc translates text queries and searches on their way in or out, and
 * internal reads go straight to the base class to get the untranslated text. The creation function
 * at the end sets the order: both windows first, then the hidden box's items, then Fill.
 */
#include "documents/CKrLinetypeComboBox.h"

#include "KRSTypes/KrsFailure.h"
#include "host_api.h"
#include "kernel/KrsGateProfile.h"

#include <new>
#include <string>
#include <vector>

namespace {

constexpr UINT kTextFormat = DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
constexpr int kPictureWidth = 60;
// The picture starts 2 pixels in and is 60 wide, so it ends at 62, exactly where the text begins.
constexpr int kTextIndent = 62;

// The longest prefix of `text` that fits `width` with "..." after it.
int fittingPrefix(CDC& dc, const KrsStringW& text, int width) {
    // Room for the dots is reserved at every step: with a width of 50 and dots 9 wide, the prefix
    // may take up to 41. The result is 0 when not even one character fits beside them.
    const int dots = dc.GetTextExtent(L"...", 3).cx;
    int length = text.GetLength();
    while (length > 0 && dc.GetTextExtent(static_cast<const wchar_t*>(text), length).cx + dots > width)
        --length;
    return length;
}

} // namespace

CKrLinetypeComboBox::CKrLinetypeComboBox() {
    if (!krsIsZwcadBuild())
        m_pDumbBox = new (std::nothrow) CKrDumbLinetypeComboBox;
}

CKrLinetypeComboBox::~CKrLinetypeComboBox() {
    delete m_pDumbBox;
}

KrsStringW CKrLinetypeComboBox::shownText(int index) {
    // The base procedure is called directly because GetLBTextLen and GetLBText would send their
    // messages through this class's WindowProc, which calls shownText again and would recurse
    // without end. A negative length is the control's error answer for a bad index.
    const LRESULT length = CComboBox::WindowProc(CB_GETLBTEXTLEN, index, 0);
    if (length < 0)
        return KrsStringW();
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    CComboBox::WindowProc(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
    return KrsStringW(buffer.data());
}

HRESULT CKrLinetypeComboBox::Fill(AcDbDatabase* pDb, bool useByObject) {
    const HRESULT hr = m_List.Init(pDb, useByObject);
    if (FAILED(hr)) {
        krsLogError(hr, L"ERRRET2 marco, expr:CKrLinetypeList::Init(pDb, useByObject) ", __FILE__, __LINE__);
        return hr;
    }
    if (!m_List.database()) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: !m_pDb ", __FILE__, __LINE__);
        return E_FAIL;
    }
    const AcDbObjectId byBlock = m_List.database()->byBlockLinetype(),
                       byLayer = m_List.database()->byLayerLinetype(),
                       continuous = m_List.database()->continuousLinetype();
    // The list keeps names only, so the table is walked a second time to get the ids by which the
    // hidden box finds its items.
    const HRESULT walked =
        krsForEachLinetype(m_List.database(), [&](const std::wstring& name, const AcDbObjectId& id) {
            // These three are inserted below under their localised texts; adding them here would
            // show them twice.
            if (id == byBlock || id == byLayer || id == continuous)
                return;
            const int index = AddString(name.c_str());
            // The data stays 0 when there is no hidden box or it has no item for this linetype.
            DWORD_PTR cargo = 0;
            if (m_pDumbBox) {
                const int hidden = m_pDumbBox->findLinetypeItem(id);
                if (hidden >= 0)
                    cargo = m_pDumbBox->GetItemData(hidden);
            }
            if (index >= 0)
                SetItemData(index, cargo);
        });
    if (FAILED(walked))
        return walked;
    ModifyStyle(CBS_SORT, 0);
    // Each insertion at index 0 pushes the earlier ones down, so the calls run in reverse of the
    // shown order: ByObject if wanted, ByLayer, ByBlock, Continuous, then the ordinary linetypes.
    InsertString(0, static_cast<const wchar_t*>(m_List.continuousText()));
    InsertString(0, static_cast<const wchar_t*>(m_List.byBlockText()));
    InsertString(0, static_cast<const wchar_t*>(m_List.byLayerText()));
    if (useByObject)
        InsertString(0, static_cast<const wchar_t*>(m_List.byObjectText()));
    return S_OK;
}

void CKrLinetypeComboBox::DrawItem(LPDRAWITEMSTRUCT pDI) {
    if (!m_List.database()) {
        krsLogError(E_FAIL, L"RETERRIF3VOID marco, expr: !m_pDb ", __FILE__, __LINE__);
        return;
    }
    RETERRIF3VOID(!pDI, E_POINTER);
    // An item id of -1, which Windows sends when there is no item to draw, becomes the largest
    // UINT and is turned away here too.
    if (pDI->itemID >= static_cast<UINT>(::SendMessageW(pDI->hwndItem, CB_GETCOUNT, 0, 0))) {
        krsLogError(E_FAIL,
                    L"RETERRIF3VOID marco, expr: pDI->itemID >= (UINT)::SendMessage(pDI->hwndItem, "
                    L"CB_GETCOUNT, NULL, NULL) ",
                    __FILE__, __LINE__);
        return;
    }
    CDC dc;
    // The device context belongs to the system. It must be detached at the end, or the CDC
    // destructor would delete it, and its saved state is restored first so that the colours set
    // here do not leak into later drawing.
    dc.Attach(pDI->hDC);
    const int saved = dc.SaveDC();
    CRect item(pDI->rcItem);
    const bool disabled = (pDI->itemState & ODS_DISABLED) != 0;
    // FillSolidRect also sets the background colour, so text drawn afterwards blends with the
    // fill.
    dc.FillSolidRect(item, GetSysColor(disabled ? COLOR_BTNFACE : COLOR_WINDOW));
    if (pDI->itemState & ODS_SELECTED) {
        dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        dc.SetBkColor(GetSysColor(COLOR_HIGHLIGHT));
        dc.FillSolidRect(item, GetSysColor(COLOR_HIGHLIGHT));
    }
    // This comes after the selection colours so that a disabled item keeps grey text even when
    // selected.
    if (disabled)
        dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));

    CRect text(item);
    if (m_pDumbBox) {
        CRect picture(item.left + 2, item.top + 2, item.left + 2 + kPictureWidth, item.bottom - 2);
        m_pDumbBox->drawLinetypeImage(dc, picture, pDI->itemData);
        text.left = item.left + kTextIndent;
    }
    KrsStringW shown;
    // displayName fills the output even when it returns false, so its result can be ignored: text
    // that matches no special stored name comes back as it is.
    m_List.displayName(shownText(static_cast<int>(pDI->itemID)), shown);
    if (dc.GetTextExtent(static_cast<const wchar_t*>(shown), shown.GetLength()).cx <= text.Width()) {
        dc.DrawText(static_cast<const wchar_t*>(shown), shown.GetLength(), text, kTextFormat);
    } else {
        const int length = fittingPrefix(dc, shown, text.Width());
        dc.DrawText(static_cast<const wchar_t*>(shown), length, text, kTextFormat);
        // The dots start where the prefix ends: a prefix 40 pixels wide puts them at the text's
        // left edge plus 40.
        CRect dots(text);
        dots.left += dc.GetTextExtent(static_cast<const wchar_t*>(shown), length).cx;
        dc.DrawText(L"...", 3, dots, kTextFormat);
    }
    dc.RestoreDC(saved);
    dc.Detach();
}

LRESULT CKrLinetypeComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN: {
        const int index = static_cast<int>(static_cast<intptr_t>(wParam));
        // Leaving the switch passes the message to the base class, which gives its usual error
        // answer for a bad index. Ordinary linetypes take the same way out below, since their
        // shown and stored names are equal.
        if (index < 0 || index >= GetCount())
            break;
        KrsStringW stored;
        if (!m_List.storedName(shownText(index), stored))
            break;
        // Both messages answer with the stored name's length, so a buffer sized by CB_GETLBTEXTLEN
        // plus a terminator fits the copy. For ByObject the length is 0 and only the terminator is
        // written.
        if (message == CB_GETLBTEXT && lParam)
            std::wcscpy(reinterpret_cast<wchar_t*>(lParam), static_cast<const wchar_t*>(stored));
        return stored.GetLength();
    }
    case CB_FINDSTRING:
    case CB_SELECTSTRING: {
        const wchar_t* name = reinterpret_cast<const wchar_t*>(lParam);
        KrsStringW shown;
        // The control searches the texts it holds, which are the shown ones, so the caller's
        // stored name is translated first. A null name counts as empty and so looks for ByObject.
        m_List.displayName(KrsStringW(name ? name : L""), shown);
        return CComboBox::WindowProc(message, wParam,
                                     reinterpret_cast<LPARAM>(static_cast<const wchar_t*>(shown)));
    }
    case KRS_CB_GETSHOWNTEXT:
        return CComboBox::WindowProc(CB_GETLBTEXT, wParam, lParam);
    case KRS_CB_GETSHOWNTEXTLEN:
        return CComboBox::WindowProc(CB_GETLBTEXTLEN, wParam, lParam);
    default:
        break;
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}

HWND krsCreateLinetypeComboBox(int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, int32_t id,
                               AcDbDatabase* pDb, bool useByObject) {
    CWnd* pParent = CWnd::FromHandle(parent);
    const int iID = id;
    CKrLinetypeComboBox* pLTCB = new (std::nothrow) CKrLinetypeComboBox;
    if (!pLTCB)
        return nullptr;
    // CBS_HASSTRINGS makes the owner-drawn control keep the item texts, which shownText depends
    // on; CBS_SORT orders the linetypes that Fill adds with AddString.
    if (!pLTCB->Create(WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT | WS_VISIBLE |
                           CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                       CRect(CPoint(x, y), CSize(width, height)), pParent, iID)) {
        krsLogError(E_FAIL,
                    L"RETERRIF3 marco, expr: !pLTCB->Create(WS_CHILD | WS_TABSTOP | WS_VSCROLL | "
                    L"CBS_DROPDOWNLIST | CBS_SORT | WS_VISIBLE | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, "
                    L"CRect(CPoint(x, y), CSize(width, height)), pParent, iID) ",
                    __FILE__, __LINE__);
        delete pLTCB;
        return nullptr;
    }
    // The hidden box must have its items before Fill runs, because Fill copies their data into the
    // visible items.
    if (CKrDumbLinetypeComboBox* hidden = pLTCB->hiddenBox()) {
        if (hidden->Create(WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | WS_VISIBLE |
                               CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                           CRect(CPoint(x, y), CSize(width, height)), pParent, kKrDumbLinetypeComboBoxId)) {
            hidden->ShowWindow(SW_HIDE);
            hidden->AddItems();
        }
    }
    if (pParent)
        pLTCB->SetFont(pParent->GetFont());
    const HRESULT hr = pLTCB->Fill(pDb, useByObject);
    if (FAILED(hr)) {
        pLTCB->DestroyWindow();
        delete pLTCB;
        krsLogError(hr, L"LOGERR marco", __FILE__, __LINE__);
        return nullptr;
    }
    // Only the window is handed out, and the object behind it stays allocated. Destroying the
    // window does not free that object, so whoever ends the box must delete it as well.
    return pLTCB->GetSafeHwnd();
}
