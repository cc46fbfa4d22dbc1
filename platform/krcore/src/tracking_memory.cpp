// The core library's memory object: the C heap with a record of every live block, so that tests
// see leaks, mismatched kind flags and bad releases. Exported as data (its address) and reached by
// the modules through that export.
#include "krcore_control.h"
#include "krcore_testing.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace {

using krcore_testing::FindingKind;
using krcore_testing::LiveBlock;
using krcore_testing::MemoryFinding;

// Serves allocations from the C heap while keeping a table of live blocks, from which the test
// functions draw leak lists, findings and counts. An allocation enters the table with a rising
// serial number; its release moves the address to a set of released ones, and a release that
// doesn't fit becomes a finding. One mutex guards this shared state, apart from two atomics that
// let light mode skip the table. In light mode new blocks go unrecorded, though those recorded
// earlier are still followed until released.
struct BlockRecord {
    size_t size;
    std::string file;
    int line;
    uint8_t flag;
    uint64_t serial;
};

// Addresses released and not handed out again; lets a second release be told from a foreign
// block. Bounded: when it grows past this, it is forgotten (later bad releases count as unknown).
constexpr size_t kMaxRememberedReleases = 1u << 20;

// An address is in live or in released, not in both: track takes it out of the second, and a
// release takes it out of the first before remembering it.
struct MemoryState {
    std::mutex lock;
    std::unordered_map<const void*, BlockRecord> live;
    std::unordered_set<const void*> released;
    std::vector<MemoryFinding> findings;
    uint64_t findingsRecorded = 0;
    uint64_t serial = 0;
    unsigned failCountdown = 0; // 0: none; n: the n-th allocation from now fails
    bool failAll = false;
    krcore_testing::MemoryStatistics stats{};
    std::atomic<bool> light{false};
    std::atomic<size_t> tracked{0}; // live.size(), readable without the lock
};

// Created on first use and never destroyed: modules release blocks until the process ends.
MemoryState& state() {
    static MemoryState* s = new MemoryState;
    return *s;
}

const char* kindText(FindingKind kind) {
    switch (kind) {
    case FindingKind::FlagMismatch:
        return "flag mismatch";
    case FindingKind::DoubleFree:
        return "double free";
    case FindingKind::UnknownBlock:
        return "unknown block";
    }
    return "?";
}

std::string fileText(const char* file) {
    return file ? file : "(no file)";
}

// Called with the lock held.
bool takeInjectedFailure(MemoryState& s) {
    if (s.failAll) {
        ++s.stats.failures;
        return true;
    }
    // With a countdown of 3, two requests pass (3 to 2, 2 to 1) and the third fails, leaving 0,
    // which disarms it. While failAll is set the countdown stands still.
    if (s.failCountdown > 0 && --s.failCountdown == 0) {
        ++s.stats.failures;
        return true;
    }
    return false;
}

// Called with the lock held: a release of a block that is not live.
void recordBadRelease(MemoryState& s, const void* block, const char* file, int line, uint8_t flag) {
    // The block itself is left alone: a finding is stored and printed, and the heap isn't called.
    // The allocation side of the finding stays empty because no record exists.
    FindingKind kind = s.released.count(block) ? FindingKind::DoubleFree : FindingKind::UnknownBlock;
    s.findings.push_back(
        MemoryFinding{kind, block, fileText(file), line, flag, {}, 0, 0, ++s.findingsRecorded});
    std::fprintf(stderr, "krcore memory: %s: block %p released at %s(%d) with flag %u\n", kindText(kind),
                 block, fileText(file).c_str(), line, flag);
}

void rememberRelease(MemoryState& s, const void* block) {
    // Clearing comes before the insert, so the newest release is remembered even when the set was
    // full.
    if (s.released.size() >= kMaxRememberedReleases)
        s.released.clear();
    s.released.insert(block);
}

void track(MemoryState& s, void* block, size_t size, const char* file, int line, uint8_t flag) {
    // The heap may hand out a released address again, and from then on it is a live block.
    s.released.erase(block);
    s.live[block] = BlockRecord{size, fileText(file), line, flag, ++s.serial};
    s.tracked.store(s.live.size(), std::memory_order_relaxed);
}

class TrackingMemory final : public krcore_abi::IKrsMem {
public:
    constexpr TrackingMemory() = default;

    void* Alloc(size_t size, const char* file, int line, uint8_t flag) override {
        MemoryState& s = state();
        std::lock_guard guard(s.lock);
        // Runs before the size check, so a request that is too large also uses up a step of the
        // countdown. Only injected failures are counted in the statistics.
        if (takeInjectedFailure(s))
            return nullptr;
        // No block can be that large; answer null as an allocator does (the C heap may abort instead).
        if (size > static_cast<size_t>(PTRDIFF_MAX))
            return nullptr;
        // A request for 0 bytes still gets a block of its own, so null always means failure.
        void* block = std::malloc(size ? size : 1);
        if (!block)
            return nullptr;
        ++s.stats.allocations;
        if (!s.light.load(std::memory_order_relaxed))
            track(s, block, size, file, line, flag);
        return block;
    }

    void* Realloc(void* block, size_t newSize, const char* file, int line) override {
        // Must come before the lock is taken, since Alloc locks the same mutex, which isn't
        // recursive.
        if (!block)
            return Alloc(newSize, file, line, 0);
        MemoryState& s = state();
        std::unique_lock guard(s.lock);
        auto it = s.live.find(block);
        bool light = s.light.load(std::memory_order_relaxed);
        // In light mode a block without a record is expected and goes on to the heap; otherwise it
        // is a bad release, and the caller gets null.
        if (it == s.live.end() && !light) {
            recordBadRelease(s, block, file, line, 0);
            return nullptr;
        }
        if (newSize == 0) {
            // The recorded flag is passed on, so this release can't count as a flag mismatch. It
            // is read before unlocking, while the iterator is still protected; the unlock is
            // needed because Free takes the lock itself.
            uint8_t flag = it == s.live.end() ? 0 : it->second.flag;
            guard.unlock();
            Free(block, file, line, flag);
            return nullptr;
        }
        if (takeInjectedFailure(s) || newSize > static_cast<size_t>(PTRDIFF_MAX))
            return nullptr;
        // The C realloc grows in place where it can; on failure the old block stays as it was.
        void* moved = std::realloc(block, newSize);
        if (!moved)
            return nullptr;
        ++s.stats.reallocations;
        if (it != s.live.end()) {
            // The flag outlives the move, but file, line and serial become those of this call, so
            // a block resized after a mark counts as newer than the mark.
            uint8_t flag = it->second.flag;
            s.live.erase(it);
            if (moved != block)
                rememberRelease(s, block);
            track(s, moved, newSize, file, line, flag);
        }
        return moved;
    }

    void Free(void* block, const char* file, int line, uint8_t flag) override {
        if (!block)
            return;
        MemoryState& s = state();
        // With no tracked block left there is no record to remove, so the lookup is skipped and
        // the heap call runs outside the lock. While older tracked blocks remain, the path below
        // must be taken to keep the table right.
        if (s.light.load(std::memory_order_relaxed) && s.tracked.load(std::memory_order_relaxed) == 0) {
            std::free(block);
            std::lock_guard guard(s.lock);
            ++s.stats.frees;
            return;
        }
        std::lock_guard guard(s.lock);
        auto it = s.live.find(block);
        if (it == s.live.end()) {
            if (s.light.load(std::memory_order_relaxed)) {
                std::free(block); // a block of light mode
                ++s.stats.frees;
            } else {
                recordBadRelease(s, block, file, line, flag);
            }
            return;
        }
        // A wrong flag is reported, but the block is still released below. The finding copies the
        // record's data, as r dies with the erase.
        if (it->second.flag != flag) {
            const BlockRecord& r = it->second;
            s.findings.push_back(MemoryFinding{FindingKind::FlagMismatch, block, fileText(file), line, flag,
                                               r.file, r.line, r.flag, ++s.findingsRecorded});
            std::fprintf(
                stderr,
                "krcore memory: flag mismatch: block %p released at %s(%d) with flag %u, allocated at "
                "%s(%d) with flag %u\n",
                block, fileText(file).c_str(), line, flag, r.file.c_str(), r.line, r.flag);
        }
        s.live.erase(it);
        s.tracked.store(s.live.size(), std::memory_order_relaxed);
        // Remembered under the lock and before the heap gets the block back, so no other thread
        // can track the same address in between.
        rememberRelease(s, block);
        ++s.stats.frees;
        std::free(block);
    }

    void SetValue(uint32_t key, const void* value) override {
        KrsMem_SetValue(key, value); // start_services.cpp
    }
};

// Initialized at compile time, so static constructors in other modules can already allocate
// through the exported pointer.
constinit TrackingMemory theMemory;

} // namespace

extern "C" {
constinit krcore_abi::IKrsMem* gpKrsMem = &theMemory;
constinit int32_t gnKrsErrorCount = 0;
constinit int32_t gnKrsWarningCount = 0;
}

namespace krcore_testing {

krcore_abi::IKrsMem* MemoryObject() {
    return &theMemory;
}

// The mark is the last serial given out. If it is 5, the next tracked block gets 6 and is
// reported, while blocks 1 to 5 are left out.
uint64_t MemoryMark() {
    MemoryState& s = state();
    std::lock_guard guard(s.lock);
    return s.serial;
}

std::vector<LiveBlock> LiveBlocks(uint64_t sinceMark) {
    MemoryState& s = state();
    std::vector<LiveBlock> blocks;
    {
        std::lock_guard guard(s.lock);
        for (const auto& [address, r] : s.live)
            if (r.serial > sinceMark)
                blocks.push_back(LiveBlock{address, r.size, r.file, r.line, r.flag, r.serial});
    }
    // The table has no order, so the copies are sorted by serial, oldest first; this needs no
    // lock.
    std::sort(blocks.begin(), blocks.end(),
              [](const LiveBlock& a, const LiveBlock& b) { return a.serial < b.serial; });
    return blocks;
}

size_t LiveBlockCount(uint64_t sinceMark) {
    MemoryState& s = state();
    std::lock_guard guard(s.lock);
    if (sinceMark == 0)
        return s.live.size();
    size_t n = 0;
    for (const auto& entry : s.live)
        n += entry.second.serial > sinceMark;
    return n;
}

std::string LeakReport(uint64_t sinceMark) {
    std::string report;
    for (const LiveBlock& b : LiveBlocks(sinceMark)) {
        // Holds only the address, size and flag; the file name is added as a string, so its length
        // doesn't matter. Without live blocks the report is empty.
        char line[96];
        std::snprintf(line, sizeof line, "%p %zu bytes flag %u at ", b.address, b.size, b.flag);
        report += line + b.file + "(" + std::to_string(b.line) + ")\n";
    }
    return report;
}

std::vector<MemoryFinding> MemoryFindings() {
    MemoryState& s = state();
    std::lock_guard guard(s.lock);
    return s.findings;
}

// The running total is kept, so later findings continue the numbering and FindingsRecorded doesn't
// go back.
void ClearMemoryFindings() {
    MemoryState& s = state();
    std::lock_guard guard(s.lock);
    s.findings.clear();
}

uint64_t FindingsRecorded() {
    MemoryState& s = state();
    std::lock_guard guard(s.lock);
    return s.findingsRecorded;
}

MemoryStatistics Statistics() {
    MemoryState& s = state();
    std::lock_guard guard(s.lock);
    return s.stats;
}

// Counts from this call on and replaces a countdown still running; 0 cancels it.
void FailNthAllocation(unsigned n) {
    MemoryState& s = state();
    std::lock_guard guard(s.lock);
    s.failCountdown = n;
}

void FailAllAllocations(bool on) {
    MemoryState& s = state();
    std::lock_guard guard(s.lock);
    s.failAll = on;
}

void ClearAllocationFailures() {
    MemoryState& s = state();
    std::lock_guard guard(s.lock);
    s.failAll = false;
    s.failCountdown = 0;
}

// Blocks already in the table stay there, so switching on light mode doesn't hide earlier leaks.
void SetLightMode(bool on) {
    state().light.store(on);
}
bool IsLightMode() {
    return state().light.load();
}

} // namespace krcore_testing
