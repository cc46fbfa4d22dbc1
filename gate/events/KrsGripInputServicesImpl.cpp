// The input service's answers to the input point of a platform entity's grip: the paper-space viewport
// under the point (the same search as the cursor analysis), a host entity as a simple curve, and the
// primitive of a platform entity nearest the point.
#include "events/CEventsCaller.h"
#include "events/KrsEntityMonitor.h"
#include "events/KrsLayoutViewports.h"
#include "geometry/KrsGeConversions.h"
#include "kernel/KrsGripInputServices.h"
#include "kernel/KrsPlatformEntityServices.h"

#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrEntity.h"

namespace {

class GripInputServices : public KrsGripInputServices {
public:
    bool viewportUnder(const AcGePoint3d& point, AcGeMatrix3d& displayTransform) override {
        return !krsViewportUnder(krsLayoutViewports(), point, displayTransform).isNull();
    }

    bool simpleCurveGeometry(AcDbEntity* entity, const AcGeMatrix3d& transform,
                             KrsEntityGeometry& geometry) override {
        if (krsGetSimpleCurveGeometry(geometry, entity) != S_OK)
            return false;
        geometry.transformBy(toKrGeMatrix3d(transform));
        return true;
    }

    bool nearestPlatformPrimitive(AcDbEntity* entity, const AcGePoint3d& point, const AcGeMatrix3d& transform,
                                  KrsEntityGeometry& geometry) override {
        KrsPlatformEntityServices* services = krsPlatformEntityServices();
        IKrDbObject* object = services && entity ? services->platformObjectOf(entity) : nullptr;
        IKrEntity* view = object ? krsDrawingViewOf(object) : nullptr;
        if (!view)
            return false;
        KrGeMatrix3d placement;
        if (view->getBlockTransform(placement) != S_OK)
            placement = KrGeMatrix3d();
        KrGePoint3d local = asKrGePoint3d(point);
        local.transformBy(placement.inverse());
        const int index = krsNearestGeometry(view->m_Geometry, local);
        if (index < 0)
            return false;
        geometry = view->m_Geometry[index];
        geometry.transformBy(placement);
        geometry.transformBy(toKrGeMatrix3d(transform));
        return true;
    }
};

GripInputServices gGripInputServices;
KrsServiceInstallation<KrsGripInputServices> gGripInputServicesInstallation;

} // namespace

void krsInstallGripInputServices() {
    gGripInputServicesInstallation.install(&gGripInputServices);
}

void krsRemoveGripInputServices() {
    gGripInputServicesInstallation.remove();
}
