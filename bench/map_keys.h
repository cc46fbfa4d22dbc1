// Key kinds of the map benchmarks: the Krs map's key and argument types, the standard map's key,
// the Krs hash as the standard map's hash functor, and distinct key sets.
#pragma once

#include "krstempl/KrsMap.h"
#include "krstempl/KrsWorkIdElements.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace krs::bench {

inline uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

inline GUID guidFrom(uint64_t& state) {
    GUID g;
    const uint64_t halves[2] = {splitmix(state), splitmix(state)};
    std::memcpy(&g, halves, sizeof g);
    return g;
}

struct Int64Keys {
    static constexpr const char* name = "int64";
    using Key = int64_t;
    using KrsMapType = KrsMap<int64_t, int64_t, int64_t, int64_t>;
    static int64_t arg(const Key& k) { return k; }
    struct Hash {
        size_t operator()(int64_t k) const { return KrsHashKey<int64_t>(k); }
    };
    using Equal = std::equal_to<int64_t>;
    static Key make(uint64_t& state) { return static_cast<int64_t>(splitmix(state) >> 1); }
};

struct GuidKeys {
    static constexpr const char* name = "GUID";
    using Key = GUID;
    using KrsMapType = KrsMap<GUID, const GUID&, int64_t, int64_t>;
    static const GUID& arg(const Key& k) { return k; }
    struct Hash {
        size_t operator()(const GUID& k) const { return KrsHashKey<const GUID&>(k); }
    };
    struct Equal {
        bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
    };
    static Key make(uint64_t& state) { return guidFrom(state); }
};

struct WorkIdKeys {
    static constexpr const char* name = "krsWorkID";
    using Key = krsWorkID;
    using KrsMapType = KrsMap<krsWorkID, const krsWorkID&, int64_t, int64_t>;
    static const krsWorkID& arg(const Key& k) { return k; }
    struct Hash {
        size_t operator()(const krsWorkID& k) const { return KrsHashKey<const krsWorkID&>(k); }
    };
    struct Equal { // work ids are equal by GUID
        bool operator()(const krsWorkID& a, const krsWorkID& b) const {
            return std::memcmp(&a.guid, &b.guid, sizeof(GUID)) == 0;
        }
    };
    static Key make(uint64_t& state) { return krsWorkID(guidFrom(state)); }
};

// KrsStringW keys in the Krs map, std::wstring keys in the standard map; both hash the text with
// the core library's string hash.
struct StringKeys {
    static constexpr const char* name = "string";
    using Key = std::wstring;
    using KrsMapType = KrsMap<KrsStringW, const wchar_t*, int64_t, int64_t>;
    static const wchar_t* arg(const Key& k) { return k.c_str(); }
    struct Hash {
        size_t operator()(const std::wstring& k) const { return KrsHashKey<const wchar_t*>(k.c_str()); }
    };
    using Equal = std::equal_to<std::wstring>;
    static Key make(uint64_t& state) {
        return L"Entity_" + std::to_wstring(splitmix(state) % 100000000000ull);
    }
};

// n distinct keys (seeded, so runs repeat).
template <class K> std::vector<typename K::Key> distinctKeys(size_t n, uint64_t seed) {
    std::vector<typename K::Key> keys;
    keys.reserve(n);
    uint64_t state = seed;
    std::unordered_map<typename K::Key, bool, typename K::Hash, typename K::Equal> seen;
    while (keys.size() < n) {
        typename K::Key k = K::make(state);
        if (seen.emplace(k, true).second)
            keys.push_back(k);
    }
    return keys;
}

} // namespace krs::bench
