// What the platform start asks of the tab manager: initialised before the command "Tabs2" is
// registered, its palettes and document-manager reactor taken down at KRSUnInit. It comes with the
// palettes; until then both do nothing.
//
// The object and point chosen on the tab (the native gate's DirectEdit sets them, "EditFromTab" reads
// them) are kept here, and so is the question to the tab's editor: an object of the editor type
// (IKrTabEditor.h) that a platform module registers, made afresh for every question.
#pragma once

#include "KrGeL.h"
#include "krsWorkID.h"

class IKrEntity;

void krsInitTabManager();
void krsTearDownTabManager();

// A point whose x is at most this says "no point chosen".
constexpr double KRS_NO_TAB_POINT = -10000000.0;

void krsSetTabChoice(const krsWorkID& id, const KrGePoint3d& point);
krsWorkID krsTabChosenObject();
KrGePoint3d krsTabChosenPoint();
// Whether the tab's editor takes over the editing of the entity (false: the entity edits itself, also
// when no editor type is registered).
bool krsTabEditorAccepts(IKrEntity* entity);
