// The host geometry library's one copy of the entity code and of its global tolerance.
#include "acge.h"

namespace krsge {

template <> GeTolT<AcGeTag> GeContextT<AcGeTag>::gTol{};

#define ACGE_INSTANTIATE(T) template class T<AcGeTag>;
KRSGE_FOR_EACH_ENTITY_TEMPLATE(ACGE_INSTANTIATE)
#undef ACGE_INSTANTIATE

} // namespace krsge
