// CKrDimStyle: the platform's snapshot of one host dimension style. The snapshot's values come with
// the dimension style snapshot itself; until then the style manager hands none out.
#pragma once

#include "KRSTypes/IKrObject.h"

class CKrDimStyle : public virtual IKrObject {};
