// The demo application as DemoLoader starts it through the platform application manager.
#pragma once

#include "KrsAppDescriptor.h"
#include "windows.h"

#include <string>

// The application's GUID: {54859931-AB9C-49E6-A16C-8AAA46D92DA9}.
extern const GUID kDemoApplicationId;

// Fills the descriptor: zero bytes, the application's names, version "1.0", the product's root folder
// and -1 as its last value. Texts longer than their field are cut to fit with their terminator.
void demoFillDescriptor(KrsAppDescriptor& descriptor, const std::wstring& rootFolder);
