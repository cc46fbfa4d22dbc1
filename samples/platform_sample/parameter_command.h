// SAMPLEPARAM: a platform parameter changed by number, as the platform's settings dialog changes it.
#pragma once

class IKrContext;

// Registers the platform command SAMPLEPARAM through the context.
void registerParameterCommand(IKrContext* context);
