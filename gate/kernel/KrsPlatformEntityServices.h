// What the documents ask of the entity host when they add a platform object of its own type to a
// drawing: the host entity for the object's type (the type's own host class when the type has one, else
// krsDbObject) and the entity's link to the object. The entity host installs an object while the gate
// module is loaded; tests install their own. Without one, such objects cannot be added.
#pragma once

#include "kernel/KrsServiceSlot.h"

#include "windows.h"

class AcDbEntity;
class IKrDbObject;

class KrsPlatformEntityServices {
public:
    virtual ~KrsPlatformEntityServices() = default;
    // A new host entity for the platform type, not in a database and without platform object; null
    // without memory.
    virtual AcDbEntity* createEntity(REFGUID type) = 0;
    // Links an entity made by createEntity to the platform object; the entity takes one reference.
    virtual void link(AcDbEntity* entity, IKrDbObject* object) = 0;
    // The platform object an entity of the entity host carries (no reference taken), or null.
    virtual IKrDbObject* platformObjectOf(const AcDbEntity* /*entity*/) { return nullptr; }
};

// The installed object (null when none). The setter answers the previous object.
inline KrsPlatformEntityServices* krsPlatformEntityServices() {
    return KrsServiceSlot<KrsPlatformEntityServices>::get();
}
inline KrsPlatformEntityServices* krsSetPlatformEntityServices(KrsPlatformEntityServices* services) {
    return KrsServiceSlot<KrsPlatformEntityServices>::set(services);
}
