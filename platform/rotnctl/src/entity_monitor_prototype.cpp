// The distance and angle prompts of the platform's input service: the prompt flags select the value
// for one prompt of the deriving service and are put back afterwards.
#include "KrEntityMonitorPrototype.h"

namespace {
const wchar_t kSecondPoint[] = L"Specify second point";
} // namespace

HRESULT KrEntityMonitorPrototype::valueFrom(const wchar_t* prompt, const KrGePoint3d* basePoint, int32_t mode,
                                            double& value) {
    KrGePoint3d from;
    if (basePoint) {
        from = *basePoint;
    } else {
        // The first point keeps the prompt flags (its keywords are the caller's).
        int32_t* flags = nullptr;
        GetSettingsPointers(nullptr, &flags);
        const int32_t saved = flags ? *flags : 0;
        if (flags)
            *flags |= krs_prompt::kKeepKeywords;
        const HRESULT hr = PromptPoint(prompt, from);
        if (flags)
            *flags = saved;
        if (hr != S_OK)
            return hr;
        prompt = kSecondPoint;
    }
    int32_t* flags = nullptr;
    GetSettingsPointers(nullptr, &flags);
    const int32_t saved = flags ? *flags : 0;
    if (flags)
        *flags = (saved & ~(krs_prompt::kDistance | krs_prompt::kAngle)) | mode | krs_prompt::kRubberBand;
    const HRESULT hr = PromptValueFrom(prompt, from, value);
    // The service clears the flags after the prompt unless they were to be kept.
    if (flags && (saved & krs_prompt::kKeepKeywords))
        *flags = saved;
    return hr;
}

HRESULT KrEntityMonitorPrototype::GetAngle(const wchar_t* prompt, double& angle) {
    return valueFrom(prompt, nullptr, krs_prompt::kAngle, angle);
}
HRESULT KrEntityMonitorPrototype::GetAngle(const wchar_t* prompt, double& angle,
                                           const KrGePoint3d& basePoint) {
    return valueFrom(prompt, &basePoint, krs_prompt::kAngle, angle);
}
HRESULT KrEntityMonitorPrototype::GetDistance(const wchar_t* prompt, double& distance) {
    return valueFrom(prompt, nullptr, krs_prompt::kDistance, distance);
}
HRESULT KrEntityMonitorPrototype::GetDistance(const wchar_t* prompt, double& distance,
                                              const KrGePoint3d& basePoint) {
    return valueFrom(prompt, &basePoint, krs_prompt::kDistance, distance);
}
