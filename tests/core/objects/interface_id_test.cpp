// The table of interface ids: byte layout and text form.
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/KrsInterfaceIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

// Data1 to Data3 are stored little-endian, Data4 byte by byte. So 09 00 00 00 is Data1 = 9, 01 00
// is Data2 = 1, AA AA is Data3, and the last eight bytes are Data4 in written order.
TEST(InterfaceIds, DocumentIdLaysOutAsThePlatformScheme) {
    const unsigned char expected[16] = {0x09, 0x00, 0x00, 0x00, 0x01, 0x00, 0xAA, 0xAA,
                                        0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00};
    unsigned char bytes[16];
    std::memcpy(bytes, &IID_IKrDocument, sizeof bytes);
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes));

    // Data1 written big-endian names another interface.
    GUID swapped = IID_IKrDocument;
    swapped.Data1 = 0x09000000;
    EXPECT_NE(swapped, IID_IKrDocument);
}

TEST(InterfaceIds, EveryIdRoundTripsThroughItsText) {
    std::set<std::wstring> seen;
    size_t rows = 0;
    // The table ends at an entry whose name is null; that entry is not counted in rows.
    for (const KrsInterfaceIdEntry* entry = krsInterfaceIdTable; entry->name; ++entry, ++rows) {
        SCOPED_TRACE(std::string(entry->name, entry->name + std::wcslen(entry->name)));
        wchar_t text[39] = {};
        // The text is 38 characters with braces and hyphens, and the returned length includes the
        // terminating null, hence 39.
        EXPECT_EQ(StringFromGUID2(*entry->id, text, 39), 39);
        EXPECT_STREQ(text, entry->text);
        GUID parsed{};
        EXPECT_EQ(CLSIDFromString(entry->text, &parsed), S_OK);
        EXPECT_EQ(parsed, *entry->id);
        EXPECT_TRUE(seen.insert(entry->text).second) << "ids are distinct";
    }
    // A row added to or dropped from the table fails here until this number is changed with it.
    EXPECT_EQ(rows, 63u);
}

TEST(InterfaceIds, InterfacesCarryTheirIds) {
    // Addresses are compared, not values: the trait must refer to the named constant itself, not
    // to an equal copy.
    EXPECT_EQ(&KrsIIDOf<IKrDocument>::value, &IID_IKrDocument);
    EXPECT_EQ(&KrsIIDOf<IKrTableV2>::value, &IID_IKrTableV2);
    EXPECT_EQ(&KrsIIDOf<CKrDocument>::value, &CLSID_CKrDocument);
    EXPECT_EQ(&KrsIIDOf<IUnknown>::value, &IID_IUnknown);
    EXPECT_NE(IID_IKrTable, IID_IKrTableV2);
}
