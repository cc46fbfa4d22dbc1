// The document id: the work id of a main document, kept in its drawing as the database-level stream
// "KRS_DOCUMENT_ID", so that a drawing saved and read again comes back under the same work id. The
// documents manager reads it when it makes the document of a database and writes it when there is none
// or when the stored id is taken by another live object. Listing and clearing the streams leave it.
#pragma once

#include "IKrObjects/IKrDocument.h"

#include <cstdint>

constexpr const wchar_t* KRS_DOCUMENT_ID = L"KRS_DOCUMENT_ID";

// Reads the stored work id through the document's stream read (database level): S_OK with the id, or
// the read's failure. A stream that holds no work id, or the null one, is refused with E_FAIL.
HRESULT krsReadDocumentId(IKrDocument* document, krsWorkID& id);
// Stores `id` (a stream created with `flags`, the id written with the stream's work-id write) through
// the document's stream write (database level).
HRESULT krsWriteDocumentId(IKrDocument* document, const krsWorkID& id, uint32_t flags);
