// CDbObjectPrototype: the platform's base class of database objects. The controls library (RotnCtl)
// supplies most of its operations (KrDbPrototypes.h); the gate compiles the rest into every class
// derived from it (the host-object wrappers, the platform dimension): construction and destruction,
// the interface query, GetParam, the drawing standard, the GUID as a work id, the state hook and the
// filing of redefined parameters.
//
// The object's own table follows its IKrParameterRedefinition operations (0-12) with
// assertNativeWriteEnabled, OnErase, writeRedefinitions, readRedefinitions, read_version1 and
// checkGUID (13-18).
#pragma once

#include "IKrObjects/IKrDbObject.h"
#include "IKrObjects/IKrParameterRedefinition.h"
#include "IKrObjects/KrsPlaceholderSlot.h"
#include "KRSVariant.h"
#include "KrDbPrototypes.h"
#include "krsWorkIDArray.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include <cstdint>

class CDbObjectPrototype : public IKrParameterRedefinition, public virtual IKrDbObject {
public:
    // The drawing standard is the style manager's current one; the class id is appended to the
    // object's id table.
    CDbObjectPrototype();
    CDbObjectPrototype(const CDbObjectPrototype&) = delete;
    CDbObjectPrototype& operator=(const CDbObjectPrototype&) = delete;
    ~CDbObjectPrototype() override;

    // IKrParameterRedefinition, 0-12.
    KRSVariant GetParam(int32_t number) override;
    int32_t GetIntParam(int32_t number) const override {
        return CDbObjectPrototype_GetIntParam(self(), number);
    }
    bool GetBoolParam(int32_t number) const override {
        return CDbObjectPrototype_GetBoolParam(self(), number);
    }
    double GetRealParam(int32_t number) const override {
        return CDbObjectPrototype_GetRealParam(self(), number);
    }
    KrsStringW GetStringParam(int32_t number) override {
        return CDbObjectPrototype_GetStringParam(this, number);
    }
    HRESULT SetParam(int32_t number, const KRSVariant& value) override {
        return CDbObjectPrototype_SetParam(m_pRedefinitions, number, value);
    }
    HRESULT SetIntParam(int32_t number, int32_t value) override {
        return CDbObjectPrototype_SetTypedParam(this, number, KRSVariant(value));
    }
    HRESULT SetBoolParam(int32_t number, bool value) override {
        return CDbObjectPrototype_SetTypedParam(this, number, KRSVariant(value));
    }
    HRESULT SetRealParam(int32_t number, double value) override {
        return CDbObjectPrototype_SetTypedParam(this, number, KRSVariant(value));
    }
    HRESULT SetStringParam(int32_t number, const wchar_t* value) override {
        return CDbObjectPrototype_SetTypedParam(this, number, KRSVariant(value));
    }
    HRESULT RemoveRedefinition(int32_t number) override {
        return CDbObjectPrototype_RemoveRedefinition(m_pRedefinitions, number);
    }
    HRESULT GetRedefined(KrsArray<int>& numbers) const override {
        return CDbObjectPrototype_GetRedefined(m_pRedefinitions, numbers);
    }
    HRESULT MatchProperties(IKrEntity* source, uint32_t flags, int32_t value) override {
        return CDbObjectPrototype_MatchProperties(this, source, flags, value);
    }

    // 13: whether the host object may be changed; the wrappers answer it
    virtual HRESULT assertNativeWriteEnabled() { return E_NOTIMPL; }
    KRS_PLACEHOLDER_SLOT(CDbObjectPrototype, 14) // OnErase
    // 15, 16: the redefined parameters as one record of the stream: a 32-bit count, then per
    // parameter its 32-bit number and its value (the stream's typed variant); no map is a count 0.
    virtual HRESULT writeRedefinitions(IKrsStream* stream);
    virtual HRESULT readRedefinitions(IKrsStream* stream);
    // 17: the data of the object's first stream version
    virtual HRESULT read_version1(IKrsStream* stream, int16_t major, int16_t minor) {
        return CDbObjectPrototype_read_version1(this, stream, major, minor);
    }
    KRS_PLACEHOLDER_SLOT(CDbObjectPrototype, 18) // checkGUID

    // The value of a parameter for this object (RotnCtl's): its redefinition, else the registry's
    // value for the object's standard.
    HRESULT GetParam(int32_t number, KRSVariant& value) const {
        return CDbObjectPrototype_GetParam(m_pRedefinitions, m_nStandard, number, value);
    }

    // IKrDbObject
    HRESULT writeEnabled() override { return CDbObjectPrototype_writeEnabled(this); }
    HRESULT erase() override { return CDbObjectPrototype_erase(this); }
    HRESULT write(IKrsStream* stream) const override { return CDbObjectPrototype_write(this, stream); }
    HRESULT read(IKrsStream* stream) override { return CDbObjectPrototype_read(this, stream); }
    HRESULT update() override { return CDbObjectPrototype_update(this); }
    MComQIPtr<IKrDbObject> getCopy(KrObjCopyModeEnum mode) override {
        return CDbObjectPrototype_getCopy(this, mode);
    }
    IKrParameterRedefinition* PR() const override { return self(); }
    int32_t getStandard() override { return m_nStandard; }
    HRESULT removeFromDocument() override { return CDbObjectPrototype_removeFromDocument(this); }
    HRESULT setGUID(const GUID& guid) override { return CDbObjectPrototype_setGUID(this, guid); }
    // The GUID as a work id of the whole object.
    HRESULT getGUID(krsWorkID& id) override;
    HRESULT getGUID(GUID& guid) override { return CDbObjectPrototype_getGUID(this, guid); }

    // IKrObject: the class id answers this part; anything else goes on to IKrDbObject's query.
    HRESULT QueryInterface(REFIID id, void** out) override;
    const IID& getIID() override { return CLSID_CDbObjectPrototype; }
    // The object is being removed: marks it and tells its standard-geometry view.
    void stateHook() override;

    // Read and written with the host object's XData; entry i of the values is the value of name i.
    KrsArray<KrsStringW> m_XDataNames;
    KrsArray<KRSVariant> m_XDataValues;
    krsWorkIDArray m_References; // the objects this one refers to
    int32_t m_nStandard;         // the drawing standard (KRS_STANDARD: the current one)
    // The redefined parameters; null while none is redefined.
    KrParamRedefinitionMap* m_pRedefinitions = nullptr;
    int64_t m_nReserved1 = 0;
    int64_t m_nReserved2 = 0;
    int32_t m_nReserved3 = 0;

private:
    IKrParameterRedefinition* self() const {
        return const_cast<IKrParameterRedefinition*>(static_cast<const IKrParameterRedefinition*>(this));
    }
};
