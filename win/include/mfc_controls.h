// MFC drawing and combo boxes: CDC (a device context; what is drawn is recorded, wingdi.h), CFont (a
// font handle), CComboBox (the predefined "COMBOBOX" class). An owner-drawn CComboBox gets its
// items' drawing requests in DrawItem: the parent hands WM_DRAWITEM back to the box (OCM_DRAWITEM).
#pragma once

#include "mfc_window.h"
#include "wincontrols.h"
#include "wingdi.h"
#include "windows.h"

class CDC {
public:
    CDC() = default;
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC dc);
    HDC Detach();

    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int savedLevel) { return ::RestoreDC(m_hDC, savedLevel); }
    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
    COLORREF SetDCPenColor(COLORREF color) { return ::SetDCPenColor(m_hDC, color); }
    // A solid fill in the colour; the background colour is not changed.
    void FillSolidRect(LPCRECT rect, COLORREF color);
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    int DrawText(LPCWSTR text, int count, LPRECT rect, UINT format) {
        return ::DrawTextW(m_hDC, text, count, rect, format);
    }
    int DrawText(const CString& text, LPRECT rect, UINT format) {
        return ::DrawTextW(m_hDC, text.GetString(), -1, rect, format);
    }
    CSize GetTextExtent(LPCWSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const {
        return GetTextExtent(text.GetString(), text.GetLength());
    }
};

class CFont {
public:
    CFont() = default;
    explicit CFont(HFONT font) : m_hObject(font) {}
    HFONT m_hObject = nullptr;
    operator HFONT() const { return m_hObject; }
    // The object of a font handle, kept for the life of the process (null for a null handle).
    static CFont* FromHandle(HFONT font);
};

class CComboBox : public CWnd {
public:
    CComboBox() = default;

    // A child "COMBOBOX" window of the parent attached to this object; FALSE when it cannot be made.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int AddString(LPCWSTR text) { return send(CB_ADDSTRING, 0, text); }
    int InsertString(int index, LPCWSTR text) { return send(CB_INSERTSTRING, index, text); }
    int DeleteString(UINT index) { return send(CB_DELETESTRING, index, nullptr); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return send(CB_GETCOUNT, 0, nullptr); }
    int GetCurSel() const { return send(CB_GETCURSEL, 0, nullptr); }
    int SetCurSel(int index) { return send(CB_SETCURSEL, index, nullptr); }
    int GetLBTextLen(int index) const { return send(CB_GETLBTEXTLEN, index, nullptr); }
    int GetLBText(int index, LPWSTR text) const { return send(CB_GETLBTEXT, index, text); }
    void GetLBText(int index, CString& text) const;
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    int FindString(int startAfter, LPCWSTR text) const { return send(CB_FINDSTRING, startAfter, text); }
    int FindStringExact(int startAfter, LPCWSTR text) const {
        return send(CB_FINDSTRINGEXACT, startAfter, text);
    }
    int SelectString(int startAfter, LPCWSTR text) { return send(CB_SELECTSTRING, startAfter, text); }

    // An owner-drawn box draws its items here; the base draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int send(UINT message, WPARAM wParam, const void* text) const;
};
