// The single-byte code pages the stand-in converts exactly: bytes 0x00..0x7F are ASCII in both,
// these tables give bytes 0x80..0xFF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace krswin {
extern const char16_t kCodePage1251High[128];
extern const char16_t kCodePage1252High[128];

// Code pages converted through the C library (874, 1250, 1253 to 1258, 932, 936, 949, 950): the
// library's name of one (null for others), whether the library converts it here, and conversions
// (false when it does not; invalid bytes become U+FFFD and make iconvToWide's answer false).
const char* iconvNameOf(unsigned codePage);
bool iconvConverts(unsigned codePage);
bool iconvToWide(unsigned codePage, const unsigned char* bytes, size_t length, std::wstring& out);
bool iconvFromWide(unsigned codePage, const std::wstring& text, char fallback, std::string& out,
                   bool& usedDefault);
} // namespace krswin
