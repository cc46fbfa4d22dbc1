// Bucket counts of the maps: always one of a fixed set of primes. Entry k of each table is the
// largest prime below (k + 1) times the table's step; the last entry of a table is the first of
// the next, so tenfold growth from 97 runs 97, 997, 9973, 99991, 999983, 1000003.
#pragma once

#include "KRSTypes/KrsTrace.h"
#include "krstempl/KrsTemplChecks.h"

#include <cstdint>

namespace krs::hash_table {
inline constexpr uint32_t kPrimes100[10] = {97, 199, 293, 397, 499, 599, 691, 797, 887, 997};
inline constexpr uint32_t kPrimes1000[10] = {997, 1999, 2999, 3989, 4999, 5987, 6997, 7993, 8999, 9973};
inline constexpr uint32_t kPrimes10000[10] = {9973,  19997, 29989, 39989, 49999,
                                              59999, 69997, 79999, 89989, 99991};
inline constexpr uint32_t kPrimes100000[10] = {99991,  199999, 299993, 399989, 499979,
                                               599999, 699967, 799999, 899981, 999983};
inline constexpr uint32_t kTopSize = 1000003;
inline constexpr int kFitLine = 1905;
} // namespace krs::hash_table

// The bucket count for a wanted size: the prime of the size's decade indexed by its leading digit;
// 0 gives 97, a million and more 1000003 (above 5000015 with a trace every time).
inline uint32_t _fitHashTableSizeToSimpleNum(uintptr_t desiredHTSize) {
    using namespace krs::hash_table;
#if UINTPTR_MAX > 0xFFFFFFFFu
    if (!krs::templ::check(desiredHTSize < 0x100000000ULL, "(desiredHTSize)<0x100000000L", kFitLine))
        desiredHTSize = 97;
#endif
    if (desiredHTSize == 0)
        return 97;
    if (desiredHTSize < 1000)
        return kPrimes100[desiredHTSize / 100];
    if (desiredHTSize < 10000)
        return kPrimes1000[desiredHTSize / 1000];
    if (desiredHTSize < 100000)
        return kPrimes10000[desiredHTSize / 10000];
    if (desiredHTSize < 1000000)
        return kPrimes100000[desiredHTSize / 100000];
    if (desiredHTSize > 5000015)
        krsTraceExA("_fitHashTableSizeToSimpleNum - Reached top limit of hashtable, optimize yout program",
                    KRS_TRACE_FLAGS_PLAIN, KRS_COLOUR_WARNING, KRS_TEMPL_FILE, kFitLine + 20);
    return kTopSize;
}
