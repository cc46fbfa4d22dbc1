#include "ui/KrsTabManagerServices.h"

void krsInitTabManager() {}
void krsTearDownTabManager() {}
