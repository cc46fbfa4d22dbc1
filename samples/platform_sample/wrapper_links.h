// WRAPLINK: a hyperlink given to the drawing's first line as the host's hyperlink command does, then
// read back through the line's platform object.
#pragma once

class IKrContext;

// Registers the platform command WRAPLINK through the context.
void registerWrapperLinkCommand(IKrContext* context);
