// CParamsManager: the gate's parameters sink. KRSInit subscribes it to the platform context; it
// validates the "Ignored layers" entries the user types, applies changed parameters to the module's
// variables and to the drawings, and copies some parameters into module variables when the
// platform's settings are (re)loaded (notification 4).
#pragma once

#include "KRSTypes/KrsEventSinks.h"

#include "windows.h"

#include <cstdint>

class CParamsManager : public IKrEventsSink {
public:
    // Notification 4: the module variables from the parameters, PSLTSCALE of the working drawing
    // (parameter 1040) and the standard sheet's limits for a drawing without platform parameters.
    // Notification 23 for "Ignored layers": the layer names for the list `value` points at (a
    // KrsArray<KrsStringW>), from the style manager; the answer is kept in the record and answered.
    // 0 for everything else.
    HRESULT onNotify(int code, IKrObject* object, intptr_t value) override;
    // "Ignored layers" only (1 for every other parameter): E_INVALIDARG for a value that is not a
    // text; a non-empty text without < > / \ " : ? * | , = ` is accepted (result 0, answer 0); any
    // other is shown to the user in an error box on `window` and refused (E_FAIL).
    HRESULT onValidateParam(void* ignored, const KrParamRecord* param, HWND window, int* result,
                            const KRSVariant& value) override;
    // Applies a changed parameter to the module's variables and the drawings. 0.
    HRESULT onParamChanged(IKrDocument* document, const KrParamRecord* param,
                           const KRSVariant& value) override;
};

// The module's parameters sink.
extern CParamsManager gParamsManager;

// Whether a layer name typed for "Ignored layers" may be kept: not empty, none of the characters
// that layer names may not hold.
bool krsIsValidIgnoredLayerName(const wchar_t* name);
