// Until the documents manager exists no platform document has a database.
#include "KrsDocumentDatabase.h"

AcDbDatabase* krsDatabaseOfDocument(IKrDocument*) {
    return nullptr;
}
