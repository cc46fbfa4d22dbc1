// The host's user-interface library (dialogs and controls of the host's look): a module that uses it
// initialises it once, when the module is mapped (journal entry "InitAcUiDLL()").
#pragma once

void InitAcUiDLL();
