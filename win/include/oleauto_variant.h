// COM automation values: VARIANT, one-dimensional SAFEARRAYs, IDispatch and the _variant_t wrapper.
// Only what the system and the host's automation objects use is here.
#pragma once

#include "oleauto_string.h"
#include "windows.h"

using VARTYPE = uint16_t;
using VARIANT_BOOL = int16_t;
using DISPID = LONG;
using LCID = DWORD;
using FLOAT = float;
using DOUBLE = double;
using SHORT = int16_t;
using USHORT = uint16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
};

constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000Du);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);

struct IDispatch;

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

// One dimension here (more are refused); the element type is kept with the array.
struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONG lVal;
        uint8_t bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
    };
};
using VARIANTARG = VARIANT;

extern "C" {

void VariantInit(VARIANT* value);
// Frees what the value owns (its BSTR, its array, its reference) and leaves it VT_EMPTY.
HRESULT VariantClear(VARIANT* value);
// A deep copy: strings and arrays are copied, interfaces get a reference.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);

// Element types: VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_INT, VT_UINT, VT_R4, VT_R8,
// VT_BOOL, VT_BSTR, VT_UNKNOWN, VT_DISPATCH, VT_VARIANT.
SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG count);
HRESULT SafeArrayDestroy(SAFEARRAY* array); // frees the elements it owns
UINT SafeArrayGetDim(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type);
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound);
// Copies the element out (a BSTR is copied, an interface gets a reference) or in (likewise).
// DISP_E_BADINDEX outside the bounds.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);

} // extern "C"

struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};
struct EXCEPINFO;
struct ITypeInfo;

// Late binding is not offered: the host's automation objects answer E_NOTIMPL to its calls and
// are reached through their own interfaces (QueryInterface).
struct IDispatch : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                                    DISPID* ids) = 0;
    virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID riid, LCID locale, WORD flags,
                                             DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                             UINT* argumentError) = 0;

protected:
    ~IDispatch() = default;
};
extern const IID IID_IDispatch;

// Owns one VARIANT; copies copy it.
class _variant_t : public VARIANT {
public:
    _variant_t() { VariantInit(this); }
    _variant_t(const VARIANT& other) {
        VariantInit(this);
        VariantCopy(this, &other);
    }
    _variant_t(const _variant_t& other) : _variant_t(static_cast<const VARIANT&>(other)) {}
    // An integer as VT_I4 (or VT_I2, VT_BOOL, VT_UI1 ... when asked).
    _variant_t(long value, VARTYPE type = VT_I4) { setInteger(static_cast<int64_t>(value), type); }
    _variant_t(int value, VARTYPE type = VT_I4) { setInteger(value, type); }
    _variant_t(short value, VARTYPE type = VT_I2) { setInteger(value, type); }
    _variant_t(double value) {
        VariantInit(this);
        vt = VT_R8;
        dblVal = value;
    }
    _variant_t(bool value) {
        VariantInit(this);
        vt = VT_BOOL;
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
    _variant_t(const wchar_t* text) {
        VariantInit(this);
        vt = VT_BSTR;
        bstrVal = SysAllocString(text ? text : L"");
    }
    _variant_t(const _bstr_t& text) : _variant_t(static_cast<const wchar_t*>(text)) {}
    _variant_t& operator=(const _variant_t& other) {
        if (this != &other) {
            VariantClear(this);
            VariantCopy(this, &other);
        }
        return *this;
    }
    ~_variant_t() { VariantClear(this); }

    void Clear() { VariantClear(this); }
    // Hands the value over (the wrapper becomes empty).
    VARIANT Detach() {
        VARIANT out = *this;
        VariantInit(this);
        return out;
    }

private:
    void setInteger(int64_t value, VARTYPE type);
};
