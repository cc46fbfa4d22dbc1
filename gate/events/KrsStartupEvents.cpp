#include "events/KrsStartupEvents.h"

void krsRefreshEditorState() {}
void krsReplaceQueuedCurves() {}
