// The bodies of the gate's explode commands: "ExplodeAll" (every platform object of the working
// drawing, after a question), "ex" and "fex" (the selection, one level or deeply) and "ExplodePseudo"
// (every pseudo entity, after a question, with progress).
#pragma once

void krsExplodeAllCommand(void* data);
void krsExplodeSelectionCommand(void* data);
void krsExplodeSelectionDeepCommand(void* data);
void krsExplodePseudoCommand(void* data);
