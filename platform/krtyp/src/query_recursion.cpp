/*
 * Matches queries by the triple of object pointer, id and key in a thread-local list. Adding does
 * not look for duplicates, so each add needs its own remove.
 */
#include "KrQueryRecursion.h"

#include <new>
#include <vector>

namespace {

struct Entry {
    const void* object;
    GUID id;
    uint64_t key;

    bool is(const void* o, REFIID i, uint64_t k) const {
        return object == o && key == k && IsEqualGUID(id, i);
    }
};

// Nested queries only: the register holds one entry per query in progress on the thread.
std::vector<Entry>& entries() {
    thread_local std::vector<Entry> list;
    return list;
}

} // namespace

bool _QI_RCL_contains(const void* object, REFIID id, uint64_t key) {
    for (const Entry& entry : entries())
        if (entry.is(object, id, key))
            return true;
    return false;
}

void _QI_RCL_add(const void* object, REFIID id, uint64_t key) {
    try {
        entries().push_back(Entry{object, id, key});
    } catch (const std::bad_alloc&) {
        throw HRESULT(E_OUTOFMEMORY);
    }
}

void _QI_RCL_remove(const void* object, REFIID id, uint64_t key) {
    std::vector<Entry>& list = entries();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->is(object, id, key)) {
            // base() of a reverse iterator points one past its element, so next comes first: for
            // the last of three entries the result is index 2. Only the newest match goes.
            list.erase(std::next(it).base());
            return;
        }
}
