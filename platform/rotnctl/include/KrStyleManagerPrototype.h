// The base of the platform's style manager: the controls library implements the operations of
// IKrStyleManager that need no drawing (the current scales of drawings and dimensions, the drafting
// standard and its dimension style); the class that derives from it (the gate's style manager)
// implements the ones that read or change a drawing.
#pragma once

#include "IKrObjects/IKrStyleManager.h"
#include "RotnCtl.h"

class ROTNCTL_API KrStyleManagerPrototype : public IKrStyleManager {
public:
    KrStyleManagerPrototype();
    ~KrStyleManagerPrototype() override;

    // The standard's dimension style name with `standard` set; empty otherwise (the base knows no
    // drawing).
    KrsStringW CurrentDimStyle(bool standard) override;
    // The current scale of drawings (true) or of dimensions (false); 1.0 until one is set.
    double GetCurrentScale(bool drawing) override;
    // E_INVALIDARG for a scale that is not a finite number above 0 (the scale stays).
    HRESULT SetCurrentScale(double scale, bool drawing) override;
    // The current drafting standard.
    int32_t getStandard() override;

private:
    double m_drawingScale = 1.0;
    double m_dimensionScale = 1.0;
};
