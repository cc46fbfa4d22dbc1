/*
 * Wraps a platform object in a new krsDbObject and appends that to model space under a document
 * write lock. The lock is taken before model space is opened and released on return, after the
 * record and the entity are closed.
 */
#include "entities/KrsAppendPlatformObject.h"

#include "entities/krsDbObject.h"

namespace {

// The drawing's document locked for writing while the entity is appended (a drawing without a
// document needs no lock).
class DocumentWriteLock {
public:
    explicit DocumentWriteLock(AcDbDatabase* database) {
        AcApDocument* document = acDocManager ? acDocManager->document(database) : nullptr;
        if (document &&
            acDocManager->lockDocument(document, AcAp::kWrite, nullptr, nullptr, true) == Acad::eOk)
            m_document = document;
    }
    // Unlocks only when the constructor obtained the lock.
    ~DocumentWriteLock() {
        if (m_document)
            acDocManager->unlockDocument(m_document);
    }
    DocumentWriteLock(const DocumentWriteLock&) = delete;
    DocumentWriteLock& operator=(const DocumentWriteLock&) = delete;

private:
    AcApDocument* m_document = nullptr;
};

} // namespace

HRESULT krsAppendPlatformObject(IKrDbObject* object, AcDbDatabase* database, AcDbObjectId* id) {
    // The working drawing stands in before the null check, so a null `database` fails only when
    // there is none.
    if (!database && acdbHostApplicationServices())
        database = acdbHostApplicationServices()->workingDatabase();
    if (!object || !database)
        return E_INVALIDARG;
    DocumentWriteLock lock(database);
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (acdbOpenObject(modelSpace, database->modelSpaceId(), AcDb::kForWrite) != Acad::eOk || !modelSpace)
        return E_FAIL;
    auto* entity = new krsDbObject;
    entity->setDatabaseDefaults(database);
    entity->attach(object);
    AcDbObjectId appended;
    const Acad::ErrorStatus status = modelSpace->appendAcDbEntity(appended, entity);
    // Closed before the status is tested, so success and failure both leave model space closed.
    modelSpace->close();
    if (status != Acad::eOk) {
        // A refused entity is not in the database and still belongs to this function.
        delete entity;
        return E_FAIL;
    }
    entity->close();
    if (id)
        *id = appended;
    return S_OK;
}
