// DRAGLEN and JOINTS: a length typed into the dynamic input of a dragged line while a point prompt
// runs, and a connection path whose joints the native gate lists where it crosses the drawing.
#pragma once

class IKrContext;

void registerInputDragCommands(IKrContext* context);
