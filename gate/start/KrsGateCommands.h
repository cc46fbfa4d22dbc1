// The bodies of the gate's own host commands.
#pragma once

// "wstest": saves the current workspace under the name "Oska 7" (-WSSAVE, answering "_Yes" to the
// question whether to replace it), with the command echo off meanwhile; nothing when the host's
// WSCURRENT cannot be read.
void krsWsTestCommand();
