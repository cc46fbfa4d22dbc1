// The platform allocator: every heap block of the support library comes from krcore's memory
// object, with the source position (file or header name and line) of the code that allocates and a
// one-byte kind flag. A block is released with the flag it was allocated with:
//   1  blocks of the file-and-line operator new, released only through krsDeleteDbg;
//   0  everything else (container storage, heap strings, class-level operators).
#pragma once

#include "krcore_abi.h"

#include <cstddef>
#include <new>

using IKrsMem = krcore_abi::IKrsMem;

// The allocator object (krcore's data export 552), fetched on first use and kept. When krcore is
// not loaded, or exports no allocator, shows the "KrsMem" error box and terminates the process.
IKrsMem* KrsMem();

// File-and-line allocation: IKrsMem::Alloc(size, file, line, 1); null when the allocator fails.
void* operator new(size_t size, const char* file, int line) noexcept;
void* operator new[](size_t size, const char* file, int line) noexcept;
// Only called when a constructor throws inside such a new-expression.
void operator delete(void* block, const char* file, int line) noexcept;
void operator delete[](void* block, const char* file, int line) noexcept;

// Releases a block of the file-and-line operator new (kind 1); does nothing for null. Runs no
// destructor: the maps keep raw tables in such blocks.
template <class TYPE> void krsDeleteDbg(TYPE* block, const char* file, int line) {
    if (!block)
        return;
    KrsMem()->Free(const_cast<void*>(static_cast<const volatile void*>(block)), file, line, 1);
}

// Source position that a class passes with every block of its class-level operators.
struct KrsAllocTag {
    const char* header;
    int line;
};

// The positions of the platform's classes that allocate through their own operators.
namespace krs::alloc_tags {
inline constexpr KrsAllocTag IKrObject{"KRSTypes", 1718};
inline constexpr KrsAllocTag KrsStringW{"krstempl", 4510};
inline constexpr KrsAllocTag KrsArray{"krstempl", 403};
inline constexpr KrsAllocTag KrsMap{"krstempl", 2119};
inline constexpr KrsAllocTag krsCmd{"KRSTypes", 1061};
inline constexpr KrsAllocTag CBBoxUnit{"IKrObjects", 1647};
inline constexpr KrsAllocTag KrsNamedProperty{"KrsGeometryInternal", 167};
inline constexpr KrsAllocTag krsBoundBlock{"KRSGeometry", 406};
// Geometry records of the geometry variant.
inline constexpr KrsAllocTag KrGeomExtendedProp{"KRSGeometry", 1990};
inline constexpr KrsAllocTag KrsEntityGeometry{"KRSGeometry", 2271};
inline constexpr KrsAllocTag krsRepeatedShape{"KRSGeometry", 2438};
} // namespace krs::alloc_tags

// Class-level operators through the platform allocator, kind 0, with the class's fixed position.
// operator new answers null when the allocator has no memory (the new-expression then yields
// null and constructs nothing). The placement forms keep in-place construction available.
#define KRS_DECLARE_PLATFORM_ALLOCATOR(tag)                                                                  \
    static void* operator new(size_t size) noexcept {                                                        \
        return KrsMem()->Alloc(size, (tag).header, (tag).line, 0);                                           \
    }                                                                                                        \
    static void operator delete(void* block) noexcept {                                                      \
        if (block)                                                                                           \
            KrsMem()->Free(block, (tag).header, (tag).line, 0);                                              \
    }                                                                                                        \
    static void* operator new(size_t, void* place) noexcept {                                                \
        return place;                                                                                        \
    }                                                                                                        \
    static void operator delete(void*, void*) noexcept {}

// The deleting destructor of the platform's classes: destroys the object and, when bit 0 of the
// flags is set, releases its memory through the class's own operator delete (the most derived
// class's, for a class with a virtual destructor). Answers the object's address.
template <class T> void* krsDeletingDestructor(T* object, unsigned flags) {
    if (flags & 1)
        delete object;
    else
        object->~T();
    return object;
}
