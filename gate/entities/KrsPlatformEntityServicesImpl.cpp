// The documents' requests for platform entities, answered by the class slot pool and krsDbObject.
#include "entities/KrsPlatformEntityServicesImpl.h"

#include "entities/KrsClassSlotPool.h"
#include "entities/krsDbObject.h"
#include "kernel/KrsPlatformEntityServices.h"

namespace {

class KrsEntityHostServices final : public KrsPlatformEntityServices {
public:
    AcDbEntity* createEntity(REFGUID type) override { return krsCreateDbObjectByType(type); }
    void link(AcDbEntity* entity, IKrDbObject* object) override {
        // An entity that is not a krsDbObject, null included, is left unlinked without a report.
        if (auto* carrier = dynamic_cast<krsDbObject*>(entity))
            carrier->attach(object);
    }
    IKrDbObject* platformObjectOf(const AcDbEntity* entity) override {
        // Asks for the mixin, not for krsDbObject, so every entity class with the mixin can
        // answer. Null and plain host entities give null.
        const auto* mixin = dynamic_cast<const CKRSEntity2*>(entity);
        return mixin ? mixin->platformObject() : nullptr;
    }
};

KrsEntityHostServices gEntityHostServices;
KrsServiceInstallation<KrsPlatformEntityServices> gEntityHostInstallation;

} // namespace

void krsInstallPlatformEntityServices() {
    // The installation receives the address of a static object, which stays valid until the
    // matching removal.
    gEntityHostInstallation.install(&gEntityHostServices);
}

void krsRemovePlatformEntityServices() {
    gEntityHostInstallation.remove();
}
