// The binary interface of the platform's core library, krcore, as modules bind it: by ordinal
// only, with different numbers in the 64-bit and the 32-bit builds. This header is the contract
// between krcore and the support library: the ordinal of every export in both columns and the
// C signature behind it. Members of the string classes take the string object (one pointer to the
// characters) as their first argument.
#pragma once

#include "windows.h"

#include <cstdarg>
#include <cstdint>

namespace krcore_abi {

// ---------------------------------------------------------------------------------------------
// Memory object (data export 552 in both builds: the export's content is the object's address).
// ---------------------------------------------------------------------------------------------
struct IKrsMem {
    virtual void* Alloc(size_t size, const char* file, int line, uint8_t flag) = 0;     // slot 0
    virtual void* Realloc(void* block, size_t newSize, const char* file, int line) = 0; // slot 1
    virtual void Free(void* block, const char* file, int line, uint8_t flag) = 0;       // slot 2
    // Hands the platform a value under a key (the kMemValue... keys below).
    virtual void SetValue(uint32_t key, const void* value) = 0; // slot 3

protected:
    ~IKrsMem() = default;
};

// Keys of IKrsMem::SetValue.
// The loader's deferred start routine (a DeferredStart): the platform calls it when it is ready, that
// is when an application is started (IKrApplicationManager::StartApplication); null withdraws it.
constexpr uint32_t kMemValueStartRoutine = 19975;
// The host's main window (HWND), set while the deferred start loads the platform's modules.
constexpr uint32_t kMemValueHostWindow = 19984;
// Set to null once the deferred start has handed on its application information.
constexpr uint32_t kMemValueStartInformation = 19985;

// ---------------------------------------------------------------------------------------------
// Strings: one pointer to zero-terminated characters; in front of them a header of three 32-bit
// integers, the second being the length without the terminator. Never null: an empty string
// points at the shared empty string.
// ---------------------------------------------------------------------------------------------
struct KrsStringHeader {
    int32_t nRefs;        // krcore's own
    int32_t nDataLength;  // characters, without the terminator
    int32_t nAllocLength; // krcore's own
};
static_assert(sizeof(KrsStringHeader) == 12);

using WStr = wchar_t*; // the whole state of a KrsStringW
using AStr = char*;    // the whole state of a KrsStringA

// Node block of the maps' node pool: an 8-byte link header, then the nodes.
struct KrsPlex {
    KrsPlex* pNext;
#if UINTPTR_MAX == 0xFFFFFFFFu
    uint32_t reserved;
#endif
};
static_assert(sizeof(KrsPlex) == 8);

// krsWorkID as the element helpers see it: a GUID and a sub-index (default null GUID and -1).
struct WorkIdLayout {
    GUID guid;
    int32_t subIndex;
};

// ---------------------------------------------------------------------------------------------
// Signatures
// ---------------------------------------------------------------------------------------------
extern "C" {
using StrW_FromText = void (*)(WStr* self, const wchar_t* text, HMODULE module);
using StrW_Copy = void (*)(WStr* self, const WStr* other);
using StrW_Destroy = void (*)(WStr* self);
using StrW_AssignText = void (*)(WStr* self, const wchar_t* text);
using StrW_AssignString = void (*)(WStr* self, const WStr* other);
using StrW_Text = const wchar_t* (*)(const WStr* self);
using StrW_AppendChar = void (*)(WStr* self, wchar_t c);
using StrW_AppendString = void (*)(WStr* self, const WStr* other);
using StrW_AppendText = void (*)(WStr* self, const wchar_t* text);
using StrW_Format = void (*)(WStr* self, const wchar_t* format, ...);
using StrW_FormatV = void (*)(WStr* self, const wchar_t* format, va_list args);
using StrW_Length = int (*)(const WStr* self);
using StrW_Empty = void (*)(WStr* self);                    // makes the string empty
using StrW_FindChar = int (*)(const WStr* self, wchar_t c); // index or -1
using StrW_Nil = const WStr* (*)();                         // the shared empty string object

using StrA_FromText = void (*)(AStr* self, const char* text);
using StrA_Destroy = void (*)(AStr* self);
using StrA_AssignString = void (*)(AStr* self, const AStr* other);
using StrA_AssignText = void (*)(AStr* self, const char* text);
using StrA_Text = const char* (*)(const AStr* self);
using StrA_ToWide = void (*)(const AStr* self, WStr* result, UINT codePage); // result: an initialised string
using StrA_Nil = const AStr* (*)();

using Elements_Construct = void (*)(void* first, int count);
using Elements_Copy = void (*)(void* destination, const void* source, int count);
using Elements_Destroy = void (*)(void* first, int count);
using HashKeyText = uint32_t (*)(const wchar_t* key);

using Plex_Create = KrsPlex* (*)(KrsPlex** head, uint32_t nodeCount, uint32_t nodeSize);
using Plex_FreeDataChain = void (*)(KrsPlex* head);

// Settings, modules and commands.
// The integer under section/key of the platform's per-user settings; the default when it is missing
// or no integer. The last argument is passed as 0.
using GetProfileInt = int32_t (*)(const wchar_t* section, const wchar_t* key, int32_t defaultValue,
                                  int32_t reserved);
// The cookie of a module for IKrContext::Advise; a null module means the module that calls.
using GetModuleCookie = intptr_t (*)(HMODULE module);
// 1 when the receiver of a command descriptor (a krsCmd) must keep its own copy of it, else 0.
using CmdNeedsCopy = int32_t (*)(const void* command);
// The platform application manager (an IKrApplicationManager, IKrApplicationManager.h), or null.
using GetApplicationManager = void* (*)();
// Registers a module whose resources the platform takes in the language given (the 16-bit value of
// the data export kResourceLanguage). S_OK, or E_INVALIDARG for a null module.
using RegisterResourceModule = HRESULT (*)(HMODULE module, uint16_t language);
// A loader's deferred start routine (kMemValueStartRoutine): 0 success, 3 failure.
using DeferredStart = int32_t (*)(void* reserved, const void* applicationInformation);
}

// ---------------------------------------------------------------------------------------------
// Ordinals: {64-bit, 32-bit}. Strings, node blocks and the string hash: 32-bit = 64-bit - 6.
// The 32-bit build has 21 element-helper ordinals (1..21) with fewer distinct helpers: its 4-byte
// value helpers are the pointer-sized ones, and the helpers without a fixed 32-bit number fill the
// free numbers of 1..21.
// ---------------------------------------------------------------------------------------------
struct Ordinal {
    uint32_t x64;
    uint32_t x86;
#if UINTPTR_MAX == 0xFFFFFFFFu
    constexpr uint32_t current() const {
        return x86;
    }
#else
    constexpr uint32_t current() const {
        return x64;
    }
#endif
};

constexpr Ordinal kMemoryObject{552, 552};
// Data: the platform's resource language (16 bits, a LANGID).
constexpr Ordinal kResourceLanguage{560, 560};
constexpr Ordinal kErrorCount{657, 655};
constexpr Ordinal kWarningCount{658, 656};

constexpr Ordinal kStrW_FromText{50, 44};
constexpr Ordinal kStrW_Copy{48, 42};
constexpr Ordinal kStrW_Destroy{62, 56};
constexpr Ordinal kStrW_AssignText{80, 74};
constexpr Ordinal kStrW_AssignString{79, 73};
constexpr Ordinal kStrW_Text{100, 94};
constexpr Ordinal kStrW_AppendChar{114, 108};
constexpr Ordinal kStrW_AppendString{115, 109};
constexpr Ordinal kStrW_AppendText{116, 110};
constexpr Ordinal kStrW_Format{232, 226};
constexpr Ordinal kStrW_FormatV{242, 236};
constexpr Ordinal kStrW_Length{289, 283};
constexpr Ordinal kStrW_Empty{213, 207};
constexpr Ordinal kStrW_FindChar{219, 213};
constexpr Ordinal kStrW_Nil{386, 380};

constexpr Ordinal kStrA_FromText{46, 40};
constexpr Ordinal kStrA_Destroy{61, 55};
constexpr Ordinal kStrA_AssignString{74, 68};
constexpr Ordinal kStrA_AssignText{76, 70};
constexpr Ordinal kStrA_Text{97, 91};
constexpr Ordinal kStrA_ToWide{179, 173};
constexpr Ordinal kStrA_Nil{385, 379};

constexpr Ordinal kConstructPointers{1, 1};
constexpr Ordinal kConstructBytes{3, 3};
constexpr Ordinal kConstructInts{4, 2};
constexpr Ordinal kConstruct4ByteValues{5, 1};
constexpr Ordinal kConstructDoubles{6, 4};
constexpr Ordinal kConstructStringsA{7, 5};
constexpr Ordinal kConstructStringsW{8, 6};

constexpr Ordinal kCopyPointers{9, 7};
constexpr Ordinal kCopyBytes{11, 8};
constexpr Ordinal kCopyInts{12, 19};
constexpr Ordinal kCopyDoubles{14, 9};
constexpr Ordinal kCopyWorkIds{15, 10};
constexpr Ordinal kCopyStringsA{16, 11};
constexpr Ordinal kCopyStringsW{17, 13};

constexpr Ordinal kDestroyPointers{18, 12};
constexpr Ordinal kDestroyBytes{20, 14};
constexpr Ordinal kDestroyInts{21, 15};
constexpr Ordinal kDestroy4ByteValues{22, 12};
constexpr Ordinal kDestroyDoubles{23, 16};
constexpr Ordinal kDestroyWorkIds{24, 18};
constexpr Ordinal kDestroyStringsA{25, 17};
constexpr Ordinal kDestroyStringsW{26, 20};

constexpr Ordinal kHashKeyText{27, 21};

constexpr Ordinal kPlexCreate{203, 197};
constexpr Ordinal kPlexFreeDataChain{249, 243};

// The numbers of these four are the stand-in's own choice (callers fix only the 64-bit 628).
constexpr Ordinal kGetProfileInt{612, 606};
constexpr Ordinal kGetModuleCookie{623, 617};
constexpr Ordinal kCmdNeedsCopy{507, 501};
constexpr Ordinal kGetApplicationManager{628, 622};
// krsRegisterResourceModule: callers fix the 64-bit 638; the 32-bit number is the stand-in's own choice.
constexpr Ordinal kRegisterResourceModule{638, 632};

} // namespace krcore_abi
