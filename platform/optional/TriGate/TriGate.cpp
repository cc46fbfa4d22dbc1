// The document-album module (TriGate.dll), as far as modules call it: reading and setting the album
// of a document. This stand-in keeps no albums: it answers S_FALSE ("no album") and counts the calls.
#include "windows.h"

#include <atomic>

#define TRIGATE_API extern "C" __attribute__((visibility("default")))

class IKrDocument;

namespace {
std::atomic<int32_t> gCalls{0};
}

TRIGATE_API HRESULT GetDocumentAlbum(IKrDocument* document, void* album) {
    ++gCalls;
    return document && album ? S_FALSE : E_POINTER;
}

TRIGATE_API HRESULT SetDocumentAlbum(IKrDocument* document, void* album) {
    ++gCalls;
    return document && album ? S_FALSE : E_POINTER;
}

TRIGATE_API int32_t KrsOptional_CallCount() {
    return gCalls;
}
