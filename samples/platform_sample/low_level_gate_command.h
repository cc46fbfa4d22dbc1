// LOWLEVEL: the gate's low-level services as a platform module reaches them (the object manager makes
// the low-level gate): colours, line weights, arrowheads, and a carrier entity made for a platform
// object, added to the drawing, asked for its object and work id, and its pending callback run twice.
#pragma once

class IKrContext;

void registerLowLevelGateCommand(IKrContext* context);
