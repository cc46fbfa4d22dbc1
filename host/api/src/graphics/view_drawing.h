// Drawing what a document window shows, for the REGEN command, new views, changed entities, the
// transients and the pictures of the view.
#pragma once

#include "graphics/recording.h"

#include <functional>

namespace cadhost::detail {

// An entity drawn at the top of a recorder's view, open for read while it draws.
void drawEntity(GiRecorder& recorder, AcDbEntity* entity);
void drawEntityOf(GiRecorder& recorder, AcDbObjectId id);
// Every view of a document's window: its entities in draw order, then its transients.
void drawDocumentViews(AcApDocument* document, GiSink* sink);
// An entity drawn in the views of its document's window that show its block (`onlyView`: that view's
// number only, -1 all of them).
void drawWhereShown(AcDbEntity* entity, GiSink* sink, int onlyView);
// Something drawn in each view of a document's window (a recorder of the view for `sink`).
void drawInViews(AcApDocument* document, GiSink* sink,
                 const std::function<void(GiRecorder& recorder, const GiView& view)>& draw);
// The transients shown in a view, by drawing mode.
void drawTransients(GiRecorder& recorder, int viewNumber);

} // namespace cadhost::detail
