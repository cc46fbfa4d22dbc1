// IKrLowLevelGate: the gate's direct services on host objects for platform modules (the custom
// entity that carries a platform object, binding a wrapper to a host object, host id to work id,
// colours, line weights, linetypes, geometry of host entities, arrowheads, the platform object a host
// object carries). A module gets one from the platform object manager by the type
// {00000044-0001-AAAA-AAAA-050B00000000}, which is also the interface id. The header's own answers
// are what a platform without the gate gets.
#pragma once

#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/KrsPlatformInterface.h"
#include "KRSGeometry/KrsEntityGeometry.h"
#include "host_api.h"

// {00000044-0001-AAAA-AAAA-050B00000000}
inline constexpr IID IID_IKrLowLevelGate = KRS_PLATFORM_ID(0x00000044, 0x0001);

// What a carrier calls once, when its platform object is ready: the carrier and its platform entity.
using KrsPendingCallback = void (*)(AcDbEntity* carrier, IKrEntity* entity);

class IKrLowLevelGate : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrLowLevelGate, IKrObject)
    // 0: a new custom host entity (not in a database, the caller's) for the platform type, carrying
    // `object` when given; the filer callback reads the entity's old records
    virtual AcDbEntity* createNativeCarrier(REFGUID /*type*/, IKrObject* /*object*/, void* /*filerCallback*/,
                                            KrsPendingCallback /*pendingCallback*/, int32_t /*flag*/) {
        return nullptr;
    }
    // 1: the host-object wrapper takes the host object's id (and a work id the id map has for it)
    virtual HRESULT bindNativeObject(AcDbObject* /*object*/, IKrDbObject* /*wrapper*/) { return E_NOTIMPL; }
    // 2: runs the carrier's pending callback once
    virtual HRESULT runPendingCallback(AcDbObjectId /*id*/) { return E_NOTIMPL; }
    // 3: the work id of a host id, created when missing
    virtual krsWorkID* getWorkIdOf(krsWorkID* workId, AcDbObjectId /*id*/) {
        *workId = krsWorkID();
        return workId;
    }
    // 4, 5: colours
    virtual uint32_t colorFromAcCmColor(const AcCmColor& /*color*/) { return 0xFC000000u; }
    virtual AcCmColor* colorToAcCmColor(AcCmColor* color, uint32_t /*platformColor*/) {
        *color = AcCmColor();
        return color;
    }
    // 6: the platform line weight of a host one
    virtual int32_t lineWeightFromAcad(AcDb::LineWeight /*weight*/) { return -4; }
    // 7: the platform linetype index of a host linetype
    virtual int32_t linetypeIndexOf(AcDbObjectId /*linetypeId*/) { return 0; }
    // 8, 9: the platform geometry of a host entity (without and with colour, line weight, linetype)
    virtual HRESULT geometryFromEntity(KrsEntityGeometry& /*geometry*/, AcDbEntity* /*entity*/) {
        return E_NOTIMPL;
    }
    virtual HRESULT geometryWithPropsFromEntity(KrsEntityGeometry& /*geometry*/, AcDbEntity* /*entity*/) {
        return E_NOTIMPL;
    }
    // 10, 11: the index of an arrowhead block, or of an arrowhead name, in the arrow table
    virtual int32_t arrowIndexOfBlock(AcDbObjectId /*blockId*/) { return 1; }
    virtual int32_t arrowIndexOfName(const wchar_t* /*name*/) { return 1; }
    // 12: the platform object a host object carries, with a reference; null for none
    virtual IKrObject* getHostedObject(AcDbObject* /*object*/) { return nullptr; }
};
KRS_DECLARE_IID(IKrLowLevelGate, IID_IKrLowLevelGate);
