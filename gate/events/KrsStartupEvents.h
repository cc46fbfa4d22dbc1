// What the platform start and the gate's events sink ask of the reactor hub beyond its faces: the
// editor state refreshed at KRSReInit, and the host curves queued while a drawing opened replaced at
// the platform's notification 14. They come with the host events; until then both do nothing.
#pragma once

void krsRefreshEditorState();
void krsReplaceQueuedCurves();
