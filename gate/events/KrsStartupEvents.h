// What the platform start and the gate's events sink ask of the host reactor beyond its faces: the
// editor state refreshed at KRSReInit (the pick-first selection told to the platform again), and the
// host curves queued while a drawing opened replaced at the platform's notification 14 (they come
// with the pseudo entities; until then it does nothing).
#pragma once

void krsRefreshEditorState();
void krsReplaceQueuedCurves();
