// The ordinal table of krcore (the column of this build's pointer width) and, for tests, both
// columns of every export by name.
#include "krcore_testing.h"

#include "krs_win.h"

// Every export: its ordinal pair (krcore_abi) and its named symbol. DATA marks data exports;
// ALIAS32 marks the 4-byte value helpers, which in the 32-bit build are the pointer-sized ones.
#define KRCORE_EXPORTS(FUNC, DATA, ALIAS32)                                                                  \
    DATA(kMemoryObject, gpKrsMem)                                                                            \
    DATA(kErrorCount, gnKrsErrorCount)                                                                       \
    DATA(kWarningCount, gnKrsWarningCount)                                                                   \
    DATA(kResourceLanguage, gKrsResourceLanguage)                                                            \
    FUNC(kStrW_FromText, KrsStringW_FromText)                                                                \
    FUNC(kStrW_Copy, KrsStringW_Copy)                                                                        \
    FUNC(kStrW_Destroy, KrsStringW_Destroy)                                                                  \
    FUNC(kStrW_AssignText, KrsStringW_AssignText)                                                            \
    FUNC(kStrW_AssignString, KrsStringW_AssignString)                                                        \
    FUNC(kStrW_Text, KrsStringW_Text)                                                                        \
    FUNC(kStrW_AppendChar, KrsStringW_AppendChar)                                                            \
    FUNC(kStrW_AppendString, KrsStringW_AppendString)                                                        \
    FUNC(kStrW_AppendText, KrsStringW_AppendText)                                                            \
    FUNC(kStrW_Format, KrsStringW_Format)                                                                    \
    FUNC(kStrW_FormatV, KrsStringW_FormatV)                                                                  \
    FUNC(kStrW_Length, KrsStringW_Length)                                                                    \
    FUNC(kStrW_Empty, KrsStringW_Empty)                                                                      \
    FUNC(kStrW_FindChar, KrsStringW_FindChar)                                                                \
    FUNC(kStrW_Nil, KrsStringW_Nil)                                                                          \
    FUNC(kStrA_FromText, KrsStringA_FromText)                                                                \
    FUNC(kStrA_Destroy, KrsStringA_Destroy)                                                                  \
    FUNC(kStrA_AssignString, KrsStringA_AssignString)                                                        \
    FUNC(kStrA_AssignText, KrsStringA_AssignText)                                                            \
    FUNC(kStrA_Text, KrsStringA_Text)                                                                        \
    FUNC(kStrA_ToWide, KrsStringA_ToWide)                                                                    \
    FUNC(kStrA_Nil, KrsStringA_Nil)                                                                          \
    FUNC(kConstructPointers, KrsConstructElements_Pointers)                                                  \
    FUNC(kConstructBytes, KrsConstructElements_Bytes)                                                        \
    FUNC(kConstructInts, KrsConstructElements_Ints)                                                          \
    ALIAS32(kConstruct4ByteValues, KrsConstructElements_4ByteValues)                                         \
    FUNC(kConstructDoubles, KrsConstructElements_Doubles)                                                    \
    FUNC(kConstructStringsA, KrsConstructElements_StringsA)                                                  \
    FUNC(kConstructStringsW, KrsConstructElements_StringsW)                                                  \
    FUNC(kCopyPointers, KrsCopyElements_Pointers)                                                            \
    FUNC(kCopyBytes, KrsCopyElements_Bytes)                                                                  \
    FUNC(kCopyInts, KrsCopyElements_Ints)                                                                    \
    FUNC(kCopyDoubles, KrsCopyElements_Doubles)                                                              \
    FUNC(kCopyWorkIds, KrsCopyElements_WorkIds)                                                              \
    FUNC(kCopyStringsA, KrsCopyElements_StringsA)                                                            \
    FUNC(kCopyStringsW, KrsCopyElements_StringsW)                                                            \
    FUNC(kDestroyPointers, KrsDestructElements_Pointers)                                                     \
    FUNC(kDestroyBytes, KrsDestructElements_Bytes)                                                           \
    FUNC(kDestroyInts, KrsDestructElements_Ints)                                                             \
    ALIAS32(kDestroy4ByteValues, KrsDestructElements_4ByteValues)                                            \
    FUNC(kDestroyDoubles, KrsDestructElements_Doubles)                                                       \
    FUNC(kDestroyWorkIds, KrsDestructElements_WorkIds)                                                       \
    FUNC(kDestroyStringsA, KrsDestructElements_StringsA)                                                     \
    FUNC(kDestroyStringsW, KrsDestructElements_StringsW)                                                     \
    FUNC(kHashKeyText, KrsHashKey_Text)                                                                      \
    FUNC(kPlexCreate, KrsPlex_Create)                                                                        \
    FUNC(kPlexFreeDataChain, KrsPlex_FreeDataChain)                                                          \
    FUNC(kGetProfileInt, KrsSettings_GetProfileInt)                                                          \
    FUNC(kGetModuleCookie, KrsModule_GetCookie)                                                              \
    FUNC(kCmdNeedsCopy, KrsCmd_NeedsCopy)                                                                    \
    FUNC(kGetApplicationManager, KrsApp_GetApplicationManager)                                               \
    FUNC(kRegisterResourceModule, KrsResources_RegisterModule)

// One row of the table: the ordinal for this build's pointer width, the address of the symbol and
// its name as text. The address is taken with &, so a data export such as gnKrsErrorCount is
// listed by where the variable lives, not by the value it holds. The ordinal name is looked up in
// krcore_abi, so a misspelt one stops the build. The comma belongs to the row, because the list
// puts nothing between its entries.
#define KRCORE_TABLE_ENTRY(ordinal, symbol)                                                                  \
    {krcore_abi::ordinal.current(), reinterpret_cast<const void*>(&symbol), #symbol},
#if UINTPTR_MAX == 0xFFFFFFFFu
// In the 32-bit build the two 4-byte helpers are aliases of the pointer helpers, so a row for them
// would list the same address a second time. Expanding to nothing leaves this table two rows
// shorter than the 64-bit one. The condition must stay the same as the one around the aliases in
// elements.cpp.
#define KRCORE_TABLE_ALIAS(ordinal, symbol) // one entry: the pointer-sized helper's
#else
// With 8-byte pointers the helpers are separate functions and need rows of their own: for 3
// elements the 4-byte constructor clears 12 bytes, while the pointer constructor clears 24 and
// would write past the end of a 4-byte array.
#define KRCORE_TABLE_ALIAS(ordinal, symbol) KRCORE_TABLE_ENTRY(ordinal, symbol)
#endif

// Functions and data go through the same row macro, since both are listed by address. The rows
// keep the order of KRCORE_EXPORTS; nothing here sorts them by ordinal. The row with ordinal 0 and
// null pointers marks the end, as no count is stored beside the table, so a new export belongs in
// the list above, which keeps it in front of that row.
KRS_DEFINE_ORDINAL_TABLE = {
    KRCORE_EXPORTS(KRCORE_TABLE_ENTRY, KRCORE_TABLE_ENTRY, KRCORE_TABLE_ALIAS){0, nullptr, nullptr},
};

// Reads both ordinal columns whatever the build, where the table above takes only the current one,
// so a 64-bit test run can also check the 32-bit numbers. No address is taken here; the row
// carries the name, the x64 ordinal, the x86 ordinal and false for a function.
#define KRCORE_COLUMNS_FUNC(ordinal, symbol)                                                                 \
    {#symbol, krcore_abi::ordinal.x64, krcore_abi::ordinal.x86, false},
// Differs from the function row only in the last field: gpKrsMem ends in true, KrsStringW_Copy in
// false. This flag is the one place where the choice between DATA and FUNC in the list has an
// effect, because the ordinal table builds the same row for both.
#define KRCORE_COLUMNS_DATA(ordinal, symbol)                                                                 \
    {#symbol, krcore_abi::ordinal.x64, krcore_abi::ordinal.x86, true},

// The 4-byte helpers are passed as ordinary functions here, so they have rows in both builds and
// this array has the same length in each, while the 32-bit ordinal table lacks those two. A null
// name marks the end. A const array at namespace scope is by default visible only in its own
// source file; extern lets the tests link to it.
extern "C" const KrcoreExportColumns krcoreExportColumns[] = {
    KRCORE_EXPORTS(KRCORE_COLUMNS_FUNC, KRCORE_COLUMNS_DATA, KRCORE_COLUMNS_FUNC){nullptr, 0, 0, false},
};
