// STYLESNAP: the text styles of the current drawing with a measured text, a dimension style's
// snapshot with its child styles, and the drawing's linetypes, as the platform's style manager gives
// them.
#pragma once

class IKrContext;

// Registers the platform command STYLESNAP through the context.
void registerStyleSnapshotCommand(IKrContext* context);
