// Until the style manager exists it caches nothing.
#include "KrsStyleManagerCache.h"

void krsReleaseStyleManagerCache() {}
