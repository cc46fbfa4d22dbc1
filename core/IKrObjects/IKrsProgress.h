// IKrsProgress: the progress of a long platform operation, reported to the host (the native gate's
// GetProgress hands out a new one). A reference-counted service object; operations in table order
// after AddRef and Release: setPos, step, setRange, setText, stop.
#pragma once

#include "KRSTypes/IMObject.h"

class IKrsProgress : public IMObject {
public:
    // 2: the operation stands at `value` of the range; true
    virtual bool setPos(double value) = 0;
    // 3: the position moves by `delta`; true
    virtual bool step(double delta) = 0;
    // 4: the range; the position goes to its start
    virtual void setRange(double minimum, double maximum) = 0;
    // 5: the caption shown with the meter
    virtual void setText(const wchar_t* text) = 0;
    // 6: the meter goes away
    virtual void stop() {}

protected:
    ~IKrsProgress() = default;
};
