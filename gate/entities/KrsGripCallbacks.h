// The callbacks the gate attaches to the host grips of platform entities: each forwards to the
// platform grip in the host grip's application data. An unreadable grip or application datum is
// reported once and answered harmlessly (empty tooltip, failure, drawn, eOk).
#pragma once

#include "db_grip.h"
#include "host_api.h"
#include "kernel/KrContextMenuItem.h"
#include "krstempl/KrsArray.h"

const ACHAR* krsGripToolTip(AcDbGripData* pThis);
// Button grips: the platform grip's action 0, then the entity's highlight off; eGetNewGripPoints.
AcDbGripOperations::ReturnValue krsGripHotGrip(AcDbGripData* pThis, const AcDbObjectId& entityId,
                                               int contextFlags);
// Menu grips: the menu of the one hot grip of the one entity, and krsGripMenuCommand for its items.
AcDbGripOperations::ReturnValue krsGripRightClick(AcDbGripDataArray& hotGrips,
                                                  const AcDbObjectIdArray& entities, ACHAR*& menuName,
                                                  HMENU& menu, ContextMenuItemIndexPtr& callback);
void krsGripMenuCommand(unsigned int command);
// Input-point grips: the input point as a picked-geometry record for the platform grip (the host's
// input-point callback, GripInputPointPtr).
GripInputPointPtr krsGripInputPointCallback();
// The glyph of the platform grip (KrsGripGlyphs.cpp); true (drawn).
bool krsGripWorldDraw(AcDbGripData* pThis, AcGiWorldDraw* worldDraw, const AcDbObjectId& entityId,
                      AcDbGripOperations::DrawType type, AcGePoint3d* imageGripPoint, double gripSize);
// Draws nothing: the glyph is the world drawing's.
void krsGripViewportDraw(AcDbGripData* pThis, AcGiViewportDraw* viewportDraw, const AcDbObjectId& entityId,
                         AcDbGripOperations::DrawType type, AcGePoint3d* imageGripPoint, int gripSize);
// The popup menu of the items (KrsGripMenu.cpp): null for no items.
HMENU krsBuildGripMenu(const KrsArray<KrContextMenuItem>& items);
