// Until the documents manager exists there are no platform documents to hand over or release.
#include "KrsDocumentsLifecycle.h"

void krsDocumentsAtInit() {}

void krsApplyStandardsToNewDocuments() {}

void krsReleaseDocuments() {}
