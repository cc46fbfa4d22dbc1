// CKrStyleManager: the platform's style manager (gpKrStyleManager) over the host's drawings: text
// styles, dimension styles, layers and linetypes of the working drawing, the current style names,
// the host's colour dialog, the drafting standard's colour and line weight of a linetype code, a few
// system variables and the names of the special linetypes. Scales and the drafting standard come
// from the controls library's base.
//
// One instance per module, made when the module is loaded: it puts itself in gpKrStyleManager and
// gives the previous value back when the module is unloaded.
#pragma once

#include "KrStyleManagerPrototype.h"
#include "documents/CKrDimStyle.h"
#include "documents/CKrLayer.h"
#include "documents/CKrTextStyle.h"

class AcDbDatabase;

class CKrStyleManager : public KrStyleManagerPrototype {
public:
    CKrStyleManager();
    ~CKrStyleManager() override;
    CKrStyleManager(const CKrStyleManager&) = delete;
    CKrStyleManager& operator=(const CKrStyleManager&) = delete;

    // An empty name means the standard's text style; a style the drawing lacks is created first.
    MComQIPtr<CKrTextStyle, CLSID_CKrTextStyle> getTextStyle(const wchar_t* name) override;
    KrsStringW CurrentTextStyle(bool standard) override;
    // The styles in table order, shape files left out.
    HRESULT getTextStyles(KrsArray<KrsStringW>& names) override;
    // S_FALSE when the drawing has the style already; `style` receives it either way.
    HRESULT CreateTextStyle(const wchar_t* name, IKrTextStyle** style) override;
    MComQIPtr<CKrDimStyle, CLSID_CKrDimStyle> getDimStyle(const wchar_t* name) override;
    KrsStringW CurrentDimStyle(bool standard) override;
    // The styles in table order, the host's child styles (Name$0, $2, $3, $4, $6, $7) left out.
    HRESULT getDimStyles(KrsArray<KrsStringW>& names) override;
    MComQIPtr<CKrLayer, CLSID_CKrLayer> getLayer(const wchar_t* name) override;
    KrsStringW CurrentLayer() override;
    HRESULT SetCurrentLayer(const wchar_t* name) override;
    HRESULT getLayers(KrsArray<KrsStringW>& names) override;
    HRESULT CreateLayer(const wchar_t* name, IKrLayer** layer) override;
    // Appends the linetypes of the document (else the active one), ByLayer and ByBlock left out.
    HRESULT getLinetypes(KrsArray<KrsStringW>& names, IKrDocument* document) override;
    HWND CreateLinetypeComboBox(int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, int32_t id,
                                IKrDocument* document, bool useByObject) override;
    void DestroyLinetypeComboBox(HWND comboBox) override;
    uint32_t GetStandardColor(int32_t linetypeCode, int32_t standard) override;
    int32_t GetStandardLineWeight(int32_t linetypeCode, int32_t standard) override;
    uint32_t SelectColor(uint32_t color) override;
    const wchar_t* GetStandardStyleName() override;
    int32_t GetUnitsPrecision(bool linear) override;
    double GetLinetypeScale() override;
    HRESULT GetOsnapModes(int32_t& osmode, int32_t& autosnap) override;
    bool IsRtf(const wchar_t* text) override;
    KrsStringW GetLinetypeName(int32_t code, IKrDocument* document) override;

protected:
    // The documents the manager acts on: the documents manager's current and active documents and
    // the database of a document (null when it has none).
    virtual IKrDocument* currentDocument();
    virtual IKrDocument* activeDocument();
    virtual AcDbDatabase* databaseOf(IKrDocument* document);

private:
    IKrStyleManager* m_pPrevious;
};
