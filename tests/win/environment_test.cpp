/*
 * Checks what the environment calls return: the length without the terminator on success, the size
 * including it when the buffer is too small, and 0 for an empty as well as a missing variable,
 * which only the last error tells apart.
 */
#include "windows.h"

#include <gtest/gtest.h>

namespace {

TEST(Environment, WindowsReturnConventions) {
    const wchar_t* name = L"KRS_WIN_TEST_VARIABLE";
    ASSERT_TRUE(SetEnvironmentVariableW(name, L"Значение"));
    wchar_t buffer[16];
    EXPECT_EQ(GetEnvironmentVariableW(name, buffer, 16), 8u);
    EXPECT_STREQ(buffer, L"Значение");
    EXPECT_EQ(GetEnvironmentVariableW(name, buffer, 8), 9u); // too small: the size needed with the terminator
    EXPECT_EQ(GetEnvironmentVariableW(name, nullptr, 0), 9u);

    ASSERT_TRUE(SetEnvironmentVariableW(name, L""));
    // Plants a stale error, so that ERROR_SUCCESS below must come from the read itself.
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetEnvironmentVariableW(name, buffer, 16), 0u);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    // A null value deletes the variable, unlike the empty text above.
    ASSERT_TRUE(SetEnvironmentVariableW(name, nullptr));
    EXPECT_EQ(GetEnvironmentVariableW(name, buffer, 16), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);

    EXPECT_FALSE(SetEnvironmentVariableW(L"A=B", L"x"));
    EXPECT_FALSE(SetEnvironmentVariableW(nullptr, L"x"));
}

} // namespace
