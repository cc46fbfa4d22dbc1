// The filing of an object's redefined parameters in the platform stream, and GetParam over them.
#include "test_prototypes.h"

#include "krsStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using krs::test::TestObject;

namespace {

// A stream of the types library, released at the end of the scope.
class Stream {
public:
    Stream() { EXPECT_EQ(krsCreateStream(&stream_, KRS_STREAM_FORMAT_DEFAULT), S_OK); }
    ~Stream() { stream_->Release(); }
    IKrsStream* operator->() const { return stream_; }
    IKrsStream* get() const { return stream_; }
    // Copies the buffer so that two streams can be compared byte for byte. A null buffer counts as
    // no bytes.
    std::vector<uint8_t> bytes() const {
        const auto* data = static_cast<const uint8_t*>(stream_->getBuffer(1));
        return data ? std::vector<uint8_t>(data, data + stream_->getSize()) : std::vector<uint8_t>();
    }

private:
    IKrsStream* stream_ = nullptr;
};

using Entries = std::vector<std::pair<int, KRSVariant>>;

// The map's entries in its raw-access order; empty for no map.
Entries entriesOf(const TestObject& object) {
    Entries entries;
    KrParamRedefinitionMap* map = object.m_pRedefinitions;
    if (!map)
        return entries;
    // Walks the indices from the head up to the count, which relies on the entries lying without
    // gaps, also after a removal.
    for (KrsMapIndex idx = map->GetHeadIndex(); idx < map->GetCount(); ++idx)
        entries.emplace_back(*map->GetKeyAt(idx), *map->GetValueAt(idx));
    return entries;
}

// Whether the reading took the whole stream.
bool atEnd(IKrsStream* stream) {
    // Finds the end by trying one more read, which would consume a number if one were left, so it
    // belongs after all other reading. Another failure than the end of the stream does not count.
    int32_t next = 0;
    return stream->readInt32(&next) == KRS_E_STREAM_END;
}

// The layout of the filing: the count, then for each entry its number and its value. The count is
// a separate argument so that a test can announce more entries than it writes.
void writeEntries(IKrsStream* stream, int32_t count, const Entries& entries) {
    stream->writeInt32(count);
    for (const auto& [number, value] : entries) {
        stream->writeInt32(number);
        stream->writeVariant(value);
    }
}

} // namespace

TEST(Redefinitions, NoMapWritesOneZeroAndReadsBackAsNoMap) {
    auto* object = new TestObject;
    Stream written;
    EXPECT_EQ(object->writeRedefinitions(written.get()), S_OK);
    Stream expected;
    // Having no map is filed as a single zero, the same as a count of no entries.
    expected->writeInt32(0);
    EXPECT_EQ(written.bytes(), expected.bytes());

    written->rewind();
    // The object gets a map first, so that the null pointer after reading shows the zero count
    // deleting it. On an untouched object the check would pass without any work done.
    EXPECT_EQ(object->SetParam(1039, KRSVariant(L"on")), S_OK);
    ASSERT_NE(object->m_pRedefinitions, nullptr);
    EXPECT_EQ(object->readRedefinitions(written.get()), S_OK);
    EXPECT_EQ(object->m_pRedefinitions, nullptr);
    EXPECT_TRUE(atEnd(written.get()));
    object->Release();
}

TEST(Redefinitions, MapIsWrittenInTheOrderNumbersWereFirstStored) {
    auto* object = new TestObject;
    object->SetParam(1039, KRSVariant(L"on"));
    object->SetRealParam(7, 2.5);
    object->SetIntParam(1039, 4); // replaces the value, keeps the place
    object->SetStringParam(12, L"gone");
    object->SetBoolParam(-3, true);
    // Number 12 was stored between 7 and -3. With it gone the count is 3 and the order 1039, 7,
    // -3, so the numbers are neither sorted nor limited to positive ones.
    EXPECT_EQ(object->RemoveRedefinition(12), S_OK); // a removed parameter leaves no trace
    Stream written;
    EXPECT_EQ(object->writeRedefinitions(written.get()), S_OK);
    Stream expected;
    writeEntries(expected.get(), 3,
                 {{1039, KRSVariant(int32_t{4})}, {7, KRSVariant(2.5)}, {-3, KRSVariant(true)}});
    EXPECT_EQ(written.bytes(), expected.bytes());

    auto* copy = new TestObject;
    written->rewind();
    EXPECT_EQ(copy->readRedefinitions(written.get()), S_OK);
    EXPECT_EQ(entriesOf(*copy), entriesOf(*object));
    EXPECT_TRUE(atEnd(written.get()));
    copy->Release();
    object->Release();
}

TEST(Redefinitions, ReadingFollowsTheStream) {
    // The map a row starts with when hadMap is set. Its numbers 5 and 6 do not occur in the
    // streams, so old and newly read entries cannot be confused.
    const Entries existing = {{5, KRSVariant(L"old")}, {6, KRSVariant(1.0)}};
    struct Row {
        const char* name;
        bool hadMap;
        std::function<void(IKrsStream*)> fill;
        HRESULT result;
        bool mapAfter;
        Entries entriesAfter;
    };
    const std::vector<Row> rows = {
        {"count 0 deletes the map", true, [](IKrsStream* s) { s->writeInt32(0); }, S_OK, false, {}},
        {"count 0 without a map", false, [](IKrsStream* s) { s->writeInt32(0); }, S_OK, false, {}},
        {"entries replace the map's",
         true,
         [](IKrsStream* s) {
             // The result holds number 8 alone: 5 and 6 are gone, so reading replaces the map and
             // does not merge into it.
             writeEntries(s, 1, {{8, KRSVariant(L"x")}});
         },
         S_OK,
         true,
         {{8, KRSVariant(L"x")}}},
        {"a map is made for the entries",
         false,
         [](IKrsStream* s) {
             writeEntries(s, 1, {{8, KRSVariant(L"x")}});
         },
         S_OK,
         true,
         {{8, KRSVariant(L"x")}}},
        {"a number read twice keeps the later value",
         false,
         [](IKrsStream* s) {
             // Three entries are counted but two remain. The second value for 8 overwrites the
             // first and keeps its place, so 8 still comes before 9.
             writeEntries(s, 3,
                          {{8, KRSVariant(L"first")}, {9, KRSVariant(2.0)}, {8, KRSVariant(L"second")}});
         },
         S_OK,
         true,
         {{8, KRSVariant(L"second")}, {9, KRSVariant(2.0)}}},
        // Streams that end early: the reading stops at the missing value and answers the stream's
        // failure; the object keeps the map it had (or none), whatever was read before the failure.
        {"no count", true, [](IKrsStream*) {}, KRS_E_STREAM_END, true, existing},
        {"a count and nothing else", true, [](IKrsStream* s) { s->writeInt32(2); }, KRS_E_STREAM_END, true,
         existing},
        {"ends after a number", true,
         [](IKrsStream* s) {
             // Three entries are announced, one is complete, and the second breaks off after its
             // number 9. Number 8 was read without trouble but must not reach the object, so
             // entries may be handed over only once all have been read.
             writeEntries(s, 3, {{8, KRSVariant(L"x")}});
             s->writeInt32(9);
         },
         KRS_E_STREAM_END, true, existing},
        {"fewer entries than counted",
         false,
         [](IKrsStream* s) {
             // The same rule for an object without a map: one of four entries was readable, yet no
             // map is left on the object.
             writeEntries(s, 4, {{8, KRSVariant(L"x")}});
         },
         KRS_E_STREAM_END,
         false,
         {}},
        {"a value of another kind where a number belongs", true,
         [](IKrsStream* s) {
             // The count of 1 is good, but a string follows where the entry's number belongs. The
             // answer is the stream's type failure, which stays distinct from running out of data.
             s->writeInt32(1);
             s->writeString(L"not a number");
         },
         KRS_E_STREAM_TYPE, true, existing},
        // A negative count is no count: the stream is damaged and the object keeps what it had.
        {"a negative count", true, [](IKrsStream* s) { s->writeInt32(-1); }, E_INVALIDARG, true, existing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* object = new TestObject;
        if (row.hadMap)
            for (const auto& [number, value] : existing)
                object->SetParam(number, value);
        Stream stream;
        row.fill(stream.get());
        stream->rewind();
        EXPECT_EQ(object->readRedefinitions(stream.get()), row.result);
        // Checked apart from the entries, because entriesOf answers an empty list both for no map
        // and for an empty one.
        EXPECT_EQ(object->m_pRedefinitions != nullptr, row.mapAfter);
        EXPECT_EQ(entriesOf(*object), row.entriesAfter);
        // The position is checked for a full read and for a stream that ran out. The other
        // failures stop at a bad value, and nothing is required of the position there.
        if (row.result == S_OK || row.result == KRS_E_STREAM_END) {
            EXPECT_TRUE(atEnd(stream.get()));
        }
        object->Release();
    }
}

TEST(Redefinitions, GetParamAnswersTheRedefinition) {
    auto* object = new TestObject;
    // No registry in this process: a parameter that is not redefined has no value.
    EXPECT_TRUE(object->GetParam(1039).isEmpty());
    object->SetStringParam(1039, L"Hidden");
    EXPECT_EQ(object->GetParam(1039), KRSVariant(L"Hidden"));
    EXPECT_EQ(object->GetStringParam(1039), L"Hidden");
    object->SetIntParam(2, 12);
    EXPECT_EQ(object->GetIntParam(2), 12);
    // The value was stored as the integer 12; the real getter converts it to 12.0.
    EXPECT_DOUBLE_EQ(object->GetRealParam(2), 12.0);
    KrsArray<int> numbers;
    // The numbers come in the order they were first stored, 1039 before 2, not by size.
    EXPECT_EQ(object->GetRedefined(numbers), S_OK);
    ASSERT_EQ(numbers.GetSize(), 2);
    EXPECT_EQ(numbers[0], 1039);
    EXPECT_EQ(numbers[1], 2);
    EXPECT_EQ(object->RemoveRedefinition(1039), S_OK);
    // Removing a number that is no longer redefined is not an error; S_FALSE reports that there
    // was nothing to remove.
    EXPECT_EQ(object->RemoveRedefinition(1039), S_FALSE);
    EXPECT_TRUE(object->GetParam(1039).isEmpty());
    // PR is the way to the redefinition interface, since a query for its id answers E_NOINTERFACE.
    // It returns the object's own base part, so the pointer is good only as long as the object
    // lives.
    EXPECT_EQ(object->PR(), static_cast<IKrParameterRedefinition*>(object));
    object->Release();
}
