// The named exports of the core library stand-in. Modules bind krcore by ordinal only
// (krcore_abi.h); these names exist for tests and diagnostics, and every one of them is the
// same function or data that its ordinal resolves to.
#pragma once

#include "krcore_abi.h"

// Default visibility keeps these symbols exported even when the library is built with hidden
// visibility.
#define KRCORE_API __attribute__((visibility("default")))

extern "C" {
// Data exports. The memory object's export holds the object's address.
KRCORE_API extern krcore_abi::IKrsMem* gpKrsMem;
// The two counters have different ordinals per build: 657 and 658 in the 64-bit one, 655 and 656
// in the 32-bit one.
KRCORE_API extern int32_t gnKrsErrorCount;
KRCORE_API extern int32_t gnKrsWarningCount;
KRCORE_API extern uint16_t gKrsResourceLanguage;

// Modules reach these functions by ordinal and cast the address to a krcore_abi signature, so no
// compiler or linker notices a mismatch. A changed parameter here needs the same change in the
// matching type, here StrW_FromText.
KRCORE_API void KrsStringW_FromText(krcore_abi::WStr* self, const wchar_t* text, HMODULE module);
KRCORE_API void KrsStringW_Copy(krcore_abi::WStr* self, const krcore_abi::WStr* other);
KRCORE_API void KrsStringW_Destroy(krcore_abi::WStr* self);
KRCORE_API void KrsStringW_AssignText(krcore_abi::WStr* self, const wchar_t* text);
KRCORE_API void KrsStringW_AssignString(krcore_abi::WStr* self, const krcore_abi::WStr* other);
// The result points at the string's characters, which belong to the string object and must not be
// freed by the caller.
KRCORE_API const wchar_t* KrsStringW_Text(const krcore_abi::WStr* self);
KRCORE_API void KrsStringW_AppendChar(krcore_abi::WStr* self, wchar_t c);
KRCORE_API void KrsStringW_AppendString(krcore_abi::WStr* self, const krcore_abi::WStr* other);
KRCORE_API void KrsStringW_AppendText(krcore_abi::WStr* self, const wchar_t* text);
KRCORE_API void KrsStringW_Format(krcore_abi::WStr* self, const wchar_t* format, ...);
// After the call the caller must not read further arguments from `args`, and still has to end it
// with va_end.
KRCORE_API void KrsStringW_FormatV(krcore_abi::WStr* self, const wchar_t* format, va_list args);
// The length is kept in the header, 8 bytes before the first character: the header has 12 bytes
// and the length is its second integer. Writing a terminator into the text directly would leave it
// stale.
KRCORE_API int KrsStringW_Length(const krcore_abi::WStr* self);
KRCORE_API void KrsStringW_Empty(krcore_abi::WStr* self);
KRCORE_API int KrsStringW_FindChar(const krcore_abi::WStr* self, wchar_t c);
// This is the address of a string object, not of characters, so reading the text takes one more
// dereference.
KRCORE_API const krcore_abi::WStr* KrsStringW_Nil();

KRCORE_API void KrsStringA_FromText(krcore_abi::AStr* self, const char* text);
KRCORE_API void KrsStringA_Destroy(krcore_abi::AStr* self);
KRCORE_API void KrsStringA_AssignString(krcore_abi::AStr* self, const krcore_abi::AStr* other);
KRCORE_API void KrsStringA_AssignText(krcore_abi::AStr* self, const char* text);
KRCORE_API const char* KrsStringA_Text(const krcore_abi::AStr* self);
// `result` must already be an initialised string, because it is assigned to and not constructed.
KRCORE_API void KrsStringA_ToWide(const krcore_abi::AStr* self, krcore_abi::WStr* result, UINT codePage);
KRCORE_API const krcore_abi::AStr* KrsStringA_Nil();

KRCORE_API void KrsConstructElements_Pointers(void* first, int count);
KRCORE_API void KrsConstructElements_Bytes(void* first, int count);
KRCORE_API void KrsConstructElements_Ints(void* first, int count);
// In the 32-bit build this shares ordinal 1 with the pointer helper, as both elements have 4 bytes
// there; in the 64-bit build the ordinals are 5 and 1.
KRCORE_API void KrsConstructElements_4ByteValues(void* first, int count);
KRCORE_API void KrsConstructElements_Doubles(void* first, int count);
KRCORE_API void KrsConstructElements_StringsA(void* first, int count);
KRCORE_API void KrsConstructElements_StringsW(void* first, int count);

KRCORE_API void KrsCopyElements_Pointers(void* destination, const void* source, int count);
KRCORE_API void KrsCopyElements_Bytes(void* destination, const void* source, int count);
// The ordinals are 12 and 19, so the "minus 6" rule of the strings does not carry over to element
// helpers; take both numbers from the table.
KRCORE_API void KrsCopyElements_Ints(void* destination, const void* source, int count);
KRCORE_API void KrsCopyElements_Doubles(void* destination, const void* source, int count);
// An element is a GUID followed by a 32-bit sub-index. Its default sub-index is -1, so zero-filled
// storage is not a default element.
KRCORE_API void KrsCopyElements_WorkIds(void* destination, const void* source, int count);
KRCORE_API void KrsCopyElements_StringsA(void* destination, const void* source, int count);
KRCORE_API void KrsCopyElements_StringsW(void* destination, const void* source, int count);

KRCORE_API void KrsDestructElements_Pointers(void* first, int count);
KRCORE_API void KrsDestructElements_Bytes(void* first, int count);
KRCORE_API void KrsDestructElements_Ints(void* first, int count);
// It shares 32-bit ordinal 12 with the pointer helper, while the 64-bit numbers are 22 and 18.
KRCORE_API void KrsDestructElements_4ByteValues(void* first, int count);
KRCORE_API void KrsDestructElements_Doubles(void* first, int count);
KRCORE_API void KrsDestructElements_WorkIds(void* first, int count);
KRCORE_API void KrsDestructElements_StringsA(void* first, int count);
KRCORE_API void KrsDestructElements_StringsW(void* first, int count);

KRCORE_API uint32_t KrsHashKey_Text(const wchar_t* key);

// A block starts with an 8-byte link header in both builds, and the nodes follow it.
KRCORE_API krcore_abi::KrsPlex* KrsPlex_Create(krcore_abi::KrsPlex** head, uint32_t nodeCount,
                                               uint32_t nodeSize);
KRCORE_API void KrsPlex_FreeDataChain(krcore_abi::KrsPlex* head);

KRCORE_API int32_t KrsSettings_GetProfileInt(const wchar_t* section, const wchar_t* key, int32_t defaultValue,
                                             int32_t reserved);
KRCORE_API intptr_t KrsModule_GetCookie(HMODULE module);
// The answer can be forced for every descriptor with KrsCmd_SetNeedsCopyAnswer; otherwise it
// depends on where the descriptor lies in memory.
KRCORE_API int32_t KrsCmd_NeedsCopy(const void* command);
// krsApplicationManager casts this untyped pointer straight to IKrApplicationManager, so it must
// be the address of exactly that interface, not of a class that holds it at another offset.
KRCORE_API void* KrsApp_GetApplicationManager();
KRCORE_API HRESULT KrsResources_RegisterModule(HMODULE module, uint16_t language);
}
