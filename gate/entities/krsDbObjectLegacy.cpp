// Old DWG records of krsDbObject: when the entity's creator has set a reader callback (an old object
// class), the callback reads the record and hands over the object's own data, its type and the host
// ids it refers to; the gate builds from them the stream the platform object reads, in the order the
// platform object's reader expects, and reads it as a link block.
#include "entities/krsDbObject.h"

#include "entities/KrsFilerIds.h"
#include "documents/CIdsManager.h"

#include "IKrObjects/IKrGeometryViews.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrsStream.h"
#include "KrTypGlobals.h"
#include "db_filer.h"
#include "krsStream.h"
#include "krsWorkIDArray.h"

namespace {

constexpr Acad::ErrorStatus kUnreadableOldRecord = static_cast<Acad::ErrorStatus>(301);
// The type the callback's GUID starts as ({00000000-0000-0000-C000-000000000046}).
constexpr GUID kUnknownType{0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr int32_t kAnyListFlags = 0x1 | 0x2 | 0x4;
constexpr int32_t kThirdListFlags = 0x1 | 0x2;
constexpr int32_t kSecondListFlags = 0x2 | 0x4;
constexpr uint32_t kOldHighlightColour = 0xFF0000;
constexpr int32_t kConvertedMark = 0x10;

// A platform stream released with the scope.
struct StreamHolder {
    IKrsStream* stream = nullptr;
    ~StreamHolder() {
        if (stream)
            stream->Release();
    }
};

// The third list's colours as the platform object reads them: the old highlight colour becomes 5,
// any other colour 1.
void recolour(krsGeomEntArray& list) {
    for (int i = 0; i < list.GetSize(); ++i)
        list[i].m_color = list[i].m_color == kOldHighlightColour ? 5u : 1u;
}

} // namespace

Acad::ErrorStatus krsDbObject::readLegacyRecord(AcDbDwgFiler* filer) {
    StreamHolder own, built;
    if (FAILED(krsCreateStream(&own.stream, KRS_STREAM_FORMAT_DEFAULT)) || !own.stream ||
        FAILED(krsCreateStream(&built.stream, KRS_STREAM_FORMAT_DEFAULT)) || !built.stream)
        return kUnreadableOldRecord;
    if (m_bReadEntityPart && AcDbCurve::dwgInFields(filer) != Acad::eOk)
        return kUnreadableOldRecord;
    GUID type = kUnknownType;
    double scale = 1.0;
    KrsLegacyReadContext context;
    context.owner = this;
    AcDbObjectIdArray ids;
    ids.reserve(8);
    if (m_pfnFilerCallback(filer, &type, own.stream, &scale, &context, &ids) != 0)
        return kUnreadableOldRecord;
    if (!context.oldClassName.IsEmpty())
        // A current record of an old class: read as such (its host entity part unless the callback
        // came after it), and the platform object learns the old class's name.
        return readCurrentRecord(filer, !m_bReadEntityPart, static_cast<const char*>(context.oldClassName));

    IKrsStream* stream = built.stream;
    stream->rewind();
    stream->writeWorkId(gpIdsManager ? gpIdsManager->getKrsIdByAcadId(objectId(), true) : krsWorkID());
    krsClearFilerIds();
    gFilerIds.append(objectId());
    for (const AcDbObjectId& id : ids)
        gFilerIds.append(id);
    stream->writeDouble(scale);
    stream->writeBool(true);
    stream->writeGeometryArray(context.lists[0]);
    const krsWorkIDArray noIds;
    if (context.flags & kAnyListFlags) {
        stream->writeInt32(context.flags);
        stream->writeDouble(context.value);
        stream->writeWorkIdArray(noIds);
        if (context.flags & kThirdListFlags) {
            recolour(context.lists[2]);
            stream->writeGeometryArray(context.lists[2]);
        }
        if (context.flags & kSecondListFlags)
            stream->writeGeometryArray(context.lists[1]);
        stream->writeEndOfObject();
    }
    stream->writeWorkIdArray(noIds);
    if (const uint32_t size = own.stream->getSize())
        stream->appendBytes(own.stream->getBuffer(1), size);
    stream->writeEndOfObject();
    stream->rewind();

    if (FAILED(readLinkBlock(filer, stream, &type, nullptr))) {
        krsClearFilerIds();
        return kUnreadableOldRecord;
    }
    if (context.mark && m_pDbObject)
        m_pDbObject->m_lStatus |= kConvertedMark;
    krsClearFilerIds();
    if (m_pDbObject) {
        m_pDbObject->m_lStatus |= KRS_OBJECT_LINKED;
        IKrEntity* sink = platformEntity();
        if (IKrObjManager* objects = gpKrObjManager)
            objects->SetObjectState(m_pDbObject->getWorkID(), sink ? sink->getStateValue() : 0);
        if (auto* drawn = dynamic_cast<IKrCdEntity*>(sink); drawn && context.second != 0)
            drawn->m_nCdReserved = context.second;
    }
    return filer->filerStatus();
}
