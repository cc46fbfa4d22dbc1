// The documents' rule for the lock of their database: a lock the host refuses gives E_ACCESSDENIED
// and its report; a database without a document (a side database) needs none and goes on.
#pragma once

#include "KRSTypes/KrsFailure.h"
#include "documents.h"

inline HRESULT lockAnswer(const AcAxDocLock& docLock) {
    if (docLock.lockStatus() == Acad::eNoDocument)
        return S_OK;
    RETERRIF(Acad::eOk != docLock.lockStatus(), E_ACCESSDENIED);
    return S_OK;
}
