// The scoped module resource override: while it lives, the host loads dialog resources from the gate
// module (its extension record's resource handle is on top of the host document manager's stack of
// resource handles). Used around every dialog the gate shows from host callbacks.
#pragma once

class KrsResourceOverride {
public:
    KrsResourceOverride();
    ~KrsResourceOverride();
    KrsResourceOverride(const KrsResourceOverride&) = delete;
    KrsResourceOverride& operator=(const KrsResourceOverride&) = delete;
};
