// IKrLayer: the platform's view of one host layer, a record of its name, colour, line weight and
// switches. Setters change the record only; update writes it into the working drawing.
#pragma once

#include "IKrObjects/KrsPlatformInterface.h"
#include "KRSTypes/KrsTrace.h"

#include <cstdint>

// The layer interface's id is the layer class's.
inline constexpr IID IID_IKrLayer = CLSID_CKrLayer;

class IKrLayer : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrLayer, IKrObject)

    // 0-6
    virtual const wchar_t* getName() = 0;
    // A platform colour word.
    virtual uint32_t getColor() = 0;
    // A platform line-weight code.
    virtual int32_t getLineWeight() = 0;
    virtual bool isFrozen() = 0;
    virtual bool isLocked() = 0;
    virtual bool isOff() = 0;
    virtual bool isPlottable() = 0;
    // 7-13
    virtual void setName(const wchar_t* name) = 0;
    virtual void setColor(uint32_t color) = 0;
    virtual void setLineWeight(int32_t lineWeight) = 0;
    virtual void setFrozen(bool frozen) = 0;
    virtual void setLocked(bool locked) = 0;
    virtual void setOff(bool off) = 0;
    virtual void setPlottable(bool plottable) = 0;
    // 14: writes the record into the working drawing
    virtual HRESULT update() {
        krsTraceExW(L"Method IKrLayer::update is not implemented", KRS_TRACE_FLAGS_PLAIN, 80, "IKrStyles",
                    445);
        return E_NOTIMPL;
    }
};
KRS_DECLARE_IID(IKrLayer, IID_IKrLayer);
