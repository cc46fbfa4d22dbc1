// The match-properties protocol class.
#include "match_properties.h"

CADHOST_RX_DEFINE_MEMBERS(AcDbMatchProperties)
