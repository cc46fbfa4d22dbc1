/*
 * Recognises an image by its leading bytes and reads its two dimensions from fixed offsets, most
 * significant byte first for PNG and least significant first for BMP. The byte readers index
 * without a bounds check, so the length tests in readImageHeader must come before each read.
 */
#include "images/image_header.h"

namespace cadhost::db {

namespace {
// Each byte goes through uint8_t because a signed char of 0x80 or more would smear ones over the
// higher bytes. Bytes 00 00 01 00 give 256 here and 65536 in littleEndian32.
uint32_t bigEndian32(std::string_view d, size_t at) {
    return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 |
           uint32_t(uint8_t(d[at + 2])) << 8 | uint32_t(uint8_t(d[at + 3]));
}
uint32_t littleEndian32(std::string_view d, size_t at) {
    return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 | uint32_t(uint8_t(d[at + 2])) << 16 |
           uint32_t(uint8_t(d[at + 3])) << 24;
}
} // namespace

// The header is filled before the final range test, so a false return can leave rejected sizes in
// it.
bool readImageHeader(std::string_view data, ImageHeader& header) {
    static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
    if (data.size() >= 24 && data.substr(0, 8) == kPng && data.substr(12, 4) == "IHDR") {
        header = {L"PNG", bigEndian32(data, 16), bigEndian32(data, 20)};
    } else if (data.size() >= 26 && data.substr(0, 2) == "BM") {
        const uint32_t infoSize = littleEndian32(data, 14);
        if (infoSize == 12) { // the old core header: 16-bit sizes
            header = {L"BMP", uint32_t(uint8_t(data[18]) | uint8_t(data[19]) << 8),
                      uint32_t(uint8_t(data[20]) | uint8_t(data[21]) << 8)};
        } else {
            const auto height = static_cast<int32_t>(littleEndian32(data, 22));
            const auto width = static_cast<int32_t>(littleEndian32(data, 18));
            // INT32_MIN has no positive counterpart in 32 bits, so it must be refused before the
            // negation below.
            if (width <= 0 || height == INT32_MIN)
                return false;
            header = {L"BMP", uint32_t(width), uint32_t(height < 0 ? -height : height)};
        }
    } else {
        return false;
    }
    // PNG sizes are at most 2^31 - 1.
    return header.width > 0 && header.height > 0 && header.width <= 0x7fffffff && header.height <= 0x7fffffff;
}

} // namespace cadhost::db
