// A module with a string table: a short string in both languages, one in English only, and one of
// 2000 characters.
#include "KRSTypes/KrsResources.h"

namespace {

struct LongText {
    wchar_t text[2001];
    constexpr LongText() : text{} {
        for (int i = 0; i < 2000; ++i)
            text[i] = static_cast<wchar_t>(L'a' + i % 26);
    }
};
constexpr LongText kLong;

} // namespace

KRS_DEFINE_STRING_TABLE = {
    {101, L"Layer", L"Слой"},
    {102, L"Colour", nullptr},
    {103, kLong.text, kLong.text},
    {0, nullptr, nullptr},
};
