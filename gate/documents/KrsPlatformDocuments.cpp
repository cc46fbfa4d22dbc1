// Until the documents manager exists there is no platform document.
#include "KrsPlatformDocuments.h"

IKrDocument* krsCurrentPlatformDocument() {
    return nullptr;
}

IKrDocument* krsActivePlatformDocument() {
    return nullptr;
}
