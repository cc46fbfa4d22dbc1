// The base of the platform's input service: the controls library implements the distance and angle
// prompts of IEntityMonitor on top of the point prompt of the class that derives from it (the gate's
// input service). A distance or an angle is asked from a base point; without one a first point is
// asked for first.
#pragma once

#include "IKrObjects/IEntityMonitor.h"
#include "RotnCtl.h"

class ROTNCTL_API KrEntityMonitorPrototype : public IEntityMonitor {
public:
    HRESULT GetAngle(const wchar_t* prompt, double& angle) override;
    HRESULT GetAngle(const wchar_t* prompt, double& angle, const KrGePoint3d& basePoint) override;
    HRESULT GetDistance(const wchar_t* prompt, double& distance) override;
    HRESULT GetDistance(const wchar_t* prompt, double& distance, const KrGePoint3d& basePoint) override;

protected:
    KrEntityMonitorPrototype() = default;
    ~KrEntityMonitorPrototype() = default;

    // What the deriving service answers: a point at its point prompt, and the value of its distance or
    // angle prompt (prompt flag krs_prompt::kDistance or kAngle set) from a base point. Each answers
    // as GetEntity does.
    virtual HRESULT PromptPoint(const wchar_t* prompt, KrGePoint3d& point) = 0;
    virtual HRESULT PromptValueFrom(const wchar_t* prompt, const KrGePoint3d& basePoint, double& value) = 0;

private:
    HRESULT valueFrom(const wchar_t* prompt, const KrGePoint3d* basePoint, int32_t mode, double& value);
};
