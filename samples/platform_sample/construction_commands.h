// CONSTRLINES and PARAMSDATA: the gate's construction-line service (rays and infinite lines made,
// moved, read and erased by layer) and the platform parameters an old drawing brought along.
#pragma once

class IKrContext;

// Registers the two commands through the context.
void registerConstructionCommands(IKrContext* context);
