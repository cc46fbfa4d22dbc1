// The platform's framed stream (the types library's memory stream) loaded from bytes of any content.
// Bytes it refuses leave the stream as it was; bytes it takes are its bytes. Then at every value every
// read, of every kind: a read that fails consumes nothing and leaves its output as it was; a read that
// succeeds moves past the value, and what it read, written again, reads back the same. A read into no
// output answers as one into an output.
#include "fuzz_promises.h"
#include "fuzz_stream.h"

#include "IKrObjects/IKrsStream.h"
#include "KRSVariant.h"
#include "krcore_testing.h"
#include "krsStream.h"

#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

namespace {

constexpr size_t kHeaderSize = 12;    // "KRSS", version, format
constexpr size_t kItemHeaderSize = 5; // tag, payload length

using krs::fuzz::Stream;

// The bytes of a stream holding one value written by `write`.
template <class T, class Write> std::vector<uint8_t> encoded(const T& value, Write write) {
    Stream stream;
    FUZZ_PROMISE(SUCCEEDED(std::invoke(write, stream.s, value)), "a value read is written again");
    return stream.bytes();
}

// Whether a failed read left its output holding `before` (whose encoding is `beforeBytes`).
template <class T, class Write>
bool unchanged(const T& output, const T& before, const std::vector<uint8_t>& beforeBytes, Write write) {
    if constexpr (std::is_empty_v<T>)
        return true;
    else if constexpr (std::is_trivially_copyable_v<T>)
        return std::memcmp(&output, &before, sizeof(T)) == 0;
    else
        return encoded(output, write) == beforeBytes;
}

// One read kind at the stream's position, into an output that holds `before` when the read starts.
template <class T, class Read, class Write>
void checkRead(IKrsStream* stream, Read read, Write write, const T& before,
               const std::vector<uint8_t>& beforeBytes) {
    const uint32_t position = stream->getPosition();
    const HRESULT unheld = std::invoke(read, stream, static_cast<T*>(nullptr));
    const uint32_t unheldEnd = stream->getPosition();
    FUZZ_PROMISE(SUCCEEDED(unheld) || unheldEnd == position, "a failed read consumes nothing");
    FUZZ_PROMISE(stream->seek(position) == S_OK, "a value's start can be sought");

    T output = before;
    const HRESULT hr = std::invoke(read, stream, &output);
    FUZZ_PROMISE(hr == unheld && stream->getPosition() == unheldEnd, "a read into no output answers alike");
    if (FAILED(hr)) {
        FUZZ_PROMISE(stream->getPosition() == position, "a failed read consumes nothing");
        FUZZ_PROMISE(unchanged(output, before, beforeBytes, write),
                     "a failed read leaves its output as it was");
        return;
    }
    FUZZ_PROMISE(stream->getPosition() > position, "a read moves past its value");
    const std::vector<uint8_t> first = encoded(output, write);
    Stream again;
    FUZZ_PROMISE(again->load(first.data(), static_cast<uint32_t>(first.size())) == S_OK,
                 "a written stream loads");
    T second = before;
    FUZZ_PROMISE(std::invoke(read, again.s, &second) == S_OK, "a value written again reads");
    FUZZ_PROMISE(again->getPosition() + kHeaderSize == again->getSize(), "a value written again reads whole");
    FUZZ_PROMISE(encoded(second, write) == first, "a value written again reads back the same");
}

// A read of one kind with the value its output holds first.
using Check = std::function<void(IKrsStream*)>;
template <class T, class Read, class Write> Check kind(Read read, Write write, T before) {
    std::vector<uint8_t> beforeBytes = encoded(before, write);
    return [=](IKrsStream* stream) { checkRead(stream, read, write, before, beforeBytes); };
}

struct Triple {
    int32_t major = 0, minor = 0, patch = 0;
};
struct Nothing {};

template <class T> KrsArray<T> arrayOf(const T& value) {
    KrsArray<T> array;
    array.Add(value);
    return array;
}

// Every read of the stream, each into an output that holds a value of its kind first.
std::vector<Check> everyRead() {
    static const GUID guid{0xA5A5A5A5, 0x1234, 0x5678, {9, 8, 7, 6, 5, 4, 3, 2}};
    static const krsWorkID workId(guid, 17);
    KrsEntityGeometry geometry;
    geometry.setCircArc(KrGeCircArc3d(KrGePoint3d(1, 2, 3), KrGeVector3d::kYAxis, 7));
    geometry.setIProperty(kKrGeomPropColor, 3);
    krsGeomEntArray geometries;
    geometries.Add(geometry);
    KrGeomExtendedPropArray props;
    props.setSProperty(kKrGeomPropLayer, L"before");
    _krsBoundBlock block;
    block.m_bValid = true;
    block.m_points.Add(KrGePoint3d(4, 5, 6));
    krsWorkIDArray ids;
    ids.Add(workId);
    return {
        kind(&IKrsStream::readBool, &IKrsStream::writeBool, true),
        kind(&IKrsStream::readByte, &IKrsStream::writeByte, uint8_t(0xA5)),
        kind(&IKrsStream::readInt32, &IKrsStream::writeInt32, int32_t(-77)),
        kind(&IKrsStream::readInt64, &IKrsStream::writeInt64, int64_t(1) << 50),
        kind(&IKrsStream::readDouble, &IKrsStream::writeDouble, 0.125),
        kind(&IKrsStream::readString, &IKrsStream::writeString, KrsStringW(L"before")),
        kind(&IKrsStream::readStringA, &IKrsStream::writeStringA, KrsStringA("before")),
        kind(&IKrsStream::readGuid, &IKrsStream::writeGuid, guid),
        kind(&IKrsStream::readWorkId, &IKrsStream::writeWorkId, workId),
        kind(&IKrsStream::readPoint, &IKrsStream::writePoint, KrGePoint3d(1, -2, 3)),
        kind(&IKrsStream::readVector, &IKrsStream::writeVector, KrGeVector3d(0, 0, -1)),
        kind(&IKrsStream::readMatrix, &IKrsStream::writeMatrix, KrGeMatrix3d::scaling(3.0)),
        kind(&IKrsStream::readBoundBlock, &IKrsStream::writeBoundBlock, block),
        kind(&IKrsStream::readVariant, &IKrsStream::writeVariant, KRSVariant(L"before")),
        kind(&IKrsStream::readExtendedProps, &IKrsStream::writeExtendedProps, props),
        kind(&IKrsStream::readGeometry, &IKrsStream::writeGeometry, geometry),
        kind(
            &IKrsStream::readBlock,
            [](IKrsStream* w, const KrsArray<uint8_t>& b) {
                return w->writeBlock(b.GetData(), static_cast<uint32_t>(b.GetSize()));
            },
            arrayOf<uint8_t>(0x5A)),
        kind(
            [](IKrsStream* r, Triple* t) {
                return t ? r->readHeader(&t->major, &t->minor, &t->patch)
                         : r->readHeader(nullptr, nullptr, nullptr);
            },
            [](IKrsStream* w, const Triple& t) { return w->beginWrite(t.major, t.minor, t.patch); },
            Triple{4, 5, 6}),
        kind([](IKrsStream* r, Nothing*) { return r->readEndOfObject(); },
             [](IKrsStream* w, const Nothing&) { return w->writeEndOfObject(); }, Nothing{}),
        kind(&IKrsStream::readInt32Array, &IKrsStream::writeInt32Array, arrayOf<int32_t>(-1)),
        kind(&IKrsStream::readDoubleArray, &IKrsStream::writeDoubleArray, arrayOf(0.5)),
        kind(&IKrsStream::readStringArray, &IKrsStream::writeStringArray, arrayOf(KrsStringW(L"before"))),
        kind(&IKrsStream::readGuidArray, &IKrsStream::writeGuidArray, arrayOf(guid)),
        kind(&IKrsStream::readWorkIdArray, &IKrsStream::writeWorkIdArray, ids),
        kind(&IKrsStream::readPointArray, &IKrsStream::writePointArray, arrayOf(KrGePoint3d(7, 8, 9))),
        kind(&IKrsStream::readVariantArray, &IKrsStream::writeVariantArray, arrayOf(KRSVariant(int32_t(3)))),
        kind(&IKrsStream::readGeometryArray, &IKrsStream::writeGeometryArray, geometries),
    };
}

// The start of the value after the one at the stream's position (the item's length is in its header).
uint32_t nextValue(IKrsStream* s) {
    const auto* bytes = static_cast<const uint8_t*>(s->getBuffer(1));
    const size_t at = kHeaderSize + s->getPosition();
    uint32_t length = 0;
    std::memcpy(&length, bytes + at + 1, 4); // little-endian, as the machine
    return s->getPosition() + static_cast<uint32_t>(kItemHeaderSize) + length;
}

} // namespace

// The platform's memory keeps no record of each block (as for benchmarks): recording every block
// released makes a run many times slower, and the sanitizers watch the blocks already.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    krcore_testing::SetLightMode(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto length = static_cast<uint32_t>(size);
    {
        // Bytes appended to a stream with a value: refused, the stream is as it was.
        Stream held;
        held->writeInt32(7);
        const std::vector<uint8_t> before = held.bytes();
        if (FAILED(held->appendBytes(data, length)))
            FUZZ_PROMISE(held.bytes() == before && held->getPosition() == 0, "refused bytes change nothing");
    }
    Stream stream;
    stream->writeString(L"held");
    const std::vector<uint8_t> before = stream.bytes();
    if (FAILED(stream->load(data, length))) {
        FUZZ_PROMISE(stream.bytes() == before && stream->getPosition() == 0, "refused bytes change nothing");
        return 0;
    }
    const std::vector<uint8_t> loaded = stream.bytes();
    // (A header alone with version 0 is an empty stream, which has no bytes.)
    FUZZ_PROMISE(loaded == std::vector<uint8_t>(data, data + size) ||
                     (loaded.empty() && size == kHeaderSize && stream->getVersion() == 0),
                 "a loaded stream's bytes are those loaded");
    static const std::vector<Check> reads = everyRead();
    while (stream->getPosition() + kHeaderSize < stream->getSize()) {
        const uint32_t at = stream->getPosition();
        for (const Check& read : reads) {
            FUZZ_PROMISE(stream->seek(at) == S_OK, "a value's start can be sought");
            read(stream.s);
        }
        FUZZ_PROMISE(stream->seek(at) == S_OK, "a value's start can be sought");
        FUZZ_PROMISE(stream->seek(nextValue(stream.s)) == S_OK, "the next value's start can be sought");
    }
    FUZZ_PROMISE(stream.bytes() == loaded, "reading changes no byte");
    return 0;
}
