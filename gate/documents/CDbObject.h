// CDbObject: the gate's helper base of the host-object wrappers. It holds the id of the wrapped host
// object, the modification stamp at which the host object was last marked modified, and the work id
// of the document the object belongs to (a null GUID: not in a document).
#pragma once

#include "IKrObjects/IKrObjects.h"
#include "db_ids.h"

#include <cstdint>

class CDbObject {
public:
    CDbObject() = default;
    CDbObject(const CDbObject&) = delete;
    CDbObject& operator=(const CDbObject&) = delete;

    // The platform document whose work id is stored (null when there is none).
    virtual MComQIPtr<IKrDocument> getDocument();

    bool inDocument() const { return !m_DocumentID.isNull(); }

    AcDbObjectId m_acadId;       // the wrapped host object; null until bound
    int32_t m_nNativeStamp = -1; // the modification counter at which the host object was marked
    krsWorkID m_DocumentID;      // the document; null while the object is in none

protected:
    ~CDbObject() = default;
};
