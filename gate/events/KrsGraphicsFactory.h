// The graphics service the native gate hands to the platform.
#pragma once

class IKrsGraphics;

// A new graphics service with one reference for the caller: the transient graphics (CKrsGraphics3)
// when the platform setting "TransientGraphic" of section "Gate" is not 0, else the highlight
// graphics (CKrsGraphics). Null without memory.
IKrsGraphics* krsCreateGraphics();
// The setting read as above.
bool krsTransientGraphicsOn();
