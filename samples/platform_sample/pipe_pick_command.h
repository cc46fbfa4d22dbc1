// PIPEPICK: the ends of the last pipe highlighted through the gate's graphics service, one picked with
// the mouse (the service's PickFeature) and named, then the highlights removed.
#pragma once

class IKrContext;

void registerPipePickCommand(IKrContext* context);
