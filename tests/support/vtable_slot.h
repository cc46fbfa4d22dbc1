// Slots of virtual operations, for contract tests of interfaces whose callers depend on slot order.
// Under the Itanium C++ ABI (GCC and Clang here) a pointer to a virtual member function holds one
// plus the byte offset of the operation's entry in the table of operations, and member functions take
// the object as their first argument, so an entry can be called as a plain function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace krs::test {

// The slot of a virtual member function (`&Interface::Operation`).
template <class MemberPointer> size_t vtableSlot(MemberPointer member) {
    static_assert(sizeof(MemberPointer) == 2 * sizeof(void*), "a pointer to a member function");
    uintptr_t word = 0;
    std::memcpy(&word, &member, sizeof word);
    return word & 1 ? (word - 1) / sizeof(void*) : static_cast<size_t>(-1); // -1: not virtual
}

// The address in entry `slot` of the object's table of operations.
inline void* vtableEntry(const void* object, size_t slot) {
    return (*static_cast<void* const* const*>(object))[slot];
}

// Calls the operation in entry `slot` of the object's table (scalar and pointer results only).
template <class Result, class... Args> Result callSlot(void* object, size_t slot, Args... args) {
    using Function = Result (*)(void*, Args...);
    return reinterpret_cast<Function>(vtableEntry(object, slot))(object, args...);
}

} // namespace krs::test
