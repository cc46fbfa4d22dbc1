// SUBDOCS: layouts, blocks, the object query and external references of the active drawing, and
// objects copied as a block into a second drawing.
#pragma once

class IKrContext;

// Registers the command through the context.
void registerSubDocumentCommands(IKrContext* context);
