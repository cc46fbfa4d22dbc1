// Marks the gate as adding or changing host objects itself for the length of a scope, so that the
// host reactor's database events ignore what it appends and closes meanwhile. The previous mark comes
// back when the scope ends, whatever path leaves it.
#pragma once

#include "kernel/KrsEventState.h"

class KrsGateWritingScope {
public:
    KrsGateWritingScope() : m_previous(gGateIsWriting) { gGateIsWriting = true; }
    ~KrsGateWritingScope() { gGateIsWriting = m_previous; }
    KrsGateWritingScope(const KrsGateWritingScope&) = delete;
    KrsGateWritingScope& operator=(const KrsGateWritingScope&) = delete;

private:
    bool m_previous;
};
