// What the gate's settings ask of the drawing standards when the platform's settings change: the
// standard sheet's limits and the dimension style brought up to the platform's dimension settings.
#pragma once

class AcDbDatabase;

// Sets the drawing limits of the standard sheet (from the style manager's settings). Nothing until
// the drawing standards are built.
void krsApplyDrawingLimits(AcDbDatabase* database);
// Brings the dimension style of the drawing up to the platform's dimension settings (`flag`: the
// document's boolean parameter 2336). Nothing until the drawing standards are built.
void krsUpdateDimensionStyleToSettings(AcDbDatabase* database, bool flag);
