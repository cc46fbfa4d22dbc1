// The native curves the platform keeps platform objects for: the native gate's crossedObject queues
// their work ids, and the drawing-open pass (and the platform's notification 14, through
// krsReplaceQueuedCurves) puts a pseudo entity carrying the curve's wrapper in each one's place.
#pragma once

#include "host_api.h"
#include "krsWorkIDArray.h"

// The queue, from the platform's crossedObject calls to the next replacement.
extern krsWorkIDArray gCrossedObjects;

// Appends a work id to the queue.
void krsQueueCrossedObject(const krsWorkID& id);

// Exactly a host line, circle, arc, lightweight polyline, ellipse or hatch (a class derived from one,
// a pseudo entity among them, does not count).
bool isSimpleNativeCurve(const AcDbObject* object);

// Each queued curve that opens for write, is a simple native curve and has a gate entity wrapper
// becomes a pseudo entity carrying that wrapper; the others stay as they are. The queue is emptied
// whatever happened. Answers the number of curves replaced.
int replaceQueuedNativeCurves();
