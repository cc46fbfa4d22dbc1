// The size of an image file from its header: PNG (the IHDR chunk) and BMP (the info header's width
// and height; a negative height is a top-down image); the host reads no pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cadhost::db {

struct ImageHeader {
    std::wstring type; // "PNG", "BMP"
    uint32_t width = 0, height = 0;
};
// False for data that is neither, or whose header is cut short or gives a size of 0.
bool readImageHeader(std::string_view data, ImageHeader& header);

} // namespace cadhost::db
