// The product module's gate of the platform (gpTvqGate): the platform core installs it; the gate asks
// its first operation, after a drawing opened in product mode 1, whether the drawing's missing
// referenced files are to be offered to the platform for a new path. Null until the platform core
// installs it; read it at each use.
#pragma once

#include "KrTypExport.h"

class IKrTvqGate {
public:
    // 0: true when missing referenced files are offered to the platform's dispatcher.
    virtual bool IsReferenceRelinkWanted() = 0;

protected:
    ~IKrTvqGate() = default;
};

extern "C" {
KRTYP_API extern IKrTvqGate* gpTvqGate;
}
