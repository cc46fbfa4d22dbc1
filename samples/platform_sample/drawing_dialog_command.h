// BROWSEDWG: the documents manager's drawing file dialog, as the platform opens it to choose a drawing,
// with the "Relative path" box shown, checked and read back.
#pragma once

class IKrContext;

// Registers BROWSEDWG through the context.
void registerDrawingDialogCommand(IKrContext* context);
