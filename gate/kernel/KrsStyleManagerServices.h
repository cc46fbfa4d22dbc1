// The style services (KrsStyleServices.h) as the platform's style manager answers them: every call
// reads gpKrStyleManager and asks its operations 16 and 17 (standard linetype names and codes), 19
// and 20 (the standard's colour and line weight of a code), 5 (the standard's dimension style), 3
// (a text style made in the working drawing) and 26 (scales by name). The documents subsystem installs
// one while the platform runs the gate; a module that carries the geometry code without the
// documents (the geometry sample) installs its own. Without a style manager each answers as the
// standard knew nothing.
#pragma once

#include "kernel/KrsStyleServices.h"

class KrsStyleManagerServices final : public KrsStyleServices {
public:
    HRESULT standardLinetypeName(int32_t code, KrsStringW& name) override;
    int32_t standardLinetypeIndex(const wchar_t* name) override;
    uint32_t standardColor(int32_t code, int32_t standard) override;
    int32_t standardLineWeight(int32_t code, int32_t standard) override;
    KrsStringW currentDimStyle(bool standard) override;
    HRESULT createTextStyle(const wchar_t* name) override;
    bool scaleByName(const wchar_t* name, double& factor, bool listMode) override;
    // Operations 41 (the drafting standard), 1 (the standard's text style), 12 (the current scale)
    // and 43 (the XML settings).
    int32_t standard() override;
    KrsStringW currentTextStyle(bool standard) override;
    double currentScale(bool drawing) override;
    IKrsXmlNode* xmlSettings() override;
};
