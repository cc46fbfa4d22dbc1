// A failed read of the memory stream leaves the caller's outputs as they were and consumes nothing, for
// every value kind and every way a read fails: another kind next, the end of the stream, a value
// followed by a stray byte, a value cut short, and damaged content inside a value.
#include "stream_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

using krs::test::geometryOf;
using krs::test::loadBytes;
using krs::test::Stream;

// Where an item's parts lie in a stream's bytes: the stream header, then the item's tag, its payload
// length (32 bits, little-endian) and its payload.
constexpr size_t kItemAt = 12;
constexpr size_t kLengthAt = kItemAt + 1;
constexpr size_t kPayloadAt = kItemAt + 5;

// The bytes of a stream holding one value, with its payload length changed by `delta` (the payload is
// cut at its end or grows by zero bytes).
std::vector<uint8_t> withPayloadLength(std::vector<uint8_t> bytes, int delta) {
    uint32_t length = 0;
    std::memcpy(&length, &bytes[kLengthAt], 4);
    length = static_cast<uint32_t>(static_cast<int64_t>(length) + delta);
    std::memcpy(&bytes[kLengthAt], &length, 4);
    bytes.resize(kPayloadAt + length, 0);
    return bytes;
}

// Comparisons of outputs by value.
template <class T> bool same(const T& a, const T& b) {
    return a == b;
}
bool same(const KrsStringA& a, const KrsStringA& b) {
    return std::strcmp(a, b) == 0;
}
bool same(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool same(const _krsBoundBlock& a, const _krsBoundBlock& b) {
    if (a.m_bValid != b.m_bValid || a.m_bOrtho != b.m_bOrtho || a.m_points.GetSize() != b.m_points.GetSize())
        return false;
    for (int i = 0; i < a.m_points.GetSize(); ++i)
        if (!(a.m_points[i] == b.m_points[i]))
            return false;
    return a.m_base == b.m_base && a.m_axisX == b.m_axisX && a.m_axisY == b.m_axisY && a.m_axisZ == b.m_axisZ;
}
bool same(const KrsEntityGeometry& a, const KrsEntityGeometry& b) {
    return krs::test::sameGeometry(a, b);
}
template <class T> bool same(const KrsArray<T>& a, const KrsArray<T>& b) {
    if (a.GetSize() != b.GetSize())
        return false;
    for (int i = 0; i < a.GetSize(); ++i)
        if (!same(a[i], b[i]))
            return false;
    return true;
}
bool same(const krsWorkIDArray& a, const krsWorkIDArray& b) {
    return same<krsWorkID>(a, b);
}
bool same(const krsGeomEntArray& a, const krsGeomEntArray& b) {
    return same<KrsEntityGeometry>(a, b);
}

using FailedRead = std::function<testing::AssertionResult(IKrsStream*)>;

// A read that must fail: it reads into an output holding `before`, and passes when it failed, left the
// position where it was and left the output holding `before`.
template <class T> FailedRead keeps(HRESULT (IKrsStream::*read)(T*), T before) {
    return [read, before](IKrsStream* s) {
        T output = before;
        const uint32_t position = s->getPosition();
        if (SUCCEEDED((s->*read)(&output)))
            return testing::AssertionFailure() << "the read succeeded";
        if (s->getPosition() != position)
            return testing::AssertionFailure()
                   << "the read moved from " << position << " to " << s->getPosition();
        if (!same(output, before))
            return testing::AssertionFailure() << "the read changed its output";
        return testing::AssertionSuccess();
    };
}

// One value kind: a good value written, the read that must keep its output, and bytes of the payload
// that damage the value (offset in the payload, new byte), none for kinds without inner structure.
struct Kind {
    const char* name;
    std::function<HRESULT(IKrsStream*)> write;
    FailedRead failsAndKeeps;
    std::vector<std::pair<size_t, uint8_t>> damage;
};

template <class T> KrsArray<T> arrayOf(std::initializer_list<T> values) {
    KrsArray<T> array;
    for (const T& value : values)
        array.Add(value);
    return array;
}

std::vector<Kind> everyKind() {
    static const GUID guid{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    static const GUID other{0xCAFE, 0xBEEF, 0xF00D, {8, 7, 6, 5, 4, 3, 2, 1}};
    static const krsWorkID workId(guid, 42);
    static const krsWorkID otherId(other, 7);
    const KrGeMatrix3d otherMatrix = KrGeMatrix3d::translation(KrGeVector3d(9, 9, 9));
    _krsBoundBlock block;
    block.m_bValid = true;
    block.m_points.Add(KrGePoint3d(1, 2, 3));
    block.m_axisX = KrGeVector3d(2, 0, 0);
    _krsBoundBlock otherBlock;
    otherBlock.m_points.Add(KrGePoint3d(-5, -5, -5));
    otherBlock.m_base = KrGePoint3d(7, 7, 7);
    KrGeomExtendedPropArray props;
    props.setIProperty(kKrGeomPropColor, 5);
    props.setSProperty(kKrGeomPropLineTypeName, L"DASHED");
    KrGeomExtendedPropArray otherProps;
    otherProps.setRProperty(kKrGeomPropLineTypeScale, 0.5);
    KrsEntityGeometry otherGeometry = geometryOf(kKrsSphereSegment);
    otherGeometry.m_color = 0x00123456;
    krsGeomEntArray geometries;
    geometries.Add(geometryOf(kKrsLine));
    geometries.Add(geometryOf(kKrsCircArc));
    krsGeomEntArray otherGeometries;
    otherGeometries.Add(otherGeometry);
    krsWorkIDArray ids;
    ids.Add(workId);
    krsWorkIDArray otherIds;
    otherIds.Add(otherId);
    otherIds.Add(krsWorkID());
    KRSVariant otherVariant;
    otherVariant.setDoubleArray(arrayOf({1.0, 2.0}));
    const uint8_t blockBytes[] = {0, 1, 2, 255};

    return {
        {"bool", [](IKrsStream* s) { return s->writeBool(true); }, keeps(&IKrsStream::readBool, false), {}},
        {"byte",
         [](IKrsStream* s) { return s->writeByte(0xFE); },
         keeps<uint8_t>(&IKrsStream::readByte, 3),
         {}},
        {"int32",
         [](IKrsStream* s) { return s->writeInt32(-5); },
         keeps<int32_t>(&IKrsStream::readInt32, 9),
         {}},
        {"int64",
         [](IKrsStream* s) { return s->writeInt64(1LL << 40); },
         keeps<int64_t>(&IKrsStream::readInt64, -9),
         {}},
        {"double",
         [](IKrsStream* s) { return s->writeDouble(-0.1); },
         keeps(&IKrsStream::readDouble, 2.5),
         {}},
        {"wide string",
         [](IKrsStream* s) { return s->writeString(L"текст"); },
         keeps(&IKrsStream::readString, KrsStringW(L"old")),
         {{0, 2}}}, // a text form that is none
        {"narrow string",
         [](IKrsStream* s) { return s->writeStringA("text"); },
         keeps(&IKrsStream::readStringA, KrsStringA("old")),
         {{1, 9}}}, // a length past the payload
        {"GUID", [](IKrsStream* s) { return s->writeGuid(guid); }, keeps(&IKrsStream::readGuid, other), {}},
        {"work id",
         [](IKrsStream* s) { return s->writeWorkId(workId); },
         keeps(&IKrsStream::readWorkId, otherId),
         {}},
        {"point",
         [](IKrsStream* s) { return s->writePoint(KrGePoint3d(1, 2, 3)); },
         keeps(&IKrsStream::readPoint, KrGePoint3d(-1, -1, -1)),
         {}},
        {"vector",
         [](IKrsStream* s) { return s->writeVector(KrGeVector3d(0, 1, 0)); },
         keeps(&IKrsStream::readVector, KrGeVector3d(4, 4, 4)),
         {}},
        {"matrix",
         [](IKrsStream* s) { return s->writeMatrix(KrGeMatrix3d::scaling(2.0)); },
         keeps(&IKrsStream::readMatrix, otherMatrix),
         {}},
        {"bounding block",
         [block](IKrsStream* s) { return s->writeBoundBlock(block); },
         keeps(&IKrsStream::readBoundBlock, otherBlock),
         {{4, 0x7F}}}, // a point count beyond the payload
        {"variant",
         [](IKrsStream* s) { return s->writeVariant(KRSVariant(L"значение")); },
         keeps(&IKrsStream::readVariant, otherVariant),
         {{0, 99}}}, // a type that is none
        {"extended properties",
         [props](IKrsStream* s) { return s->writeExtendedProps(props); },
         keeps(&IKrsStream::readExtendedProps, otherProps),
         {{4, 0x39}, {5, 0x30}}}, // an id without a class
        {"geometry",
         [](IKrsStream* s) { return s->writeGeometry(geometryOf(kKrsPolyline)); },
         keeps(&IKrsStream::readGeometry, otherGeometry),
         {{2, 0x7F}}}, // a kind the stream cannot hold
        {"block",
         [blockBytes](IKrsStream* s) { return s->writeBlock(blockBytes, 4); },
         keeps(&IKrsStream::readBlock, arrayOf<uint8_t>({7, 7})),
         {{0, 5}}}, // a size past the payload
        {"version triple",
         [](IKrsStream* s) { return s->beginWrite(1, 2, 3); },
         [](IKrsStream* s) {
             int32_t major = 7, minor = 8, patch = 9;
             if (SUCCEEDED(s->readHeader(&major, &minor, &patch)))
                 return testing::AssertionFailure() << "the read succeeded";
             if (major != 7 || minor != 8 || patch != 9)
                 return testing::AssertionFailure() << "the read changed its outputs";
             return testing::AssertionSuccess();
         },
         {}},
        {"end of object",
         [](IKrsStream* s) { return s->writeEndOfObject(); },
         [](IKrsStream* s) {
             return FAILED(s->readEndOfObject()) ? testing::AssertionSuccess()
                                                 : testing::AssertionFailure() << "the read succeeded";
         },
         {}},
        {"int32 array",
         [](IKrsStream* s) {
             return s->writeInt32Array(arrayOf({1, -2}));
         },
         keeps(&IKrsStream::readInt32Array, arrayOf({99})),
         {{0, 5}}}, // elements of another kind
        {"double array",
         [](IKrsStream* s) {
             return s->writeDoubleArray(arrayOf({0.5, 1.5}));
         },
         keeps(&IKrsStream::readDoubleArray, arrayOf({-1.0})),
         {{4, 0x7F}}}, // a count beyond the payload
        {"string array",
         [](IKrsStream* s) {
             return s->writeStringArray(arrayOf({KrsStringW(L"one"), KrsStringW(L"два")}));
         },
         keeps(&IKrsStream::readStringArray, arrayOf({KrsStringW(L"old")})),
         {{5, 0x40}}}, // a text too long
        {"GUID array",
         [](IKrsStream* s) {
             return s->writeGuidArray(arrayOf({guid, guid}));
         },
         keeps(&IKrsStream::readGuidArray, arrayOf({other})),
         {{0, 3}}},
        {"work id array",
         [ids](IKrsStream* s) { return s->writeWorkIdArray(ids); },
         keeps(&IKrsStream::readWorkIdArray, otherIds),
         {{0, 3}}},
        {"point array",
         [](IKrsStream* s) { return s->writePointArray(arrayOf({KrGePoint3d(1, 2, 3)})); },
         keeps(&IKrsStream::readPointArray, arrayOf({KrGePoint3d(6, 6, 6)})),
         {{0, 3}}},
        {"variant array",
         [](IKrsStream* s) {
             return s->writeVariantArray(arrayOf({KRSVariant(int32_t(5)), KRSVariant(true)}));
         },
         keeps(&IKrsStream::readVariantArray, arrayOf({KRSVariant(L"old")})),
         {{5, 99}}}, // a type that is none
        {"geometry array",
         [geometries](IKrsStream* s) { return s->writeGeometryArray(geometries); },
         keeps(&IKrsStream::readGeometryArray, otherGeometries),
         {{7, 0x7F}}}, // a kind it cannot hold
    };
}

// Each way a read fails, as the bytes of a stream made from the bytes of a stream holding one good
// value (none when the shape does not apply to the value).
struct Shape {
    const char* name;
    std::function<bool(const std::vector<uint8_t>& good, std::vector<uint8_t>* failing)> make;
};

std::vector<Shape> everyShape() {
    return {
        {"a stray byte after the value",
         [](const std::vector<uint8_t>& good, std::vector<uint8_t>* failing) {
             *failing = withPayloadLength(good, +1);
             return true;
         }},
        {"the value cut short",
         [](const std::vector<uint8_t>& good, std::vector<uint8_t>* failing) {
             if (good.size() == kPayloadAt)
                 return false; // nothing to cut
             *failing = withPayloadLength(good, -1);
             return true;
         }},
    };
}

TEST(MemoryStreamFailedReads, ShapesOfEveryValueKindLeaveTheOutputsAsTheyWere) {
    for (const Kind& kind : everyKind()) {
        SCOPED_TRACE(kind.name);
        Stream good;
        ASSERT_EQ(kind.write(good.get()), S_OK);
        for (const Shape& shape : everyShape()) {
            SCOPED_TRACE(shape.name);
            std::vector<uint8_t> bytes;
            if (!shape.make(good.bytes(), &bytes))
                continue;
            Stream failing;
            ASSERT_TRUE(loadBytes(failing.get(), bytes));
            EXPECT_TRUE(kind.failsAndKeeps(failing.get()));
        }
    }
}

TEST(MemoryStreamFailedReads, DamagedContentLeavesTheOutputsAsTheyWere) {
    for (const Kind& kind : everyKind()) {
        if (kind.damage.empty())
            continue;
        SCOPED_TRACE(kind.name);
        Stream good;
        ASSERT_EQ(kind.write(good.get()), S_OK);
        std::vector<uint8_t> bytes = good.bytes();
        for (const auto& [offset, byte] : kind.damage) {
            ASSERT_LT(kPayloadAt + offset, bytes.size());
            bytes[kPayloadAt + offset] = byte;
        }
        Stream damaged;
        ASSERT_TRUE(loadBytes(damaged.get(), bytes));
        EXPECT_TRUE(kind.failsAndKeeps(damaged.get()));
    }
}

TEST(MemoryStreamFailedReads, AnotherKindNextOrTheEndLeavesTheOutputsAsTheyWere) {
    for (const Kind& kind : everyKind()) {
        SCOPED_TRACE(kind.name);
        Stream empty;
        EXPECT_TRUE(kind.failsAndKeeps(empty.get()));
        Stream another;
        if (std::strcmp(kind.name, "end of object") == 0)
            another->writeBool(true);
        else
            another->writeEndOfObject();
        EXPECT_TRUE(kind.failsAndKeeps(another.get()));
    }
}

} // namespace
