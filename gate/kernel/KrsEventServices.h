// What the kernel asks of the host events (events/): the host command that runs, as the reactor hub
// recorded it (the command registry's default name), and a refresh of the transient graphics (the
// transactions' display update). The events subsystem installs its object when the module entry adds
// the reactor hub and removes it when the hub goes. Without an installed object no command runs and
// there are no transient graphics to refresh.
#pragma once

#include "kernel/KrsServiceSlot.h"
#include "krstempl/KrsString.h"

class KrsEventServices {
public:
    virtual ~KrsEventServices() = default;
    // The normalised name of the host command that started last; empty when none runs. Never null;
    // valid until the next host command starts or ends (asked at every dispatch: no copy is made).
    virtual const wchar_t* runningCommandName() = 0;
    // Redraws what the transient-graphics manager shows.
    virtual void refreshTransientGraphics() = 0;
};

// The installed object (null when none). The setter answers the previous object.
inline KrsEventServices* krsEventServices() {
    return KrsServiceSlot<KrsEventServices>::get();
}
inline KrsEventServices* krsSetEventServices(KrsEventServices* services) {
    return KrsServiceSlot<KrsEventServices>::set(services);
}
