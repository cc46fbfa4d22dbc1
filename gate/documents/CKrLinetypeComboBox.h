// CKrLinetypeComboBox: an owner-drawn combo box of a drawing's linetypes (CKrLinetypeList): first
// the special linetypes under their shown names, then the drawing's other linetypes sorted, each
// with a picture of its pattern. The pictures are drawn by a hidden host linetype combo box
// (CKrDumbLinetypeComboBox) that filled itself with the drawing's linetypes; an item's data is the
// hidden box's cargo of the same linetype. Callers select and read linetypes by the names the
// drawing stores ("" for ByObject): the box translates them to and from the names shown.
//
// The ZWCAD build has no hidden box: no pictures, the text drawn from the item's left edge.
#pragma once

#include "documents/CKrLinetypeList.h"
#include "host_controls.h"
#include "mfc_controls.h"

// The host's linetype combo box, opened up so that the owner-drawn box can draw a linetype's
// picture through it.
class CKrDumbLinetypeComboBox : public CAcUiLineTypeComboBox {
public:
    virtual void drawLinetypeImage(CDC& dc, CRect& rect, DWORD_PTR cargo) { DrawItemImage(dc, rect, cargo); }
};

// The hidden box's control id.
inline constexpr int kKrDumbLinetypeComboBoxId = 31787;
// Untranslated CB_GETLBTEXT and CB_GETLBTEXTLEN: the shown text of an item.
inline constexpr UINT KRS_CB_GETSHOWNTEXT = WM_USER + 1;
inline constexpr UINT KRS_CB_GETSHOWNTEXTLEN = WM_USER + 2;

class CKrLinetypeComboBox : public CComboBox {
public:
    // Makes the hidden box object (null when that fails, and in the ZWCAD build).
    CKrLinetypeComboBox();
    // Destroys the hidden box with its window.
    ~CKrLinetypeComboBox() override;

    CKrDumbLinetypeComboBox* hiddenBox() const { return m_pDumbBox; }
    const CKrLinetypeList& list() const { return m_List; }
    // Builds the list and adds the items (the special linetypes first, without item data).
    HRESULT Fill(AcDbDatabase* pDb, bool useByObject);

    void DrawItem(LPDRAWITEMSTRUCT pDI) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The item's shown text (the box's own answer).
    KrsStringW shownText(int index);

    CKrLinetypeList m_List;
    CKrDumbLinetypeComboBox* m_pDumbBox = nullptr;
};

// Makes the box of a drawing's linetypes as a child of `parent` (and the hidden box beside it),
// with the parent's font, filled; its window, or null. DestroyLinetypeComboBox ends it.
HWND krsCreateLinetypeComboBox(int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, int32_t id,
                               AcDbDatabase* pDb, bool useByObject);
