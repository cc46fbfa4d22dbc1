// Pseudo entities made from plain host entities: the replacement of a native line, circle, arc,
// lightweight polyline, ellipse or hatch by the pseudo entity of its kind, which can then carry a
// platform object. The database is not touched: the caller hands the native entity's identity over
// (krsHandOverToPseudo) and attaches the platform object.
#pragma once

#include "IKrObjects/IKrDbObject.h"
#include "host_api.h"

// 0 with a new pseudo entity (not in a database, the caller's) of the native entity's geometry and
// colour, linetype, linetype scale, line weight and layer; 1 with null when the entity already carries
// a platform object, its class is not exactly one of the six native classes, or a hatch does not
// convert.
int krsMakePseudoEntity(AcDbEntity*& pseudo, const AcDbEntity* native);

// The hand-over of a native entity (open for write, in a database) to its new pseudo entity: the
// pseudo entity takes the native one's identity, carries `object` (a reference of its own) and the
// object's work id is bound to the identity; the native entity, now outside the database, is
// deleted. eOk with the pseudo entity open for write in the native one's place (the caller closes
// it); on a refused hand-over the host's status, with nothing changed and the pseudo entity deleted.
Acad::ErrorStatus krsHandOverToPseudo(AcDbEntity* native, AcDbEntity* pseudo, IKrDbObject* object);
