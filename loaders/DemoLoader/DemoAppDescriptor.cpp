/*
 * Fills the application manager's fixed-size record for the demo application, converting wide text
 * into its 16-bit fields.
 */
#include "DemoAppDescriptor.h"

#include <cstring>

const GUID kDemoApplicationId = {
    0x54859931, 0xAB9C, 0x49E6, {0xA1, 0x6C, 0x8A, 0xAA, 0x46, 0xD9, 0x2D, 0xA9}};

namespace {

// The text in 16-bit units (surrogate pairs beyond U+FFFF), cut to the field with its terminator.
template <size_t N> void put(char16_t (&field)[N], const std::wstring& text) {
    size_t at = 0;
    for (wchar_t c : text) {
        const auto code = static_cast<uint32_t>(c);
        const size_t units = code > 0xFFFF ? 2 : 1;
        // Keeps one unit free for the terminator: with N = 4 and two units stored, a pair gives 2
        // + 2 >= 4, so it is dropped whole, not split.
        if (at + units >= N)
            break;
        if (units == 2) {
            // U+1F600 less 0x10000 is 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 +
            // 0x200 = 0xDE00.
            field[at++] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            field[at++] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            field[at++] = static_cast<char16_t>(code);
        }
    }
    field[at] = 0;
}

} // namespace

void demoFillDescriptor(KrsAppDescriptor& descriptor, const std::wstring& rootFolder) {
    std::memset(&descriptor, 0, sizeof descriptor);
    put(descriptor.applicationName, L"Demo Application");
    put(descriptor.companyName, L"Demo Company");
    put(descriptor.productName, L"Platform Demo");
    put(descriptor.version, L"1.0");
    put(descriptor.folder, rootFolder);
    descriptor.last = -1;
}
