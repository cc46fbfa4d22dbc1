// The product module's gate of the platform core stand-in (gpTvqGate): installed while the module is
// loaded; its answer is set through krplatform_control.h.
#include "krplatform_control.h"
#include "platform_internal.h"

#include "IKrTvqGate.h"

namespace krplatform {
namespace {

class CKrTvqGate final : public IKrTvqGate {
public:
    bool IsReferenceRelinkWanted() override { return relinkWanted; }
    bool relinkWanted = true;
};

CKrTvqGate& theTvqGate() {
    static CKrTvqGate gate;
    return gate;
}

struct TvqGateInstallation {
    TvqGateInstallation() : previous(gpTvqGate) { gpTvqGate = &theTvqGate(); }
    ~TvqGateInstallation() {
        if (gpTvqGate == &theTvqGate())
            gpTvqGate = previous;
    }
    IKrTvqGate* previous;
};
TvqGateInstallation gTvqGateInstallation;

} // namespace

namespace detail {
void resetTvqGate() {
    theTvqGate().relinkWanted = true;
}
} // namespace detail

void setReferenceRelinkWanted(bool wanted) {
    theTvqGate().relinkWanted = wanted;
}

} // namespace krplatform
