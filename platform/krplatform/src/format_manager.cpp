// The format manager: the factor of the drawing units.
#include "platform_internal.h"

namespace krplatform {

using detail::record;

double CKrFormatManager::GetUnitsFactor(double value, int32_t kind, double reference) {
    record("GetUnitsFactor(" + detail::numberText(value) + ", " + std::to_string(kind) + ", " +
           detail::numberText(reference) + ") = " + detail::numberText(unitsFactor));
    return unitsFactor;
}

} // namespace krplatform
