// What the sample's commands that add an object of one of its types share: the object created through
// the platform's object manager, set up by the command and added to the active document.
#pragma once

#include "windows.h"

#include <functional>

class IKrObject;

// Prints a line on the platform's command line.
void printSampleMessage(const wchar_t* text);
// Creates an object of `type`, lets `place` set it up and adds it to the active document, printing
// "addObject: <result>."; prints `refusal` when there is no active document or no such object.
void addSampleObject(const GUID& type, const std::function<void(IKrObject*)>& place, const wchar_t* refusal);
