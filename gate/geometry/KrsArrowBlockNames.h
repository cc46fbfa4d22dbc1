// The host arrowhead block names by platform arrow index. The table comes with the arrow blocks;
// until then it holds only the entry the platform start changes: the fourth, "_ARCHTICK", which
// product mode 2 spells "_ArchTick".
#pragma once

// The name at the index (0 based), empty when the table has none there.
const wchar_t* krsArrowBlockName(int index);
// Changes the name at the index; an index outside the table changes nothing.
void krsSetArrowBlockName(int index, const wchar_t* name);
