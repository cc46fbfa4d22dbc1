// The installed services of the geometry code.
#include "geometry/KrsGeometryServices.h"

namespace {
// Neither pointer owns its object, so whoever installs a service must keep it alive while it is
// installed.
KrsStyleServices* gStyleServices = nullptr;
KrsDocumentServices* gDocumentServices = nullptr;
} // namespace

KrsStyleServices* krsStyleServices() {
    return gStyleServices;
}
// Null uninstalls. The returned pointer lets a temporary installer restore the earlier service, so
// nested installs must be undone in reverse order.
KrsStyleServices* krsSetStyleServices(KrsStyleServices* services) {
    KrsStyleServices* previous = gStyleServices;
    gStyleServices = services;
    return previous;
}
KrsDocumentServices* krsDocumentServices() {
    return gDocumentServices;
}
KrsDocumentServices* krsSetDocumentServices(KrsDocumentServices* services) {
    KrsDocumentServices* previous = gDocumentServices;
    gDocumentServices = services;
    return previous;
}
