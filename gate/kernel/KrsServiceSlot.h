// The installed object of one kind of service (kernel/Krs*Services.h): null until its owner installs
// one; callers read it at every use. The owner keeps a KrsServiceInstallation, which puts its object
// over the one installed before and that one back when it is removed; tests install their own objects
// the same way, on top of the gate's.
#pragma once

#include <utility>

template <class Service> class KrsServiceSlot {
public:
    static Service* get() { return s_current; }
    // Answers the object installed before.
    static Service* set(Service* service) { return std::exchange(s_current, service); }

private:
    static inline Service* s_current = nullptr;
};

template <class Service> class KrsServiceInstallation {
public:
    // Installs `service` over the current object; nothing when this installation holds one already.
    void install(Service* service) {
        if (m_object)
            return;
        m_previous = KrsServiceSlot<Service>::set(service);
        m_object = service;
    }
    // The object installed before comes back, unless another one was installed on top meanwhile (its
    // owner puts back what it found).
    void remove() {
        if (!m_object)
            return;
        if (KrsServiceSlot<Service>::get() == m_object)
            KrsServiceSlot<Service>::set(m_previous);
        m_object = m_previous = nullptr;
    }
    bool installed() const { return m_object != nullptr; }

private:
    Service* m_object = nullptr;
    Service* m_previous = nullptr;
};
