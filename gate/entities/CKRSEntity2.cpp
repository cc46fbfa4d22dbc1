/*
 * Ties a host entity to the platform object behind it: attach holds the reference, writeLinkBlock
 * and readLinkBlock store and restore the object through the host's filer, and onClose, onErase
 * and onTransform pass the host's changes on. A full link block holds, in order, a version, the
 * object's type, its stream, the ids of gFilerIds and the hard references to symbols. On reading,
 * the ids are put into gFilerIds before the object reads its stream and cleared afterwards.
 * m_ObjectHostId remembers the host id last seen, so that read and close can notice a changed one.
 */
#include "entities/CKRSEntity2.h"

#include "documents/CDbEntityPrototype.h"
#include "documents/CIdsManager.h"
#include "documents/KrsCurrentDocumentScope.h"
#include "entities/KrsFilerIds.h"
#include "geometry/KrsGeConversions.h"
#include "geometry/KrsLinetypes.h"
#include "geometry/KrsSymbolLookups.h"
#include "kernel/KrsEventState.h"
#include "kernel/KrsGateModule.h"
#include "kernel/KrsPlatformContext.h"

#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrsStream.h"
#include "KRSGeometry/krsText.h"
#include "KrsGeometryInternal/KrsNamedProperty.h"
#include "KrTypGlobals.h"
#include "db_filer.h"
#include "krsStream.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr GUID kObjectClass4{0x0000001B, 0x0004, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
constexpr GUID kObjectClass16{0x0000001B, 0x0016, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
constexpr GUID kTableClass{0x0000001D, 0x0004, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
constexpr int32_t kProductMode8 = 8;
constexpr int32_t kLinetypeNameProperty = 777;
constexpr int32_t kLinetypeScaleProperty = 514;
// The flag of properties that come from an old record.
constexpr uint32_t kOldRecordProperties = 0x4000;

// What is left of the record after the read position: a count read from the record can name no more
// values than that.
size_t itemsLeft(const AcDbDwgFiler* filer) {
    const size_t total = filer->items().size();
    // The subtraction is unsigned, so a position at or past the end answers 0 instead of wrapping
    // to a huge count.
    return filer->position() < total ? total - filer->position() : 0;
}

// A count from the record: refused when the filer already failed, when negative, or when the record
// cannot hold that many values.
bool countFits(AcDbDwgFiler* filer, int32_t count) {
    // With 5 values left a count of 5 passes and 6 is refused, which bounds the loops that run on
    // the count.
    return filer->filerStatus() == Acad::eOk && count >= 0 && static_cast<size_t>(count) <= itemsLeft(filer);
}

// The object manager's notification bracket around a platform object's read; closed on every way out.
class NotificationBracket {
public:
    NotificationBracket() {
        if (IKrObjManager* objects = gpKrObjManager) {
            objects->BeginNotifications();
            objects->BeginUpdates();
        }
    }
    ~NotificationBracket() {
        if (IKrObjManager* objects = gpKrObjManager) {
            objects->EndUpdates();
            objects->EndNotifications();
        }
    }
    // A copy would close the bracket a second time.
    NotificationBracket(const NotificationBracket&) = delete;
    NotificationBracket& operator=(const NotificationBracket&) = delete;
};

// A name in the process's ANSI code page, as a wide string.
std::wstring ansiToWide(const char* text) {
    // With a length of -1 the size includes the terminating zero: "ABC" gives 4, and the resize
    // below cuts the string back to 3 characters. A failed conversion leaves a single zero and so
    // an empty string.
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(size > 0 ? size : 1, L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

// Keeps the order of first appearance, which a sorted set would lose.
template <class T> void addOnce(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

// A drawing that holds platform entities may be closed after the platform has stopped its modules:
// from the first platform object on, the gate stays loaded (locked) until the host unloads everything
// at its end, so that the entities' code outlives the drawing.
void keepGateLoaded() {
    // The flag is set only when lockApplication succeeds, so a call that came too early or failed
    // is tried again at the next attach.
    static bool locked = false;
    if (!locked && gGateModule.applicationRecord && acrxDynamicLinker())
        locked = acrxDynamicLinker()->lockApplication(gGateModule.applicationRecord);
}

} // namespace

// Detaching through attach also unbinds the host id and takes the object out of the object
// manager.
CKRSEntity2::~CKRSEntity2() {
    attach(nullptr);
}

// Replaces the platform object, or detaches it when given null. The new object's reference is
// taken before the old one is given up, so attaching the object already held cannot destroy it.
void CKRSEntity2::attach(IKrDbObject* object) {
    if (object) {
        object->AddRef();
        keepGateLoaded();
    }
    if (IKrDbObject* previous = m_pDbObject) {
        // Cleared before the calls below, so that anything in them that comes back to this entity
        // finds no object instead of one being released.
        m_pDbObject = nullptr;
        m_pDbEntity = nullptr;
        m_pPrototype = nullptr;
        if (gpIdsManager && !m_ObjectHostId.isNull())
            gpIdsManager->unbind(previous->getWorkID(), m_ObjectHostId, false);
        if (IKrObjManager* objects = gpKrObjManager)
            objects->RemoveObject(previous);
        previous->Release();
    }
    m_pDbObject = object;
    // Null when the object is not an IKrDbEntity; parentWorkId then answers null, and its callers
    // skip the parent.
    m_pDbEntity = dynamic_cast<IKrDbEntity*>(object);
    m_pPrototype = dynamic_cast<CDbEntityPrototype*>(object);
    m_ObjectHostId = object ? objectId() : AcDbObjectId();
}

IKrEntity* CKRSEntity2::platformEntity() const {
    return m_pDbObject ? m_pDbObject->m_pStdGeometry.p : nullptr;
}

krsWorkID* CKRSEntity2::parentWorkId() const {
    return m_pDbEntity ? m_pDbEntity->getParentID() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

int CKRSEntity2::writeLinkBlock(AcDbDwgFiler* filer, AcDbObject* entity) {
    filer->writeInt32(KRS_LINK_BLOCK_VERSION);
    KrsFilingScope filing;
    IKrEntity* sink = platformEntity();
    if (!m_pDbObject || !sink) {
        // An all-zero type marks an entity without a platform object. Nothing follows it, because
        // readLinkBlock stops at such a type.
        const GUID none{};
        filer->writeBytes(&none, sizeof none);
        return 0;
    }
    const GUID type = m_pDbObject->getIID();
    filer->writeBytes(&type, sizeof type);

    // The object's stream; when none can be made the block holds an empty one, which stays readable.
    IKrsStream* stream = nullptr;
    if (krsCreateStream(&stream, KRS_STREAM_FORMAT_DEFAULT) == S_OK && stream) {
        stream->rewind();
        m_pDbObject->write(stream);
        const uint32_t size = stream->getSize();
        filer->writeInt32(static_cast<int32_t>(size));
        filer->writeBytes(size ? stream->getBuffer(1) : nullptr, size);
        stream->Release();
    } else {
        filer->writeInt32(0);
        filer->writeBytes(nullptr, 0);
    }

    // The ids follow the stream in the record, yet readLinkBlock loads them before the object
    // reads, so both lists must keep the same positions.
    filer->writeInt32(gFilerIds.length());
    // A keeping filing (a file save, or any filing while a stretch runs) writes every reference.
    const bool copying = filer->filerType() == AcDb::kCopyFiler || gKrsEventState.deepCloneXlation;
    // A copy filer outside a stretch gives copying true and keeping false, so references are
    // filtered below; the same copy during a stretch keeps them. A file filer counts as copying
    // while deepCloneXlation is set.
    const bool keeping = gKrsEventState.commandKind == KRS_COMMAND_KIND_STRETCH || !copying;
    const bool table = sink->isKindOf(kTableClass) || m_pDbObject->isKindOf(kTableClass);
    const AcDbObjectId own = objectId();
    for (int i = 0; i < gFilerIds.length(); ++i) {
        AcDbObjectId id = gFilerIds.at(i);
        // Position 0 stands for the entity itself, so an id left there from another entity is
        // replaced by this one's.
        if (i == 0 && id != own)
            id = own;
        const bool hard = krsIsFilerHardId(id);
        // A reference that is not kept is written as a null id and not left out: the count is
        // already in the record, and the later ids must keep their positions.
        if (!keeping && !hard && !table && !krsIsFilerKeptId(id) && !gKrsEventState.isDeepCloned(id))
            id = AcDbObjectId();
        if (hard)
            filer->writeHardPointerId(id);
        else
            filer->writeSoftPointerId(id);
    }
    writeSymbolReferences(filer, entity);
    return 0;
}

// The text styles and linetypes the platform geometry uses, as hard references: the host counts them
// as used (purge keeps them, copies carry them), though the object's stream names them by name.
void CKRSEntity2::writeSymbolReferences(AcDbDwgFiler* filer, AcDbObject* entity) {
    IKrEntity* sink = platformEntity();
    const krsGeomEntArray& geometry = sink->m_Geometry;
    std::vector<std::wstring> linetypeNames, textStyles;
    std::vector<int32_t> linetypeIndexes;
    for (int i = geometry.GetSize() - 1; i >= 0; --i) {
        const KrsEntityGeometry& primitive = geometry[i];
        // A linetype given by name takes the place of the index, so each primitive adds to only
        // one of the two linetype lists.
        if (primitive.hasProperty(kLinetypeNameProperty)) {
            const wchar_t* name = primitive.getSProperty(kLinetypeNameProperty);
            addOnce(linetypeNames, std::wstring(name ? name : L""));
        } else {
            addOnce(linetypeIndexes, primitive.m_lineType);
        }
        if (primitive.geometryType() == kKrsText)
            if (const krsText* text = primitive.text())
                addOnce(textStyles, std::wstring(static_cast<const wchar_t*>(text->textStyleName())));
    }
    // A primitive with index 0 and no linetype name adds no linetype reference.
    linetypeIndexes.erase(std::remove(linetypeIndexes.begin(), linetypeIndexes.end(), 0),
                          linetypeIndexes.end());

    AcDbDatabase* database = entity ? entity->database() : nullptr;
    AcDbObjectIdArray resolved;
    for (auto it = linetypeIndexes.rbegin(); it != linetypeIndexes.rend(); ++it) {
        AcDbObjectId id;
        krsGetLinetypeId(id, *it, database);
        resolved.append(id);
    }
    for (auto it = linetypeNames.rbegin(); it != linetypeNames.rend(); ++it) {
        AcDbObjectId id;
        KrGetLinetypeId(id, it->c_str(), database);
        resolved.append(id);
    }
    // Linetypes are appended above whatever their lookup answers, but a text style needs a name, a
    // successful lookup and an id that is not null.
    for (auto it = textStyles.rbegin(); it != textStyles.rend(); ++it) {
        AcDbObjectId id;
        if (!it->empty() && krsGetTextStyleId(id, it->c_str(), database) == Acad::eOk && !id.isNull())
            resolved.append(id);
    }
    filer->writeInt32(resolved.length());
    // Walking backwards undoes the reversed appends: text styles come first, then named linetypes,
    // then indexed ones, each group in the order it was collected.
    for (auto it = resolved.rbegin(); it != resolved.rend(); ++it)
        filer->writeHardPointerId(*it);
}

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

HRESULT CKRSEntity2::readLinkBlock(AcDbDwgFiler* filer, IKrsStream* givenStream, const GUID* givenType,
                                   const char* legacyClassName) {
    // With a given stream the filer supplies at most the type. The version then stays 0, so the
    // symbol references at the end are not read either.
    int32_t version = 0;
    if (!givenStream) {
        filer->readInt32(&version);
        if (filer->filerStatus() != Acad::eOk || version < 0 || version > KRS_LINK_BLOCK_VERSION)
            return KRS_E_LINK_BLOCK;
    }

    // The first database found wins: the current document's, the entity's own, then the host's
    // working one. The scope object below lives to the end of the method and so covers the
    // object's read.
    AcDbDatabase* database = krsCurrentDocumentDatabase();
    if (!database)
        database = objectId().database();
    if (!database && acdbHostApplicationServices())
        database = acdbHostApplicationServices()->workingDatabase();
    KrsCurrentDocumentScope current(database);

    GUID type{};
    if (givenType)
        type = *givenType;
    else if (filer->readBytes(&type, sizeof type) != Acad::eOk)
        return KRS_E_LINK_BLOCK;
    // This is where the zero type of an entity without a platform object ends; a type with only
    // one of the two fields zero is refused as well.
    if (type.Data1 == 0 || type.Data2 == 0) {
        krsClearFilerIds();
        return E_FAIL;
    }

    // An object already attached is reused and reads the new state into itself; one is created
    // only for an entity that has none.
    if (!m_pDbObject && FAILED(createPlatformObject(type)))
        return E_FAIL;

    const AcDbObjectId own = objectId();
    // When the host id differs from the remembered one, the work ids known under either are
    // reported as removed before the new id is remembered.
    if (m_ObjectHostId != own) {
        if (IKrObjManager* objects = gpKrObjManager; objects && gpIdsManager) {
            krsWorkID before, after;
            if (gpIdsManager->LookupByAcadId(m_ObjectHostId, before, false))
                objects->ObjectRemoved(before);
            if (gpIdsManager->LookupByAcadId(own, after, false))
                objects->ObjectRemoved(after);
        }
        m_ObjectHostId = own;
    }

    IKrsStream* stream = givenStream;
    if (stream) {
        stream->AddRef();
    } else {
        // The stream and the ids come from the record: every count is checked against what the
        // record holds before it is used, and the first filer error ends the read.
        int32_t size = 0;
        filer->readInt32(&size);
        std::vector<uint8_t> bytes;
        // The size is stored twice, as a value and as the chunk's own length: a size of 12 beside
        // a chunk of 10 bytes is refused.
        if (filer->filerStatus() != Acad::eOk || size < 0 || filer->readBinaryChunk(bytes) != Acad::eOk ||
            bytes.size() != static_cast<size_t>(size))
            return KRS_E_LINK_BLOCK;
        int32_t count = 0;
        filer->readInt32(&count);
        if (!countFits(filer, count))
            return KRS_E_LINK_BLOCK;
        // The list is shared between filings, so leftovers would push this record's ids off their
        // positions.
        krsClearFilerIds();
        // An entity without a host id gets nulls in place of the record's ids, except during a
        // stretch. Three ids read still give three entries, so positions hold.
        const bool nullIds =
            m_ObjectHostId.isNull() && gKrsEventState.commandKind != KRS_COMMAND_KIND_STRETCH;
        for (int32_t i = 0; i < count; ++i) {
            AcDbObjectId id;
            if (filer->readSoftPointerId(&id) != Acad::eOk) {
                krsClearFilerIds();
                return KRS_E_LINK_BLOCK;
            }
            gFilerIds.append(nullIds ? AcDbObjectId() : id);
        }
        // Position 0 is the entity's own id, as in writeLinkBlock, and it is present even when the
        // record listed none.
        if (gFilerIds.empty())
            gFilerIds.append(m_ObjectHostId);
        else
            gFilerIds.at(0) = m_ObjectHostId;
        // A stream that does not load is dropped, so that the null test below refuses it like one
        // that was never made.
        if (krsCreateStream(&stream, KRS_STREAM_FORMAT_DEFAULT) == S_OK && stream &&
            stream->load(bytes.data(), static_cast<uint32_t>(bytes.size())) != S_OK) {
            stream->Release();
            stream = nullptr;
        }
    }

    // The parent is set before the object reads its stream; without a host id or an ids manager it
    // is emptied.
    if (krsWorkID* parent = parentWorkId())
        *parent = m_ObjectHostId.isNull() || !gpIdsManager ? krsWorkID()
                                                           : gpIdsManager->getKrsIdByAcadId(ownerId(), true);
    if (!stream) {
        krsClearFilerIds();
        return KRS_E_LINK_BLOCK;
    }

    const HRESULT result = readObjectStream(stream, type, legacyClassName);
    stream->Release();
    // Only an exception during the read ends here. When the object just fails to read, the method
    // goes on to consume the rest of the record and returns that failure at the end.
    if (result == KRS_E_LINK_BLOCK)
        return result;

    // The object is added only when it has a work id and a parent that is not null; the parent was
    // emptied above for an entity without a host id.
    krsWorkID* parent = parentWorkId();
    if (!m_pDbObject->getWorkID().isNull() && parent && !parent->isNull())
        if (IKrObjManager* objects = gpKrObjManager)
            objects->AddObject(m_pDbObject);
    // This also removes the linetype scale that readObjectStream may have put here for the read.
    m_pDbObject->m_ExtendedProps.RemoveAll();
    m_pDbObject->m_lStatus &= ~KRS_OBJECT_LINKED;

    // The symbol references matter to the host only, so they are read to move the position on and
    // then dropped. Versions 0 and 1 are taken to have none.
    if (!givenStream && version > 1) {
        int32_t count = 0;
        filer->readInt32(&count);
        if (!countFits(filer, count))
            return KRS_E_LINK_BLOCK;
        for (int32_t i = 0; i < count; ++i) {
            AcDbObjectId dropped;
            if (filer->readHardPointerId(&dropped) != Acad::eOk)
                return KRS_E_LINK_BLOCK;
        }
    }
    krsClearFilerIds();
    return result;
}

// The object reads its stream inside the notification bracket, with the filing flag set; the flag and
// the filer collections are cleared on every way out.
HRESULT CKRSEntity2::createPlatformObject(const GUID& type) {
    // The exchanged class is used for creation alone; readObjectStream still receives the type
    // from the record.
    GUID classId = type;
    if (krsContextProductId() == kProductMode8 && classId == kObjectClass4)
        classId = kObjectClass16;
    IKrObjManager* objects = gpKrObjManager;
    IKrObject* created = nullptr;
    if (objects)
        objects->CreateObject(&created, classId, nullptr);
    auto* object = created ? dynamic_cast<IKrDbObject*>(created) : nullptr;
    // A created object that is not an IKrDbObject cannot be attached, so its reference is given
    // back here.
    if (!object) {
        if (created)
            created->Release();
        return E_FAIL;
    }
    attach(object);
    created->Release(); // the mixin keeps its own reference
    object->m_ExtendedProps.RemoveAll();
    return S_OK;
}

HRESULT CKRSEntity2::readObjectStream(IKrsStream* stream, const GUID& type, const char* legacyClassName) {
    stream->rewind();
    try {
        // Destruction runs in reverse order: the filing scope ends first, then the updates and
        // notifications are closed.
        NotificationBracket bracket;
        KrsFilingScope filing(false);
        if (type == KRS_CLSID_STD_OBJECT)
            m_pDbObject->m_ExtendedProps.setRProperty(kLinetypeScaleProperty, linetypeScale());
        if (IKrEntity* sink = platformEntity(); sink && legacyClassName) {
            KrsNamedPropertyList properties;
            properties.Add(KrsNamedProperty(L"OldClass", ansiToWide(legacyClassName).c_str()));
            sink->setProperties(properties, kOldRecordProperties);
        }
        return m_pDbObject->read(stream) == S_OK ? S_OK : E_FAIL;
    } catch (...) {
        // A code apart from E_FAIL, because readLinkBlock gives up the rest of the record on this
        // one.
        return KRS_E_LINK_BLOCK;
    }
}

// ---------------------------------------------------------------------------------------------
// Close, erase, transformation
// ---------------------------------------------------------------------------------------------

void CKRSEntity2::onClose(AcDbObject* entity) {
    const bool modified = entity->isModified() && entity->isWriteEnabled();
    if (!m_pDbObject)
        return;
    IKrObjManager* objects = gpKrObjManager;
    const AcDbObjectId remembered = m_ObjectHostId;
    m_ObjectHostId = objectId();
    // A quiet object with a host id keeps the parent it has. onErase empties the parent during a
    // reference close, and this keeps it empty.
    if (krsWorkID* parent = parentWorkId()) {
        if (m_ObjectHostId.isNull())
            *parent = krsWorkID();
        else if (!(m_pDbObject->m_lStatus & KRS_OBJECT_QUIET) && gpIdsManager)
            *parent = gpIdsManager->getKrsIdByAcadId(ownerId(), true);
    }
    const bool isNew = entity->isNewObject();
    if (remembered != m_ObjectHostId || isNew) {
        // A null remembered id names no earlier registration, and a new object has none to
        // withdraw, so only an existing entity whose id changed reports removals.
        if (!remembered.isNull() && !isNew && objects && gpIdsManager) {
            krsWorkID before, after;
            if (gpIdsManager->LookupByAcadId(remembered, before, false))
                objects->ObjectRemoved(before);
            if (gpIdsManager->LookupByAcadId(m_ObjectHostId, after, false))
                objects->ObjectRemoved(after);
        }
        if (gpIdsManager) {
            krsWorkID workId = m_pDbObject->getWorkID();
            gpIdsManager->ensureBinding(workId, m_ObjectHostId, ownerId(), 2);
        }
        if (objects)
            objects->AddObject(m_pDbObject);
        if (remembered.isNull() && isNew)
            m_pDbObject->update();
    }
    // A modified entity is not updated while an undo runs.
    if (platformEntity() && modified && objects && !(objects->GetState() & KRS_OBJMAN_UNDO_RUNNING))
        m_pDbObject->update();
}

Acad::ErrorStatus CKRSEntity2::onErase(bool erasing) {
    if (!m_pDbObject)
        return Acad::eOk;
    int32_t& state = m_pDbObject->m_lStatus;
    // On an unerase the object is added to the manager again even when KRS_OBJECT_NO_ERASE makes
    // the answer eNotApplicable.
    if (!erasing) {
        if (IKrObjManager* objects = gpKrObjManager)
            objects->AddObject(m_pDbObject);
        if (state & KRS_OBJECT_NO_ERASE)
            return Acad::eNotApplicable;
        // Takes back the two marks an erase can set, and the converted mark with them.
        state &= ~(KRS_OBJECT_HOST_CHANGED | KRS_OBJECT_QUIET | KRS_OBJECT_CONVERTED);
        return Acad::eOk;
    }
    if (state & KRS_OBJECT_NO_ERASE)
        return Acad::eNotApplicable;
    state |= KRS_OBJECT_HOST_CHANGED;
    // During a reference close the object turns quiet and no erase notice is sent; an object that
    // was quiet before sends none either.
    if (gKrsEventState.refCloseRunning)
        state |= KRS_OBJECT_QUIET;
    else if (!(state & KRS_OBJECT_QUIET))
        if (IKrObjManager* objects = gpKrObjManager)
            objects->OnObjectErased(m_pDbObject->getWorkID(), 0); // the object's erase notice
    // Emptied after the notice, so the parent is still there while the notice is handled.
    if (krsWorkID* parent = parentWorkId())
        *parent = krsWorkID();
    return Acad::eOk;
}

int CKRSEntity2::onTransform(const AcGeMatrix3d& transformation) {
    // Marks the entity as modified, which onClose tests before it updates the platform object.
    // This happens even without a platform object.
    assertWriteEnabled(true, true);
    if (!m_pDbObject)
        return 0;
    m_pDbObject->m_lStatus |= KRS_OBJECT_HOST_CHANGED;
    if (IKrEntity* sink = platformEntity()) {
        // The matrix is copied raw, which is right only while both matrix types have the same
        // layout.
        KrGeMatrix3d matrix;
        krs::ge_layout::copyRaw(&matrix, &transformation, 1);
        sink->transformBy(matrix);
    }
    return 0;
}
