// IOPMExtendedProperty: what the gate asks of a Properties-palette property that the properties
// subsystem made (as opposed to the host's own and other applications' properties): its name and the
// palette's notification sink while the palette is connected. The palette property objects of a
// platform property source come with that subsystem; the native gate refreshes them by name.
#pragma once

#include "opm.h"

// {0C3DBB24-03F4-43CA-B73D-6CE6303EA893}
inline constexpr IID IID_IOPMExtendedProperty{
    0x0C3DBB24, 0x03F4, 0x43CA, {0xB7, 0x3D, 0x6C, 0xE6, 0x30, 0x3E, 0xA8, 0x93}};

struct IOPMExtendedProperty : IUnknown {
    // The platform property's name.
    virtual const wchar_t* STDMETHODCALLTYPE propertyName() = 0;
    // The palette's sink the property is connected to (no reference added), or null.
    virtual IDynamicPropertyNotify* STDMETHODCALLTYPE connectedSink() = 0;

protected:
    ~IOPMExtendedProperty() = default;
};
