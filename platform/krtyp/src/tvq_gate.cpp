#include "IKrTvqGate.h"

IKrTvqGate* gpTvqGate = nullptr;
