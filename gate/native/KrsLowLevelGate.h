// CKrLowLevelGate: the gate's IKrLowLevelGate. It holds no state; the factory makes one per request
// (KrsLowLevelGateFactory.h), which the platform start registers under the interface's type.
#pragma once

#include "KrsHost/IKrLowLevelGate.h"

class CKrLowLevelGate final : public IKrLowLevelGate {
public:
    AcDbEntity* createNativeCarrier(REFGUID type, IKrObject* object, void* filerCallback,
                                    KrsPendingCallback pendingCallback, int32_t flag) override;
    HRESULT bindNativeObject(AcDbObject* object, IKrDbObject* wrapper) override;
    HRESULT runPendingCallback(AcDbObjectId id) override;
    krsWorkID* getWorkIdOf(krsWorkID* workId, AcDbObjectId id) override;
    uint32_t colorFromAcCmColor(const AcCmColor& color) override;
    AcCmColor* colorToAcCmColor(AcCmColor* color, uint32_t platformColor) override;
    int32_t lineWeightFromAcad(AcDb::LineWeight weight) override;
    int32_t linetypeIndexOf(AcDbObjectId linetypeId) override;
    HRESULT geometryFromEntity(KrsEntityGeometry& geometry, AcDbEntity* entity) override;
    HRESULT geometryWithPropsFromEntity(KrsEntityGeometry& geometry, AcDbEntity* entity) override;
    int32_t arrowIndexOfBlock(AcDbObjectId blockId) override;
    int32_t arrowIndexOfName(const wchar_t* name) override;
    IKrObject* getHostedObject(AcDbObject* object) override;
};
