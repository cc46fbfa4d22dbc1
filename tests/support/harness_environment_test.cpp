// The test harness hands each test its own environment variables and the module path, and keeps
// a developer's KRS_TRACE from starting a debug monitor inside the tests.
#include <gtest/gtest.h>

#include <cstdlib>

TEST(Harness, EnvironmentReachesEveryTest) {
    for (auto [name, value] :
         {std::pair{"A_ONE", "1"}, std::pair{"B_TWO", "2"}, std::pair{"KRS_TRACE", ""}}) {
        SCOPED_TRACE(name);
        ASSERT_NE(std::getenv(name), nullptr);
        EXPECT_STREQ(std::getenv(name), value);
    }
    EXPECT_NE(std::getenv("KRS_MODULE_PATH"), nullptr);
}
