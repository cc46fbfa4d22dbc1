// IKrDefParamManager: the platform's registry of user parameters by number, reached through the types
// library's global gpKrDefParamManager. Modules register their groups and parameters at start-up;
// the platform shows them in its settings dialogs; modules read them by number (RotnCtl's
// KrGetBoolParam, KrGetIntParam and KrGetParam). A changed value is first offered to the event sinks
// of the platform context for validation (IKrEventsSink::onValidateParam), then stored and told to
// them (IKrEventsSink::onParamChanged).
//
// A plain table of operations in this order.
#pragma once

#include "KRSVariant.h"
#include "krstempl/KrsString.h"

#include "windows.h"

#include <cstdint>

class IKrDocument;

// The standard a parameter is read for: the current drawing standard.
constexpr int32_t KRS_STANDARD = 0x8000;

// One registered parameter, as the event sinks see it. Its fields are the registration's
// arguments; the kinds, flags and the mask belong to the registry and are passed through unchanged.
struct KrParamRecord {
    int32_t m_nId = 0;
    KrsStringW m_strGroup;   // the key of its group
    KrsStringW m_strCaption; // shown in the settings dialog
    int32_t m_nKind = 0;
    KRSVariant m_vDefault;
    KRSVariant m_vValue; // the current value
    int32_t m_nMask = 0;
    uint32_t m_nFlags = 0;
    int32_t m_nReserved1 = -1;
    int32_t m_nReserved2 = -1;
    HRESULT m_hrResult = S_OK; // what a sink answered to the last notification about it
};

class IKrDefParamManager {
public:
    // 0: a top-level group of the settings dialog; E_FAIL when the key exists
    virtual HRESULT AddGroup(const wchar_t* key, const wchar_t* caption, int32_t a, int32_t b, int32_t c,
                             intptr_t reserved) = 0;
    // 1: a group inside a group; E_INVALIDARG when the parent is unknown, E_FAIL when the key exists
    virtual HRESULT AddSubGroup(const wchar_t* parentKey, const wchar_t* key, const wchar_t* caption,
                                int32_t a, int32_t c, intptr_t reserved) = 0;
    // 2: a parameter of a group with its default value (also its first value); E_INVALIDARG for an
    // unknown group, E_FAIL when the number exists
    virtual HRESULT AddParameter(int32_t id, const wchar_t* groupKey, const wchar_t* caption, int32_t kind,
                                 const KRSVariant& defaultValue, int32_t mask, uint32_t flags,
                                 int32_t reserved1, int32_t reserved2, intptr_t reserved3) = 0;
    // 3: the value of a parameter for a standard (KRS_STANDARD: the current one); S_FALSE and an empty
    // value for a number that is not registered
    virtual HRESULT GetParam(int32_t id, int32_t standard, KRSVariant* value) = 0;
    // 4: changes a value: validated by the sinks (a refusal keeps the old value and is answered),
    // stored, and told to the sinks with the document (null: none)
    virtual HRESULT SetParam(int32_t id, int32_t standard, const KRSVariant& value,
                             IKrDocument* document) = 0;
    // 5: the registered parameter, or null
    virtual const KrParamRecord* FindParam(int32_t id) = 0;

protected:
    IKrDefParamManager() = default;
    ~IKrDefParamManager() = default;
};
