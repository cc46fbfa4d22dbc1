// The gate's own host classes: one registration record per class, registered with the host's class
// system at initialisation and deleted at unload (KrsHostClasses.cpp keeps the order). Every
// registration passes the build's SDK pair (the profile) and the platform's application name for host
// classes (product string 5), and is skipped when the class's descriptor already exists.
//
// A class of a later subsystem declares its registration in its own folder with
// KRS_HOST_CLASS_REGISTRATION() in its body and KRS_DEFINE_HOST_CLASS(...) in its source; until the
// subsystem builds the class itself, the registration has no pseudo-constructor, so the host keeps
// objects of the class that a drawing holds as proxies and writes them back unchanged.
#pragma once

#include "host_api.h"

class KrsHostClass {
public:
    // `lookupName`: the name desc() looks for while nothing is registered, when it is not the class name.
    constexpr KrsHostClass(const wchar_t* name, const wchar_t* parent, int proxyFlags, const wchar_t* dxfName,
                           AcRxPseudoConstructor constructor = nullptr, const wchar_t* lookupName = nullptr)
        : m_name(name), m_parent(parent), m_proxyFlags(proxyFlags), m_dxfName(dxfName),
          m_constructor(constructor), m_lookupName(lookupName ? lookupName : name) {}

    const wchar_t* name() const { return m_name; }
    // The class's descriptor: the one registered, else the class of the look-up name in the host's
    // "ClassDictionary" (kept once found); null while there is none.
    AcRxClass* desc();
    // Registers the class unless its descriptor exists; the registered descriptor (or the existing one).
    AcRxClass* rxInit();
    // Deletes the class this registration made or found, and forgets it.
    void rxUninit();

private:
    const wchar_t* m_name;
    const wchar_t* m_parent;
    int m_proxyFlags;
    const wchar_t* m_dxfName;
    AcRxPseudoConstructor m_constructor;
    const wchar_t* m_lookupName;
    AcRxClass* m_desc = nullptr;
};

// Proxy flags of the gate's classes: erase, colour, layer, linetype, linetype scale, visibility,
// line weight and plot style may change on a proxy; transformation and cloning not.
constexpr int KRS_PROXY_FLAGS = 893; // 0x37D

// The three static members of a class's registration: desc(), rxInit(), rxUninit().
#define KRS_HOST_CLASS_REGISTRATION()                                                                        \
    static AcRxClass* desc();                                                                                \
    static AcRxClass* rxInit();                                                                              \
    static void rxUninit();

#define KRS_DEFINE_HOST_CLASS(CLASS, ...)                                                                    \
    namespace {                                                                                              \
    KrsHostClass g##CLASS##Registration{__VA_ARGS__};                                                        \
    }                                                                                                        \
    AcRxClass* CLASS::desc() {                                                                               \
        return g##CLASS##Registration.desc();                                                                \
    }                                                                                                        \
    AcRxClass* CLASS::rxInit() {                                                                             \
        return g##CLASS##Registration.rxInit();                                                              \
    }                                                                                                        \
    void CLASS::rxUninit() {                                                                                 \
        g##CLASS##Registration.rxUninit();                                                                   \
    }
