// The descriptor of an application that a product starts through the platform application manager
// (IKrApplicationManager::StartApplication): 2852 bytes, zero-filled but for its texts and its last
// value. The texts are wide text of 16-bit units (UTF-16), terminated by a zero unit, as the platform
// reads them whatever the compiler's wchar_t is; the bytes not named here belong to the platform.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 4)
struct KrsAppDescriptor {
    uint8_t reserved0[328];
    char16_t applicationName[200]; // 328
    char16_t companyName[200];     // 728
    char16_t productName[220];     // 1128
    char16_t version[270];         // 1568
    char16_t folder[362];          // 2108: the product's root folder
    int64_t last;                  // 2832: -1
    uint8_t reserved1[12];
};
#pragma pack(pop)

static_assert(sizeof(KrsAppDescriptor) == 2852);
static_assert(offsetof(KrsAppDescriptor, applicationName) == 328);
static_assert(offsetof(KrsAppDescriptor, companyName) == 728);
static_assert(offsetof(KrsAppDescriptor, productName) == 1128);
static_assert(offsetof(KrsAppDescriptor, version) == 1568);
static_assert(offsetof(KrsAppDescriptor, folder) == 2108);
static_assert(offsetof(KrsAppDescriptor, last) == 2832);
