// STREAMCOPY: objects of the active drawing copied through a platform stream and pasted into the other
// open drawing, and a multiline text made and read through the native gate's text services.
#pragma once

class IKrContext;

// Registers the command through the context.
void registerStreamCopyCommand(IKrContext* context);
