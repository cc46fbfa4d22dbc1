// HATCHPATTERNS, SOLIDBODY and EXPORTDWG: the gate's host database utilities as an application uses
// them through the native gate and the object manager.
#pragma once

class IKrContext;

// Registers the commands through the context.
void registerDatabaseUtilitiesCommands(IKrContext* context);
