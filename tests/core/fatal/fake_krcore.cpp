// A krcore without a usable allocator: either no export 552 at all, or one that holds null.
// It exports the error counter so that it is recognisably an ordinal-bound module.
#include "krcore_abi.h"
#include "krs_win.h"

namespace {
int32_t errorCount = 0;
#ifdef KRS_FAKE_KRCORE_NULL_ALLOCATOR
krcore_abi::IKrsMem* allocator = nullptr;
#endif
} // namespace

KRS_DEFINE_ORDINAL_TABLE = {
#ifdef KRS_FAKE_KRCORE_NULL_ALLOCATOR
    {krcore_abi::kMemoryObject.current(), &allocator, "gpKrsMem"},
#endif
    {krcore_abi::kErrorCount.current(), &errorCount, "gnKrsErrorCount"},
    {0, nullptr, nullptr},
};
