// BLOCKREFS: the drawing's first (dynamic) block reference through the gate's block reference: its
// attributes and dynamic properties with their descriptions, one of each changed, the refusals of a
// read-only property and of a value that is not allowed, and a copy added through addToDocument.
#pragma once

class IKrContext;

// Registers the command through the context.
void registerBlockReferenceCommands(IKrContext* context);
