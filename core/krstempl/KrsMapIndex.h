// Indexed walks over a map in insertion order. A map with raw access lists the addresses of its
// keys and values in creation order (removed entries leave null slots, "holes"); KrsMapIndex walks
// those lists. The map and its indices share a small liveness record, the sentinel, so an index
// may outlive its map: whoever lets go last (the map with no index left, or the last index after
// the map is gone) deletes it. While any index exists the map never closes its holes, so a slot
// number keeps naming the same entry.
#pragma once

#include <cstdint>

struct KrsMapSentinel {
    int32_t nUsers; // indices that hold the sentinel (a plain count: one thread only)
    bool bMapAlive; // the owning map still exists
    KrsMapSentinel() : nUsers(0), bMapAlive(false) {}
};

struct KrsMapIndex {
    int32_t iLogical = -1;  // entries passed from the starting end; the loop bound tests this
    int32_t iPhysical = -1; // slot of the key and value lists; moved over holes by the accessors
    int32_t iDirection = 0; // +1 forward, -1 backward, 0 default
    KrsMapSentinel* pSentinel = nullptr;

    KrsMapIndex() = default;
    KrsMapIndex(const KrsMapIndex& other) { *this = other; }
    ~KrsMapIndex() { release(); }

    KrsMapIndex& operator=(const KrsMapIndex& other) {
        if (&other == this)
            return *this;
        iLogical = other.iLogical;
        iPhysical = other.iPhysical;
        iDirection = other.iDirection;
        if (other.pSentinel != pSentinel) {
            release();
            pSentinel = other.pSentinel;
            addRef();
        }
        return *this;
    }

    void addRef() {
        if (pSentinel)
            ++pSentinel->nUsers;
    }
    void release() {
        if (!pSentinel)
            return;
        if (--pSentinel->nUsers == 0 && !pSentinel->bMapAlive)
            delete pSentinel;
        pSentinel = nullptr;
    }

    KrsMapIndex& operator++() {
        ++iLogical;
        ++iPhysical;
        iDirection = 1;
        return *this;
    }
    KrsMapIndex operator++(int) {
        KrsMapIndex before(*this);
        ++*this;
        return before;
    }
    KrsMapIndex& operator--() {
        --iLogical;
        --iPhysical;
        iDirection = -1;
        return *this;
    }

    bool operator<(int n) const { return iLogical < n; }
    bool operator>=(int n) const { return iLogical >= n; }
};
