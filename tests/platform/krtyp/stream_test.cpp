// The memory stream: every value kind written and read back (also through another stream loaded from
// the bytes), the framing of objects, and the refusals: reads of another kind or past the end, bytes
// that are no stream or are cut short, and damaged values.
#include "stream_fixture.h"

#include "krcore_testing.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using krs::test::geometryOf;
using krs::test::sameGeometry;
using krs::test::Stream;

// The process's one debug monitor: trace clients remember the monitor window they found.
krs::test::TraceCapture& monitor() {
    return krs::test::SharedMonitor();
}

// The last trace text since the monitor was cleared, or empty.
std::wstring lastTrace() {
    const auto texts = monitor().Texts();
    return texts.empty() ? std::wstring() : texts.back();
}

// One value kind: how it is written, and a check that reads it back and compares.
struct ValueKind {
    // Goes to SCOPED_TRACE, so a failed check inside a shared lambda can be traced to the kind it
    // belongs to.
    const char* name;
    std::function<HRESULT(IKrsStream*)> write;
    // Returns void because ASSERT_* macros leave the enclosing function with a plain return. A
    // failed ASSERT therefore ends just this check, and the calling loop goes on with the next
    // kind.
    std::function<void(IKrsStream*)> readAndCheck;
};

// Three tests run this table against one stream: first the writers, then the readers in the same
// order. An entry must write exactly one value and read exactly that value back; otherwise the
// entries after it are read out of step.
std::vector<ValueKind> everyValueKind() {
    // Static, so the lambdas can name these two without capturing them, and they still exist when
    // the lambdas run after this function has returned.
    static const GUID guid{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    static const krsWorkID workId(guid, 42);
    return {
        {"bool", [](IKrsStream* s) { return s->writeBool(true); },
         [](IKrsStream* s) {
             // Starts as the opposite of what was written, so a read that returns S_OK without
             // storing anything is caught.
             bool v = false;
             ASSERT_EQ(s->readBool(&v), S_OK);
             EXPECT_TRUE(v);
         }},
        {"byte", [](IKrsStream* s) { return s->writeByte(0xFE); },
         [](IKrsStream* s) {
             uint8_t v = 0;
             ASSERT_EQ(s->readByte(&v), S_OK);
             EXPECT_EQ(v, 0xFE);
         }},
        {"int32", [](IKrsStream* s) { return s->writeInt32(-123456789); },
         [](IKrsStream* s) {
             int32_t v = 0;
             ASSERT_EQ(s->readInt32(&v), S_OK);
             EXPECT_EQ(v, -123456789);
         }},
        {"int64", [](IKrsStream* s) { return s->writeInt64(-0x123456789ABCLL); },
         [](IKrsStream* s) {
             // The value needs more than 32 bits, so a path that cuts it to an int32 changes the
             // result.
             int64_t v = 0;
             ASSERT_EQ(s->readInt64(&v), S_OK);
             EXPECT_EQ(v, -0x123456789ABCLL);
         }},
        {"double", [](IKrsStream* s) { return s->writeDouble(-0.1); },
         [](IKrsStream* s) {
             double v = 0;
             ASSERT_EQ(s->readDouble(&v), S_OK);
             // Compared without a tolerance: the stream must give back the very double that was
             // written, although 0.1 has no exact binary form.
             EXPECT_EQ(v, -0.1);
         }},
        {"wide string", [](IKrsStream* s) { return s->writeString(L"Wide текст €"); },
         [](IKrsStream* s) {
             KrsStringW v;
             ASSERT_EQ(s->readString(&v), S_OK);
             EXPECT_STREQ(v, L"Wide текст €");
         }},
        {"narrow string read wide", [](IKrsStream* s) { return s->writeStringA("narrow \xD0\xB6"); },
         [](IKrsStream* s) {
             // The bytes D0 B6 are the UTF-8 form of U+0436, so the expected single wide character
             // shows that narrow text is taken as UTF-8 when read wide.
             KrsStringW v;
             ASSERT_EQ(s->readString(&v), S_OK);
             EXPECT_STREQ(v, L"narrow ж");
         }},
        {"wide string read narrow", [](IKrsStream* s) { return s->writeString(L"wide ж"); },
         [](IKrsStream* s) {
             // The opposite conversion: U+0436 must come out as the two UTF-8 bytes D0 B6.
             KrsStringA v;
             ASSERT_EQ(s->readStringA(&v), S_OK);
             EXPECT_STREQ(v, "wide \xD0\xB6");
         }},
        {"null string", [](IKrsStream* s) { return s->writeString(nullptr); },
         [](IKrsStream* s) {
             // Holds text beforehand, so a successful read that left the target alone would show.
             KrsStringW v = L"old";
             ASSERT_EQ(s->readString(&v), S_OK);
             EXPECT_STREQ(v, L"");
         }},
        {"GUID", [](IKrsStream* s) { return s->writeGuid(guid); },
         [](IKrsStream* s) {
             GUID v{};
             ASSERT_EQ(s->readGuid(&v), S_OK);
             EXPECT_TRUE(v == guid);
         }},
        {"work id", [](IKrsStream* s) { return s->writeWorkId(workId); },
         [](IKrsStream* s) {
             krsWorkID v;
             ASSERT_EQ(s->readWorkId(&v), S_OK);
             EXPECT_TRUE(v == workId);
         }},
        {"point", [](IKrsStream* s) { return s->writePoint(KrGePoint3d(1.5, -2, 1e300)); },
         [](IKrsStream* s) {
             // 1e300 is far beyond the range of a float, so a coordinate narrowed on its way would
             // not compare equal.
             KrGePoint3d v;
             ASSERT_EQ(s->readPoint(&v), S_OK);
             EXPECT_TRUE(v == KrGePoint3d(1.5, -2, 1e300));
         }},
        {"vector", [](IKrsStream* s) { return s->writeVector(KrGeVector3d(0, -1, 0.25)); },
         [](IKrsStream* s) {
             KrGeVector3d v;
             ASSERT_EQ(s->readVector(&v), S_OK);
             EXPECT_TRUE(v == KrGeVector3d(0, -1, 0.25));
         }},
        {"matrix",
         [](IKrsStream* s) {
             return s->writeMatrix(KrGeMatrix3d::rotation(0.5, KrGeVector3d::kZAxis, KrGePoint3d(1, 2, 3)));
         },
         [](IKrsStream* s) {
             KrGeMatrix3d v;
             ASSERT_EQ(s->readMatrix(&v), S_OK);
             // Built again from the same angle, axis and point as in the writer; change both
             // places together.
             EXPECT_TRUE(v == KrGeMatrix3d::rotation(0.5, KrGeVector3d::kZAxis, KrGePoint3d(1, 2, 3)));
         }},
        {"bounding block",
         [](IKrsStream* s) {
             // Fills both the point list and the box given by a base and three axes. The axes have
             // lengths 2, 3 and 4, so a Z axis swapped with another one fails the check.
             _krsBoundBlock b;
             b.m_bValid = true;
             b.m_points.Add(KrGePoint3d(1, 2, 3));
             b.m_points.Add(KrGePoint3d(4, 5, 6));
             b.m_bOrtho = true;
             b.m_base = KrGePoint3d(1, 1, 1);
             b.m_axisX = KrGeVector3d(2, 0, 0);
             b.m_axisY = KrGeVector3d(0, 3, 0);
             b.m_axisZ = KrGeVector3d(0, 0, 4);
             return s->writeBoundBlock(b);
         },
         [](IKrsStream* s) {
             _krsBoundBlock b;
             ASSERT_EQ(s->readBoundBlock(&b), S_OK);
             EXPECT_TRUE(b.m_bValid && b.m_bOrtho);
             // An ASSERT, because the next line indexes the second point and must not run on a
             // shorter list.
             ASSERT_EQ(b.m_points.GetSize(), 2);
             EXPECT_TRUE(b.m_points[1] == KrGePoint3d(4, 5, 6));
             EXPECT_TRUE(b.m_base == KrGePoint3d(1, 1, 1) && b.m_axisZ == KrGeVector3d(0, 0, 4));
         }},
        {"variant", [](IKrsStream* s) { return s->writeVariant(KRSVariant(L"значение")); },
         [](IKrsStream* s) {
             KRSVariant v;
             ASSERT_EQ(s->readVariant(&v), S_OK);
             EXPECT_TRUE(v == KRSVariant(L"значение"));
         }},
        {"extended properties",
         [](IKrsStream* s) {
             // One property of each value type used here: integer, real, string and work id.
             KrGeomExtendedPropArray p;
             p.setIProperty(kKrGeomPropColor, 0xFE000000);
             p.setRProperty(kKrGeomPropLineTypeScale, 2.5);
             p.setSProperty(kKrGeomPropLineTypeName, L"DASHED");
             p.setWProperty(kKrGeomPropObjectId, workId);
             return s->writeExtendedProps(p);
         },
         [](IKrsStream* s) {
             KrGeomExtendedPropArray p;
             ASSERT_EQ(s->readExtendedProps(&p), S_OK);
             EXPECT_EQ(p.GetSize(), 4);
             // The colour has its top bit set and would be negative as a signed 32-bit number; the
             // cast makes the comparison one of bit patterns.
             EXPECT_EQ(static_cast<uint32_t>(p.getIProperty(kKrGeomPropColor)), 0xFE000000u);
             EXPECT_EQ(p.getRProperty(kKrGeomPropLineTypeScale), 2.5);
             EXPECT_STREQ(p.getSProperty(kKrGeomPropLineTypeName), L"DASHED");
             // The getter returns a pointer, which the next line dereferences, so null has to end
             // the check here.
             ASSERT_NE(p.getWProperty(kKrGeomPropObjectId), nullptr);
             EXPECT_TRUE(*p.getWProperty(kKrGeomPropObjectId) == workId);
         }},
        {"geometry", [](IKrsStream* s) { return s->writeGeometry(geometryOf(kKrsCircArc)); },
         [](IKrsStream* s) {
             KrsEntityGeometry g;
             ASSERT_EQ(s->readGeometry(&g), S_OK);
             // geometryOf is called afresh for the comparison, which relies on it building an
             // equal geometry for the same kind on each call.
             EXPECT_TRUE(sameGeometry(g, geometryOf(kKrsCircArc)));
         }},
        {"block",
         [](IKrsStream* s) {
             // Begins with a zero byte, so code that handled the block as zero-terminated text
             // would lose all of it.
             const uint8_t bytes[] = {0, 1, 2, 255};
             return s->writeBlock(bytes, 4);
         },
         [](IKrsStream* s) {
             KrsArray<uint8_t> v;
             ASSERT_EQ(s->readBlock(&v), S_OK);
             ASSERT_EQ(v.GetSize(), 4);
             EXPECT_EQ(v[3], 255);
         }},
        {"version triple", [](IKrsStream* s) { return s->beginWrite(1, 2, 3); },
         [](IKrsStream* s) {
             int32_t a = 0, b = 0, c = 0;
             ASSERT_EQ(s->readHeader(&a, &b, &c), S_OK);
             // Folds the three numbers into one so that their order counts too: 1, 2, 3 gives 123,
             // while major and minor swapped would give 213.
             EXPECT_EQ(a * 100 + b * 10 + c, 123);
         }},
        {"end of object", [](IKrsStream* s) { return s->writeEndOfObject(); },
         [](IKrsStream* s) { EXPECT_EQ(s->readEndOfObject(), S_OK); }},
        {"int32 array",
         [](IKrsStream* s) {
             KrsArray<int32_t> a;
             a.Add(1);
             a.Add(-2);
             return s->writeInt32Array(a);
         },
         [](IKrsStream* s) {
             KrsArray<int32_t> a;
             // An element from before the read. The size of 2 expected below, not 3, shows that
             // reading replaces the target's contents instead of adding to them.
             a.Add(99);
             ASSERT_EQ(s->readInt32Array(&a), S_OK);
             ASSERT_EQ(a.GetSize(), 2);
             EXPECT_EQ(a[1], -2);
         }},
        {"double array",
         [](IKrsStream* s) {
             KrsArray<double> a;
             a.Add(0.5);
             return s->writeDoubleArray(a);
         },
         [](IKrsStream* s) {
             KrsArray<double> a;
             ASSERT_EQ(s->readDoubleArray(&a), S_OK);
             ASSERT_EQ(a.GetSize(), 1);
             EXPECT_EQ(a[0], 0.5);
         }},
        {"string array",
         [](IKrsStream* s) {
             KrsArray<KrsStringW> a;
             a.Add(KrsStringW(L"one"));
             a.Add(KrsStringW(L""));
             a.Add(KrsStringW(L"три"));
             return s->writeStringArray(a);
         },
         [](IKrsStream* s) {
             KrsArray<KrsStringW> a;
             ASSERT_EQ(s->readStringArray(&a), S_OK);
             ASSERT_EQ(a.GetSize(), 3);
             EXPECT_STREQ(a[2], L"три");
             EXPECT_STREQ(a[1], L"");
         }},
        {"GUID array",
         [](IKrsStream* s) {
             KrsArray<GUID> a;
             a.Add(guid);
             return s->writeGuidArray(a);
         },
         [](IKrsStream* s) {
             KrsArray<GUID> a;
             ASSERT_EQ(s->readGuidArray(&a), S_OK);
             ASSERT_EQ(a.GetSize(), 1);
             EXPECT_TRUE(a[0] == guid);
         }},
        {"work id array",
         [](IKrsStream* s) {
             krsWorkIDArray a;
             a.Add(workId);
             a.Add(krsWorkID());
             return s->writeWorkIdArray(a);
         },
         [](IKrsStream* s) {
             krsWorkIDArray a;
             ASSERT_EQ(s->readWorkIdArray(&a), S_OK);
             // The null id counts as an element and keeps its place after the real one.
             ASSERT_EQ(a.GetSize(), 2);
             EXPECT_TRUE(a[0] == workId && a[1].isNull());
         }},
        {"point array",
         [](IKrsStream* s) {
             KrsArray<KrGePoint3d> a;
             a.Add(KrGePoint3d(1, 2, 3));
             return s->writePointArray(a);
         },
         [](IKrsStream* s) {
             KrsArray<KrGePoint3d> a;
             ASSERT_EQ(s->readPointArray(&a), S_OK);
             ASSERT_EQ(a.GetSize(), 1);
             EXPECT_TRUE(a[0] == KrGePoint3d(1, 2, 3));
         }},
        {"variant array",
         [](IKrsStream* s) {
             // Mixes plain values with an empty variant and one that itself holds an array. The
             // empty one must be stored as an element, or the count of 4 and the index of the list
             // after it would be off.
             KrsArray<KRSVariant> a;
             a.Add(KRSVariant(int32_t(5)));
             a.Add(KRSVariant(true));
             a.Add(KRSVariant());
             KRSVariant list;
             KrsArray<double> values;
             values.Add(1.5);
             list.setDoubleArray(values);
             a.Add(list);
             return s->writeVariantArray(a);
         },
         [](IKrsStream* s) {
             KrsArray<KRSVariant> a;
             ASSERT_EQ(s->readVariantArray(&a), S_OK);
             ASSERT_EQ(a.GetSize(), 4);
             EXPECT_EQ(a[0].getInt(), 5);
             EXPECT_TRUE(a[1].getBool());
             EXPECT_TRUE(a[2].isEmpty());
             ASSERT_NE(a[3].getDoubleArray(), nullptr);
             EXPECT_EQ((*a[3].getDoubleArray())[0], 1.5);
         }},
        {"geometry array",
         [](IKrsStream* s) {
             krsGeomEntArray a;
             a.Add(geometryOf(kKrsLine));
             a.Add(geometryOf(kKrsPolyline));
             return s->writeGeometryArray(a);
         },
         [](IKrsStream* s) {
             krsGeomEntArray a;
             ASSERT_EQ(s->readGeometryArray(&a), S_OK);
             ASSERT_EQ(a.GetSize(), 2);
             EXPECT_TRUE(sameGeometry(a[0], geometryOf(kKrsLine)));
             EXPECT_TRUE(sameGeometry(a[1], geometryOf(kKrsPolyline)));
         }},
    };
}

TEST(MemoryStream, EveryValueKindReadsBackInOrder) {
    Stream s;
    const auto kinds = everyValueKind();
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(kind.write(s.get()), S_OK);
    }
    s->rewind();
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        kind.readAndCheck(s.get());
    }
    // Positions count from the first value, while getSize includes the 12 header bytes. For a
    // stream with just a bool, the position after reading it is 6 and the size is 18.
    EXPECT_EQ(s->getPosition(), s->getSize() - 12u); // every value read; only the header is left over
}

TEST(MemoryStream, EveryValueKindReadsBackFromAnotherStreamsBytes) {
    Stream written(KRS_STREAM_FORMAT_FULL);
    // The other stream is not told this version, so finding it there after the load proves that it
    // travels in the bytes.
    written->setVersion(0x1000);
    const auto kinds = everyValueKind();
    // A marker goes in front of each value. If a reader takes too much or too little, the next
    // marker fails, which points at the kind just before it.
    for (const auto& kind : kinds)
        written->writeInt32(7), kind.write(written.get());
    const std::vector<uint8_t> bytes = written.bytes();

    Stream loaded;
    ASSERT_EQ(loaded->load(bytes.data(), static_cast<uint32_t>(bytes.size())), S_OK);
    EXPECT_EQ(loaded->getVersion(), 0x1000u);
    EXPECT_EQ(loaded->getFormat(), KRS_STREAM_FORMAT_FULL);
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        int32_t marker = 0;
        // Ends the test on failure, since the reads that follow would start in the wrong place.
        ASSERT_EQ(loaded->readInt32(&marker), S_OK);
        EXPECT_EQ(marker, 7);
        kind.readAndCheck(loaded.get());
    }
}

TEST(MemoryStream, GeometryOfEveryKindTheStreamHoldsReadsBack) {
    const int32_t kinds[] = {
        kKrsPoint,       kKrsVertex,       kKrsLine,          kKrsCircArc,         kKrsEllipticArc,
        kKrsPolyline,    kKrsXLine,        kKrsRay,           kKrsObjGeomRef,      kKrsCylinderSegment,
        kKrsConeSegment, kKrsTorusSegment, kKrsSphereSegment, kKrsTriangleSegment, 0,
        0x8000,          kKrsSpline};
    for (int32_t kind : kinds) {
        SCOPED_TRACE(kind);
        // A new stream for each kind, so a kind is tested alone and its bytes cannot disturb those
        // of another. The ASSERTs below still end the whole test at the first kind that fails.
        Stream s;
        ASSERT_EQ(s->writeGeometry(geometryOf(kind)), S_OK);
        s->rewind();
        KrsEntityGeometry read;
        ASSERT_EQ(s->readGeometry(&read), S_OK);
        EXPECT_TRUE(sameGeometry(read, geometryOf(kind)));
    }
}

TEST(MemoryStream, GeometryItCannotHoldIsRefusedAndNothingIsWritten) {
    // The monitor is shared by the whole process, so it is cleared before a test that checks the
    // last trace; otherwise a text from an earlier test could be found.
    monitor().Clear();
    Stream s;
    KrsEntityGeometry surface;
    // Only the kind is set, with no surface data: the refusal depends on the kind alone.
    surface.setGeometryType(kKrsNurbSurface);
    EXPECT_EQ(s->writeGeometry(surface), E_NOTIMPL);
    krsGeomEntArray list;
    // The line could be written by itself. Placed before the surface, it shows that an array is
    // refused as a whole and leaves no partly written items behind.
    list.Add(geometryOf(kKrsLine));
    list.Add(surface);
    EXPECT_EQ(s->writeGeometryArray(list), E_NOTIMPL);
    // Zero rather than 12: after the refusals not even a header has been made.
    EXPECT_EQ(s->getSize(), 0u);
    // The exact text is compared, with the kind in hexadecimal, so rewording the message means
    // changing this line as well.
    EXPECT_EQ(lastTrace(), L"IKrsStream: a geometry of kind 0x400000 cannot be written");
}

TEST(MemoryStream, AReadOfAnotherKindFailsReportsAndConsumesNothing) {
    monitor().Clear();
    Stream s;
    s->writeInt32(5);
    s->rewind();
    KrsStringW text = L"old";
    EXPECT_EQ(s->readString(&text), KRS_E_STREAM_TYPE);
    EXPECT_STREQ(text, L"old");
    // The failed read leaves the position in front of the int32, so a caller can try again with
    // the right type.
    EXPECT_EQ(s->getPosition(), 0u);
    EXPECT_EQ(lastTrace(), L"IKrsStream: the read of a string met an int32 at position 0");
    KrsArray<double> doubles;
    s->rewind();
    EXPECT_EQ(s->readDoubleArray(&doubles), KRS_E_STREAM_TYPE);
    // No rewind comes before this read; it succeeds only if the refused array read has also left
    // the position where it was.
    int32_t value = 0;
    EXPECT_EQ(s->readInt32(&value), S_OK);
    EXPECT_EQ(value, 5);
}

TEST(MemoryStream, AnArrayOfOtherElementsIsRefused) {
    Stream s;
    KrsArray<int32_t> ints;
    ints.Add(1);
    s->writeInt32Array(ints);
    s->rewind();
    // The two arrays differ just in their element type, which is stored in the item ahead of the
    // count. The element put in here shows that a refused read does not clear the target first.
    KrsArray<double> doubles;
    doubles.Add(3.0);
    EXPECT_EQ(s->readDoubleArray(&doubles), KRS_E_STREAM_TYPE);
    ASSERT_EQ(doubles.GetSize(), 1); // as it was
    EXPECT_EQ(doubles[0], 3.0);
}

TEST(MemoryStream, AReadPastTheEndFailsAndReports) {
    monitor().Clear();
    Stream s;
    s->writeBool(true);
    s->rewind();
    bool flag = false;
    ASSERT_EQ(s->readBool(&flag), S_OK);
    // A value other than zero, to show that a read at the end does not reset its target.
    double value = 1;
    EXPECT_EQ(s->readDouble(&value), KRS_E_STREAM_END);
    EXPECT_EQ(value, 1.0);
    // Position 6 is the end of the bool: one byte of tag, four of length and one of content.
    EXPECT_EQ(lastTrace(), L"IKrsStream: the read of a double met the end of the stream at position 6");
}

TEST(MemoryStream, ATruncatedStreamIsRefusedAndTheTargetStaysAsItWas) {
    Stream written;
    written->writeString(L"a text long enough to be cut");
    written->writeInt32(3);
    const std::vector<uint8_t> bytes = written.bytes();
    Stream target;
    target->writeInt32(77);
    const std::vector<uint8_t> before = target.bytes();
    // Cuts of 1 and 11 bytes end inside the 12-byte header. A cut at 13 keeps the header and the
    // first item's tag but loses its length, and the last one takes a single byte from the final
    // int32.
    for (size_t cut : {size_t(1), size_t(11), size_t(13), bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(target->load(shorter.data(), static_cast<uint32_t>(shorter.size())), E_INVALIDARG);
        // The earlier value must still be there after each failure, so load has to find the bytes
        // acceptable before it replaces what the stream holds.
        EXPECT_EQ(target.bytes(), before);
    }
    // Twelve bytes, as long as a whole header, so the refusal comes from what the bytes say and
    // not from their number.
    const uint8_t notAStream[] = {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(target->load(notAStream, sizeof notAStream), E_INVALIDARG);
}

TEST(MemoryStream, ADamagedValueIsRefusedWhenRead) {
    Stream written;
    KrsArray<int32_t> ints;
    ints.Add(1);
    ints.Add(2);
    written->writeInt32Array(ints);
    std::vector<uint8_t> bytes = written.bytes();
    // The array's count (after header, tag, length and element tag) claims far more than is there.
    bytes[12 + 5 + 1] = 0xFF;
    // The count sits at offsets 18 to 21, low byte first. With 0xFF in the first and 0x7F in the
    // last, 2 becomes 0x7F0000FF, or 2130706687. That is still positive as an int32, so a test for
    // negative counts would not catch it.
    bytes[12 + 5 + 4] = 0x7F;
    Stream loaded;
    // The load succeeds because the item's tag and length are intact; the count inside the content
    // is judged when the array is read.
    ASSERT_EQ(loaded->load(bytes.data(), static_cast<uint32_t>(bytes.size())), S_OK);
    KrsArray<int32_t> read;
    EXPECT_EQ(loaded->readInt32Array(&read), KRS_E_STREAM_TYPE);
    EXPECT_EQ(read.GetSize(), 0);
    // A damaged value is treated like one of the wrong type: the target stays empty and the
    // position does not move.
    EXPECT_EQ(loaded->getPosition(), 0u);
}

TEST(MemoryStream, ObjectsAreFramedAndEndReadSkipsWhatIsLeft) {
    Stream s;
    // The object is the triple, a string, a double and the end mark; the 99 lies behind it and
    // serves to show where endRead stops.
    s->beginWrite(1, 0, 1);
    s->writeString(L"class name");
    s->writeDouble(2.5);
    s->writeEndOfObject();
    s->writeInt32(99);
    s->endWrite();
    s->rewind();
    int32_t major = 0, minor = 0, patch = 0;
    ASSERT_EQ(s->readHeader(&major, &minor, &patch), S_OK);
    EXPECT_EQ(major * 100 + minor * 10 + patch, 101);
    // The string and the double have not been read. endRead has to pass over both and the end
    // mark, so that the next read meets 99.
    EXPECT_EQ(s->endRead(0, 3), S_OK); // past the object's end mark
    int32_t next = 0;
    EXPECT_EQ(s->readInt32(&next), S_OK);
    EXPECT_EQ(next, 99);
    // Back to the start, so the second endRead passes the same object with other arguments. This
    // time it does not stop at the end mark, and 99 is skipped as well.
    s->rewind();
    EXPECT_EQ(s->endRead(3, 0), S_OK); // to the end of the stream
    EXPECT_EQ(s->readInt32(&next), KRS_E_STREAM_END);
}

TEST(MemoryStream, PositionsAreValueBoundaries) {
    Stream s;
    s->writeInt32(1);
    // The size less the 12 header bytes is the position at which the next value will begin.
    const uint32_t second = s->getSize() - 12;
    s->writeInt32(2);
    EXPECT_EQ(s->seek(second), S_OK);
    int32_t v = 0;
    EXPECT_EQ(s->readInt32(&v), S_OK);
    EXPECT_EQ(v, 2);
    // One byte further lies inside the second value, and seek accepts no position from which a
    // value could not be read.
    EXPECT_EQ(s->seek(second + 1), E_INVALIDARG);
    // The size counts the header, so as a position it lies 12 bytes past the end of the values.
    EXPECT_EQ(s->seek(s->getSize()), E_INVALIDARG);
}

TEST(MemoryStream, AnEmptyStreamHasNoBytesAndResetEmptiesIt) {
    Stream s(KRS_STREAM_FORMAT_PROPERTIES);
    EXPECT_EQ(s->getBuffer(1), nullptr);
    EXPECT_EQ(s->getBuffer(0), nullptr);
    EXPECT_EQ(s->getSize(), 0u);
    s->setVersion(3);
    EXPECT_EQ(s->getSize(), 12u); // the version alone makes a header
    s->writeBool(false);
    // Drops the values and the version, and with them the header, but keeps the format the stream
    // was created with.
    s->reset();
    EXPECT_EQ(s->getSize(), 0u);
    EXPECT_EQ(s->getVersion(), 0u);
    EXPECT_EQ(s->getFormat(), KRS_STREAM_FORMAT_PROPERTIES);
    // A null pointer is accepted together with a length of zero, which is just what an empty
    // stream's own buffer and size amount to.
    EXPECT_EQ(s->load(nullptr, 0), S_OK);
}

TEST(MemoryStream, AppendedBytesAddTheirValues) {
    Stream first;
    first->writeInt32(1);
    Stream second;
    second->writeString(L"two");
    // Both byte sequences carry a header of their own; appending must take over their values
    // without letting the second header in between them.
    const std::vector<uint8_t> a = first.bytes();
    const std::vector<uint8_t> b = second.bytes();
    Stream joined;
    ASSERT_EQ(joined->appendBytes(a.data(), static_cast<uint32_t>(a.size())), S_OK);
    ASSERT_EQ(joined->appendBytes(b.data(), static_cast<uint32_t>(b.size())), S_OK);
    const uint8_t junk[] = {0xEE, 1, 2};
    // The reads below also show that this refusal did no harm to the values already joined.
    EXPECT_EQ(joined->appendBytes(junk, sizeof junk), E_INVALIDARG);
    int32_t one = 0;
    KrsStringW two;
    // Read without a rewind: appending has not moved the position away from the first value.
    EXPECT_EQ(joined->readInt32(&one), S_OK);
    EXPECT_EQ(joined->readString(&two), S_OK);
    EXPECT_EQ(one, 1);
    EXPECT_STREQ(two, L"two");
    // The end is reported even though the out pointer is null, so it is found before the pointer
    // matters. It also proves that nothing from the refused bytes was added.
    EXPECT_EQ(joined->readBool(nullptr), KRS_E_STREAM_END);
}

TEST(MemoryStream, StreamsLeaveNoBlockBehind) {
    // Taken before the inner block, whose end destroys the stream and the values read. What is
    // still allocated at the final check has therefore outlived them.
    krcore_testing::MemoryCheckpoint checkpoint;
    {
        Stream s;
        // The table is built anew for each loop; this works because it lists the kinds in the same
        // order on each call.
        for (const auto& kind : everyValueKind())
            kind.write(s.get());
        s->rewind();
        for (const auto& kind : everyValueKind())
            kind.readAndCheck(s.get());
    }
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
}

TEST(MemoryStream, TheFactoryRefusesANullOutPointer) {
    // The missing out pointer is answered with an error code rather than written through.
    EXPECT_EQ(krsCreateStream(nullptr, 0), E_POINTER);
}

} // namespace
