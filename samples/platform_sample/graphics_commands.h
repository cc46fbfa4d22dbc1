// ARROWS, ARROWSMOVE and ARROWSOFF: transient arrows through the gate's graphics service.
#pragma once

class IKrContext;

// Registers the three platform commands through the context.
void registerGraphicsCommands(IKrContext* context);
// At the sample's unload: a graphics service still held is cleared and released.
void releaseGraphicsCommands();
