// The default bodies of the interfaces through which the platform core reports events to a module
// (IKrEventsSink), drives the host's transactions (IKrsTransactionManager), and through which an
// entity monitor reports picks to the code that started it (IUniEntMonitorSink), with the monitor's
// options. None is reference counted and none has a virtual destructor: the platform core never
// deletes a sink. The operations keep their slot order, which the platform core calls by position.
// An implementer overrides what it serves; the rest answers E_NOTIMPL (or the neutral value).
#pragma once

#include "windows.h"

#include <cstdint>

class KRSVariant;
class IKrObject;
class IKrDocument;
struct IUnknown;
struct KrParamRecord;    // a platform parameter description, read by the sinks that override below
class KrsPickedGeometry; // what an entity monitor reports for one pick (gate/geometry)

// Events of the platform core. The argument lists are those the platform core passes; only the
// three operations the gate overrides carry names of their own.
class IKrEventsSink {
public:
    IKrEventsSink() = default;

    virtual int sinkVersion() { return 1; }
    virtual HRESULT onEvent02(void*, void*) { return E_NOTIMPL; }
    virtual HRESULT onEvent03(void*) { return E_NOTIMPL; }
    virtual HRESULT onEvent04(void*) { return E_NOTIMPL; }
    virtual HRESULT onEvent05(void*) { return E_NOTIMPL; }
    virtual HRESULT onEvent06(void*, void*) { return E_NOTIMPL; }
    virtual HRESULT onEvent07(void*, void*) { return E_NOTIMPL; }
    virtual HRESULT onEvent08(void*) { return E_NOTIMPL; }
    virtual HRESULT onEvent09() { return E_NOTIMPL; }
    virtual HRESULT onEvent10() { return E_NOTIMPL; }
    virtual HRESULT onEvent11() { return E_NOTIMPL; }
    virtual HRESULT onEvent12(void*) { return E_NOTIMPL; }
    virtual HRESULT onEvent13(void*) { return E_NOTIMPL; }
    virtual HRESULT onEvent14(void*) { return E_NOTIMPL; }
    virtual HRESULT onEvent15(void*) { return E_NOTIMPL; }
    virtual HRESULT onEvent16(void*) { return E_NOTIMPL; }
    virtual HRESULT onEvent17(void*, void*) { return E_NOTIMPL; }
    virtual HRESULT onEvent18(void*) { return E_NOTIMPL; }
    virtual HRESULT onNotify(int /*code*/, IKrObject* /*object*/, intptr_t /*value*/) { return E_NOTIMPL; }
    virtual HRESULT onEvent20(void*) { return E_NOTIMPL; }
    virtual HRESULT onEvent21() { return E_NOTIMPL; }
    virtual HRESULT onEvent22(void*, void*, void*) { return E_NOTIMPL; }
    virtual HRESULT onEvent23(void*, void*, void*) { return E_NOTIMPL; }
    virtual HRESULT onValidateParam(void* /*ignored*/, const KrParamRecord* /*param*/, HWND /*window*/,
                                    int* /*result*/, const KRSVariant& /*value*/) {
        return E_NOTIMPL;
    }
    virtual HRESULT onParamChanged(IKrDocument* /*document*/, const KrParamRecord* /*param*/,
                                   const KRSVariant& /*value*/) {
        return E_NOTIMPL;
    }

    bool m_bEnabled = true; // initialised for the platform core; this system never reads it
};

// Transactions on the host database, as the platform core asks for them.
class IKrsTransactionManager {
public:
    IKrsTransactionManager() = default;

    virtual HRESULT startTransaction(intptr_t /*unused*/ = 0) { return E_NOTIMPL; }
    virtual HRESULT abortTransaction() { return E_NOTIMPL; }
    virtual HRESULT endTransaction() { return E_NOTIMPL; }
    virtual HRESULT updateGraphics() { return E_NOTIMPL; }
    virtual int numActiveTransactions() { return 0; }
    virtual HRESULT operation5() { return E_NOTIMPL; }
};

// What an entity monitor reports to the code that started it; every sink serves onPicked.
class IUniEntMonitorSink {
public:
    IUniEntMonitorSink() = default;

    // After each pick; the monitor sets *stop to false before the call.
    virtual void onPicked(const KrsPickedGeometry& picked, bool* stop) = 0;
    virtual void onMonitorEvent(void* /*argument*/) {}
    // A typed keyword: true keeps the input running, false ends it with the keyword result.
    virtual bool onKeyword(int /*number*/, const wchar_t* /*keyword*/) { return false; }
    // The object being dragged; the monitor asks it for IKrDynInput.
    virtual IUnknown* getDragObject() { return nullptr; }
    // Values typed into the drag object's dynamic-input fields (field numbers and values, `count` of
    // each); S_OK when they complete the input, which the monitor then ends as if Enter was pressed.
    virtual HRESULT applyDynamicInput(const int* /*fields*/, const double* /*values*/, int /*count*/) {
        return E_NOTIMPL;
    }
    // Tab pressed while dynamic-input fields are shown; the monitor then asks getDragObject again.
    virtual void onTab() {}
};

// The options handed to an entity monitor with its sink; the monitor copies them.
struct KrEntityMonitorOptions {
    // Flag bits.
    static constexpr int32_t kSetSnapModes = 0x1;
    static constexpr int32_t kReplaceSnapModesUnlessTracking = 0x2;
    static constexpr int32_t kShowDirectionBar = 0x4;
    static constexpr int32_t kAddSnapModes = 0x8;
    static constexpr int32_t kKeepZ = 0x10;
    static constexpr int32_t kSelectWhenSnapOff = 0x100;

    bool m_bExcludeDimensions = false;
    bool m_bMarkSnappedGeometry = true;
    int32_t m_nFlags = 0;
    uint16_t m_nOsnapModes = 0;    // OSMODE
    uint16_t m_nAutosnapModes = 0; // AUTOSNAP
    int32_t m_nReserved = 1;
    bool m_bReserved1 = true;
    bool m_bPointToGeometry = true;
    bool m_bReserved2 = false;
    bool m_bAreaLookup = false;
};
