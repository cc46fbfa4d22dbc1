// The platform's side of what the gate does after a drawing opened and at a deep clone: CROSSCURVES
// and CURVESREADY (native curves the platform keeps platform objects for), RELINKTO (the answer to a
// missing referenced file), CLONES (what copied frames heard of their sources).
#pragma once

class IKrContext;

class krsWorkID;

// Registers the platform commands CROSSCURVES, CURVESREADY, RELINKTO and CLONES through the context.
void registerOpenPassesCommands(IKrContext* context);
// A frame heard that it is the clone of another object (the null work id: an object without one);
// CLONES prints what was heard since the last CLONES.
void noteFrameCloned(const krsWorkID& clone, const krsWorkID& source);
