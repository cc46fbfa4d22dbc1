// The Properties palette's registries (property managers per class and per command, property
// sources per object) and the palette itself: PROPERTIES lists the properties of the selected
// objects and connects to them; while the palette is open it also connects to the properties a
// running command adds.
#include "opm.h"
#include "selection/selection_state.h"
#include "ui/com_object.h"
#include "ui/ui_state.h"

#include <algorithm>
#include <memory>
#include <typeinfo>

using namespace cadhost::detail;
using cadhost::record;

const IID IID_IDynamicProperty = {
    0x8B384028, 0xACA9, 0x11D1, {0xA2, 0xB4, 0x08, 0x00, 0x09, 0xDC, 0x63, 0x9A}};
const IID IID_IDynamicPropertyNotify = {
    0xC4E2F1A0, 0x5D11, 0x4C7E, {0x9A, 0x10, 0xCA, 0xD0, 0x57, 0x00, 0x00, 0x01}};
const IID IID_IPropertyManager = {
    0xC4E2F1A0, 0x5D11, 0x4C7E, {0x9A, 0x10, 0xCA, 0xD0, 0x57, 0x00, 0x00, 0x02}};
const IID IID_IPropertySource = {
    0xC4E2F1A0, 0x5D11, 0x4C7E, {0x9A, 0x10, 0xCA, 0xD0, 0x57, 0x00, 0x00, 0x03}};

CADHOST_RX_DEFINE_MEMBERS(OPMPropertyExtension)
CADHOST_RX_DEFINE_MEMBERS(OPMPropertyExtensionFactory)
CADHOST_RX_DEFINE_MEMBERS(OPMPerInstancePropertySources)
CADHOST_RX_DEFINE_MEMBERS(OPMPerInstancePropertyExtension)
CADHOST_RX_DEFINE_MEMBERS(OPMPerInstancePropertyExtensionFactory)

namespace {

// The property allocates the name and the caller frees it; SysFreeString accepts null, so a failed
// call needs no branch of its own and gives an empty text.
std::wstring displayName(IDynamicProperty* property) {
    BSTR name = nullptr;
    std::wstring text;
    if (SUCCEEDED(property->GetDisplayName(&name)) && name)
        text = name;
    SysFreeString(name);
    return text;
}

// ---- the palette
// ---------------------------------------------------------------------------------------------

struct Palette;
// Declared ahead because the two types need each other: Palette holds a PaletteSink, and the
// sink's methods, defined further down, read the palette.
Palette& palette();

// The object that connected properties call back. One sink serves them all, so OnChanged learns
// from its argument which property has changed.
class PaletteSink : public ComObject<IDynamicPropertyNotify> {
public:
    HRESULT STDMETHODCALLTYPE OnChanged(IDynamicProperty* property) override;
    HRESULT STDMETHODCALLTYPE GetCurrentSelectionSet(VARIANT* selection) override;

protected:
    bool answers(REFIID riid) const override { return IsEqualIID(riid, IID_IDynamicPropertyNotify); }
};

// The palette's state. connected lists the properties that were given the sink, each once; shown
// is the selection of the last showProperties call and is what the sink reports to a property that
// asks.
struct Palette {
    bool open = false;
    std::vector<AcDbObjectId> shown;
    std::vector<Held<IDynamicProperty>> connected;
    Held<PaletteSink> sink{new PaletteSink, false};

    void connect(IDynamicProperty* property) {
        // A property may be reached twice, as through two sources or through a running command.
        // One Connect for each entry keeps it in step with the single Disconnect that follows.
        if (std::any_of(connected.begin(), connected.end(),
                        [&](const auto& p) { return p.get() == property; }))
            return;
        property->Connect(sink.get());
        connected.emplace_back(property);
    }
    // Does nothing for a property that is not connected, so RemoveProperty can call it without
    // asking. Disconnect is called before the entry goes, while the palette still holds the
    // object.
    void disconnect(IDynamicProperty* property) {
        auto it = std::find_if(connected.begin(), connected.end(),
                               [&](const auto& p) { return p.get() == property; });
        if (it == connected.end())
            return;
        property->Disconnect();
        connected.erase(it);
    }
    void disconnectAll() {
        for (auto& p : connected)
            p->Disconnect();
        connected.clear();
    }
};

Palette& palette() {
    static Palette& p = *new Palette; // lives as long as the process
    return p;
}

// Reports the change by name and does not read the new value or list the properties again. The
// name is asked from the property at this moment.
HRESULT PaletteSink::OnChanged(IDynamicProperty* property) {
    if (!property)
        return E_POINTER;
    const std::wstring name = displayName(property);
    record("OnChanged(" + narrow(name) + ")");
    writeLine(L"\nProperties palette: " + name + L" changed.\n");
    return S_OK;
}

HRESULT PaletteSink::GetCurrentSelectionSet(VARIANT* selection) {
    if (!selection)
        return E_POINTER;
    const auto& ids = palette().shown;
    // An empty selection gives an array of no elements and not a null pointer.
    SAFEARRAY* objects = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(ids.size()));
    for (LONG i = 0; i < static_cast<LONG>(ids.size()); ++i) {
        Held<IDispatch> object(automationObjectOf(ids[static_cast<size_t>(i)]), false);
        // SafeArrayPutElement takes its own reference, so object can let go of its own at the end
        // of each round. The finished array belongs to the caller, who frees it with VariantClear.
        SafeArrayPutElement(objects, &i, static_cast<IUnknown*>(object.get()));
    }
    VariantInit(selection);
    selection->vt = VT_ARRAY | VT_UNKNOWN;
    selection->parray = objects;
    return S_OK;
}

// ---- property managers
// -------------------------------------------------------------------------------------

class PropertyManager : public ComObject<IPropertyManager> {
public:
    // command is empty for the manager of a class. For a command it is the name that AddProperty
    // compares with the running commands.
    explicit PropertyManager(std::wstring command = {}) : command_(std::move(command)) {}

    // Adding a property that is already there changes nothing and gives S_FALSE, which still
    // passes a SUCCEEDED test.
    HRESULT STDMETHODCALLTYPE AddProperty(IDynamicProperty* property) override {
        if (!property)
            return E_POINTER;
        if (std::any_of(properties_.begin(), properties_.end(),
                        [&](const auto& p) { return p.get() == property; }))
            return S_FALSE;
        properties_.emplace_back(property);
        // The open palette shows the properties of the running command as they come.
        const auto& running = runningCommands();
        // A class's manager has no command, so its properties wait for showProperties. A command's
        // property is connected at once if the palette is open and the command is running.
        if (palette().open && !command_.empty() &&
            std::any_of(running.begin(), running.end(),
                        [&](const std::wstring& c) { return sameName(c, command_); }))
            palette().connect(property);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RemoveProperty(IDynamicProperty* property) override {
        auto it = std::find_if(properties_.begin(), properties_.end(),
                               [&](const auto& p) { return p.get() == property; });
        if (it == properties_.end())
            return E_INVALIDARG;
        // The palette has to let go first; otherwise it would stay connected to a property that
        // its manager no longer knows.
        palette().disconnect(property);
        properties_.erase(it);
        return S_OK;
    }
    // Indexes run from 0 to the count less one. The caller gets a reference of its own and must
    // release it; on failure the result is null.
    HRESULT STDMETHODCALLTYPE GetDynamicProperty(LONG index, IDynamicProperty** property) override {
        if (!property)
            return E_POINTER;
        *property = nullptr;
        if (index < 0 || static_cast<size_t>(index) >= properties_.size())
            return E_INVALIDARG;
        *property = properties_[static_cast<size_t>(index)].get();
        (*property)->AddRef();
        return S_OK;
    }
    // Asks each property for its display name anew, so a renamed property is found under its
    // present name. The first match wins, and a null name is treated as an empty one.
    HRESULT STDMETHODCALLTYPE GetDynamicPropertyByName(BSTR name, IDynamicProperty** property) override {
        if (!property)
            return E_POINTER;
        *property = nullptr;
        for (const auto& p : properties_)
            if (sameName(displayName(p.get()), name ? name : L"")) {
                *property = p.get();
                (*property)->AddRef();
                return S_OK;
            }
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE GetDynamicPropertyCount(LONG* count) override {
        if (!count)
            return E_POINTER;
        *count = static_cast<LONG>(properties_.size());
        return S_OK;
    }

    // Drops the properties for which the test holds and tells whether there were any. detach comes
    // before erase so that the entry does not call Release on an object whose code is about to go
    // away. The test receives the bare pointer and must not release it.
    template <class Test> bool dropOf(Test ofModule) {
        const size_t before = properties_.size();
        for (auto it = properties_.begin(); it != properties_.end();)
            it = ofModule(it->get()) ? (it->detach(), properties_.erase(it)) : it + 1;
        return properties_.size() != before;
    }

protected:
    bool answers(REFIID riid) const override { return IsEqualIID(riid, IID_IPropertyManager); }

private:
    std::wstring command_;
    std::vector<Held<IDynamicProperty>> properties_;
};

// Ties a property manager to the extension object that a class or command hands out.
// GetPropertyManager returns the pointer without adding a reference, so callers such as
// showProperties do not release it.
class ManagerExtension : public OPMPropertyExtension {
public:
    explicit ManagerExtension(std::wstring command = {})
        : manager_(new PropertyManager(std::move(command)), false) {}
    IPropertyManager* GetPropertyManager() override { return manager_.get(); }
    PropertyManager* manager() const { return manager_.get(); }

private:
    Held<PropertyManager> manager_;
};

// Creates and owns the extensions for classes and commands. A class also carries a plain pointer
// to its extension, so reset has to take that off before the object is destroyed.
class ExtensionFactory : public OPMPropertyExtensionFactory {
public:
    OPMPropertyExtension* CreateOPMObjectProtocol(AcRxClass* cls, LONG) override {
        record("CreateOPMObjectProtocol(" + narrow(cls ? cls->name() : L"null") + ")");
        if (!cls)
            return nullptr;
        // getX looks at this class alone, whereas queryX in showProperties also searches the
        // parents. A derived class therefore gets a manager of its own here even if its parent has
        // one, and an extension already on the class is reused.
        if (auto* own = OPMPropertyExtension::cast(cls->getX(OPMPropertyExtension::desc())))
            return own;
        auto& extension = classes_[cls];
        extension = std::make_unique<ManagerExtension>();
        cls->addX(OPMPropertyExtension::desc(), extension.get());
        return extension.get();
    }
    OPMPropertyExtension* CreateOPMCommandProtocol(const ACHAR* command, LONG) override {
        record("CreateOPMCommandProtocol(" + narrow(command ? command : L"") + ")");
        if (!command || !*command)
            return nullptr;
        // The upper-cased name is the key, so "zoom" and "ZOOM" share one manager. A second call
        // gives the same extension with the properties added so far.
        auto& extension = commands_[upper(command)];
        if (!extension)
            extension = std::make_unique<ManagerExtension>(upper(command));
        return extension.get();
    }
    // The call stands before "|| dropped" on purpose: the other way round, the first hit would
    // short-circuit and leave the remaining managers untouched.
    template <class Test> bool dropOf(Test ofModule) {
        bool dropped = false;
        for (auto& [cls, extension] : classes_)
            dropped = extension->manager()->dropOf(ofModule) || dropped;
        for (auto& [name, extension] : commands_)
            dropped = extension->manager()->dropOf(ofModule) || dropped;
        return dropped;
    }
    // Takes an extension off its class only if the class still carries this very one, so an
    // extension put there by someone else survives.
    void reset() {
        for (auto& [cls, extension] : classes_)
            if (cls->getX(OPMPropertyExtension::desc()) == extension.get())
                cls->delX(OPMPropertyExtension::desc());
        classes_.clear();
        commands_.clear();
    }

private:
    std::map<AcRxClass*, std::unique_ptr<ManagerExtension>> classes_;
    std::map<std::wstring, std::unique_ptr<ManagerExtension>> commands_;
};

// ---- property sources per object
// ---------------------------------------------------------------------------

SAFEARRAY* namesArray(const std::vector<std::wstring>& names) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(names.size()));
    for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
        BSTR name = SysAllocString(names[static_cast<size_t>(i)].c_str());
        // SafeArrayPutElement stores a copy of the string, so the one made here is freed right
        // after.
        SafeArrayPutElement(array, &i, name);
        SysFreeString(name);
    }
    return array;
}

// Gives an array of strings that the caller must clear. Without names the array has no elements
// and its upper bound is -1, so a loop up to that bound does not run.
BOOL namesVariant(const std::vector<std::wstring>& names, VARIANT* out) {
    if (!out)
        return FALSE;
    VariantInit(out);
    out->vt = VT_ARRAY | VT_BSTR;
    out->parray = namesArray(names);
    return TRUE;
}

// The sources by name, in the order they were added. Classes store just the names (see
// PerInstanceExtension), and the two are brought together when showProperties looks a name up.
class SourceRegistry : public OPMPerInstancePropertySources {
public:
    BOOL AddPropertySourceAt(BSTR name, IPropertySource* source) override {
        record("AddPropertySourceAt(" + narrow(name ? name : L"") + ")");
        // A second source under a name in use is refused and does not replace the first, so find
        // has one possible answer for each name.
        if (!name || !*name || !source || find(name))
            return FALSE;
        sources_.emplace_back(name, Held<IPropertySource>(source));
        return TRUE;
    }
    BOOL RemovePropertySourceAt(BSTR name) override {
        record("RemovePropertySourceAt(" + narrow(name ? name : L"") + ")");
        auto it = std::find_if(sources_.begin(), sources_.end(),
                               [&](const auto& s) { return name && sameName(s.first, name); });
        if (it == sources_.end())
            return FALSE;
        sources_.erase(it);
        return TRUE;
    }
    // name is input here in spite of the pointer: it says which source is wanted. A source that is
    // found is given with a reference for the caller to release.
    BOOL GetPropertySourceAt(BSTR* name, IPropertySource** source) override {
        if (!name || !*name || !source)
            return FALSE;
        *source = find(*name);
        if (*source)
            (*source)->AddRef();
        return *source ? TRUE : FALSE;
    }
    BOOL GetPropertySourceNames(VARIANT* names) override {
        std::vector<std::wstring> list;
        for (const auto& s : sources_)
            list.push_back(s.first);
        return namesVariant(list, names);
    }
    // Returns the registry's own pointer without adding a reference, so it is good only while the
    // source stays registered.
    IPropertySource* find(const std::wstring& name) const {
        for (const auto& s : sources_)
            if (sameName(s.first, name))
                return s.second.get();
        return nullptr;
    }
    void reset() { sources_.clear(); }
    template <class Test> bool dropOf(Test ofModule) {
        const size_t before = sources_.size();
        // As in PropertyManager, detach before erase keeps Release from being called on an object
        // of the departing module.
        for (auto it = sources_.begin(); it != sources_.end();)
            it = ofModule(it->second.get()) ? (it->second.detach(), sources_.erase(it)) : it + 1;
        return sources_.size() != before;
    }

private:
    std::vector<std::pair<std::wstring, Held<IPropertySource>>> sources_;
};

// Holds the source names for one class. A name may be added before a source of that name exists or
// stay after it was removed; showProperties skips a name that leads to no source.
class PerInstanceExtension : public OPMPerInstancePropertyExtension {
public:
    explicit PerInstanceExtension(AcRxClass* cls) : class_(cls) {}
    BOOL AddObjectPropertySourceName(BSTR name) override {
        record("AddObjectPropertySourceName(" + narrow(class_->name()) + ", " + narrow(name ? name : L"") +
               ")");
        // Refuses a name the class itself has already. A name that a parent has is accepted here
        // and merged when the names are collected.
        if (!name || !*name ||
            std::any_of(names_.begin(), names_.end(), [&](const auto& n) { return sameName(n, name); }))
            return FALSE;
        names_.emplace_back(name);
        return TRUE;
    }
    BOOL RemoveObjectPropertySourceName(BSTR name) override {
        record("RemoveObjectPropertySourceName(" + narrow(class_->name()) + ", " + narrow(name ? name : L"") +
               ")");
        auto it = std::find_if(names_.begin(), names_.end(),
                               [&](const auto& n) { return name && sameName(n, name); });
        if (it == names_.end())
            return FALSE;
        names_.erase(it);
        return TRUE;
    }
    // The class's own names, then those of its parents.
    BOOL GetObjectPropertySourceNames(VARIANT* names) override;
    const std::vector<std::wstring>& ownNames() const { return names_; }

private:
    AcRxClass* class_;
    std::vector<std::wstring> names_;
};

class PerInstanceFactory : public OPMPerInstancePropertyExtensionFactory {
public:
    OPMPerInstancePropertyExtension* CreateOPMPerInstancePropertyExtender(AcRxClass* cls) override {
        if (!cls)
            return nullptr;
        // Creates the extension on the first request and gives the same one afterwards, so names
        // added by different applications for one class come together.
        auto& extension = extensions_[cls];
        if (!extension)
            extension = std::make_unique<PerInstanceExtension>(cls);
        return extension.get();
    }
    // Looks without creating, so walking up the parent classes leaves no empty extensions behind.
    // The const_cast only serves the lookup, because the map's key is a non-const pointer.
    const PerInstanceExtension* extensionOf(const AcRxClass* cls) const {
        auto it = extensions_.find(const_cast<AcRxClass*>(cls));
        return it == extensions_.end() ? nullptr : it->second.get();
    }
    void reset() { extensions_.clear(); }

private:
    std::map<AcRxClass*, std::unique_ptr<PerInstanceExtension>> extensions_;
};

struct Registries {
    ExtensionFactory factory;
    SourceRegistry sources;
    PerInstanceFactory perInstance;
};

// A function's static is built on first use, so install can rely on it while the file's other
// statics are still being initialized.
Registries& registries() {
    static Registries& r = *new Registries; // lives as long as the process
    return r;
}

// Walks from the class to its root and passes over classes without an extension. A name met again
// is left out: with A, B on the class and B, C on its parent the result is A, B, C.
BOOL PerInstanceExtension::GetObjectPropertySourceNames(VARIANT* names) {
    std::vector<std::wstring> list;
    for (const AcRxClass* c = class_; c; c = c->myParent())
        if (const PerInstanceExtension* e = registries().perInstance.extensionOf(c))
            for (const std::wstring& n : e->ownNames())
                if (std::none_of(list.begin(), list.end(), [&](const auto& m) { return sameName(m, n); }))
                    list.push_back(n);
    return namesVariant(list, names);
}

// Hangs the three registries on the database class, the place where applications ask for them. The
// class gets plain pointers, which stay good because the registries live as long as the process.
void install() {
    AcRxClass* database = AcDbDatabase::desc();
    database->addX(OPMPropertyExtensionFactory::desc(), &registries().factory);
    database->addX(OPMPerInstancePropertySources::desc(), &registries().sources);
    database->addX(OPMPerInstancePropertyExtensionFactory::desc(), &registries().perInstance);
}

// The initializer exists for its effect: it runs install when the host's statics are set up,
// before an application can ask for a registry.
const bool kPaletteInstalled = (install(), true);

std::wstring valueText(const VARIANT& value) {
    switch (value.vt) {
    case VT_BSTR:
        return value.bstrVal ? value.bstrVal : L"";
    case VT_I2:
        return std::to_wstring(value.iVal);
    case VT_I4:
    case VT_INT:
        return std::to_wstring(value.lVal);
    case VT_UI4:
    case VT_UINT:
        return std::to_wstring(value.ulVal);
    case VT_R4:
        return formatNumber(value.fltVal);
    case VT_R8:
        return formatNumber(value.dblVal);
    // Tested against zero, because a VARIANT's true is -1 and not 1.
    case VT_BOOL:
        return value.boolVal ? L"Yes" : L"No";
    case VT_EMPTY:
        return L"";
    // A type without a case is shown by its number, so a date gives "(value of type 7)".
    default:
        return L"(value of type " + std::to_wstring(value.vt) + L")";
    }
}

// Writes one line and then connects, so the palette hears of later changes. A property that cannot
// give its value is shown with "?" and connected just the same.
void showProperty(IDynamicProperty* property, AcDbObjectId id) {
    VARIANT value;
    VariantInit(&value);
    const std::wstring text =
        SUCCEEDED(property->GetCurrentValueData(static_cast<LONG_PTR>(id.asOldId()), &value))
            ? valueText(value)
            : L"?";
    VariantClear(&value);
    writeLine(L"  " + displayName(property) + L" = " + text + L"\n");
    palette().connect(property);
}

} // namespace

namespace cadhost::detail {

// Lists class properties first, then those of the named sources. The count covers the whole
// selection, but the class and the values come from its first object.
void showProperties(const std::vector<AcDbObjectId>& ids) {
    Palette& p = palette();
    // The old connections go before the new selection is stored, and the selection is stored
    // before anything is connected, so a property that calls GetCurrentSelectionSet from its
    // Connect already gets the new objects.
    p.disconnectAll();
    p.open = true;
    p.shown = ids;
    // The palette counts as open even with nothing selected, so a running command's properties are
    // still connected as they are added.
    if (ids.empty()) {
        writeLine(L"\nProperties: nothing selected.\n");
        return;
    }
    AcDbObject* object = nullptr;
    // The object is opened just to learn its class and closed again before properties are called,
    // since they may need to open it themselves.
    if (acdbOpenObject(object, ids.front(), AcDb::kForRead) != Acad::eOk)
        return;
    AcRxClass* cls = object->isA();
    object->close();
    writeLine(L"\nProperties of " + std::to_wstring(ids.size()) + L" object(s) (" + cls->name() + L"):\n");
    // The class's properties.
    if (auto* extension = OPMPropertyExtension::cast(cls->queryX(OPMPropertyExtension::desc())))
        if (IPropertyManager* manager = extension->GetPropertyManager()) {
            // Stays 0 if the count cannot be read, and the loop is then skipped.
            LONG count = 0;
            manager->GetDynamicPropertyCount(&count);
            for (LONG i = 0; i < count; ++i) {
                IDynamicProperty* property = nullptr;
                if (FAILED(manager->GetDynamicProperty(i, &property)) || !property)
                    continue;
                // A property that fails to answer counts as enabled; only a clear FALSE hides it.
                BOOL enabled = TRUE;
                if (FAILED(property->IsPropertyEnabled(static_cast<LONG_PTR>(ids.front().asOldId()),
                                                       &enabled)) ||
                    enabled)
                    showProperty(property, ids.front());
                // Gives back the reference from GetDynamicProperty. A property that was shown is
                // held by the palette from here on.
                property->Release();
            }
        }
    // The properties of the object's sources.
    VARIANT names;
    VariantInit(&names);
    // The factory makes an extension if the class has none, so the result can be used without a
    // null test; cls itself is not null here.
    registries().perInstance.CreateOPMPerInstancePropertyExtender(cls)->GetObjectPropertySourceNames(&names);
    LONG upper = -1;
    SafeArrayGetUBound(names.parray, 1, &upper);
    Held<IDispatch> objectUnknown(automationObjectOf(ids.front()), false);
    for (LONG i = 0; i <= upper; ++i) {
        BSTR name = nullptr;
        // SafeArrayGetElement hands out a copy of the string, which must be freed once the source
        // has been looked up.
        SafeArrayGetElement(names.parray, &i, &name);
        IPropertySource* source = registries().sources.find(name ? name : L"");
        SysFreeString(name);
        VARIANT properties;
        VariantInit(&properties);
        // Passes over a name without a source, a source that fails and a result that is not an
        // array of objects. properties is set up beforehand so that VariantClear is valid in each
        // of these cases.
        if (!source || FAILED(source->GetProperties(objectUnknown.get(), &properties)) ||
            properties.vt != (VT_ARRAY | VT_UNKNOWN)) {
            VariantClear(&properties);
            continue;
        }
        LONG last = -1;
        SafeArrayGetUBound(properties.parray, 1, &last);
        for (LONG k = 0; k <= last; ++k) {
            IUnknown* unknown = nullptr;
            // The element comes with a reference of its own and QueryInterface adds another, so
            // both pointers are released below. An element that is not an IDynamicProperty is
            // passed over.
            if (FAILED(SafeArrayGetElement(properties.parray, &k, &unknown)) || !unknown)
                continue;
            IDynamicProperty* property = nullptr;
            if (SUCCEEDED(
                    unknown->QueryInterface(IID_IDynamicProperty, reinterpret_cast<void**>(&property)))) {
                showProperty(property, ids.front());
                property->Release();
            }
            unknown->Release();
        }
        // Destroys the array together with the references it holds; the properties that were shown
        // live on through the palette's connections.
        VariantClear(&properties);
    }
    VariantClear(&names);
}

// Must run while the module is still loaded. An object's module is found from the address of its
// type information, which typeid reads through the object itself.
void forgetPropertyObjectsOf(HMODULE module, const std::wstring& moduleName) {
    // Objects of a module that is going cannot be released once it is gone: they are dropped
    // unreleased (a leak the module's fault leaves behind, not a crash).
    auto ofModule = [&](IUnknown* object) { return moduleOfAddress(&typeid(*object)) == module; };
    auto say = [&](const char* what) {
        record("reactorLeftBehind(" + narrow(moduleName) + ", " + what + ")");
        writeLine(L"\nWarning: " + moduleName +
                  L" left Properties palette objects registered; they are removed.\n");
    };
    Palette& p = palette();
    // The connections are dropped without calling Disconnect and without a warning of their own; a
    // warning comes from the registries below, once for sources and once for properties.
    for (auto it = p.connected.begin(); it != p.connected.end();)
        it = ofModule(it->get()) ? (it->detach(), p.connected.erase(it)) : it + 1;
    if (registries().sources.dropOf(ofModule))
        say("IPropertySource");
    if (registries().factory.dropOf(ofModule))
        say("IDynamicProperty");
}

// Disconnects before the state is cleared. With open false, properties added by a running command
// are no longer connected.
void closeProperties() {
    palette().disconnectAll();
    palette().open = false;
    palette().shown.clear();
}

// The palette lets go first, while the managers and sources still hold their objects. The
// registries are emptied but remain the same objects, and install puts them on the database class
// again for the next run.
void resetPropertiesPalette() {
    closeProperties();
    registries().factory.reset();
    registries().sources.reset();
    registries().perInstance.reset();
    install();
}

} // namespace cadhost::detail
