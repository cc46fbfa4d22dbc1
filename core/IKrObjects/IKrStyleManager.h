// IKrStyleManager: the platform's one style manager, reached through the types library's global
// gpKrStyleManager (read at every use). It answers the drawing styles of the host's working drawing
// (text and dimension styles, layers, linetypes), the drafting standard's colours and line weights,
// and, through its platform base, scales, model units and the drafting standard.
//
// A plain table of operations. The operations callers use sit at fixed slots; the positions between
// them are placeholders (KrsPlaceholderSlot.h) until their first caller names them.
#pragma once

#include "IKrObjects/KrsInterfaceIds.h"
#include "IKrObjects/KrsPlaceholderSlot.h"
#include "KRSTypes/MComQIPtr.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include "windows.h"

#include <cstdint>

class CKrTextStyle;
class CKrDimStyle;
class CKrLayer;
class IKrTextStyle;
class IKrLayer;
class IKrDocument;
class IKrsXmlNode;

class IKrStyleManager {
public:
    // 0-3: text styles. An empty name means the current style (standard: the drafting standard's).
    virtual MComQIPtr<CKrTextStyle, CLSID_CKrTextStyle> getTextStyle(const wchar_t* name) = 0;
    virtual KrsStringW CurrentTextStyle(bool standard) = 0;
    virtual HRESULT getTextStyles(KrsArray<KrsStringW>& names) = 0;
    virtual HRESULT CreateTextStyle(const wchar_t* name, IKrTextStyle** style) = 0;
    // 4-6: dimension styles
    virtual MComQIPtr<CKrDimStyle, CLSID_CKrDimStyle> getDimStyle(const wchar_t* name) = 0;
    virtual KrsStringW CurrentDimStyle(bool standard) = 0;
    virtual HRESULT getDimStyles(KrsArray<KrsStringW>& names) = 0;
    // 7-11: layers
    virtual MComQIPtr<CKrLayer, CLSID_CKrLayer> getLayer(const wchar_t* name) = 0;
    virtual KrsStringW CurrentLayer() = 0;
    virtual HRESULT SetCurrentLayer(const wchar_t* name) = 0;
    virtual HRESULT getLayers(KrsArray<KrsStringW>& names) = 0;
    virtual HRESULT CreateLayer(const wchar_t* name, IKrLayer** layer) = 0;
    // 12: the current scale of drawings (true) or of dimensions (false)
    virtual double GetCurrentScale(bool drawing) = 0;
    // 13
    virtual HRESULT SetCurrentScale(double scale, bool drawing) = 0;
    // 14: the linetypes of a document (null: the active one)
    virtual HRESULT getLinetypes(KrsArray<KrsStringW>& names, IKrDocument* document) = 0;
    // 15
    virtual HWND CreateLinetypeComboBox(int32_t x, int32_t y, int32_t width, int32_t height, HWND parent,
                                        int32_t id, IKrDocument* document, bool useByObject) = 0;
    // 16: S_OK and the drafting standard's name of a standard linetype code; E_INVALIDARG for a code
    // the standard does not name
    virtual HRESULT GetStandardLinetypeName(int32_t code, KrsStringW& name) = 0;
    // 17: the standard code of a linetype name (compared without regard to case); 0 when the standard
    // has no linetype of that name
    virtual int32_t GetStandardLinetypeIndex(const wchar_t* name) = 0;
    // 18
    virtual void DestroyLinetypeComboBox(HWND comboBox) = 0;
    // 19, 20: the drafting standard's colour word and line-weight code for a standard linetype code
    virtual uint32_t GetStandardColor(int32_t linetypeCode, int32_t standard) = 0;
    virtual int32_t GetStandardLineWeight(int32_t linetypeCode, int32_t standard) = 0;
    // 21: the host's colour dialog; the argument when it is cancelled
    virtual uint32_t SelectColor(uint32_t color) = 0;
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 22) // IsDimAssociative
    // 23
    virtual const wchar_t* GetStandardStyleName() = 0;
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 24) // GetScales
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 25) // GetNearestScale
    // 26: the factor of a named scale ("1:100" and "1/100" give 100, "2:1" gives 0.5); with `listMode`
    // only the names of the standard's list of scales. False, and `factor` unchanged, for a name it
    // does not know
    virtual bool GetScaleByName(const wchar_t* name, double& factor, bool listMode) = 0;
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 27) // GetScaleName
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 28) // GetDefaultScale
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 29) // GetModelUnits
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 30) // SelectModelUnits
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 31) // setDScale2Dim
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 32) // useModelUnits
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 33) // GetCurentModelUnits
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 34) // GetRtfRawA
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 35) // GetRtfRawW
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 36) // GetRtfRawWithSymbolsA
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 37) // GetRtfRawWithSymbolsW
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 38) // ConvertToNative
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 39) // ConvertFromNative
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 40) // SplitRtf
    // 41: the current drafting standard (a KRS_STANDARD value)
    virtual int32_t getStandard() = 0;
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 42) // getAvalibleStandards
    // 43: the drafting standards' XML settings (their root element); null when there are none. The
    // style manager owns them: a node stays valid until the settings are read again.
    virtual IKrsXmlNode* getXMLSettings() = 0;
    // 44-46: host system variables: LUPREC (linear) or AUPREC; LTSCALE; OSMODE and AUTOSNAP
    virtual int32_t GetUnitsPrecision(bool linear) = 0;
    virtual double GetLinetypeScale() = 0;
    virtual HRESULT GetOsnapModes(int32_t& osmode, int32_t& autosnap) = 0;
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 47) // getStandardTextHeights
    // 48: whether the text starts with the rich-text header
    virtual bool IsRtf(const wchar_t* text) = 0;
    // 49: the name of a special linetype code in a document (null: the working drawing)
    virtual KrsStringW GetLinetypeName(int32_t code, IKrDocument* document) = 0;
    KRS_PLACEHOLDER_SLOT(IKrStyleManager, 50) // Value2String
    // 51: the deleting destructor
    virtual ~IKrStyleManager() = default;
};
