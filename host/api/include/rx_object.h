// The host's run-time class system: objects that know their class, class descriptors with a
// parent, DXF and application names, protocol extensions, and the system registry in which the
// class dictionary, the dynamic linker and the editor are found by name.
#pragma once

#include "host_status.h"

#include <cstdint>

class AcRxClass;
class AcRxDictionary;

// A class's run-time type, declared inside the class body. The class gets desc() (its descriptor,
// looked up in the class dictionary by name until one is cached), isA() and cast().
#define CADHOST_RX_DECLARE_MEMBERS(CLASS)                                                                    \
public:                                                                                                      \
    static AcRxClass* desc();                                                                                \
    AcRxClass* isA() const override;                                                                         \
    static CLASS* cast(const AcRxObject* object) {                                                           \
        return object && object->isKindOf(CLASS::desc())                                                     \
                   ? const_cast<CLASS*>(static_cast<const CLASS*>(object))                                   \
                   : nullptr;                                                                                \
    }                                                                                                        \
    static const wchar_t* rxClassName() {                                                                    \
        return L## #CLASS;                                                                                   \
    }

// The matching definitions, in one source file of the class. The descriptor itself is registered
// separately (newAcRxClass, or the host's table of its own classes).
#define CADHOST_RX_DEFINE_MEMBERS(CLASS)                                                                     \
    AcRxClass* CLASS::desc() {                                                                               \
        static AcRxClassRef descriptor;                                                                      \
        return descriptor.get(L## #CLASS);                                                                   \
    }                                                                                                        \
    AcRxClass* CLASS::isA() const {                                                                          \
        return CLASS::desc();                                                                                \
    }

class AcRxObject {
public:
    virtual ~AcRxObject();
    static AcRxClass* desc();
    virtual AcRxClass* isA() const;
    static AcRxObject* cast(const AcRxObject* object) { return const_cast<AcRxObject*>(object); }
    static const wchar_t* rxClassName() { return L"AcRxObject"; }

    bool isKindOf(const AcRxClass* cls) const;
    // The protocol-extension object of `protocolClass` on this object's class or its nearest parent.
    AcRxObject* queryX(const AcRxClass* protocolClass) const;
    AcRxObject* x(const AcRxClass* protocolClass) const { return queryX(protocolClass); }
};

using AcRxPseudoConstructor = AcRxObject* (*)();

class AcRxClass : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcRxClass)

    const ACHAR* name() const;
    const ACHAR* dxfName() const;
    const ACHAR* appName() const;
    AcRxClass* myParent() const;
    int dwgVersion() const;
    int maintenanceVersion() const;
    int proxyFlags() const;
    AcRxPseudoConstructor constructor() const;
    // A new object of the class through its pseudo-constructor; null without one.
    AcRxObject* create() const;
    // True for the class itself and every class below `other`.
    bool isDerivedFrom(const AcRxClass* other) const;
    // A class deleted with deleteAcRxClass stays readable but is no longer registered.
    bool isDeleted() const;

    // Protocol extensions: the previous object (or null) comes back; the object is not owned.
    AcRxObject* addX(const AcRxClass* protocolClass, AcRxObject* extension);
    AcRxObject* delX(const AcRxClass* protocolClass);
    // This class's own extension or the nearest parent's.
    AcRxObject* queryX(const AcRxClass* protocolClass) const;
    AcRxObject* getX(const AcRxClass* protocolClass) const; // this class only

    struct Impl;
    explicit AcRxClass(Impl* impl);
    ~AcRxClass() override;
    AcRxClass(const AcRxClass&) = delete;
    AcRxClass& operator=(const AcRxClass&) = delete;
    Impl* impl() const { return impl_; }

private:
    Impl* impl_;
};

// Caches a class's descriptor by name; a deleted descriptor is looked up again.
class AcRxClassRef {
public:
    AcRxClass* get(const wchar_t* name);

private:
    AcRxClass* cached_ = nullptr;
};

// A dictionary of named objects (the system registry, the class dictionary). Names compare exactly.
class AcRxDictionary : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcRxDictionary)

    AcRxDictionary();
    ~AcRxDictionary() override;
    AcRxObject* at(const ACHAR* key) const;
    bool has(const ACHAR* key) const;
    // Puts `object` under `key` and answers the object it replaces (or null). Not owned.
    AcRxObject* atPut(const ACHAR* key, AcRxObject* object);
    // Removes the entry and answers its object (or null); the caller may put it back later.
    AcRxObject* remove(const ACHAR* key);
    uint32_t numEntries() const;
    // Keys in insertion order (for listings and tests).
    const ACHAR* keyAt(uint32_t index) const;

private:
    struct Impl;
    Impl* impl_;
};

// Names of the system registry's entries.
#define ACRX_CLASS_DICTIONARY L"ClassDictionary"
#define ACRX_DYNAMIC_LINKER L"DynamicLinker"
#define ACRX_EDITOR L"AcEditor"
#define ZCRX_EDITOR L"ZcEditor"

AcRxDictionary* acrxSysRegistry();
AcRxDictionary* acrxClassDictionary();

// Registers a new class under `className` with the parent of that name. The parent may be registered
// later; acrxBuildClassHierarchy links it then. A name that is already registered is refused (null).
AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName, int dwgVersion = 0,
                        int maintenanceVersion = 0, int proxyFlags = 0,
                        AcRxPseudoConstructor pseudoConstructor = nullptr, const ACHAR* dxfName = nullptr,
                        const ACHAR* appName = nullptr);
// Removes the class from the class dictionary (when it is the registered one) and retires it.
void deleteAcRxClass(AcRxClass* cls);
// Links every class to its parent by name; a class whose parent is missing aborts the host.
void acrxBuildClassHierarchy();
// A fatal host error: recorded and written to stderr; the stand-in keeps running (cadhost.h reads it).
void acrx_abort(const ACHAR* format, ...);
