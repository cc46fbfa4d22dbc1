// VPCONTOUR: a viewport on the current layout from a rectangular contour, through the native gate's
// viewport services (a view of the whole model, of what lies under the contour, or in the layout's
// document at a given view centre); VPSCALE scales the last one.
#pragma once

class IKrContext;

// Registers VPCONTOUR and VPSCALE through the context.
void registerViewportCommands(IKrContext* context);
