// The current-document scope: readers and passes that work on one drawing make its platform document
// the documents manager's current document for their time, and put the previous one back afterwards.
// Scopes nest; each push keeps the document it replaced.
#pragma once

class AcDbDatabase;

// Makes the platform document of the database (made on demand) current and keeps the previous one.
void krsPushCurrentDocument(AcDbDatabase* database);
// Makes the document kept by the last push current again; nothing without a push.
void krsPopCurrentDocument();

// The database of the platform's current document, or null.
AcDbDatabase* krsCurrentDocumentDatabase();

// The pair as a scope: the pop runs on every way out.
class KrsCurrentDocumentScope {
public:
    explicit KrsCurrentDocumentScope(AcDbDatabase* database) { krsPushCurrentDocument(database); }
    ~KrsCurrentDocumentScope() { krsPopCurrentDocument(); }
    KrsCurrentDocumentScope(const KrsCurrentDocumentScope&) = delete;
    KrsCurrentDocumentScope& operator=(const KrsCurrentDocumentScope&) = delete;
};
