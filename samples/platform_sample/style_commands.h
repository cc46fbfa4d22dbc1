// The sample's platform commands STYLES (what the platform's style manager shows of the drawing) and
// NEWLAYER (a layer the style manager makes).
#pragma once

#include "KRSTypes/krsCmd.h"

extern krsCmd gStylesCommand;
extern krsCmd gNewLayerCommand;
