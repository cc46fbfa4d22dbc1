// The data of a class descriptor, shared by the class and the class registry.
#pragma once

#include "host_state.h"

#include <utility>

struct AcRxClass::Impl {
    std::wstring name;
    std::wstring parentName;
    std::wstring dxfName;
    std::wstring appName;
    AcRxClass* parent = nullptr;
    int dwgVersion = 0;
    int maintenanceVersion = 0;
    int proxyFlags = 0;
    AcRxPseudoConstructor constructor = nullptr;
    bool deleted = false;
    std::vector<std::pair<const AcRxClass*, AcRxObject*>> extensions;
};
