#include "CKrDocument.h"

#include "KRSTypes/KrsFailure.h"
#include "db_database.h"
#include "db_symtab.h"
#include "kernel/KrsHostObjectOpen.h"
#include "kernel/KrsPlatformData.h"

HRESULT CKrDocument::cleanCustomData() {
    RETERRIF(!m_pDbBase, E_UNEXPECTED);
    const HRESULT hr = clearStreams();
    if (hr != S_FALSE)
        return hr;
    // Nothing erased: done when the dictionary is there (holding the document id only).
    KrsOpenedObject<AcDbDictionary> named;
    if (FAILED(named.open(m_pDbBase->namedObjectsDictionaryId(), AcDb::kForRead)))
        return S_FALSE;
    return named->has(KRS_STREAM_DICT) ? S_OK : S_FALSE;
}
