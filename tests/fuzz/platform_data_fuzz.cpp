// Platform data in a drawing read through the gate's own functions. The input's first byte shapes the
// chunk chains (their count group and what lies among the chunks), the rest is the data: stored as a
// point's "KrsXdata5" property list and as the named stream "Data" of a drawing that is saved and read
// back as a file, then read as a property list, as a named stream and as a document property; and
// loaded as a platform stream holding an object's redefined parameters. A failed read leaves its
// output as the reader promises (property lists and redefinitions as they were; a named stream and a
// document property emptied); what was read, written again, reads back the same.
#include "fuzz_promises.h"
#include "fuzz_stream.h"

#include "documents/CKrDocument.h"
#include "documents/CDbObjectPrototype.h"
#include "kernel/KrsPlatformData.h"
#include "support/plain_db_objects.h"

#include "cadhost.h"
#include "host_api.h"
#include "krcore_testing.h"
#include "krs_win.h"
#include "krsStream.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr const wchar_t* kStreamName = L"Data";
constexpr auto kDocumentStreamKind = static_cast<krsPropertyType>(0x4000);

class Object : public krs::test::PlainDocumentOperations<CDbObjectPrototype> {};

using krs::fuzz::Stream;

struct Chain {
    resbuf* head = nullptr;
    ~Chain() { acutRelRb(head); }
};

// A chunk chain of `data` after `first` (the application or the name): the count group as the shape
// says (the size, more, less, negative, or a text of `textCode`), then the chunks, perhaps with a text
// among them.
resbuf* chunkChain(int firstCode, const wchar_t* first, int countCode, int chunkCode, int textCode,
                   uint8_t shape, const Bytes& data) {
    resbuf* head = acutBuildList(firstCode, first, 0);
    resbuf* tail = head;
    auto append = [&](resbuf* rb) {
        tail->rbnext = rb;
        while (tail->rbnext)
            tail = tail->rbnext;
    };
    const auto size = static_cast<int>(data.size());
    const int counts[] = {size, size + 100, size / 2, -1};
    if (shape & 8)
        append(acutBuildList(textCode, L"10", 0));
    else
        append(acutBuildList(countCode, counts[shape & 3], 0));
    for (size_t at = 0; at < data.size(); at += KRS_DATA_CHUNK_SIZE) {
        const size_t length = std::min<size_t>(KRS_DATA_CHUNK_SIZE, data.size() - at);
        append(
            acutBuildList(chunkCode, static_cast<int>(length), reinterpret_cast<const char*>(&data[at]), 0));
        if ((shape & 4) && at == 0)
            append(acutBuildList(textCode, L"stray", 0));
    }
    return head;
}

AcDbObjectId modelSpacePoint(AcDbDatabase& db) {
    AcDbBlockTableRecord* space = nullptr;
    FUZZ_PROMISE(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite) == Acad::eOk, "model space opens");
    auto* point = new AcDbPoint(AcGePoint3d(1, 2, 3));
    AcDbObjectId id;
    FUZZ_PROMISE(space->appendAcDbEntity(id, point) == Acad::eOk, "a point is added");
    point->close();
    space->close();
    return id;
}

// A drawing holding the data as a point's property list and as the named stream, saved and read back
// (null when the host refuses the data as it was shaped).
std::unique_ptr<AcDbDatabase> drawingWith(uint8_t shape, const Bytes& data, AcDbHandle& pointHandle) {
    AcDbDatabase db(true, true);
    acdbRegApp(KRS_XDATA_APPLICATION, &db);
    const AcDbObjectId pointId = modelSpacePoint(db);
    pointHandle = pointId.handle();
    {
        Chain xdata{chunkChain(1001, KRS_XDATA_APPLICATION, 1071, 1004, 1000, shape, data)};
        AcDbObject* point = nullptr;
        FUZZ_PROMISE(acdbOpenObject(point, pointId, AcDb::kForWrite) == Acad::eOk, "the point opens");
        const Acad::ErrorStatus es = point->setXData(xdata.head);
        point->close();
        if (es != Acad::eOk)
            return nullptr;
    }
    // The named stream's record: written by the gate, then given the shaped chain.
    Stream empty;
    FUZZ_PROMISE(krsWriteStreamToDatabase(kStreamName, empty.s, &db) == S_OK, "a stream is stored");
    {
        AcDbDictionary* named = nullptr;
        FUZZ_PROMISE(acdbOpenObject(named, db.namedObjectsDictionaryId(), AcDb::kForRead) == Acad::eOk,
                     "the named objects open");
        AcDbDictionary* streams = nullptr;
        FUZZ_PROMISE(named->getAt(KRS_STREAM_DICT, streams, AcDb::kForRead) == Acad::eOk, "the streams open");
        named->close();
        AcDbXrecord* record = nullptr;
        FUZZ_PROMISE(streams->getAt(kStreamName, record, AcDb::kForWrite) == Acad::eOk, "the record opens");
        streams->close();
        Chain chain{chunkChain(300, kStreamName, 90, 310, 300, shape, data)};
        const Acad::ErrorStatus es = record->setFromRbChain(*chain.head);
        record->close();
        if (es != Acad::eOk)
            return nullptr;
    }
    std::string file;
    const bool dxf = shape & 16;
    if ((dxf ? db.writeDxfText(file) : db.writeDwgBytes(file)) != Acad::eOk)
        return nullptr;
    auto read = std::make_unique<AcDbDatabase>(false, true);
    FUZZ_PROMISE((dxf ? read->readDxfText(file) : read->readDwgBytes(file)) == Acad::eOk,
                 "a saved drawing reads back");
    return read;
}

// Stores the lists as a fresh point's property list: the bytes stored (none when the list is longer
// than a property list holds) and the lists read back from them.
Bytes storeList(const KrsArray<KrsStringW>& names, const KrsArray<KRSVariant>& values,
                KrsArray<KrsStringW>& namesBack, KrsArray<KRSVariant>& valuesBack) {
    AcDbDatabase db(true, true);
    acdbRegApp(KRS_XDATA_APPLICATION, &db);
    AcDbObject* point = nullptr;
    FUZZ_PROMISE(acdbOpenObject(point, modelSpacePoint(db), AcDb::kForWrite) == Acad::eOk, "the point opens");
    Bytes bytes;
    if (krsWritePropertiesToXData(point, KRS_XDATA_APPLICATION, names, values) == S_OK) {
        KrsArray<uint8_t> stored;
        FUZZ_PROMISE(SUCCEEDED(krsReadXDataBlock(point, KRS_XDATA_APPLICATION, stored)),
                     "a list stored reads");
        bytes.assign(stored.GetData(), stored.GetData() + stored.GetSize());
        FUZZ_PROMISE(
            SUCCEEDED(krsReadPropertiesFromXData(point, KRS_XDATA_APPLICATION, namesBack, valuesBack)),
            "a list stored reads as a list");
    }
    point->close();
    return bytes;
}

void checkPropertyList(AcDbDatabase& db, AcDbHandle handle) {
    AcDbObjectId id;
    FUZZ_PROMISE(db.getAcDbObjectId(id, false, handle) == Acad::eOk, "the point is in the drawing read");
    AcDbObject* point = nullptr;
    FUZZ_PROMISE(acdbOpenObject(point, id, AcDb::kForRead) == Acad::eOk, "the point opens");
    KrsArray<KrsStringW> names;
    names.Add(KrsStringW(L"held"));
    KrsArray<KRSVariant> values;
    values.Add(KRSVariant(7));
    const HRESULT hr = krsReadPropertiesFromXData(point, KRS_XDATA_APPLICATION, names, values);
    point->close();
    if (FAILED(hr)) {
        FUZZ_PROMISE(names.GetSize() == 1 && names[0] == L"held" && values.GetSize() == 1 &&
                         values[0].type() == kKrsVtInt && values[0].getInt() == 7,
                     "a failed read leaves the lists as they were");
        return;
    }
    if (hr == S_FALSE) {
        FUZZ_PROMISE(names.GetSize() == 0 && values.GetSize() == 0, "no data is empty lists");
        return;
    }
    if (names.GetSize() != values.GetSize())
        return; // lists of other lengths are refused by the writer; nothing is claimed of them
    KrsArray<KrsStringW> names1, names2;
    KrsArray<KRSVariant> values1, values2;
    const Bytes first = storeList(names, values, names1, values1);
    if (first.empty())
        return;
    FUZZ_PROMISE(storeList(names1, values1, names2, values2) == first,
                 "a list stored again reads back the same");
}

// The named stream, read as a stream and as a document property.
void checkNamedStream(AcDbDatabase& db) {
    Stream stream;
    stream->writeString(L"held");
    const HRESULT hr = krsReadStreamFromDatabase(kStreamName, stream.s, &db);
    if (FAILED(hr)) {
        FUZZ_PROMISE(stream->getSize() == 0, "a failed read leaves the stream empty");
    } else {
        const Bytes first = stream.bytes();
        AcDbDatabase again(true, true);
        FUZZ_PROMISE(krsWriteStreamToDatabase(kStreamName, stream.s, &again) == S_OK,
                     "a stream read is stored");
        Stream second;
        FUZZ_PROMISE(krsReadStreamFromDatabase(kStreamName, second.s, &again) == S_OK,
                     "a stream stored reads");
        FUZZ_PROMISE(second.bytes() == first, "a stream stored again reads back the same");
    }

    auto* document = new CKrDocument;
    document->m_pDbBase = &db;
    KRSVariant value(L"held");
    if (document->getProperty(kStreamName, kDocumentStreamKind, value) != S_OK) {
        FUZZ_PROMISE(value.isEmpty(), "a failed property read leaves the value empty");
    } else if (!value.isEmpty()) {
        AcDbDatabase side(true, true);
        auto* copy = new CKrDocument;
        copy->m_pDbBase = &side;
        FUZZ_PROMISE(copy->setProperty(kStreamName, kDocumentStreamKind, value) == S_OK, "a property is set");
        KRSVariant back;
        FUZZ_PROMISE(copy->getProperty(kStreamName, kDocumentStreamKind, back) == S_OK,
                     "a property set reads");
        Stream a, b;
        a->writeVariant(value);
        b->writeVariant(back);
        FUZZ_PROMISE(a.bytes() == b.bytes(), "a property set again reads back the same");
        copy->m_pDbBase = nullptr;
        copy->Release();
    }
    document->m_pDbBase = nullptr;
    document->Release();
}

Bytes redefinitionsOf(Object& object) {
    Stream stream;
    FUZZ_PROMISE(object.writeRedefinitions(stream.s) == S_OK, "redefinitions are written");
    return stream.bytes();
}

// The data as a platform stream of redefined parameters, read into an object that has one already.
void checkRedefinitions(const Bytes& data) {
    Stream stream;
    if (FAILED(stream->load(data.data(), static_cast<uint32_t>(data.size()))))
        return;
    auto* object = new Object;
    object->SetParam(5, KRSVariant(L"old"));
    const Bytes before = redefinitionsOf(*object);
    if (FAILED(object->readRedefinitions(stream.s))) {
        FUZZ_PROMISE(redefinitionsOf(*object) == before, "a failed read leaves the map as it was");
    } else {
        const Bytes first = redefinitionsOf(*object);
        Stream again;
        FUZZ_PROMISE(again->load(first.data(), static_cast<uint32_t>(first.size())) == S_OK,
                     "written redefinitions load");
        auto* copy = new Object;
        FUZZ_PROMISE(copy->readRedefinitions(again.s) == S_OK, "written redefinitions read");
        FUZZ_PROMISE(redefinitionsOf(*copy) == first, "redefinitions written again read back the same");
        copy->Release();
    }
    object->Release();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The platform has its core library loaded before any module files data.
    FUZZ_PROMISE(LoadLibraryW(L"krcore.dll") != nullptr, "krcore.dll is on the module path");
    krcore_testing::SetLightMode(true);
    cadhost::reset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t shape = input[0];
    const Bytes data(input + 1, input + size);
    checkRedefinitions(data);
    AcDbHandle handle;
    std::unique_ptr<AcDbDatabase> db = drawingWith(shape, data, handle);
    if (!db)
        return 0;
    checkPropertyList(*db, handle);
    checkNamedStream(*db);
    return 0;
}
