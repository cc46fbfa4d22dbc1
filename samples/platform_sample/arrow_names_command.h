// ARROWNAMES: the gate's arrow table as a platform module reaches it through the low-level gate: the
// platform arrow index of each host arrowhead name and of names outside the table, and of the drawing's
// arrowhead blocks, of a block that is no arrowhead and of a block id that does not open.
#pragma once

class IKrContext;

void registerArrowNamesCommand(IKrContext* context);
