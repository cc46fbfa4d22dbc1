// CKrConstructionLine: the stateless service object of the platform's construction geometry
// (IKrConstructionLine). Infinite lines and rays are host entities named by their work ids; a circle
// is drawn by the person with the host's circle command and takes the properties of the pending
// circle request when that command ends (krsConstructionLineCommandEnded).
#pragma once

#include "IKrObjects/IKrConstructionLine.h"

class CKrConstructionLine : public IKrConstructionLine {
public:
    CKrConstructionLine() = default;

    HRESULT createLine(krsWorkID& id, const KrGePoint3d& base, const KrGeVector3d& direction, bool ray,
                       const wchar_t* layer, uint32_t color, int32_t lineWeight) override;
    HRESULT setLine(const krsWorkID& id, const KrGePoint3d& base, const KrGeVector3d& direction) override;
    HRESULT getLine(const krsWorkID& id, KrGePoint3d& base, KrGeVector3d& direction, bool& ray) override;
    HRESULT eraseLine(const krsWorkID& id) override;
    HRESULT eraseLinesOnLayer(const wchar_t* layer) override;
    HRESULT createCircle(const wchar_t* layer, uint32_t color, int32_t lineWeight, int32_t linetype) override;
};

// The command-end hook of the pending circle request: the reactor hub calls it when a host command
// ends (`cancelled` false) or is cancelled or fails (true).
void krsConstructionLineCommandEnded(const wchar_t* commandName, bool cancelled);
// Whether a circle request waits for the end of a "circle" command (for tests and the console).
bool krsConstructionCirclePending();
