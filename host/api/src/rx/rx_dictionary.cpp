// Named objects in insertion order (the system registry and the class dictionary).
#include "host_state.h"

#include <algorithm>
#include <utility>

// Keeps name and object pairs in a vector, so keyAt() can number them in the order they were first
// put. Lookups go through one linear, case-sensitive search. The objects are bare pointers:
// neither removal nor destruction deletes them.
struct AcRxDictionary::Impl {
    std::vector<std::pair<std::wstring, AcRxObject*>> entries;

    auto find(const ACHAR* key) {
        return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == key; });
    }
};

CADHOST_RX_DEFINE_MEMBERS(AcRxDictionary)

AcRxDictionary::AcRxDictionary() : impl_(new Impl) {}
AcRxDictionary::~AcRxDictionary() {
    delete impl_;
}

AcRxObject* AcRxDictionary::at(const ACHAR* key) const {
    // The null test has to precede find(), which compares the key with a std::wstring.
    if (!key)
        return nullptr;
    auto it = impl_->find(key);
    return it == impl_->entries.end() ? nullptr : it->second;
}

bool AcRxDictionary::has(const ACHAR* key) const {
    return key && impl_->find(key) != impl_->entries.end();
}

AcRxObject* AcRxDictionary::atPut(const ACHAR* key, AcRxObject* object) {
    if (!key || !*key)
        return nullptr;
    auto it = impl_->find(key);
    // An existing key keeps its position and the old object goes back to the caller.
    if (it != impl_->entries.end())
        return std::exchange(it->second, object);
    impl_->entries.emplace_back(key, object);
    return nullptr;
}

AcRxObject* AcRxDictionary::remove(const ACHAR* key) {
    if (!key)
        return nullptr;
    auto it = impl_->find(key);
    if (it == impl_->entries.end())
        return nullptr;
    AcRxObject* removed = it->second;
    // Later entries move down by one, so indices for keyAt() taken before this are stale.
    impl_->entries.erase(it);
    return removed;
}

uint32_t AcRxDictionary::numEntries() const {
    return static_cast<uint32_t>(impl_->entries.size());
}

const ACHAR* AcRxDictionary::keyAt(uint32_t index) const {
    return index < impl_->entries.size() ? impl_->entries[index].first.c_str() : nullptr;
}
