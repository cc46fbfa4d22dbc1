// The sample's commands that run other commands from inside a platform command.
#pragma once

class IKrContext;

// Registers SAMPLERUN through the context; prints a line when it is not registered.
void registerNestedCommands(IKrContext* context);
