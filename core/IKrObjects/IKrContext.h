// IKrContext: the platform core's object that tells a module which product runs, gives it texts,
// folders and settings, and takes its commands and event sinks. Reached through the types library's
// global gpKrContext, read at every use and never cached.
//
// A plain table of operations. The operations callers use sit at fixed slots; the positions between
// them are placeholders (KrsPlaceholderSlot.h) and must not be called.
//
// IKrSettingsNode: one section of the platform's per-user settings, handed out by GetSettingsNode.
// It is a reference-counted service object (IMObject: 0 AddRef, 1 Release); slot 32 reads an integer.
#pragma once

#include "IKrObjects/KrsPlaceholderSlot.h"
#include "KRSTypes/IMObject.h"
#include "krstempl/KrsString.h"

#include "windows.h"

#include <cstdint>

class krsCmd;
class IKrEventsSink;
class IEntityMonitor; // the entity monitor of the host-events subsystem
class IKrsProgress;   // the progress object of the gate core

// Context flags (GetFlags) that modules test.
constexpr uint32_t KRS_CONTEXT_NO_HOST_FEATURES = 0x1000000; // no Options tab, no immediate commands, ...
constexpr uint32_t KRS_CONTEXT_LAYOUT_ONLY = 0x8000000;
constexpr uint32_t KRS_CONTEXT_PRODUCT_1 = 0x10000000;
constexpr uint32_t KRS_CONTEXT_PRODUCT_8 = 0x40000000;

// Texts by number (GetText) that modules read.
constexpr int KRS_TEXT_CONVERSION_FOLDER = 4; // folder of the conversion marker file
constexpr int KRS_TEXT_DATA_FOLDER = 7;       // the platform data folder
constexpr int KRS_TEXT_HELP_FILE = 55;        // the default help file
constexpr int KRS_TEXT_GLOBAL_PREFIX = 56;    // command-name prefix of global names
constexpr int KRS_TEXT_LOCAL_PREFIX = 57;     // command-name prefix of local names
constexpr int KRS_TEXT_MENU_GROUP = 62;       // the product's menu group name

class IKrSettingsNode : public IMObject {
public:
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 2)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 3)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 4)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 5)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 6)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 7)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 8)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 9)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 10)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 11)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 12)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 13)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 14)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 15)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 16)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 17)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 18)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 19)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 20)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 21)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 22)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 23)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 24)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 25)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 26)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 27)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 28)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 29)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 30)
    KRS_PLACEHOLDER_SLOT(IKrSettingsNode, 31)
    // 32: the integer under the key; the default when the key is missing or its value is no integer.
    virtual int32_t GetInt(const wchar_t* key, int32_t defaultValue) = 0;
    // 33: stores an integer under the key.
    virtual HRESULT SetInt(const wchar_t* key, int32_t value) = 0;
    // 34: the text under the key; S_FALSE (and an empty text) when the key is missing.
    virtual HRESULT GetString(const wchar_t* key, KrsStringW* value) = 0;
    // 35: stores a text under the key; a null text removes the key.
    virtual HRESULT SetString(const wchar_t* key, const wchar_t* value) = 0;

protected:
    IKrSettingsNode() = default;
    ~IKrSettingsNode() = default;
};

class IKrContext {
public:
    KRS_PLACEHOLDER_SLOT(IKrContext, 0)
    // 1: the host's main window (dialogs, focus, posting a null message)
    virtual HWND GetMainWindow() = 0;
    // 2: the product mode: 1, 2, 8, 32 or another
    virtual int32_t GetProductId() = 0;
    KRS_PLACEHOLDER_SLOT(IKrContext, 3)
    // 4: the flags (KRS_CONTEXT_...)
    virtual uint32_t GetFlags() = 0;
    KRS_PLACEHOLDER_SLOT(IKrContext, 5)
    KRS_PLACEHOLDER_SLOT(IKrContext, 6)
    KRS_PLACEHOLDER_SLOT(IKrContext, 7)
    // 8: 0 the product's display name, 5 the application name for host class registration
    virtual KrsStringW GetProductString(int index) = 0;
    KRS_PLACEHOLDER_SLOT(IKrContext, 9)
    KRS_PLACEHOLDER_SLOT(IKrContext, 10)
    KRS_PLACEHOLDER_SLOT(IKrContext, 11)
    KRS_PLACEHOLDER_SLOT(IKrContext, 12)
    KRS_PLACEHOLDER_SLOT(IKrContext, 13)
    KRS_PLACEHOLDER_SLOT(IKrContext, 14)
    // 15: the settings of a section with one reference for the caller, or null
    virtual IKrSettingsNode* GetSettingsNode(const wchar_t* section) = 0;
    KRS_PLACEHOLDER_SLOT(IKrContext, 16)
    KRS_PLACEHOLDER_SLOT(IKrContext, 17)
    KRS_PLACEHOLDER_SLOT(IKrContext, 18)
    KRS_PLACEHOLDER_SLOT(IKrContext, 19)
    KRS_PLACEHOLDER_SLOT(IKrContext, 20)
    // 21: a text by number (KRS_TEXT_...); empty for a number without text
    virtual KrsStringW GetText(int index) = 0;
    // 22: a record of a host class of the platform written by a newer version than this one reads
    virtual void ReportUnsupportedVersion(const wchar_t* className, int32_t version) = 0;
    // 23: a new entity monitor owned by the caller, or null
    virtual IEntityMonitor* CreateEntityMonitor() = 0;
    KRS_PLACEHOLDER_SLOT(IKrContext, 24)
    // 25: a progress object (called with 0, 0), or null
    virtual IKrsProgress* CreateProgress(int32_t first, int32_t second) = 0;
    KRS_PLACEHOLDER_SLOT(IKrContext, 26)
    // 27: logs a text formatted as KrsStringW::Format does
    virtual void LogMessage(const wchar_t* format, ...) = 0;
    KRS_PLACEHOLDER_SLOT(IKrContext, 28)
    KRS_PLACEHOLDER_SLOT(IKrContext, 29)
    KRS_PLACEHOLDER_SLOT(IKrContext, 30)
    KRS_PLACEHOLDER_SLOT(IKrContext, 31)
    KRS_PLACEHOLDER_SLOT(IKrContext, 32)
    KRS_PLACEHOLDER_SLOT(IKrContext, 33)
    // 34: prints the text on the host's command line (called with 0)
    virtual void PrintMessage(const wchar_t* text, int32_t flags) = 0;
    // 35: registers a platform command; 0 when registered
    virtual HRESULT RegisterCommand(krsCmd* command) = 0;
    // 36: runs a platform command (called with the name, true, null, false)
    virtual HRESULT RunCommand(const wchar_t* name, bool usePrefix, void* data, bool raw) = 0;
    KRS_PLACEHOLDER_SLOT(IKrContext, 37)
    // 38: the sink receives the platform's events until Unadvise; cookie: krsGetModuleCookie(0)
    virtual HRESULT Advise(IKrEventsSink* sink, int32_t kind, intptr_t cookie) = 0;
    // 39: the sink receives nothing more
    virtual HRESULT Unadvise(IKrEventsSink* sink, int32_t kind) = 0;
    KRS_PLACEHOLDER_SLOT(IKrContext, 40)
    // 41: whether a component of the product ("std": the drafting standard) is present
    virtual bool HasComponent(const wchar_t* name) = 0;
    // 42: the menu file to load
    virtual HRESULT GetMenuSource(KrsStringW* source) = 0;
    // 43: the file name of the product's resource module
    virtual HRESULT GetResourceModuleName(KrsStringW* name) = 0;

protected:
    IKrContext() = default;
    ~IKrContext() = default; // the platform core owns its context
};
