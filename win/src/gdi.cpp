// Device contexts that record: each call is kept as a line of text (krs_win_ui.h), so a listing or
// a test sees what an owner-drawn control drew. Brushes are solid colours; text is measured with
// the fixed character cell.
#include "krs_win_ui.h"
#include "metafile_recording.h"
#include "window_registry.h"
#include "wincontrols.h"
#include "wingdi.h"
#include "windows.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Stands in for GDI drawing by keeping device contexts and brushes in tables and writing drawing
// calls down as text. Handles are plain numbers used as keys, and one lock guards both tables.
// Most calls on a context go through withDc, which finds the RecordingDc and runs a small function
// on it; several first pass the call to the metafile recorder. SaveDC and RestoreDC cover the
// colours and the position, while the recorded lines only grow until they are cleared or the
// context is deleted.
struct DcState {
    COLORREF text = RGB(0, 0, 0);
    COLORREF background = RGB(255, 255, 255);
    COLORREF pen = RGB(0, 0, 0);
    POINT position{0, 0};
};

struct RecordingDc {
    DcState state;
    std::vector<DcState> saved;
    std::vector<std::wstring> records;
};

// Contexts and brushes draw from the same counter, so a number never names one of each.
struct Gdi {
    std::mutex lock;
    std::map<uintptr_t, RecordingDc> dcs;
    std::map<uintptr_t, COLORREF> brushes;
    uintptr_t nextHandle = 0x20010;
};

// Never deleted, so it can still be used during static destruction.
Gdi& gdi() {
    static auto* g = new Gdi;
    return *g;
}

// The caller must hold g.lock. Numbers go up by 4 and are not reused, so the handle of a deleted
// object does not come to name a new one.
uintptr_t newHandle(Gdi& g) {
    const uintptr_t handle = g.nextHandle;
    g.nextHandle += 4;
    return handle;
}

// Runs `work` on the device context under the lock; `missing` when the handle names none.
template <class Result, class Work> Result withDc(HDC dc, Result missing, Work work) {
    Gdi& g = gdi();
    // The lock is held while work runs and is not recursive, so work must not call anything here
    // that takes it again.
    std::lock_guard guard(g.lock);
    auto it = g.dcs.find(reinterpret_cast<uintptr_t>(dc));
    if (it == g.dcs.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return missing;
    }
    return work(it->second);
}

// RGB(0, 0, 128) becomes "#000080".
std::wstring colorText(COLORREF color) {
    wchar_t text[16];
    std::swprintf(text, 16, L"#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

std::wstring rectText(const RECT& r) {
    return L"(" + std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L")-(" +
           std::to_wstring(r.right) + L"," + std::to_wstring(r.bottom) + L")";
}

} // namespace

HDC KrsWinCreateRecordingDC() {
    Gdi& g = gdi();
    std::lock_guard guard(g.lock);
    const uintptr_t handle = newHandle(g);
    // Indexing creates the entry with its defaults: black text and pen, white background, position
    // 0,0.
    g.dcs[handle];
    return reinterpret_cast<HDC>(handle);
}

// Returns a copy, taken under the lock. An unknown handle gives an empty list and sets the last
// error.
std::vector<std::wstring> KrsWinDrawnRecords(HDC dc) {
    return withDc(dc, std::vector<std::wstring>(), [](RecordingDc& d) { return d.records; });
}

void KrsWinClearDrawnRecords(HDC dc) {
    withDc(dc, 0, [](RecordingDc& d) {
        d.records.clear();
        return 0;
    });
}

extern "C" {

// Fixed colours keep the recorded text the same on every machine; an index not listed gives 0,
// which is black.
DWORD GetSysColor(int index) {
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
        return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
        return RGB(0, 0, 128);
    case COLOR_BTNFACE:
        return RGB(192, 192, 192);
    case COLOR_GRAYTEXT:
        return RGB(128, 128, 128);
    default:
        return 0;
    }
}

BOOL DeleteDC(HDC dc) {
    Gdi& g = gdi();
    std::lock_guard guard(g.lock);
    // The records go with the context, so they must be read before this call.
    return g.dcs.erase(reinterpret_cast<uintptr_t>(dc)) ? TRUE : FALSE;
}

int SaveDC(HDC dc) {
    krswin::metafileRecord(dc, krswin::kEmrSaveDc, {});
    return withDc(dc, 0, [](RecordingDc& d) {
        d.saved.push_back(d.state);
        // The level is the depth after pushing, so the first save returns 1, and 0 is left to mean
        // failure.
        const int level = static_cast<int>(d.saved.size());
        d.records.push_back(L"save " + std::to_wstring(level));
        return level;
    });
}

BOOL RestoreDC(HDC dc, int savedLevel) {
    krswin::metafileRecord(dc, krswin::kEmrRestoreDc, {static_cast<uint32_t>(savedLevel)});
    return withDc(dc, FALSE, [savedLevel](RecordingDc& d) {
        const int count = static_cast<int>(d.saved.size());
        // Negative levels count back from the newest: with three saved, -1 gives 3 + 1 - 1 = 3 and
        // -3 gives 1. Level 0 fails the next check.
        const int level = savedLevel < 0 ? count + 1 + savedLevel : savedLevel;
        if (level < 1 || level > count)
            return FALSE;
        // The state is copied before the resize discards it. Restoring level 2 of 3 takes saved[1]
        // and leaves one entry, so level 3 is gone too.
        d.state = d.saved[level - 1];
        d.saved.resize(level - 1);
        d.records.push_back(L"restore " + std::to_wstring(level));
        return TRUE;
    });
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    krswin::metafileRecord(dc, krswin::kEmrSetTextColor, {color});
    // exchange stores the new colour and returns the old one, which the caller can use to put it
    // back.
    return withDc(dc, CLR_INVALID, [color](RecordingDc& d) { return std::exchange(d.state.text, color); });
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    krswin::metafileRecord(dc, krswin::kEmrSetBkColor, {color});
    return withDc(dc, CLR_INVALID,
                  [color](RecordingDc& d) { return std::exchange(d.state.background, color); });
}

// Sets the colour LineTo writes into its records; unlike the text and background colours, it is
// not passed to the metafile recorder.
COLORREF SetDCPenColor(HDC dc, COLORREF color) {
    return withDc(dc, CLR_INVALID, [color](RecordingDc& d) { return std::exchange(d.state.pen, color); });
}

HBRUSH CreateSolidBrush(COLORREF color) {
    Gdi& g = gdi();
    std::lock_guard guard(g.lock);
    const uintptr_t handle = newHandle(g);
    g.brushes[handle] = color;
    return reinterpret_cast<HBRUSH>(handle);
}

} // extern "C"

// The lock is released before the metafile recorder is called, so that call cannot deadlock by
// coming back to this table. Both sides are always told, and success on either one is enough.
BOOL krswin::deleteBrush(HGDIOBJ object) {
    bool brush = false;
    {
        Gdi& g = gdi();
        std::lock_guard guard(g.lock);
        brush = g.brushes.erase(reinterpret_cast<uintptr_t>(object)) != 0;
    }
    // Pens, and the metafiles that created the object, are the metafile recorder's.
    const BOOL pen = krswin::metafileObjectDeleted(object);
    return brush || pen ? TRUE : FALSE;
}

// color is written only when the brush is found.
bool krswin::brushColor(HGDIOBJ brush, COLORREF* color) {
    Gdi& g = gdi();
    std::lock_guard guard(g.lock);
    auto it = g.brushes.find(reinterpret_cast<uintptr_t>(brush));
    if (it == g.brushes.end())
        return false;
    *color = it->second;
    return true;
}

bool krswin::isDeviceContext(HDC dc) {
    Gdi& g = gdi();
    std::lock_guard guard(g.lock);
    return g.dcs.count(reinterpret_cast<uintptr_t>(dc)) != 0;
}

extern "C" {

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    COLORREF color = 0;
    {
        Gdi& g = gdi();
        std::lock_guard guard(g.lock);
        auto it = g.brushes.find(reinterpret_cast<uintptr_t>(brush));
        if (!rect || it == g.brushes.end())
            return 0;
        // The colour is copied out and the lock released at the end of this block, because withDc
        // takes the same lock again.
        color = it->second;
    }
    return withDc(dc, 0, [&](RecordingDc& d) {
        d.records.push_back(L"fill " + rectText(*rect) + L" " + colorText(color));
        return 1;
    });
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    krswin::metafileRecord(dc, krswin::kEmrMoveToEx, {static_cast<uint32_t>(x), static_cast<uint32_t>(y)});
    return withDc(dc, FALSE, [&](RecordingDc& d) {
        // The old position is handed out before it is overwritten. With an unknown context,
        // previous is left untouched.
        if (previous)
            *previous = d.state.position;
        d.state.position = POINT{x, y};
        return TRUE;
    });
}

BOOL LineTo(HDC dc, int x, int y) {
    krswin::metafileRecord(dc, krswin::kEmrLineTo, {static_cast<uint32_t>(x), static_cast<uint32_t>(y)});
    return withDc(dc, FALSE, [&](RecordingDc& d) {
        // A line starts at the current position and leaves it at its end: after MoveToEx to 10,20,
        // LineTo 50,20 records "(10,20)-(50,20)", and the next line starts at 50,20.
        const RECT line{d.state.position.x, d.state.position.y, x, y};
        d.records.push_back(L"line " + rectText(line) + L" " + colorText(d.state.pen));
        d.state.position = POINT{x, y};
        return TRUE;
    });
}

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format) {
    if (!text || !rect)
        return 0;
    // A negative count means text ends at its terminator; otherwise exactly count characters are
    // taken, so text must hold that many.
    const std::wstring shown =
        count < 0 ? std::wstring(text) : std::wstring(text, static_cast<size_t>(count));
    return withDc(dc, 0, [&](RecordingDc& d) {
        wchar_t flags[16];
        // "0x", at most eight hex digits and the terminator fit in the 16 characters.
        std::swprintf(flags, 16, L"0x%X", format);
        d.records.push_back(L"text " + rectText(*rect) + L" \"" + shown + L"\" " + colorText(d.state.text) +
                            L" on " + colorText(d.state.background) + L" flags " + flags);
        // The answer is one character cell high whatever the text or format, and rect is not
        // changed.
        return KrsWinCharHeight;
    });
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
    // Null text is accepted when count is zero or less, and such a count measures as width 0.
    if (!size || (!text && count > 0))
        return FALSE;
    // The context's state does not affect the size, but the handle must still name a context.
    return withDc(dc, FALSE, [&](RecordingDc&) {
        *size = SIZE{KrsWinCharWidth * std::max(count, 0), KrsWinCharHeight};
        return TRUE;
    });
}

} // extern "C"
