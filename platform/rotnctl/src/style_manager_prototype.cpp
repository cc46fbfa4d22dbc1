#include "KrStyleManagerPrototype.h"

#include "rotnctl_control.h"
#include "style_manager_state.h"

#include <cmath>

namespace {

rotnctl::detail::StyleManagerState& state() {
    static rotnctl::detail::StyleManagerState value;
    return value;
}

} // namespace

namespace rotnctl::detail {

StyleManagerState& styleManagerState() {
    return state();
}

} // namespace rotnctl::detail

KrStyleManagerPrototype::KrStyleManagerPrototype() = default;
KrStyleManagerPrototype::~KrStyleManagerPrototype() = default;

KrsStringW KrStyleManagerPrototype::CurrentDimStyle(bool standard) {
    return standard ? KrsStringW(state().standardDimStyle.c_str()) : KrsStringW();
}

double KrStyleManagerPrototype::GetCurrentScale(bool drawing) {
    return drawing ? m_drawingScale : m_dimensionScale;
}

HRESULT KrStyleManagerPrototype::SetCurrentScale(double scale, bool drawing) {
    if (!std::isfinite(scale) || scale <= 0)
        return E_INVALIDARG;
    (drawing ? m_drawingScale : m_dimensionScale) = scale;
    return S_OK;
}

int32_t KrStyleManagerPrototype::getStandard() {
    return state().standard;
}

namespace rotnctl {

void setStandard(int32_t standard) {
    state().standard = standard;
}

void setStandardDimStyle(const std::wstring& name) {
    state().standardDimStyle = name;
}

} // namespace rotnctl
