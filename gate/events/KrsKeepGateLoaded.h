// Host entities of the gate that live in drawings without being platform entities (the highlight
// primitives, the graphics containers) may outlast the platform's use of the gate: a drawing that holds
// one can be closed after the platform stopped the gate. From the first such entity on, the gate stays
// loaded (locked with the host), so that their code outlives the drawing.
#pragma once

void krsKeepGateLoaded();
