// Services of the core library that modules call by ordinal: the integer settings read, the module
// cookie with which a module subscribes its event sinks, and the decision whether a command
// descriptor must be copied by its receiver.
#pragma once

#include "windows.h"

#include <cstdint>

class krsCmd;

// The integer under section/key of the platform's settings, or the default. Callers pass 0 last.
int32_t krsGetProfileInt(const wchar_t* section, const wchar_t* key, int32_t defaultValue, int32_t reserved);
// The cookie of a module for IKrContext::Advise; null means the calling module.
intptr_t krsGetModuleCookie(HMODULE module);
// 1 when the receiver of the descriptor must keep a copy of its own.
int32_t krsCmdNeedsCopy(const krsCmd* command);
