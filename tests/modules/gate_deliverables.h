// The gate deliverables as the module tests expect them: each one's build profile, and which of them
// this build made (the 32-bit build makes the 32-bit ones only).
#pragma once

#include "cadhost.h"

#include <ostream>
#include <string>
#include <vector>

namespace krs::test {

struct GateDeliverable {
    const char* target;      // the build's target and module name
    const wchar_t* fileName; // the name the host loads it by
    cadhost::Profile host;
    int releaseMajor;
    int releaseMinor;
    int dwgVersion;
    int maintenanceVersion;
    bool optionsTab; // the Options tab and "wstest" exist
    bool hostWrapperExports;
};

inline const std::vector<GateDeliverable>& allGateDeliverables() {
    using cadhost::Profile;
    static const std::vector<GateDeliverable> table = {
        {"DIZEzovUded2010", L"dizEzovUded2010.dll", Profile::AutoCAD, 18, 0, 29, 6, true, true},
        {"DIZEzovUded2011", L"dizEzovUded2011.dll", Profile::AutoCAD, 18, 1, 29, 37, true, true},
        {"DIZEzovUded2012", L"dizEzovUded2012.dll", Profile::AutoCAD, 18, 2, 29, 63, true, true},
        {"DIZEzovUded2013", L"dizEzovUded2013.dll", Profile::AutoCAD, 19, 0, 31, 8, true, true},
        {"DIZEzovUded2014", L"dizEzovUded2014.dll", Profile::AutoCAD, 19, 1, 31, 55, true, true},
        {"ZeeGate2014", L"ZeeGate2014.dll", Profile::ZWCAD, 19, 0, 31, 8, false, false},
    };
    return table;
}

inline void PrintTo(const GateDeliverable& deliverable, std::ostream* out) {
    *out << deliverable.target;
}

// The deliverables this build made (KRS_GATE_DELIVERABLES: their targets, separated by ';').
inline std::vector<GateDeliverable> builtGateDeliverables() {
    const std::string built = std::string(";") + KRS_GATE_DELIVERABLES + ";";
    std::vector<GateDeliverable> result;
    for (const GateDeliverable& deliverable : allGateDeliverables())
        if (built.find(std::string(";") + deliverable.target + ";") != std::string::npos)
            result.push_back(deliverable);
    return result;
}

// The first deliverable of that host this build made, or null.
inline const GateDeliverable* builtGateFor(cadhost::Profile host) {
    static const std::vector<GateDeliverable> built = builtGateDeliverables();
    for (const GateDeliverable& deliverable : built)
        if (deliverable.host == host)
            return &deliverable;
    return nullptr;
}

} // namespace krs::test
