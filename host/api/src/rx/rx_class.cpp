// Objects that know their class, and class descriptors with their protocol extensions.
#include "rx_class_impl.h"

#include <utility>

// ---- AcRxObject --------------------------------------------------------------------------------

AcRxObject::~AcRxObject() = default;

// The function-local static is built on the first call and then keeps the descriptor, so later
// calls avoid the dictionary search.
AcRxClass* AcRxObject::desc() {
    static AcRxClassRef descriptor;
    return descriptor.get(L"AcRxObject");
}

AcRxClass* AcRxObject::isA() const {
    return AcRxObject::desc();
}

bool AcRxObject::isKindOf(const AcRxClass* cls) const {
    const AcRxClass* mine = isA();
    return mine && cls && mine->isDerivedFrom(cls);
}

// The search starts at the class that isA() answers, so an extension on a derived class is found
// before one on its base.
AcRxObject* AcRxObject::queryX(const AcRxClass* protocolClass) const {
    const AcRxClass* mine = isA();
    return mine ? mine->queryX(protocolClass) : nullptr;
}

// ---- AcRxClassRef ------------------------------------------------------------------------------

AcRxClass* AcRxClassRef::get(const wchar_t* name) {
    // The flag is read through the cached pointer, so a descriptor marked deleted must stay in
    // memory while a reference may still hold it. A name that is not found leaves null in cached_,
    // and the next call searches again.
    if (!cached_ || cached_->isDeleted())
        cached_ = dynamic_cast<AcRxClass*>(acrxClassDictionary()->at(name));
    return cached_;
}

// ---- AcRxClass ---------------------------------------------------------------------------------

CADHOST_RX_DEFINE_MEMBERS(AcRxClass)

AcRxClass::AcRxClass(Impl* impl) : impl_(impl) {}
AcRxClass::~AcRxClass() {
    delete impl_;
}

const ACHAR* AcRxClass::name() const {
    return impl_->name.c_str();
}
const ACHAR* AcRxClass::dxfName() const {
    // An unset name is answered as null and not as an empty string. Otherwise the pointer goes
    // into the descriptor's own string and lasts no longer than that string.
    return impl_->dxfName.empty() ? nullptr : impl_->dxfName.c_str();
}
const ACHAR* AcRxClass::appName() const {
    return impl_->appName.empty() ? nullptr : impl_->appName.c_str();
}
AcRxClass* AcRxClass::myParent() const {
    return impl_->parent;
}
int AcRxClass::dwgVersion() const {
    return impl_->dwgVersion;
}
int AcRxClass::maintenanceVersion() const {
    return impl_->maintenanceVersion;
}
int AcRxClass::proxyFlags() const {
    return impl_->proxyFlags;
}
AcRxPseudoConstructor AcRxClass::constructor() const {
    return impl_->constructor;
}
AcRxObject* AcRxClass::create() const {
    // A class without a registered constructor cannot be instantiated by name and yields null.
    return impl_->constructor ? impl_->constructor() : nullptr;
}
bool AcRxClass::isDeleted() const {
    return impl_->deleted;
}

// The walk begins with the class itself, so a class counts as derived from itself.
bool AcRxClass::isDerivedFrom(const AcRxClass* other) const {
    if (!other)
        return false;
    // A chain is at most as long as the number of classes; the bound guards against a cycle.
    int guard = 100000;
    for (const AcRxClass* c = this; c && guard-- > 0; c = c->impl_->parent)
        if (c == other)
            return true;
    return false;
}

// Hands back the extension that was replaced, or null if there was none. The descriptor keeps a
// bare pointer and its destructor does not delete the extension, so ownership stays outside.
AcRxObject* AcRxClass::addX(const AcRxClass* protocolClass, AcRxObject* extension) {
    cadhost::record("addX(" + cadhost::detail::narrow(impl_->name) + ", " +
                    (protocolClass ? cadhost::detail::narrow(protocolClass->name()) : std::string("null")) +
                    ")");
    if (!protocolClass)
        return nullptr;
    // A protocol class has at most one entry here: a second addX swaps the pointer in place.
    for (auto& entry : impl_->extensions)
        if (entry.first == protocolClass)
            return std::exchange(entry.second, extension);
    impl_->extensions.emplace_back(protocolClass, extension);
    return nullptr;
}

AcRxObject* AcRxClass::delX(const AcRxClass* protocolClass) {
    cadhost::record("delX(" + cadhost::detail::narrow(impl_->name) + ", " +
                    (protocolClass ? cadhost::detail::narrow(protocolClass->name()) : std::string("null")) +
                    ")");
    // addX refuses a null protocol class, so a null argument matches no entry and ends in null.
    for (auto it = impl_->extensions.begin(); it != impl_->extensions.end(); ++it)
        if (it->first == protocolClass) {
            AcRxObject* removed = it->second;
            impl_->extensions.erase(it);
            return removed;
        }
    return nullptr;
}

// Looks at this class alone; queryX is the one that climbs to the parents.
AcRxObject* AcRxClass::getX(const AcRxClass* protocolClass) const {
    for (const auto& entry : impl_->extensions)
        if (entry.first == protocolClass)
            return entry.second;
    return nullptr;
}

// The nearest class in the parent chain wins. An entry holding a null extension does not stop the
// climb, because getX then answers null just as for a missing entry.
AcRxObject* AcRxClass::queryX(const AcRxClass* protocolClass) const {
    int guard = 100000;
    for (const AcRxClass* c = this; c && guard-- > 0; c = c->impl_->parent)
        if (AcRxObject* found = c->getX(protocolClass))
            return found;
    return nullptr;
}

// A null constructor turns creation off again, since create() tests for it.
void cadhost::detail::setClassConstructor(AcRxClass* cls, AcRxPseudoConstructor constructor) {
    cls->impl()->constructor = constructor;
}
