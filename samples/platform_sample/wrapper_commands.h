// WRAPPERS, WRAPEDIT and WRAPFIELD: the drawing's host entities seen as platform objects through the
// native gate and the host-object wrappers.
#pragma once

class IKrContext;

// Registers the three commands through the context.
void registerWrapperCommands(IKrContext* context);
