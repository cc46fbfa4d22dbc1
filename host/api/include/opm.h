// The Properties palette's registries. Properties are COM objects (IDynamicProperty) that a property
// manager holds: per class (the OPMPropertyExtension of the class), per running command (the command
// protocol of OPMPropertyExtensionFactory), or given per object by the property sources registered
// in OPMPerInstancePropertySources and named for a class in its OPMPerInstancePropertyExtension.
// The factories and the source registry are protocol extensions of AcDbDatabase's class.
#pragma once

#include "db_all.h"
#include "oleauto_variant.h"

struct IDynamicPropertyNotify;

// {8B384028-ACA9-11D1-A2B4-080009DC639A}
extern const IID IID_IDynamicProperty;
struct IDynamicProperty : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetGUID(GUID* propertyGuid) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDisplayName(BSTR* name) = 0;
    // `objectId` is the old id (AcDbObjectId::asOldId) of the object shown.
    virtual HRESULT STDMETHODCALLTYPE IsPropertyEnabled(LONG_PTR objectId, BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsPropertyReadOnly(BOOL* readOnly) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentValueName(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentValueType(VARTYPE* type) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentValueData(LONG_PTR objectId, VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCurrentValueData(LONG_PTR objectId, const VARIANT value) = 0;
    // The palette connects to the properties it shows and hears of their changes.
    virtual HRESULT STDMETHODCALLTYPE Connect(IDynamicPropertyNotify* sink) = 0;
    virtual HRESULT STDMETHODCALLTYPE Disconnect() = 0;

protected:
    ~IDynamicProperty() = default;
};

extern const IID IID_IDynamicPropertyNotify;
struct IDynamicPropertyNotify : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE OnChanged(IDynamicProperty* property) = 0;
    // The objects the palette shows, as an array of their automation objects (VT_ARRAY | VT_UNKNOWN).
    virtual HRESULT STDMETHODCALLTYPE GetCurrentSelectionSet(VARIANT* selection) = 0;

protected:
    ~IDynamicPropertyNotify() = default;
};

extern const IID IID_IPropertyManager;
struct IPropertyManager : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE AddProperty(IDynamicProperty* property) = 0; // S_FALSE when held
    virtual HRESULT STDMETHODCALLTYPE RemoveProperty(IDynamicProperty* property) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDynamicProperty(LONG index, IDynamicProperty** property) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDynamicPropertyByName(BSTR name, IDynamicProperty** property) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDynamicPropertyCount(LONG* count) = 0;

protected:
    ~IPropertyManager() = default;
};

// A source of properties per object: GetProperties answers an array of IUnknown (VT_ARRAY |
// VT_UNKNOWN) whose elements are IDynamicProperty objects.
extern const IID IID_IPropertySource;
struct IPropertySource : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetProperties(IUnknown* object, VARIANT* properties) = 0;

protected:
    ~IPropertySource() = default;
};

// The property manager of a class or of a command.
class OPMPropertyExtension : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(OPMPropertyExtension)
    virtual IPropertyManager* GetPropertyManager() = 0; // no reference added
};

class OPMPropertyExtensionFactory : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(OPMPropertyExtensionFactory)
    // The extension of a class (added to the class as its OPMPropertyExtension when new) or of a
    // command (by its global name), made on first use and kept by the host.
    virtual OPMPropertyExtension* CreateOPMObjectProtocol(AcRxClass* cls, LONG reserved = 0) = 0;
    virtual OPMPropertyExtension* CreateOPMCommandProtocol(const ACHAR* globalCommandName,
                                                           LONG reserved = 0) = 0;
};

class OPMPerInstancePropertySources : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(OPMPerInstancePropertySources)
    // FALSE for a null name or source, or a name registered already (add) or not registered (remove).
    virtual BOOL AddPropertySourceAt(BSTR name, IPropertySource* source) = 0;
    virtual BOOL RemovePropertySourceAt(BSTR name) = 0;
    // The source of *name (with a reference), or FALSE.
    virtual BOOL GetPropertySourceAt(BSTR* name, IPropertySource** source) = 0;
    virtual BOOL GetPropertySourceNames(VARIANT* names) = 0; // VT_ARRAY | VT_BSTR
};

class OPMPerInstancePropertyExtension : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(OPMPerInstancePropertyExtension)
    virtual BOOL AddObjectPropertySourceName(BSTR name) = 0;
    virtual BOOL RemoveObjectPropertySourceName(BSTR name) = 0;
    virtual BOOL GetObjectPropertySourceNames(VARIANT* names) = 0; // VT_ARRAY | VT_BSTR
};

class OPMPerInstancePropertyExtensionFactory : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(OPMPerInstancePropertyExtensionFactory)
    // The per-object extension of a class, made on first use and kept by the host.
    virtual OPMPerInstancePropertyExtension* CreateOPMPerInstancePropertyExtender(AcRxClass* cls) = 0;
};
