// Registration of the property source with the host's Properties palette.
#include "properties/KrsPropertySourceRegistration.h"

#include "entities/krsDbObject.h"
#include "properties/CKrPropertySource.h"

#include <vector>

namespace {

// Holds the creation reference. It is set only after a successful registration, so it also tells
// removal whether there is anything to undo.
CKrPropertySource* gPropertySource = nullptr;

// Finds a protocol extension attached to the AcDbDatabase class; null when the host has none
// registered.
template <class Protocol> Protocol* databaseProtocol() {
    return Protocol::cast(AcDbDatabase::desc()->queryX(Protocol::desc()));
}

// The per-object property extensions of the classes whose objects take properties from the source:
// the platform entity class and AcDbDimension.
std::vector<OPMPerInstancePropertyExtension*> namingExtensions() {
    // The list comes back shorter, or empty, when the factory, a class or an extension is not
    // available; callers simply loop over what is there.
    std::vector<OPMPerInstancePropertyExtension*> extensions;
    auto* factory = databaseProtocol<OPMPerInstancePropertyExtensionFactory>();
    for (AcRxClass* cls : {krsDbObject::desc(), AcRxClass::cast(acrxClassDictionary()->at(L"AcDbDimension"))})
        if (OPMPerInstancePropertyExtension* extension =
                factory && cls ? factory->CreateOPMPerInstancePropertyExtender(cls) : nullptr)
            extensions.push_back(extension);
    return extensions;
}

} // namespace

// The source is added under its name first, and only then do the class extensions name it, so they
// never point to a source that was refused.
void krsRegisterPropertySource() {
    auto* source = new CKrPropertySource;
    BSTR name = nullptr;
    auto* sources = databaseProtocol<OPMPerInstancePropertySources>();
    if (FAILED(source->get_Name(&name)) || !sources || !sources->AddPropertySourceAt(name, source)) {
        // The name may still be null here, which SysFreeString accepts. Release then gives up the
        // creation reference.
        SysFreeString(name);
        source->Release();
        return;
    }
    for (OPMPerInstancePropertyExtension* extension : namingExtensions())
        extension->AddObjectPropertySourceName(name);
    SysFreeString(name);
    gPropertySource = source;
}

// Does nothing without a registered source, so a second call is harmless. The name is asked from
// the source again, so it matches the one used for registration.
void krsRemovePropertySource() {
    if (!gPropertySource)
        return;
    BSTR name = nullptr;
    gPropertySource->get_Name(&name);
    if (auto* sources = databaseProtocol<OPMPerInstancePropertySources>())
        sources->RemovePropertySourceAt(name);
    // The extensions are looked up afresh, not remembered, so this must run while the host classes
    // are still registered.
    for (OPMPerInstancePropertyExtension* extension : namingExtensions())
        extension->RemoveObjectPropertySourceName(name);
    SysFreeString(name);
    // Gives back only the creation reference; the object is deleted once no other holder is left.
    gPropertySource->Release();
    gPropertySource = nullptr;
}

CKrPropertySource* krsPropertySource() {
    return gPropertySource;
}
