// The platform types of host objects: the class-name table that maps a host class to its platform
// type id, the type ids made up for host classes the platform does not know, and the kind tests
// the native gate answers for plain host objects.
#pragma once

#include "KRSTypes/IKrObject.h"
#include "documents/KrsUserEntity.h"
#include "db_object.h"

// The platform type of a host object. A class the table does not name gets a type id made from its
// name's first (at most 16) narrow bytes; the id is registered with the platform object manager and
// announced to it once per class name and load of the module.
GUID KrGetObjectTypeId(const AcDbObject* object);
// Whether a host object answers the platform kind `kind`.
bool KrIsKindOfType(const AcDbObject* object, REFGUID kind);

// The type ids of the class-name table that this load of the module has seen, in table order
// (class name, type id): the rows the table starts with and those added for unknown classes.
struct KrsTypeRow {
    const wchar_t* className;
    GUID type;
};
int KrsTypeRowCount();
KrsTypeRow KrsTypeRowAt(int index);
