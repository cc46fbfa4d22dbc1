// The host database behind a platform document, for the parts of the gate that are handed a document
// (the style manager's lists, for one).
#pragma once

class AcDbDatabase;
class IKrDocument;

// The database of `document`; null for a null document or one that has no database.
AcDbDatabase* krsDatabaseOfDocument(IKrDocument* document);
