// Resource strings: by id from a module's table, in the module's language, cut to 1023 characters.
#include "KRSTypes/KrsResources.h"

#include "helper_modules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ResourceStrings : public ::testing::Test {
protected:
    void SetUp() override {
        module = krs::test::loadHelperModule(L"krs_test_strings.dll");
        ASSERT_NE(module, nullptr);
        krsSetResourceLanguage(KrsResourceLanguage::English);
    }
    void TearDown() override { krsSetResourceLanguage(KrsResourceLanguage::English); }
    HMODULE module = nullptr;
};

TEST_F(ResourceStrings, EnglishAndRussianById) {
    EXPECT_STREQ(KrLoadString(module, 101), L"Layer");
    krsSetResourceLanguage(KrsResourceLanguage::Russian);
    EXPECT_STREQ(KrLoadString(module, 101), L"Слой");
    EXPECT_STREQ(KrLoadString(module, 102), L"Colour"); // no Russian text: the English one
}

TEST_F(ResourceStrings, ALongStringComesBackWithIts1023FirstCharacters) {
    const CString text = KrLoadString(module, 103);
    ASSERT_EQ(text.GetLength(), 1023);
    for (int i = 0; i < 1023; ++i)
        ASSERT_EQ(static_cast<const wchar_t*>(text)[i], static_cast<wchar_t>(L'a' + i % 26)) << i;
}

TEST_F(ResourceStrings, MissingStringsAreEmpty) {
    EXPECT_TRUE(KrLoadString(module, 999).IsEmpty());
    EXPECT_TRUE(KrLoadString(module, 0).IsEmpty());
    EXPECT_TRUE(KrLoadString(nullptr, 101).IsEmpty()); // the executable has no table
}

} // namespace
