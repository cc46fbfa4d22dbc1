// Command stacks: commands registered by group, found by global or local name (case-insensitive;
// the group registered last is searched first).
#pragma once

#include "rx_object.h"

#include "windows.h"

using AcRxFunctionPtr = void (*)();
class AcEdUIContext;

// Command flags the host interprets; all others are kept as given.
constexpr int ACRX_CMD_MODAL = 0x0;
constexpr int ACRX_CMD_TRANSPARENT = 0x1;

class AcEdCommand : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcEdCommand)

    AcEdCommand(const ACHAR* group, const ACHAR* globalName, const ACHAR* localName, int flags,
                AcRxFunctionPtr function, AcEdUIContext* uiContext, int functionCode,
                HINSTANCE resourceHandle);
    ~AcEdCommand() override;
    const ACHAR* groupName() const;
    const ACHAR* globalName() const;
    const ACHAR* localName() const;
    int commandFlags() const { return flags_; }
    AcRxFunctionPtr functionAddr() const { return function_; }
    AcEdUIContext* UIContext() const { return uiContext_; }
    int functionCode() const { return functionCode_; }
    HINSTANCE resourceHandle() const { return resourceHandle_; }

private:
    struct Names;
    Names* names_;
    int flags_;
    AcRxFunctionPtr function_;
    AcEdUIContext* uiContext_;
    int functionCode_;
    HINSTANCE resourceHandle_;
};

class AcEdCommandStack : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcEdCommandStack)

    explicit AcEdCommandStack(const ACHAR* stackName);
    ~AcEdCommandStack() override;
    const ACHAR* stackName() const;

    // eInvalidInput for a missing group, name or function; eDuplicateKey when the group already has a
    // command of that global or local name (the first one stays).
    Acad::ErrorStatus addCommand(const ACHAR* groupName, const ACHAR* globalName, const ACHAR* localName,
                                 int flags, AcRxFunctionPtr function, AcEdUIContext* uiContext = nullptr,
                                 int functionCode = -1, HINSTANCE resourceHandle = nullptr,
                                 AcEdCommand** command = nullptr);
    // eKeyNotFound when the group or the command is not there.
    Acad::ErrorStatus removeCmd(const ACHAR* groupName, const ACHAR* globalName);
    Acad::ErrorStatus removeGroup(const ACHAR* groupName);

    AcEdCommand* lookupGlobalCmd(const ACHAR* globalName) const;
    AcEdCommand* lookupLocalCmd(const ACHAR* localName) const;
    // Local names first, then global names.
    AcEdCommand* lookupCmd(const ACHAR* name) const;

    // Listings: group names (most recent first) and the global names of one group (in order).
    int groupCount() const;
    const ACHAR* groupNameAt(int index) const;
    int commandCount(const ACHAR* groupName) const;
    AcEdCommand* commandAt(const ACHAR* groupName, int index) const;

private:
    struct Impl;
    Impl* impl_;
};

#define ACRX_COMMAND_DOCK L"ACAD_REGISTERED_COMMANDS"
#define ZCRX_COMMAND_DOCK L"ZCAD_REGISTERED_COMMANDS"

// The command stack of the host profile ("ACAD_REGISTERED_COMMANDS", or "ZCAD_REGISTERED_COMMANDS"
// under the ZWCAD profile); it is also the system registry's entry of that name.
AcEdCommandStack* acedRegCmds();

// Help for a command: recorded (the stand-in has no help viewer).
int acedSetFunHelp(const ACHAR* functionName, const ACHAR* helpFile, const ACHAR* helpTopic, int command);
