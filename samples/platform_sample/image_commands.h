// IMAGEVEC: the drawing's first raster image through the gate's image reference: its clip boundary
// kinds, and the picture vectorized by the optional vectorizer module when it can be loaded.
#pragma once

class IKrContext;

// Registers the command through the context.
void registerImageCommands(IKrContext* context);
