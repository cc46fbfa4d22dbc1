// What the platform start and the gate's events sink ask of the host reactor beyond its faces: the
// editor state refreshed at KRSReInit (the pick-first selection told to the platform again), and the
// native curves the platform queued (crossedObject) replaced by pseudo entities at the platform's
// notification 14 (events/KrsCrossedCurves.cpp).
#pragma once

void krsRefreshEditorState();
void krsReplaceQueuedCurves();
