// INPUTS: the platform's interactive input through the host's input service: a point with the
// Nearest snap and keywords, a distance measured, objects selected, a point bound perpendicular to a
// picked line, and a drawing inserted as a part.
#pragma once

class IKrContext;

void registerInputCommands(IKrContext* context);
