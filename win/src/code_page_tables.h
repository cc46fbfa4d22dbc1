// The single-byte code pages the stand-in converts exactly: bytes 0x00..0x7F are ASCII in both,
// these tables give bytes 0x80..0xFF.
#pragma once

#include <cstdint>

namespace krswin {
extern const char16_t kCodePage1251High[128];
extern const char16_t kCodePage1252High[128];
} // namespace krswin
