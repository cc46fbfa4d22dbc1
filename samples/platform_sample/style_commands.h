// The sample's platform command STYLES: what the platform's style manager shows of the drawing.
#pragma once

#include "KRSTypes/krsCmd.h"

extern krsCmd gStylesCommand;
