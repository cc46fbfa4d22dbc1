// What the gate's settings ask of the drawing standards when the platform's settings change: the
// standard sheet's limits and the dimension style brought up to the platform's dimension settings.
#pragma once

class AcDbDatabase;

// Sets the drawing limits of the standard sheet: LIMMIN (0, 0) and LIMMAX the "view-limits" width and
// height of the standards' XML settings times the current scale, then queues a zoom to the extents.
// Nothing when the settings have no sheet of positive width and height.
void krsApplyDrawingLimits(AcDbDatabase* database);
// Sets the drawing's standard dimension style again from the standard and the XML settings (undo
// recording off, the document locked); `flag` (the document's boolean parameter 2336) makes it the
// current style too.
void krsUpdateDimensionStyleToSettings(AcDbDatabase* database, bool flag);
