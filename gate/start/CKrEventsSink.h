// CKrEventsSink: the gate's sink of the platform's events, subscribed at KRSInit and unsubscribed at
// KRSUnInit. It serves one operation: notification 4 lets the native gate rebuild the host class
// hierarchy, notification 14 has the reactor hub replace the host curves queued while a drawing
// opened; every other event and operation keeps the interface's default.
#pragma once

#include "KRSTypes/KrsEventSinks.h"

class CKrEventsSink : public IKrEventsSink {
public:
    // Always 0.
    HRESULT onNotify(int code, IKrObject* object, intptr_t value) override;
};

// The module's events sink.
extern CKrEventsSink gEventsSink;
