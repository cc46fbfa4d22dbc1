// The two objects are the text styles' shared host text style and their measuring text, which come
// with the text styles; until then the style manager keeps nothing between calls.
#include "KrsStyleManagerCache.h"

void krsReleaseStyleManagerCache() {}
