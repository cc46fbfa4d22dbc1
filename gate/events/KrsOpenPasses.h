// What the host reactor does after the host has read or made a drawing, beyond telling the platform:
// missing referenced files offered to the platform for a new path, a new drawing given the drafting
// standard's limits and styles, and the platform's Regen queued for a drawing just opened.
#pragma once

#include "NativeEventsDispatcher.h"
#include "host_api.h"
#include "krsWorkID.h"

// Relinking missing referenced files. Only in product mode 1, with the platform's host features on
// and the product module's gate (gpTvqGate) wanting it: each external reference of the drawing whose
// file is missing is offered to the dispatcher's resolveMissingReference; a new path it answers with
// S_OK becomes the reference's path (the reference reloads) and the drawing read in its place is
// relinked in turn. A pass visits each drawing once and offers each path once, so references that
// lead round in a circle, or to their own drawing, end. Answers the number of references relinked.
int krsRelinkMissingReferences(NativeEventsDispatcher* dispatcher, AcDbDatabase* database);

// The part of the new-drawing pass that changes the drawing (its document locked, undo recording off
// meanwhile): the platform's own data of the drawing emptied (a report when that fails), the standard
// sheet's limits and, under parameter 1052, the standard's linetypes, text style and dimension styles.
// Only for a drawing never saved (a document file name without folder): a drawing read from a file
// keeps its data.
void krsPrepareNewDrawing(AcApDocument* document);
// At the gate's start, for a document already open whose drawing was never saved (its file name has no
// folder): its platform document, got or made, drops the platform's custom data (the result is not
// looked at).
void krsCleanNeverSavedDrawing(AcApDocument* document);

// Regeneration after open: when the activated document is the one the drawing-open pass remembered,
// product mode 2, host features on and parameter 25006 on, the platform's Regen command is queued to
// the host's expression evaluator. True when it was queued.
bool krsQueueRegenAfterOpen(const krsWorkID& activated, const krsWorkID& opened);
