// The platform geometry library's one copy of the entity code and of its global tolerance.
#include "KrGeL.h"

namespace krsge {

template <> GeTolT<KrGeTag> GeContextT<KrGeTag>::gTol{};

#define KRGEL_INSTANTIATE(T) template class T<KrGeTag>;
KRSGE_FOR_EACH_ENTITY_TEMPLATE(KRGEL_INSTANTIATE)
#undef KRGEL_INSTANTIATE

} // namespace krsge
