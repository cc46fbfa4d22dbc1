// EXPORTFRAMED: the current space exported to a drawing file inside the platform's drawing frame.
#pragma once

class IKrContext;

void registerExportFrameCommand(IKrContext* context);
