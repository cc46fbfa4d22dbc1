// LTCOMBO: the linetype box the platform's style manager makes, on a stand-in dialog: its items (the
// names shown and the names the drawing stores), selecting by stored names, and what each
// owner-drawn item drew.
#pragma once

class IKrContext;

// Registers the platform command LTCOMBO through the context.
void registerLinetypeComboCommand(IKrContext* context);
