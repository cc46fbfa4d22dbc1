// A style manager of a drawing standard and the two current scales, nothing else, for tests that
// want no drawing behind the style manager. Installed in gpKrStyleManager while it lives.
#pragma once

#include "IKrObjects/IKrStyleManager.h"
#include "documents/CKrDimStyle.h"
#include "documents/CKrLayer.h"
#include "documents/CKrTextStyle.h"
#include "KrTypGlobals.h"

namespace krs::test {

// Replaces the global style manager for as long as the object lives: the constructor saves the
// installed manager and puts itself in its place, and the destructor puts the saved one back.
// Instances may nest if they are destroyed in the reverse order of construction, because each
// restores the pointer it found. The standard and the two scales come from the test. The other
// overrides give fixed answers such as null, empty text, zero or a failure code, so code under
// test that asks for a style or layer has to cope with getting none.
class FakeStyleManager : public IKrStyleManager {
public:
    FakeStyleManager(int32_t standard, double drawingScale, double dimensionScale)
        : standard_(standard), drawingScale_(drawingScale), dimensionScale_(dimensionScale) {
        // Saved before the global is overwritten. In the other order this object would save
        // itself, and the destructor would leave the global pointing at a destroyed manager.
        previous_ = gpKrStyleManager;
        gpKrStyleManager = this;
    }
    // A null previous manager is put back as null in the same way.
    ~FakeStyleManager() override { gpKrStyleManager = previous_; }

    // Built with scales 100 and 50, this gives 100 for true and 50 for false.
    double GetCurrentScale(bool drawing) override { return drawing ? drawingScale_ : dimensionScale_; }
    int32_t getStandard() override { return standard_; }
    IKrsXmlNode* getXMLSettings() override { return nullptr; }

    MComQIPtr<CKrTextStyle, CLSID_CKrTextStyle> getTextStyle(const wchar_t*) override { return nullptr; }
    KrsStringW CurrentTextStyle(bool) override { return KrsStringW(); }
    HRESULT getTextStyles(KrsArray<KrsStringW>&) override { return E_NOTIMPL; }
    HRESULT CreateTextStyle(const wchar_t*, IKrTextStyle**) override { return E_NOTIMPL; }
    MComQIPtr<CKrDimStyle, CLSID_CKrDimStyle> getDimStyle(const wchar_t*) override { return nullptr; }
    KrsStringW CurrentDimStyle(bool) override { return KrsStringW(); }
    HRESULT getDimStyles(KrsArray<KrsStringW>&) override { return E_NOTIMPL; }
    MComQIPtr<CKrLayer, CLSID_CKrLayer> getLayer(const wchar_t*) override { return nullptr; }
    KrsStringW CurrentLayer() override { return KrsStringW(); }
    HRESULT SetCurrentLayer(const wchar_t*) override { return E_NOTIMPL; }
    HRESULT getLayers(KrsArray<KrsStringW>&) override { return E_NOTIMPL; }
    HRESULT CreateLayer(const wchar_t*, IKrLayer**) override { return E_NOTIMPL; }
    // Refused, so the scales stay as constructed for the whole life of the object.
    HRESULT SetCurrentScale(double, bool) override { return E_NOTIMPL; }
    HRESULT getLinetypes(KrsArray<KrsStringW>&, IKrDocument*) override { return E_NOTIMPL; }
    HWND CreateLinetypeComboBox(int32_t, int32_t, int32_t, int32_t, HWND, int32_t, IKrDocument*,
                                bool) override {
        return nullptr;
    }
    HRESULT GetStandardLinetypeName(int32_t, KrsStringW&) override { return E_INVALIDARG; }
    int32_t GetStandardLinetypeIndex(const wchar_t*) override { return 0; }
    void DestroyLinetypeComboBox(HWND) override {}
    uint32_t GetStandardColor(int32_t, int32_t) override { return 0; }
    int32_t GetStandardLineWeight(int32_t, int32_t) override { return 0; }
    // Hands the colour back unchanged, so a caller sees a selection that altered nothing.
    uint32_t SelectColor(uint32_t color) override { return color; }
    const wchar_t* GetStandardStyleName() override { return L""; }
    bool GetScaleByName(const wchar_t*, double&, bool) override { return false; }
    int32_t GetUnitsPrecision(bool) override { return 0; }
    // One, not zero, so lengths multiplied by it keep their value.
    double GetLinetypeScale() override { return 1.0; }
    HRESULT GetOsnapModes(int32_t&, int32_t&) override { return E_NOTIMPL; }
    bool IsRtf(const wchar_t*) override { return false; }
    KrsStringW GetLinetypeName(int32_t, IKrDocument*) override { return KrsStringW(); }

private:
    // Not owned. It is only stored and put back, never called through.
    IKrStyleManager* previous_;
    int32_t standard_;
    double drawingScale_;
    double dimensionScale_;
};

} // namespace krs::test
