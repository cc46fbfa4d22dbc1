// What the sample's types and their commands share: the registration of a type, and the object
// created through the platform's object manager, set up by a command and added to the active document.
#pragma once

#include "IKrObjects/IKrObjManager.h"
#include "windows.h"

#include <functional>

class IKrContext;
class IKrObject;
class krsCmd;

// Prints a line on the platform's command line.
void printSampleMessage(const wchar_t* text);
// Creates an object of `type`, lets `place` set it up and adds it to the active document, printing
// "addObject: <result>."; prints `refusal` when there is no active document or no such object.
void addSampleObject(const GUID& type, const std::function<void(IKrObject*)>& place, const wchar_t* refusal);
// Registers one of the sample's types: its factory under `displayName`, a host class of its own named
// `hostClassName` (so that the drawing's DXF form names the type; a gate without host classes for
// platform types keeps its objects in plain platform entities) and the command that adds one.
void registerSampleType(IKrContext* context, IKrObjManager* objects, const GUID& type, KrsClassFactory create,
                        const wchar_t* displayName, const wchar_t* hostClassName, krsCmd* command);
