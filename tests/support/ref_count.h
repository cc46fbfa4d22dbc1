// Reference counts of COM-style objects, read without disturbing them: AddRef then Release
// answers the count the object had.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

namespace krs::test {

template <class T> uint32_t refCountOf(T* object) {
    if (!object)
        return 0;
    object->AddRef();
    return static_cast<uint32_t>(object->Release());
}

} // namespace krs::test

#define EXPECT_REFCOUNT(object, n) EXPECT_EQ(::krs::test::refCountOf(object), static_cast<uint32_t>(n))
