// What the platform start asks of the tab manager: initialised before the command "Tabs2" is
// registered, its palettes and document-manager reactor taken down at KRSUnInit. It comes with the
// palettes; until then both do nothing.
#pragma once

void krsInitTabManager();
void krsTearDownTabManager();
