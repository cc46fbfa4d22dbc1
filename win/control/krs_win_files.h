// Control surface of the Windows stand-in's file handles: faults that tests inject in CreateFileW,
// ReadFile and WriteFile, and the count of handles still open.
#pragma once

#include "windows.h"

#include <string>

// The next `times` calls of `function` ("CreateFileW", "ReadFile", "WriteFile") fail with `error`;
// nothing is created, read or written by a failing call.
void KrsWinInjectFileFault(const std::string& function, DWORD error, int times = 1);
void KrsWinClearFileFaults();
// Handles CreateFileW made that are not closed yet.
int KrsWinOpenFileHandles();
