// The gate's own platform commands: descriptors with the module's lifetime (a static table), handed
// to the platform context at KRSInit and KRSReInit in the order and under the conditions of the
// command table, and the host command "mctcsketch". A command whose body comes with a later
// subsystem says on the command line that it is not available yet.
#pragma once

#include "KRSTypes/krsCmd.h"

// KRSInit step 9: "REdit" ... "sm" ("Tabs" decides over "Tabs2", "Browser" and "Manager"; the ZWCAD
// build has none of the four).
void krsRegisterMainCommands();
// KRSInit step 11: "Toolbar", "ToolbarShowAll", "ToolbarHideAll".
void krsRegisterToolbarCommands();
// KRSInit step 14: "Scale", "GetScale", "SetScale".
void krsRegisterScaleCommands();
// KRSReInit step 6: "EditFromTab".
void krsRegisterEditFromTabCommand();
// KRSReInit step 7: the host command "mctcsketch" in the product command group.
void krsAddSketchCommand();
