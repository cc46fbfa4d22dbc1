// The six pseudo classes registered for a test and deleted after it, as the gate does at load and
// unload; and a hatch's square fill.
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

// A solid fill of the square (0, 0) to (4, 4).
inline void fillSquare(AcDbHatch& hatch) {
    hatch.setPattern(AcDbHatch::kPreDefined, L"SOLID");
    AcGePoint2dArray square;
    for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(4, 0), AcGePoint2d(4, 4), AcGePoint2d(0, 4)})
        square.push_back(p);
    hatch.appendLoop(AcDbHatch::kExternal, square, AcGeDoubleArray());
}

} // namespace krs::test
