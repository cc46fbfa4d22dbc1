// IKrParameterRedefinition: the parameters of the platform's parameter registry that one object
// redefines for itself, by parameter number. Every operation is left to the class (the prototype
// bases implement them).
//
// Unlike the other interfaces, its constructor registers no id: the object is reached through
// IKrDbObject::PR, not by a query of the object.
#pragma once

#include "IKrObjects/KrsPlatformInterface.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include <cstdint>

class KRSVariant; // the types library's typed value
class IKrEntity;

class IKrParameterRedefinition : public virtual IKrObject {
public:
    // 0: the object's value of the parameter: its redefinition, else the registry's
    virtual KRSVariant GetParam(int32_t number) = 0;
    // 1-4: the value as an integer, boolean, double or text
    virtual int32_t GetIntParam(int32_t number) const = 0;
    virtual bool GetBoolParam(int32_t number) const = 0;
    virtual double GetRealParam(int32_t number) const = 0;
    virtual KrsStringW GetStringParam(int32_t number) = 0;
    // 5-9: redefine the parameter for this object
    virtual HRESULT SetParam(int32_t number, const KRSVariant& value) = 0;
    virtual HRESULT SetIntParam(int32_t number, int32_t value) = 0;
    virtual HRESULT SetBoolParam(int32_t number, bool value) = 0;
    virtual HRESULT SetRealParam(int32_t number, double value) = 0;
    virtual HRESULT SetStringParam(int32_t number, const wchar_t* value) = 0;
    // 10: the object takes the registry's value again
    virtual HRESULT RemoveRedefinition(int32_t number) = 0;
    // 11: the numbers of the redefined parameters
    virtual HRESULT GetRedefined(KrsArray<int>& numbers) const = 0;
    // 12: takes over the redefinitions of another entity
    virtual HRESULT MatchProperties(IKrEntity* source, uint32_t flags, int32_t value) = 0;

    IKrParameterRedefinition() = default; // appends no id
    IKrParameterRedefinition(const IKrParameterRedefinition&) = delete;
    IKrParameterRedefinition& operator=(const IKrParameterRedefinition&) = delete;
    ~IKrParameterRedefinition() override = default;
    KRS_PLATFORM_QUERY_LINK_(IKrParameterRedefinition, IID_IKrParameterRedefinition, IKrObject)
    const IID& getIID() override { return IID_IKrParameterRedefinition; }
};
KRS_DECLARE_IID(IKrParameterRedefinition, IID_IKrParameterRedefinition);
