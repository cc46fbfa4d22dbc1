// Resources of a module: string tables, bitmaps and dialog templates, in English and Russian.
// They are data, never code: a module's resources are the text file "<module base name>.resources"
// beside it (the executable's beside the executable), read when first asked for and again when
// the file changed. Included by windows.h; every declaration is our own.
//
//   # comment
//   [strings]                      (English, the fallback of every language)
//   21 = "Drawings (*.dwg)|*.dwg|All Files (*.*)|*.*||"
//   [strings russian]
//   21 = "Чертежи (*.dwg)|*.dwg|Все файлы (*.*)|*.*||"
//   [bitmaps]                      (BMP files, 24 or 32 bits, beside the resource file)
//   ICON_EDIT = "icons/edit.bmp"
//   200 = "icons/200.bmp"
//   [dialog 30027]                 (sizes and positions in dialog units)
//   size = 300, 180
//   style = child                  (a page inside another dialog; popup when not given)
//   caption = "Open"
//   control = 30045, "STATIC", "", 9, 29, 132, 104
//   [dialog 30027 russian]
//
// Texts are in double quotes with the escapes \n, \t, \", \\ and \xHHHH. A resource name is a
// number (an integer resource, MAKEINTRESOURCE) or a word. A line that cannot be read is skipped
// and reported on stderr once; a bitmap path that leaves the module's folder is refused.
#pragma once

#include "windows.h"

using LANGID = WORD;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
constexpr LANGID LANG_ENGLISH_US = 0x0409;
constexpr LANGID LANG_RUSSIAN_RU = 0x0419;
#define PRIMARYLANGID(lgid) (static_cast<WORD>(lgid) & 0x3FF)
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD LANG_RUSSIAN = 0x19;
extern "C" {

// The language resources are taken in (English unless set); answers the language set.
LANGID SetThreadUILanguage(LANGID language);
LANGID GetThreadUILanguage();

// The string `id` of the module (the executable when null) in the thread's language, falling
// back to English. Copies at most maxCount - 1 characters and answers the count copied; 0 when
// there is no such string. With maxCount 0, *buffer receives a read-only pointer to the string
// (as const wchar_t*, not terminated by the count) and the answer is its length.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int maxCount);

#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
KRS_DECLARE_HANDLE(HRSRC);
// Whether the module has a resource of that type and name (in any language); null when not.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);

// Bitmaps: LoadBitmapW reads the bitmap resource into a device-independent bitmap; GetObjectW fills
// a BITMAP for it and GetBitmapBits copies its pixels (32 bits each, blue, green, red, alpha,
// rows from the top). DeleteObject frees it.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
using HGDIOBJ = void*;
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
BOOL DeleteObject(HGDIOBJ object);

} // extern "C"
