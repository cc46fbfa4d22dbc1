// The library's parts of the prototype bases of database objects and entities.
#include "KrDbPrototypes.h"

#include "RotnCtl.h"

// Answers parameter, scale, GUID and write-access calls from the caller's own map and fields, and
// declines the host-object operations. A read tries the redefinition map first and falls back to
// KrGetParam, so a redefinition hides the registry value until it is removed. The typed readers
// and the typed setter go through the interface's GetParam and SetParam, not straight to the map.
// The map pointer may be null until the first SetParam, and the functions here that take it accept
// that.
HRESULT CDbObjectPrototype_GetParam(const KrParamRedefinitionMap* redefinitions, int32_t standard,
                                    int32_t number, KRSVariant& value) {
    if (redefinitions) {
        if (const KRSVariant* redefined = redefinitions->PLookup(number)) {
            value = *redefined;
            return S_OK;
        }
    }
    return KrGetParam(number, value, standard);
}

// Unsigned and boolean values are converted here, the rest is left to getInt. The unsigned cast
// keeps the bits, so 4294967295 comes back as -1.
int32_t CDbObjectPrototype_GetIntParam(IKrParameterRedefinition* self, int32_t number) {
    const KRSVariant value = self->GetParam(number);
    switch (value.type()) {
    case kKrsVtUInt:
        return static_cast<int32_t>(value.getUInt());
    case kKrsVtBool:
        return value.getBool() ? 1 : 0;
    default:
        return value.getInt();
    }
}

// A signed integer counts as true when it is not zero, so 2 and -1 both do.
bool CDbObjectPrototype_GetBoolParam(IKrParameterRedefinition* self, int32_t number) {
    const KRSVariant value = self->GetParam(number);
    return value.type() == kKrsVtInt ? value.getInt() != 0 : value.getBool();
}

// A whole number stored as an integer is widened, so 3 reads as 3.0 instead of being lost as
// another type.
double CDbObjectPrototype_GetRealParam(IKrParameterRedefinition* self, int32_t number) {
    const KRSVariant value = self->GetParam(number);
    return value.type() == kKrsVtInt ? value.getInt() : value.getDouble();
}

// Returns a string object of its own, because the local value that getString reads from ends with
// this call.
KrsStringW CDbObjectPrototype_GetStringParam(IKrParameterRedefinition* self, int32_t number) {
    const KRSVariant value = self->GetParam(number);
    return KrsStringW(value.getString());
}

// The pointer is taken by reference so that the new map lands in the caller's member, where later
// reads and removals find it.
HRESULT CDbObjectPrototype_SetParam(KrParamRedefinitionMap*& redefinitions, int32_t number,
                                    const KRSVariant& value) {
    if (!redefinitions)
        redefinitions = new KrParamRedefinitionMap(10, true);
    redefinitions->SetAt(number, value);
    return S_OK;
}

HRESULT CDbObjectPrototype_SetTypedParam(IKrParameterRedefinition* self, int32_t number,
                                         const KRSVariant& value) {
    return self->SetParam(number, value);
}

// The && binds tighter than ?:, so a null map gives S_FALSE without reaching RemoveKey. S_FALSE is
// a success code: SUCCEEDED cannot tell the two answers apart.
HRESULT CDbObjectPrototype_RemoveRedefinition(KrParamRedefinitionMap* redefinitions, int32_t number) {
    return redefinitions && redefinitions->RemoveKey(number) ? S_OK : S_FALSE;
}

HRESULT CDbObjectPrototype_GetRedefined(const KrParamRedefinitionMap* redefinitions, KrsArray<int>& numbers) {
    // Emptied before the null test, so an object without redefinitions gives an empty list rather
    // than the caller's old numbers.
    numbers.RemoveAll();
    if (!redefinitions)
        return S_OK;
    // Walking by position relies on the raw access that SetParam turns on with the constructor's
    // second argument.
    for (KrsMapIndex idx = redefinitions->GetHeadIndex(); idx < redefinitions->GetCount(); ++idx)
        numbers.Add(*redefinitions->GetKeyAt(idx));
    return S_OK;
}

HRESULT CDbObjectPrototype_MatchProperties(IKrParameterRedefinition*, IKrEntity*, uint32_t, int32_t) {
    return E_NOTIMPL;
}

// The object is about to change: it is marked modified under a new value of its modification
// counter, for which the host object has not been marked yet.
HRESULT CDbObjectPrototype_writeEnabled(IKrDbObject* part) {
    if (!part)
        return E_POINTER;
    // Counts every call, even when the object is already marked modified, so two calls give two
    // new counter values.
    ++part->m_nModCounter;
    // One bit is set and one cleared; the other status bits must survive.
    part->m_lStatus = (part->m_lStatus | KRS_DB_MODIFIED) & ~KRS_DB_NATIVE_MARKED;
    return S_OK;
}

HRESULT CDbObjectPrototype_erase(IKrDbObject*) {
    return E_NOTIMPL;
}

HRESULT CDbObjectPrototype_write(const IKrDbObject*, IKrsStream*) {
    return E_NOTIMPL;
}

HRESULT CDbObjectPrototype_read(IKrDbObject*, IKrsStream*) {
    return E_NOTIMPL;
}

HRESULT CDbObjectPrototype_read_version1(IKrDbObject*, IKrsStream*, int16_t, int16_t) {
    return E_NOTIMPL;
}

HRESULT CDbObjectPrototype_update(IKrDbObject*) {
    return E_NOTIMPL;
}

// The platform's own part of a removal: this library keeps nothing of the object's document, so it is
// done; the class removes the host object.
HRESULT CDbObjectPrototype_removeFromDocument(IKrDbObject*) {
    return S_OK;
}

// The return type has no room for E_NOTIMPL, so a null pointer says that no copy was made.
MComQIPtr<IKrDbObject> CDbObjectPrototype_getCopy(IKrDbObject*, KrObjCopyModeEnum) {
    return nullptr;
}

// Writes the field only: status and modification counter stay as they are, so marking the object
// modified takes a separate writeEnabled call. The part must not be null.
HRESULT CDbObjectPrototype_setGUID(IKrDbObject* part, const GUID& guid) {
    part->m_GUID = guid;
    return S_OK;
}

HRESULT CDbObjectPrototype_getGUID(IKrDbObject* part, GUID& guid) {
    guid = part->m_GUID;
    return S_OK;
}

namespace {

// Which of the entity's scales a native property names, or null.
double* scaleOf(IKrDbEntity* part, const wchar_t* name, krsPropertyType kind) {
    // The kind is tested as a bit, so other flags set beside it do not matter.
    if (!(kind & kKrsPropNative) || !name)
        return nullptr;
    if (KrsStringW(L"Scale").CompareNoCase(name) == 0)
        return &part->m_dScale;
    if (KrsStringW(L"DimScale").CompareNoCase(name) == 0)
        return &part->m_dDimScale;
    return nullptr;
}

} // namespace

HRESULT CDbEntityPrototype_setProperty(IKrDbEntity* part, const wchar_t* name, krsPropertyType kind,
                                       const KRSVariant& value) {
    // The name is resolved before the value's type is checked, so a property of the class gets
    // E_NOTIMPL whatever its value holds.
    double* scale = scaleOf(part, name, kind);
    if (!scale)
        return E_NOTIMPL;
    // Integers are accepted too and stored as doubles, 2 as 2.0; a refused value leaves the scale
    // unchanged.
    if (value.type() != kKrsVtDouble && value.type() != kKrsVtInt)
        return E_INVALIDARG;
    *scale = value.type() == kKrsVtDouble ? value.getDouble() : value.getInt();
    return S_OK;
}

HRESULT CDbEntityPrototype_getProperty(IKrDbEntity* part, const wchar_t* name, krsPropertyType kind,
                                       KRSVariant& value) {
    value.clear();
    const double* scale = scaleOf(part, name, kind);
    if (!scale)
        return E_NOTIMPL;
    value.setDouble(*scale);
    return S_OK;
}

HRESULT CDbEntityPrototype_transform(IKrDbEntity*, const krsMatrix&) {
    return E_NOTIMPL;
}

// The box is left exactly as the caller passed it, so it means nothing after this answer.
HRESULT CDbEntityPrototype_getBoundingBox(const IKrDbEntity*, _krsBoundBlock&) {
    return E_NOTIMPL;
}

HRESULT CDbEntityPrototype_getOsnapPoints(const IKrDbEntity*, KrOsnapMode, const KrGePoint3d&,
                                          const KrGePoint3d&, KrsArray<KrGePoint3d>&) {
    return E_NOTIMPL;
}

HRESULT CDbEntityPrototype_getContextMenu(const IKrDbEntity*, KrsArray<KrContextMenuItem>&) {
    return E_NOTIMPL;
}

HRESULT CDbEntityPrototype_explode(const IKrDbEntity*, krsGeomEntArray&) {
    return E_NOTIMPL;
}

HRESULT CDbEntityPrototype_setVisibility(IKrDbEntity*, double) {
    return E_NOTIMPL;
}

// Not known here (negative): the class asks its host object.
double CDbEntityPrototype_getVisibility(const IKrDbEntity*) {
    return -1.0;
}

HRESULT CDbEntityPrototype_highlight(IKrDbEntity*, bool, uint32_t) {
    return E_NOTIMPL;
}

HRESULT CDbEntityPrototype_constraints(IKrCtrDriver*, int32_t, bool) {
    return E_NOTIMPL;
}

HRESULT CDbEntityPrototype_getObjectsConnectedTo(IKrCtrDriver*, krsWorkIDArray& ids, const wchar_t*, int32_t,
                                                 int32_t) {
    // Emptied although the call is declined, so no old ids remain; getOsnapPoints and
    // getContextMenu leave their arrays untouched.
    ids.RemoveAll();
    return E_NOTIMPL;
}
