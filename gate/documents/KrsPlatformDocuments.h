// The documents manager's current and active platform documents (borrowed), for the parts of the gate that
// act on "the document" when they are handed none (the style manager's CreateLayer and getLinetypes).
#pragma once

class IKrDocument;

// The documents manager's current document (getCurrentDocument); null when there is none.
IKrDocument* krsCurrentPlatformDocument();
// The documents manager's active document (getActiveDocument); null when there is none.
IKrDocument* krsActivePlatformDocument();
