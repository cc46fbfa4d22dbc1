// The custom object-snap manager: one per host, holding the size of the snap markers.
#include "graphics.h"
#include "host_state.h"

int AcDbCustomOsnapManager::osnapGlyphSize() const {
    return glyphSize_;
}

bool AcDbCustomOsnapManager::setOsnapGlyphSize(int pixels) {
    cadhost::record("AcDbCustomOsnapManager::setOsnapGlyphSize(" + std::to_string(pixels) + ")");
    if (pixels < 1 || pixels > 20)
        return false;
    glyphSize_ = pixels;
    return true;
}

AcDbCustomOsnapManager* acdbCustomOsnapManager() {
    static auto& manager = *new AcDbCustomOsnapManager; // lives as long as the process
    return &manager;
}
