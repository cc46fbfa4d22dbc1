// The base of the platform's style manager: the controls library implements the operations of
// IKrStyleManager that need no drawing (the current scales of drawings and dimensions, the drafting
// standard, its dimension style, its linetypes and its scales); the class that derives from it (the
// gate's style manager) implements the ones that read or change a drawing.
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
    // The root element of the standards' settings: the text a test set, else the file "Standards.xml"
    // of the platform data folder (the context's text 7); null when there is none or it is no sound
    // XML. Read again when the text changes.
    IKrsXmlNode* getXMLSettings() override;
    // The standard's linetypes by code (1 to 9) and back, names compared without regard to case.
    HRESULT GetStandardLinetypeName(int32_t code, KrsStringW& name) override;
    int32_t GetStandardLinetypeIndex(const wchar_t* name) override;
    // "a:b" or "a/b" with a and b numbers above 0 gives b / a; with `listMode` only the names of the
    // standard's list of scales ("1:1", "1:2", "1:2.5", "1:4", "1:5", "1:10", "1:15", "1:20", "1:25",
    // "1:40", "1:50", "1:75", "1:100", "1:200", "1:400", "1:500", "1:800", "1:1000", "2:1", "2.5:1",
    // "4:1", "5:1", "10:1", "20:1", "40:1", "50:1", "100:1"; either separator).
    bool GetScaleByName(const wchar_t* name, double& factor, bool listMode) override;

private:
    double m_drawingScale = 1.0;
    double m_dimensionScale = 1.0;
};
