// Node blocks of the maps' node pool: an 8-byte link header followed by the nodes, allocated
// through the memory object and linked in front of the caller's chain.
#include "krcore_exports.h"

#include <cstdint>

using krcore_abi::KrsPlex;

namespace {
constexpr const char* kPlexTag = "krcore/plex";
}

extern "C" {

// Null when the chain head is missing, a size is zero, the size overflows, or memory is out.
KrsPlex* KrsPlex_Create(KrsPlex** head, uint32_t nodeCount, uint32_t nodeSize) {
    if (!head || nodeCount == 0 || nodeSize == 0)
        return nullptr;
    uint64_t bytes = static_cast<uint64_t>(nodeCount) * nodeSize;
    if (bytes > SIZE_MAX - sizeof(KrsPlex))
        return nullptr;
    auto* block = static_cast<KrsPlex*>(
        gpKrsMem->Alloc(sizeof(KrsPlex) + static_cast<size_t>(bytes), kPlexTag, __LINE__, 0));
    if (!block)
        return nullptr;
    *block = KrsPlex{};
    block->pNext = *head;
    *head = block;
    return block;
}

void KrsPlex_FreeDataChain(KrsPlex* head) {
    while (head) {
        KrsPlex* next = head->pNext;
        gpKrsMem->Free(head, kPlexTag, __LINE__, 0);
        head = next;
    }
}

} // extern "C"
