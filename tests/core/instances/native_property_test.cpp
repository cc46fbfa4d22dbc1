// The name search over the properties collected from a host entity: the last equal name,
// case-insensitively (ASCII, Latin-1 and Cyrillic alike).
#include "documents/KrNativeProperty.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Checks which index the name search returns for repeated, differently cased and missing names.
// propertiesNamed turns a list of names into an array in the same order, so a name's place in the
// list is the expected index.
KrNativePropertyArray propertiesNamed(std::initializer_list<const wchar_t*> names) {
    KrNativePropertyArray properties;
    for (const wchar_t* name : names) {
        KrNativeProperty p;
        p.m_name = name;
        properties.Add(p);
    }
    return properties;
}

TEST(FindNativeProperty, FindsTheLastEqualNameIgnoringCase) {
    // Indexes 0 and 2 differ only in case, so LAYER must give 2. Case is folded letter by letter:
    // ß does not match SS.
    const KrNativePropertyArray properties =
        propertiesNamed({L"Layer", L"Color", L"layer", L"Слой", L"Größe"});
    const struct {
        const wchar_t* name;
        int32_t index;
    } rows[] = {{L"LAYER", 2},   {L"color", 1}, {L"СЛОЙ", 3},      {L"слой", 3}, {L"GRÖSSE", -1},
                {L"gröSSE", -1}, {L"GRÖßE", 4}, {L"Linetype", -1}, {L"", -1},    {nullptr, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(KrFindNativeProperty(properties, row.name), row.index);
    }
}

TEST(FindNativeProperty, NothingCollectedFindsNothing) {
    EXPECT_EQ(KrFindNativeProperty(KrNativePropertyArray(), L"Layer"), -1);
}

} // namespace
