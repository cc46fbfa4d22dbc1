// The six pseudo classes registered for a test and deleted after it, as the gate does at load and
// unload.
#pragma once

#include "entities/krsPseudoEntities.h"

namespace krs::test {

inline void registerPseudoClasses() {
    for (auto init : {krsPseudoLine::rxInit, krsPseudoCircle::rxInit, krsPseudoArc::rxInit,
                      krsPseudoPolyline::rxInit, krsPseudoEllipse::rxInit, krsPseudoHatch::rxInit})
        init();
}

inline void unregisterPseudoClasses() {
    for (auto uninit : {krsPseudoLine::rxUninit, krsPseudoCircle::rxUninit, krsPseudoArc::rxUninit,
                        krsPseudoPolyline::rxUninit, krsPseudoEllipse::rxUninit, krsPseudoHatch::rxUninit})
        uninit();
}

} // namespace krs::test
