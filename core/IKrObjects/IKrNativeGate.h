// IKrNativeGate: the interface through which the platform core asks its host for services, reached
// through the types library's global gpKrNativeGate (read at each use). The gate module answers it
// with its native gate object. It is a plain table of operations (no base interface, not reference
// counted), each with a default body.
//
// Declared here so far: what the platform context hands on to the host: commands (17 RegisterCommand,
// 18 ExecuteCommand) and command-line messages (79 Message). The other slots are placeholders until
// the gate's native-gate services declare them; the gate's declaration continues the table after 79.
#pragma once

#include "IKrObjects/KrsPlaceholderSlot.h"

#include "windows.h"

class krsCmd;

class IKrNativeGate {
public:
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 0)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 1)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 2)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 3)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 4)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 5)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 6)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 7)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 8)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 9)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 10)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 11)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 12)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 13)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 14)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 15)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 16)
    // 17: makes the command known to the host; 0 when registered.
    virtual HRESULT RegisterCommand(krsCmd* /*command*/) { return E_NOTIMPL; }
    // 18: runs a platform command line (the name first, then its arguments).
    virtual HRESULT ExecuteCommand(const wchar_t* /*commandLine*/, bool /*usePrefix*/, void* /*data*/,
                                   bool /*raw*/) {
        return E_NOTIMPL;
    }
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 19)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 20)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 21)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 22)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 23)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 24)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 25)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 26)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 27)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 28)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 29)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 30)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 31)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 32)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 33)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 34)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 35)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 36)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 37)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 38)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 39)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 40)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 41)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 42)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 43)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 44)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 45)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 46)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 47)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 48)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 49)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 50)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 51)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 52)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 53)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 54)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 55)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 56)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 57)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 58)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 59)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 60)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 61)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 62)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 63)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 64)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 65)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 66)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 67)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 68)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 69)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 70)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 71)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 72)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 73)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 74)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 75)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 76)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 77)
    KRS_PLACEHOLDER_SLOT(IKrNativeGate, 78)
    // 79: prints a line break and then the text, as it stands, on the host's command line.
    virtual HRESULT Message(const wchar_t* /*text*/) { return E_NOTIMPL; }

protected:
    IKrNativeGate() = default;
    ~IKrNativeGate() = default; // the owner's object lives as long as its module
};
