// KrsStringParam: the request record of the platform's parameter getters: the parameter's number and
// the text value the getter fills in (document and gate parameters by number).
#pragma once

#include "krstempl/KrsString.h"

#include <cstdint>

struct KrsStringParam {
    explicit KrsStringParam(int32_t id = 0) : m_nId(id) {}

    int32_t m_nId;
    KrsStringW m_value; // empty when new
};
