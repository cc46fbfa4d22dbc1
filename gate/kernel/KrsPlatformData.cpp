// Platform data in host drawings: named streams as Xrecords, property lists as extended data.
#include "kernel/KrsPlatformData.h"

#include "IKrObjects/IKrDocument.h"
#include "KRSTypes/KrsFailure.h"
#include "kernel/KrsHostObjectOpen.h"
#include "db_database.h"
#include "db_dictionary.h"
#include "documents.h"
#include "krsStream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// DXF group codes, whose ranges fix the type of the value: 300 is text, 90 a 32-bit integer, 310
// binary data. Writer and reader share them, so a changed count or chunk code would make streams
// already stored in drawings unreadable.
constexpr int kStreamNameGroup = 300;
constexpr int kStreamCountGroup = 90;
constexpr int kStreamChunkGroup = 310;
// Extended data has its own code range from 1000 up: 1071 is a 32-bit integer, 1004 binary data.
constexpr int kXDataCountGroup = 1071;
constexpr int kXDataChunkGroup = 1004;

// Frees a result-buffer chain at the end of a scope.
struct ChainOwner {
    resbuf* chain = nullptr;
    ~ChainOwner() {
        if (chain)
            acutRelRb(chain);
    }
};

// Releases a platform stream at the end of a scope.
struct StreamOwner {
    IKrsStream* stream = nullptr;
    ~StreamOwner() {
        if (stream)
            stream->Release();
    }
};

// Appends a group, the first one becoming the head. It is linked before its value is filled in, so
// if a later step throws, the owner of the head frees it with the rest.
resbuf* newGroup(int code, resbuf*& tail, resbuf*& head) {
    resbuf* rb = acutNewRb(code);
    // Memory failures leave these functions as a thrown HRESULT, not as a return value, so callers
    // of the public functions must be ready to catch one.
    if (!rb)
        throw E_OUTOFMEMORY;
    (tail ? tail->rbnext : head) = rb;
    tail = rb;
    return rb;
}

// A name group, a count group and the bytes in chunks of 127 (the last holds the rest).
resbuf* buildChunkedChain(int nameCode, const wchar_t* name, int countCode, int chunkCode, const void* bytes,
                          uint32_t count) {
    // Owns the unfinished chain, so a throw at any step below frees the groups made so far.
    ChainOwner owner;
    resbuf* tail = nullptr;
    // The group needs a string of its own, because acutRelRb frees the string together with the
    // group.
    newGroup(nameCode, tail, owner.chain)->resval.rstring = acutNewString(name);
    if (!tail->resval.rstring)
        throw E_OUTOFMEMORY;
    // The total goes ahead of the chunks so that the reader can bound its copy. It is read back as
    // a signed number and refused when negative, so the count must not exceed INT32_MAX.
    newGroup(countCode, tail, owner.chain)->resval.rlong = static_cast<int32_t>(count);
    const auto* data = static_cast<const char*>(bytes);
    for (uint32_t done = 0; done < count;) {
        // One binary group holds at most 127 bytes: 300 bytes become chunks of 127, 127 and 46. A
        // count of 0 makes no chunk group at all.
        const uint32_t size = count - done < KRS_DATA_CHUNK_SIZE ? count - done : KRS_DATA_CHUNK_SIZE;
        resbuf* chunk = newGroup(chunkCode, tail, owner.chain);
        chunk->resval.rbinary.buf = static_cast<char*>(std::malloc(size));
        if (!chunk->resval.rbinary.buf)
            throw E_OUTOFMEMORY;
        chunk->resval.rbinary.clen = static_cast<short>(size);
        std::memcpy(chunk->resval.rbinary.buf, data + done, size);
        done += size;
    }
    // Clearing the owner hands the chain to the caller; otherwise the destructor would free what
    // is being returned.
    resbuf* chain = owner.chain;
    owner.chain = nullptr;
    return chain;
}

// xData returns a newly allocated chain, which has to be released even though only its presence
// matters here.
bool hasXData(const AcDbObject* object, const wchar_t* application) {
    resbuf* data = object->xData(application);
    if (!data)
        return false;
    acutRelRb(data);
    return true;
}

// The entry `name` of the stream dictionary, as an Xrecord open for write (made when missing).
HRESULT openStreamRecord(AcDbDictionary* dictionary, const wchar_t* name,
                         KrsOpenedObject<AcDbXrecord>& record) {
    AcDbObjectId id;
    if (dictionary->getAt(name, id) == Acad::eOk)
        return record.open(id, AcDb::kForWrite);
    // After a successful setAt the dictionary owns the record and leaves it open for write, hence
    // adopt(), which closes it directly and not through a transaction. After a refusal it still
    // belongs to this function and is deleted.
    auto* created = new AcDbXrecord;
    if (dictionary->setAt(name, created, id) != Acad::eOk) {
        delete created;
        return E_FAIL;
    }
    record.adopt(created);
    return S_OK;
}

} // namespace

// A stream replaces the whole content of the entry of that name; a null stream removes the entry.
HRESULT krsWriteStreamToDatabase(const wchar_t* name, IKrsStream* stream, AcDbDatabase* database) {
    if (!name)
        return E_INVALIDARG;
    if (!database)
        return E_POINTER;
    // Declared before the opened objects, the lock is released only after they have closed. A
    // database that belongs to no document has nothing to lock, so eNoDocument is accepted.
    AcAxDocLock lock(database, AcAp::kWrite);
    if (lock.lockStatus() != Acad::eOk && lock.lockStatus() != Acad::eNoDocument)
        return E_ACCESSDENIED;

    KrsOpenedObject<AcDbDictionary> named;
    if (FAILED(named.open(database->namedObjectsDictionaryId(), AcDb::kForWrite)))
        return E_FAIL;
    KrsOpenedObject<AcDbDictionary> streams;
    AcDbObjectId streamsId;
    if (named->getAt(KRS_STREAM_DICT, streamsId) == Acad::eOk) {
        if (FAILED(streams.open(streamsId, AcDb::kForWrite)))
            return E_FAIL;
    } else {
        if (!stream)
            return S_OK; // nothing to remove, and no dictionary made for it
        auto* created = new AcDbDictionary;
        if (named->setAt(KRS_STREAM_DICT, created, streamsId) != Acad::eOk) {
            delete created;
            return E_FAIL;
        }
        streams.adopt(created);
    }

    if (stream) {
        KrsOpenedObject<AcDbXrecord> record;
        if (FAILED(openStreamRecord(streams.get(), name, record)))
            return E_FAIL;
        const uint32_t count = stream->getSize();
        const void* bytes = stream->getBuffer(1);
        // An empty stream may have no buffer, so null is an error only when there are bytes to
        // write. The record then holds the name and a count of 0.
        if (count > 0 && !bytes)
            return E_FAIL;
        acdbRegApp(name, database);
        ChainOwner chain{
            buildChunkedChain(kStreamNameGroup, name, kStreamCountGroup, kStreamChunkGroup, bytes, count)};
        // The record copies the chain, so the local owner still frees it.
        if (record->setFromRbChain(*chain.chain, database) != Acad::eOk)
            return E_FAIL;
        return S_OK;
    }

    AcDbObjectId removed;
    // Removing the entry only detaches the record; it is erased as well so that it does not stay
    // in the drawing without an owner. A name that is not there still ends in S_OK.
    if (streams->remove(name, removed) == Acad::eOk && removed.isValid()) {
        KrsOpenedObject<AcDbObject> old;
        if (SUCCEEDED(old.open(removed, AcDb::kForWrite)))
            old->erase();
    }
    return S_OK;
}

HRESULT krsReadStreamFromDatabase(const wchar_t* name, IKrsStream* stream, AcDbDatabase* database) {
    if (!stream)
        return E_POINTER;
    if (!name)
        return E_INVALIDARG;
    if (!database)
        return E_POINTER;
    AcAxDocLock lock(database);
    if (lock.lockStatus() != Acad::eOk && lock.lockStatus() != Acad::eNoDocument)
        return E_ACCESSDENIED;
    // From here on the stream has been reset whatever follows, even when the name is not found;
    // the returns above leave it as it was.
    stream->reset();
    KrsOpenedObject<AcDbDictionary> named;
    if (FAILED(named.open(database->namedObjectsDictionaryId(), AcDb::kForRead)))
        return E_FAIL;
    AcDbObjectId streamsId;
    Acad::ErrorStatus found = named->getAt(KRS_STREAM_DICT, streamsId);
    // Only the id is needed from here on, so the dictionary is not held open during the rest of
    // the read.
    named.close();
    // A missing dictionary or entry has its own code, so callers can tell "never stored" from a
    // failed read.
    if (found == Acad::eKeyNotFound)
        return KRS_E_NOT_FOUND;
    if (found != Acad::eOk)
        return E_FAIL;
    KrsOpenedObject<AcDbDictionary> streams;
    if (FAILED(streams.open(streamsId, AcDb::kForRead)))
        return E_FAIL;
    AcDbObjectId recordId;
    found = streams->getAt(name, recordId);
    streams.close();
    if (found == Acad::eKeyNotFound)
        return KRS_E_NOT_FOUND;
    if (found != Acad::eOk)
        return E_FAIL;
    KrsOpenedObject<AcDbXrecord> record;
    if (FAILED(record.open(recordId, AcDb::kForRead)))
        return E_FAIL;
    ChainOwner data;
    if (record->rbChain(&data.chain) != Acad::eOk || !data.chain)
        return E_FAIL;
    // The size comes from the drawing: a negative one is refused, and the buffer holds only the bytes
    // the chunks carry, at most the size.
    KrsArray<uint8_t> bytes;
    // Starting at rbnext steps over the name group. INT32_MAX sets no tighter limit, since the
    // stored count is a signed 32-bit number anyway.
    if (FAILED(krsReadDataChunks(data.chain->rbnext, kStreamCountGroup, kStreamChunkGroup, INT32_MAX, bytes)))
        return E_FAIL;
    return stream->load(bytes.GetData(), static_cast<uint32_t>(bytes.GetSize()));
}

// The object must be open for write. setXData replaces the data of the named application only;
// that of other applications stays.
HRESULT krsWriteXDataBlock(AcDbObject* object, const wchar_t* application, const void* bytes,
                           uint32_t count) {
    if (!object)
        return E_POINTER;
    if (!application)
        return E_INVALIDARG;
    // Null bytes or a count of 0 mean removal, handled below.
    if (bytes && count > 0) {
        ChainOwner chain{buildChunkedChain(AcDb::kDxfRegAppName, application, kXDataCountGroup,
                                           kXDataChunkGroup, bytes, count)};
        return object->setXData(chain.chain) == Acad::eOk ? S_OK : E_FAIL;
    }
    // Testing first leaves an object without such data unmodified.
    if (hasXData(object, application)) {
        // The application's group alone removes its data.
        ChainOwner chain{acutBuildList(AcDb::kDxfRegAppName, application, 0)};
        if (!chain.chain)
            throw E_OUTOFMEMORY;
        object->setXData(chain.chain);
    }
    return S_OK;
}

// Expects the count group first and the chunks right behind it. Any refusal comes before the
// output is touched, so a damaged chain leaves the caller's bytes as they were.
HRESULT krsReadDataChunks(const resbuf* countGroup, int countCode, int chunkCode, uint32_t maxCount,
                          KrsArray<uint8_t>& bytes) {
    // The value is a union, so the code's kind is confirmed as a long before rlong is read.
    if (!countGroup || countGroup->restype != countCode || acutResbufKind(countCode) != ResbufKind::Long)
        return E_FAIL;
    const int32_t count = countGroup->resval.rlong;
    if (count < 0 || static_cast<uint32_t>(count) > maxCount)
        return E_FAIL;
    // First the bytes the chain holds (checking every group), then the copy: nothing is sized to a
    // count the chain cannot fill.
    uint32_t available = 0;
    // Stops once the count is covered, so groups after that point are neither checked nor used.
    // The sum passes the count by less than one chunk and cannot overflow.
    for (const resbuf* rb = countGroup->rbnext; rb && available < static_cast<uint32_t>(count);
         rb = rb->rbnext) {
        if (rb->restype != chunkCode || rb->resval.rbinary.clen < 0 ||
            (rb->resval.rbinary.clen > 0 && !rb->resval.rbinary.buf))
            return E_FAIL;
        available += static_cast<uint32_t>(rb->resval.rbinary.clen);
    }
    // The smaller number wins. With a count of 300 and three chunks of 127, 381 bytes are
    // available and 300 are taken; with only two chunks the result is 254 bytes and still S_OK.
    const uint32_t total =
        available < static_cast<uint32_t>(count) ? available : static_cast<uint32_t>(count);
    // The chain is sound: only now is the output replaced.
    bytes.RemoveAll();
    bytes.SetSize(total);
    // A failed allocation is noticed by the size. The cast loses nothing, as the total never
    // exceeds a non-negative int32_t.
    if (bytes.GetSize() != static_cast<int>(total))
        throw E_OUTOFMEMORY;
    uint32_t done = 0;
    for (const resbuf* rb = countGroup->rbnext; rb && done < total; rb = rb->rbnext) {
        const uint32_t chunk = static_cast<uint32_t>(rb->resval.rbinary.clen);
        // Cuts the last chunk to what is still missing: in the example of 300 bytes, 46 of its
        // 127.
        const uint32_t size = chunk < total - done ? chunk : total - done;
        std::memcpy(bytes.GetData() + done, rb->resval.rbinary.buf, size);
        done += size;
    }
    return S_OK;
}

HRESULT krsReadXDataBlock(const AcDbObject* object, const wchar_t* application, KrsArray<uint8_t>& bytes) {
    if (!object)
        return E_POINTER;
    if (!application)
        return E_INVALIDARG;
    ChainOwner data{object->xData(application)};
    if (!data.chain) {
        bytes.RemoveAll();
        // S_FALSE passes SUCCEEDED, so a caller that needs data must compare with S_OK.
        return S_FALSE;
    }
    return krsReadDataChunks(data.chain->rbnext, kXDataCountGroup, kXDataChunkGroup, KRS_XDATA_MAX_BYTES,
                             bytes);
}

HRESULT krsWritePropertiesToXData(AcDbObject* object, const wchar_t* application,
                                  const KrsArray<KrsStringW>& names, const KrsArray<KRSVariant>& values) {
    // Names and values are paired by index, so lists of different length have no meaning.
    if (names.GetSize() != values.GetSize())
        return E_INVALIDARG;
    // An empty list is not stored: it removes the data, and a later read answers S_FALSE with
    // empty lists.
    if (names.GetSize() == 0)
        return krsWriteXDataBlock(object, application, nullptr, 0);
    StreamOwner stream;
    ERRRET(krsCreateStream(&stream.stream, KRS_STREAM_FORMAT_DEFAULT));
    ERRRET(stream.stream->beginWrite(5, 0, 0));
    // Names first, then values: krsReadPropertiesFromXData reads them in this order.
    ERRRET(stream.stream->writeStringArray(names));
    ERRRET(stream.stream->writeVariantArray(values));
    ERRRET(stream.stream->endWrite());
    // Measured after endWrite, when the stream is complete. If it is over the limit, the object
    // keeps its earlier data.
    const uint32_t count = stream.stream->getSize();
    if (count > KRS_XDATA_MAX_BYTES)
        return E_FAIL;
    return krsWriteXDataBlock(object, application, stream.stream->getBuffer(1), count);
}

HRESULT krsReadPropertiesFromXData(const AcDbObject* object, const wchar_t* application,
                                   KrsArray<KrsStringW>& names, KrsArray<KRSVariant>& values) {
    // Read into lists of its own: the caller's are replaced only when the whole list was read.
    KrsArray<KrsStringW> readNames;
    KrsArray<KRSVariant> readValues;
    KrsArray<uint8_t> bytes;
    const HRESULT read = krsReadXDataBlock(object, application, bytes);
    if (FAILED(read))
        return read;
    // With S_FALSE there is nothing to decode: the local lists stay empty, and the assignments
    // below empty the caller's lists too.
    if (read == S_OK) {
        StreamOwner stream;
        ERRRET(krsCreateStream(&stream.stream, KRS_STREAM_FORMAT_DEFAULT));
        ERRRET(stream.stream->load(bytes.GetData(), static_cast<uint32_t>(bytes.GetSize())));
        int32_t major = 0, minor = 0, patch = 0;
        ERRRET(stream.stream->readHeader(&major, &minor, &patch));
        ERRRET(stream.stream->readStringArray(&readNames));
        ERRRET(stream.stream->readVariantArray(&readValues));
        ERRRET(stream.stream->endRead(0, 3));
    }
    // Assigned after the last step that can return an error, so names and values are replaced
    // together.
    names = readNames;
    values = readValues;
    return read;
}
