// What the host API's own code shares with the drawing database, which is built into the same
// library (target cadhost_api_internal). Applications never see it, and neither does the system.
#pragma once

#include "rx_object.h"

#include <string>

namespace cadhost::detail {

// ---- text helpers ------------------------------------------------------------------------------
std::string narrow(const std::wstring& text); // UTF-8
std::wstring widen(const std::string& utf8);
bool sameName(const std::wstring& a, const std::wstring& b); // KrsWinCompareNoCase
std::wstring upper(const std::wstring& text);

// ---- class system ------------------------------------------------------------------------------
// Gives a class the host registered itself its pseudo-constructor (the database's own classes are
// read and cloned through their descriptors like any application's class).
void setClassConstructor(AcRxClass* cls, AcRxPseudoConstructor constructor);

} // namespace cadhost::detail
