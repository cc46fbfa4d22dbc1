// Grip data an entity hands the host.
#include "db_internal.h"

AcDbGripData::AcDbGripData(const AcGePoint3d& point, void* appData, GripOperationPtr hotGrip,
                           GripToolTipPtr toolTip, GripWorldDrawPtr worldDraw,
                           GripViewportDrawPtr viewportDraw, GripOpStatusPtr opStatus)
    : point_(point), appData_(appData), toolTip_(toolTip), hotGrip_(hotGrip), worldDraw_(worldDraw),
      viewportDraw_(viewportDraw), opStatus_(opStatus) {}

void AcDbGripData::setAlternateBasePoint(const AcGePoint3d* point) {
    // A null pointer clears the flag but leaves the old alternate_ in place, so hasAlternate_ must
    // be consulted before that point is used. A given point is copied, not referenced.
    hasAlternate_ = point != nullptr;
    if (point)
        alternate_ = *point;
}
