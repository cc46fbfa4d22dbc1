// KrRxObjectExtension: a bare protocol-extension class of the gate (parent AcRxObject, no
// pseudo-constructor, no DXF name, proxy flags 0). Other parts of the gate query host classes for it.
#pragma once

#include "host_api.h"

class KrRxObjectExtension : public AcRxObject {
public:
    // The descriptor: looked up once by name in the host's "ClassDictionary" and kept.
    static AcRxClass* desc();
    // Registration: nothing when the kept descriptor is the class of that name in the dictionary;
    // another class of that name is reported ("Class mismatch") and the registration refused (null),
    // the host going on. Otherwise a new class is made and kept. Answers the kept descriptor.
    static AcRxClass* rxInit();
    // Deletes the class this module made and forgets the descriptor.
    static void rxUninit();

    // Curve parameters of the class's entities, for the modules that extend a class: the point at a
    // parameter value and the parameter value at a point. Without an implementation: E_NOTIMPL.
    virtual HRESULT getPointAtParam(const AcDbEntity* /*entity*/, double /*param*/, AcGePoint3d& /*point*/) {
        return E_NOTIMPL;
    }
    virtual HRESULT getParamAtPoint(const AcDbEntity* /*entity*/, const AcGePoint3d& /*point*/,
                                    double& /*param*/) {
        return E_NOTIMPL;
    }
    // Whether an entity of the class counts as a curve of another program (the alien curve kind): the
    // kind test takes this answer as final. Without an implementation: no.
    virtual bool isAlienCurve(const AcDbObject* /*object*/) { return false; }
    // Host objects related to an entity of the class (an unknown entity lists them as its related work
    // ids): whether it has any, their ids, and a list of ids applied to it (its covering). Without an
    // implementation: none, and false.
    virtual bool hasRelatedObjects(const AcDbEntity* /*entity*/) { return false; }
    virtual bool getRelatedObjects(const AcDbEntity* /*entity*/, AcDbObjectIdArray& /*ids*/) { return false; }
    virtual bool applyCovering(AcDbEntity* /*entity*/, const AcDbObjectIdArray& /*ids*/) { return false; }
    // The extension of the class of `object`, or null.
    static KrRxObjectExtension* of(const AcDbObject* object);
};
