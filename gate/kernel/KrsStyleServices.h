// What the subsystems below the documents (the geometry code) ask of the style manager: the drafting
// standard's linetypes, colours, line weights, dimension style, text styles and scales. The documents
// subsystem installs an object that reaches the platform's style manager (gpKrStyleManager) at every
// call while the platform runs the gate (KRSInit to KRSUnInit), and removes it again; tests install
// their own. Without an installed object the callers behave as the drawing had nothing of the
// standard: no standard linetypes, no scales.
#pragma once

#include "kernel/KrsServiceSlot.h"
#include "krstempl/KrsString.h"

#include "windows.h"

#include <cstdint>

class IKrsXmlNode;

class KrsStyleServices {
public:
    virtual ~KrsStyleServices() = default;
    // GetStandardLinetypeName: S_OK and the name of a standard linetype code; a failure otherwise.
    virtual HRESULT standardLinetypeName(int32_t code, KrsStringW& name) = 0;
    // GetStandardLinetypeIndex: the standard code of a linetype name; 0 when it is not a standard one.
    virtual int32_t standardLinetypeIndex(const wchar_t* name) = 0;
    // The drafting standard's colour word and line-weight code of a standard linetype code.
    virtual uint32_t standardColor(int32_t code, int32_t standard) = 0;
    virtual int32_t standardLineWeight(int32_t code, int32_t standard) = 0;
    // CurrentDimStyle: with `standard` set, the drafting standard's dimension style name.
    virtual KrsStringW currentDimStyle(bool standard) = 0;
    // CreateTextStyle: the standard's text style of that name in the working drawing.
    virtual HRESULT createTextStyle(const wchar_t* name) = 0;
    // GetScaleByName: the factor of a named scale ("1:100", "1/100"); false when unknown.
    virtual bool scaleByName(const wchar_t* name, double& factor, bool listMode) = 0;
    // The name of the text style texts take when they name none (empty: the drawing's current one).
    virtual KrsStringW defaultTextStyleName() { return KrsStringW(); }
    // getStandard: the current drafting standard (a KRS_STANDARD value; 0 without a style manager).
    virtual int32_t standard() { return 0; }
    // CurrentTextStyle: with `standard` set, the drafting standard's text style name.
    virtual KrsStringW currentTextStyle(bool /*standard*/) { return KrsStringW(); }
    // GetCurrentScale: the current scale of drawings (true) or of dimensions (false).
    virtual double currentScale(bool /*drawing*/) { return 1.0; }
    // getXMLSettings: the root element of the standards' XML settings; null when there are none.
    virtual IKrsXmlNode* xmlSettings() { return nullptr; }
};

// The installed object (null when none). The setter answers the previous object.
inline KrsStyleServices* krsStyleServices() {
    return KrsServiceSlot<KrsStyleServices>::get();
}
inline KrsStyleServices* krsSetStyleServices(KrsStyleServices* services) {
    return KrsServiceSlot<KrsStyleServices>::set(services);
}
