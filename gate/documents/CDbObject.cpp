/*
 * Resolves the stored work id to its document through the object manager.
 */
#include "documents/CDbObject.h"

#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"

MComQIPtr<IKrDocument> CDbObject::getDocument() {
    IKrObjManager* manager = gpKrObjManager;
    if (!manager || m_DocumentID.isNull())
        return nullptr;
    IKrObject* object = nullptr;
    if (FAILED(manager->GetObject(&object, m_DocumentID)) || !object)
        return nullptr;
    MComQIPtr<IKrDocument> document(object);
    // Gives back GetObject's reference only after the smart pointer has queried the object.
    object->Release();
    return document;
}
