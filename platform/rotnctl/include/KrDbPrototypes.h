// The parts of the platform's prototype bases of database objects and entities (CDbObjectPrototype,
// CDbEntityPrototype) that this library supplies. The bases' header code, which their users compile,
// calls these exports with the object's interface parts and the members an operation works on.
//
// The library's answers say whether it handled a call: S_OK (or another success) means handled;
// E_NOTIMPL means the class's own code (a wrapper of a host object) does the work. This library
// handles the parameter redefinitions, the object's GUID, the write access and the "Scale" and
// "DimScale" native properties of entities; everything that concerns a host object is left to the class.
#pragma once

#include "IKrObjects/IKrObjects.h"
#include "KRSVariant.h"
#include "krstempl/KrsMap.h"

#define ROTNCTL_PROTOTYPE_API __attribute__((visibility("default")))

// The redefined parameters of one object: parameter number to value (block size 10, raw access on,
// so a walk by index follows the order in which the numbers were first stored).
using KrParamRedefinitionMap = KrsMap<int, int, KRSVariant, const KRSVariant&>;

// ---- CDbObjectPrototype ----
// The value of a parameter for the object: its redefinition, else the registry's value for the
// object's standard (S_FALSE and an empty value when there is neither).
ROTNCTL_PROTOTYPE_API HRESULT CDbObjectPrototype_GetParam(const KrParamRedefinitionMap* redefinitions,
                                                          int32_t standard, int32_t number,
                                                          KRSVariant& value);
// The typed views of GetParam (0, false, 0.0, empty for a value of another type).
ROTNCTL_PROTOTYPE_API int32_t CDbObjectPrototype_GetIntParam(IKrParameterRedefinition* self, int32_t number);
ROTNCTL_PROTOTYPE_API bool CDbObjectPrototype_GetBoolParam(IKrParameterRedefinition* self, int32_t number);
ROTNCTL_PROTOTYPE_API double CDbObjectPrototype_GetRealParam(IKrParameterRedefinition* self, int32_t number);
ROTNCTL_PROTOTYPE_API KrsStringW CDbObjectPrototype_GetStringParam(IKrParameterRedefinition* self,
                                                                   int32_t number);
// Redefines a parameter (the map is created at the first one); the typed forms go through SetParam.
ROTNCTL_PROTOTYPE_API HRESULT CDbObjectPrototype_SetParam(KrParamRedefinitionMap*& redefinitions,
                                                          int32_t number, const KRSVariant& value);
ROTNCTL_PROTOTYPE_API HRESULT CDbObjectPrototype_SetTypedParam(IKrParameterRedefinition* self, int32_t number,
                                                               const KRSVariant& value);
// S_OK when the parameter was redefined, S_FALSE when it was not.
ROTNCTL_PROTOTYPE_API HRESULT CDbObjectPrototype_RemoveRedefinition(KrParamRedefinitionMap* redefinitions,
                                                                    int32_t number);
// The redefined numbers in the order they were first stored.
ROTNCTL_PROTOTYPE_API HRESULT CDbObjectPrototype_GetRedefined(const KrParamRedefinitionMap* redefinitions,
                                                              KrsArray<int>& numbers);
ROTNCTL_PROTOTYPE_API HRESULT CDbObjectPrototype_MatchProperties(IKrParameterRedefinition* self,
                                                                 IKrEntity* source, uint32_t flags,
                                                                 int32_t value);
// Write access: the object is marked modified (KRS_DB_MODIFIED) under a new value of its modification
// counter, for which the host object is to be marked again (KRS_DB_NATIVE_MARKED cleared). S_OK.
ROTNCTL_PROTOTYPE_API HRESULT CDbObjectPrototype_writeEnabled(IKrDbObject* part);
// The operations on the host object and the object's data (not handled here: E_NOTIMPL).
ROTNCTL_PROTOTYPE_API HRESULT CDbObjectPrototype_erase(IKrDbObject* part);
ROTNCTL_PROTOTYPE_API HRESULT CDbObjectPrototype_write(const IKrDbObject* part, IKrsStream* stream);
ROTNCTL_PROTOTYPE_API HRESULT CDbObjectPrototype_read(IKrDbObject* part, IKrsStream* stream);
ROTNCTL_PROTOTYPE_API HRESULT CDbObjectPrototype_read_version1(IKrDbObject* part, IKrsStream* stream,
                                                               int16_t major, int16_t minor);
ROTNCTL_PROTOTYPE_API HRESULT CDbObjectPrototype_update(IKrDbObject* part);
// The platform's part of a removal (nothing kept here: S_OK); the class removes the host object.
ROTNCTL_PROTOTYPE_API HRESULT CDbObjectPrototype_removeFromDocument(IKrDbObject* part);
ROTNCTL_PROTOTYPE_API MComQIPtr<IKrDbObject> CDbObjectPrototype_getCopy(IKrDbObject* part,
                                                                        KrObjCopyModeEnum mode);
// The object's GUID (IKrDbObject::m_GUID).
ROTNCTL_PROTOTYPE_API HRESULT CDbObjectPrototype_setGUID(IKrDbObject* part, const GUID& guid);
ROTNCTL_PROTOTYPE_API HRESULT CDbObjectPrototype_getGUID(IKrDbObject* part, GUID& guid);

// ---- CDbEntityPrototype ----
// The native properties "Scale" and "DimScale" (kind 0x2000, a double) are the entity's two scales;
// other properties are the class's (E_NOTIMPL, and getProperty leaves the value empty).
ROTNCTL_PROTOTYPE_API HRESULT CDbEntityPrototype_setProperty(IKrDbEntity* part, const wchar_t* name,
                                                             krsPropertyType kind, const KRSVariant& value);
ROTNCTL_PROTOTYPE_API HRESULT CDbEntityPrototype_getProperty(IKrDbEntity* part, const wchar_t* name,
                                                             krsPropertyType kind, KRSVariant& value);
// The geometry and display operations (not handled here: E_NOTIMPL; getVisibility -1.0).
ROTNCTL_PROTOTYPE_API HRESULT CDbEntityPrototype_transform(IKrDbEntity* part, const krsMatrix& matrix);
ROTNCTL_PROTOTYPE_API HRESULT CDbEntityPrototype_getBoundingBox(const IKrDbEntity* part, _krsBoundBlock& box);
ROTNCTL_PROTOTYPE_API HRESULT CDbEntityPrototype_getOsnapPoints(const IKrDbEntity* part, KrOsnapMode mode,
                                                                const KrGePoint3d& pickPoint,
                                                                const KrGePoint3d& lastPoint,
                                                                KrsArray<KrGePoint3d>& points);
ROTNCTL_PROTOTYPE_API HRESULT CDbEntityPrototype_getContextMenu(const IKrDbEntity* part,
                                                                KrsArray<KrContextMenuItem>& items);
ROTNCTL_PROTOTYPE_API HRESULT CDbEntityPrototype_explode(const IKrDbEntity* part, krsGeomEntArray& geometry);
ROTNCTL_PROTOTYPE_API HRESULT CDbEntityPrototype_setVisibility(IKrDbEntity* part, double visibility);
ROTNCTL_PROTOTYPE_API double CDbEntityPrototype_getVisibility(const IKrDbEntity* part);
ROTNCTL_PROTOTYPE_API HRESULT CDbEntityPrototype_highlight(IKrDbEntity* part, bool on, uint32_t flags);
// The constraint driver (not handled here: E_NOTIMPL). `operation` is the driver's slot, 0-4.
ROTNCTL_PROTOTYPE_API HRESULT CDbEntityPrototype_constraints(IKrCtrDriver* part, int32_t operation,
                                                             bool force);
ROTNCTL_PROTOTYPE_API HRESULT CDbEntityPrototype_getObjectsConnectedTo(IKrCtrDriver* part,
                                                                       krsWorkIDArray& ids,
                                                                       const wchar_t* kind, int32_t first,
                                                                       int32_t second);
