// The gate's own platform commands: one table of descriptors with the module's lifetime (name, flags,
// body, when each is registered), handed to the platform context at KRSInit and KRSReInit in the
// table's order, and the host command "mctcsketch". A command whose body comes with a later subsystem
// says on the command line that it is not available yet.
#pragma once

#include "KRSTypes/krsCmd.h"

// The steps of the platform start that register commands of the table.
enum class KrsCommandStage {
    Main,     // KRSInit step 9: "REdit" ... "sm" ("Tabs" decides over "Tabs2", "Browser", "Manager")
    Toolbars, // KRSInit step 11: "Toolbar", "ToolbarShowAll", "ToolbarHideAll"
    Scales,   // KRSInit step 14: "Scale", "GetScale", "SetScale"
    ReInit,   // KRSReInit step 6: "EditFromTab"
};

// Registers the table's commands of that stage whose conditions hold, in the table's order.
void krsRegisterGateCommands(KrsCommandStage stage);
// KRSReInit step 7: the host command "mctcsketch" in the product command group.
void krsAddSketchCommand();
