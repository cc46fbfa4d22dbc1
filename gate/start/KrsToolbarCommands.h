// Bodies of the gate's platform commands that reach the host's toolbars ("Toolbar",
// "ToolbarShowAll", "ToolbarHideAll") and of "EditFromTab", which edits the object chosen on the tab.
#pragma once

void krsToolbarCommand(void* data);
void krsToolbarShowAllCommand(void* data);
void krsToolbarHideAllCommand(void* data);
void krsEditFromTabCommand(void* data);
