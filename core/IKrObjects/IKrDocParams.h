// IKrDocParams: the parameter set of one platform document (IKrDocument::params), an object of the
// platform that the gate creates through the object manager. A main document and its sub-documents
// share one. The operations callers use sit at fixed slots (after IKrObject's).
#pragma once

#include "IKrObjects/KrsPlaceholderSlot.h"
#include "IKrObjects/KrsPlatformInterface.h"

#include "windows.h"

#include <cstdint>

class IKrDocument;
class KRSVariant;

class IKrDocParams : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrDocParams, IKrObject)

    // 0: the document's value of a parameter for a standard (KRS_STANDARD: the current one); S_OK and
    // the value, or a failure and an empty value for a number the document does not know
    virtual HRESULT GetParam(int32_t id, int32_t standard, KRSVariant* value) = 0;
    // 1: the standard's settings of a layer name: a platform colour word and a platform line weight;
    // E_FAIL for a name the standard has no settings for
    virtual HRESULT GetLayerSettings(const wchar_t* layerName, uint32_t* color, int32_t* lineWeight) = 0;
    KRS_PLACEHOLDER_SLOT(IKrDocParams, 2)
    KRS_PLACEHOLDER_SLOT(IKrDocParams, 3)
    KRS_PLACEHOLDER_SLOT(IKrDocParams, 4)
    KRS_PLACEHOLDER_SLOT(IKrDocParams, 5)
    KRS_PLACEHOLDER_SLOT(IKrDocParams, 6)
    KRS_PLACEHOLDER_SLOT(IKrDocParams, 7)
    // 8: the set copies its values into another document's set (the document's params()); S_OK, or a
    // failure when the document has no set to take them
    virtual HRESULT CopyTo(IKrDocument* /*document*/) { return E_NOTIMPL; }
    KRS_PLACEHOLDER_SLOT(IKrDocParams, 9)
    KRS_PLACEHOLDER_SLOT(IKrDocParams, 10)
    KRS_PLACEHOLDER_SLOT(IKrDocParams, 11)
    // 12: the document's settings window, made as a child of `parent` (the Options dialog's tab page);
    // it takes WM_COMMAND 1 (OK), WM_COMMAND 2 (Cancel), message 0x808 (Apply) and WM_HELP, and sends
    // message 0x809 to its parent when a setting changed. Null when the set shows no settings.
    virtual HWND CreateSettingsWindow(HWND /*parent*/) { return nullptr; }
    // 13: the settings session ends (the tab page goes)
    virtual HRESULT EndSettings() { return S_OK; }
};
KRS_DECLARE_IID(IKrDocParams, IID_IKrDocParams);
