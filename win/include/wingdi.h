// Drawing without a screen: a device context records what is drawn into it (fills, lines, texts,
// colour changes) as lines of text, which a test or a listing reads back (krs_win_ui.h,
// KrsWinCreateRecordingDC). Text is measured with a fixed character cell (KrsWinCharWidth wide,
// KrsWinCharHeight high). The system colours are the classic Windows scheme's. Included where
// code draws (mfc_controls.h); every declaration is our own. The functions have C linkage.
#pragma once

#include "windows.h"

#define RGB(r, g, b)                                                                                         \
    (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) |           \
                           (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>(c))
#define GetGValue(c) (static_cast<BYTE>((c) >> 8))
#define GetBValue(c) (static_cast<BYTE>((c) >> 16))

extern "C" {

constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_GRAYTEXT = 17;
// The colour of a display element; 0 for an index without one.
DWORD GetSysColor(int index);

// A device context's state (text and background colours, pen colour, current position) can be
// saved and restored; SaveDC answers the level (from 1), RestoreDC(dc, -1) the last one.
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int savedLevel);
// Both answer the previous colour, CLR_INVALID for a handle that names no device context.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);

// DeleteObject (winresource.h) frees a brush.
HBRUSH CreateSolidBrush(COLORREF color);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);

constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOPREFIX = 0x0800;
// Records the text (count -1: up to its end) with the rectangle and flags; answers the text height.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);

} // extern "C"
