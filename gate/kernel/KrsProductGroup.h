// The product command group: every host command the gate registers for the platform goes into one
// command group whose name follows the product mode (IKrContext::GetProductId): 2 "Draftora",
// 8 "Lotwise", 32 "LotwiseADT", any other "Rotana".
#pragma once

#include <cstdint>

const wchar_t* krsProductCommandGroup(int32_t productMode);
// The group of the product mode kept at initialisation.
const wchar_t* krsProductCommandGroup();
