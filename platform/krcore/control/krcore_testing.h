// What tests read of the core library stand-in: its tracking memory object and the description
// of both ordinal columns. The system's own code never includes this header.
//
// The memory object records every live block with the file tag, line and kind flag of its
// allocation. A release with another flag, a second release and the release of a block it never
// handed out are recorded as findings (and written to stderr); nothing of that crashes or frees a
// block it does not own. Allocations can be made to fail on demand, and a light mode skips the
// bookkeeping for benchmarks.
#pragma once

#include "krcore_exports.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

extern "C" {
// Both ordinal columns of every export, ended by an entry with a null name. In the 32-bit column
// the 4-byte value helpers have the numbers of the pointer-sized helpers (one export there).
struct KrcoreExportColumns {
    const char* name; // the named export
    uint32_t x64;
    uint32_t x86;
    bool data; // a data export (the ordinal resolves to the data's address)
};
KRCORE_API extern const KrcoreExportColumns krcoreExportColumns[];
}

namespace krcore_testing {

// A block the memory object handed out and that is not released yet.
struct LiveBlock {
    const void* address;
    size_t size;
    std::string file; // tag of the allocating (or last reallocating) code
    int line;
    uint8_t flag;    // kind flag of the allocation
    uint64_t serial; // allocation order; compare with MemoryMark()
};

enum class FindingKind {
    FlagMismatch, // released with another kind flag than allocated with (the block is released)
    DoubleFree,   // released again after its release (nothing is done)
    UnknownBlock, // never handed out by the memory object (nothing is done)
};

struct MemoryFinding {
    FindingKind kind;
    const void* address;
    std::string file; // position of the release (or reallocation)
    int line;
    uint8_t flag;          // flag of the release
    std::string allocFile; // for FlagMismatch: the allocation's position and flag
    int allocLine = 0;
    uint8_t allocFlag = 0;
    uint64_t number = 0; // 1 for the first finding of the process, and so on
};

struct MemoryStatistics {
    uint64_t allocations;   // successful Alloc calls
    uint64_t reallocations; // successful Realloc calls with a block and a size
    uint64_t frees;         // blocks released through Free or Realloc to size 0
    uint64_t failures;      // injected failures answered with null
};

KRCORE_API krcore_abi::IKrsMem* MemoryObject();

// Live blocks allocated after the mark (MemoryMark() taken earlier), or all with mark 0.
KRCORE_API uint64_t MemoryMark();
KRCORE_API std::vector<LiveBlock> LiveBlocks(uint64_t sinceMark = 0);
KRCORE_API size_t LiveBlockCount(uint64_t sinceMark = 0);
// One line per live block ("<address> <size> bytes flag <f> at <file>(<line>)"), empty when none.
KRCORE_API std::string LeakReport(uint64_t sinceMark = 0);

KRCORE_API std::vector<MemoryFinding> MemoryFindings();
KRCORE_API void ClearMemoryFindings();
// Findings recorded so far in the process (clearing does not lower it).
KRCORE_API uint64_t FindingsRecorded();
KRCORE_API MemoryStatistics Statistics();

// Injected out-of-memory: the n-th allocation from now (1 = the next one) answers null once;
// or every allocation answers null until cleared. Reallocations to a non-zero size count as
// allocations; releases always work.
KRCORE_API void FailNthAllocation(unsigned n);
KRCORE_API void FailAllAllocations(bool on);
KRCORE_API void ClearAllocationFailures();

// Light mode: blocks are neither recorded nor checked (for benchmarks). Switch it before
// allocating: a block allocated in light mode and released in tracking mode is an unknown block.
KRCORE_API void SetLightMode(bool on);
KRCORE_API bool IsLightMode();

// Records every allocation made after the mark; LeaksSinceMark() lists those still live.
class MemoryCheckpoint {
public:
    MemoryCheckpoint() : mark_(MemoryMark()), findings_(FindingsRecorded()) {}
    std::vector<LiveBlock> LeaksSinceMark() const { return LiveBlocks(mark_); }
    size_t LiveSinceMark() const { return LiveBlockCount(mark_); }
    std::vector<MemoryFinding> NewFindings() const {
        std::vector<MemoryFinding> found;
        for (MemoryFinding& f : MemoryFindings())
            if (f.number > findings_)
                found.push_back(std::move(f));
        return found;
    }

private:
    uint64_t mark_;
    uint64_t findings_;
};

} // namespace krcore_testing
