// EXPORTEMF: the selected objects drawn into an enhanced metafile through the gate's graphics service,
// its records listed and the metafile saved to a file.
#pragma once

class IKrContext;

void registerExportEmfCommand(IKrContext* context);
