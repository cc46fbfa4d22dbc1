// The host's user-interface library: nothing to set up in a host without screen; the call is recorded.
#include "host_state.h"

void InitAcUiDLL() {
    cadhost::record("InitAcUiDLL()");
}
