// KRSVariant, the typed value of properties and settings, and the global interface pointers.
#include "KRSVariant.h"
#include "KrTypGlobals.h"
#include "krcore_testing.h"

#include <gtest/gtest.h>

namespace {

TEST(KRSVariant, NewValueIsEmpty) {
    KRSVariant v;
    // Type code 0 means that no value is held. The getters may still be called then: numbers come
    // back as 0, the text is not null, and the array pointer is null.
    EXPECT_EQ(v.type(), 0);
    EXPECT_TRUE(v.isEmpty());
    EXPECT_EQ(v.getInt(), 0);
    EXPECT_STREQ(v.getString(), L"");
    EXPECT_EQ(v.getIntArray(), nullptr);
}

TEST(KRSVariant, SettersGiveThePlatformTypeCodes) {
    KrsArray<int> ints;
    ints.Add(4);
    KrsArray<double> doubles;
    doubles.Add(0.5);
    KrsArray<KrsStringW> texts;
    texts.Add(KrsStringW(L"a"));
    KrsArray<unsigned char> bytes;
    bytes.Add(9);
    // The expected codes are written as plain numbers, so a change of a constant's value cannot
    // slip through. The setters are lambdas without captures, which convert to a function pointer;
    // that is why each takes all four arrays even if it uses none.
    const struct {
        const char* name;
        void (*set)(KRSVariant&, const KrsArray<int>&, const KrsArray<double>&, const KrsArray<KrsStringW>&,
                    const KrsArray<unsigned char>&);
        int32_t type;
    } rows[] = {
        {"int", [](KRSVariant& v, auto&, auto&, auto&, auto&) { v.setInt(-5); }, 1},
        {"uint", [](KRSVariant& v, auto&, auto&, auto&, auto&) { v.setUInt(0xfe000000u); }, 2},
        {"double", [](KRSVariant& v, auto&, auto&, auto&, auto&) { v.setDouble(1.25); }, 3},
        {"int array", [](KRSVariant& v, auto& i, auto&, auto&, auto&) { v.setIntArray(i); }, 5},
        {"double array", [](KRSVariant& v, auto&, auto& d, auto&, auto&) { v.setDoubleArray(d); }, 6},
        {"text array", [](KRSVariant& v, auto&, auto&, auto& t, auto&) { v.setStringArray(t); }, 7},
        {"bool", [](KRSVariant& v, auto&, auto&, auto&, auto&) { v.setBool(true); }, 8},
        {"string", [](KRSVariant& v, auto&, auto&, auto&, auto&) { v.setString(L"text"); }, 9},
        {"bytes", [](KRSVariant& v, auto&, auto&, auto&, auto& b) { v.setByteArray(b); }, 11},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        KRSVariant v;
        // Gives the value a text first, so that a setter has to replace an existing value and not
        // merely fill an empty one.
        v.setString(L"previous");
        row.set(v, ints, doubles, texts, bytes);
        EXPECT_EQ(v.type(), row.type);
        KRSVariant copy(v);
        EXPECT_TRUE(copy == v);
        v.clear();
        EXPECT_EQ(v.type(), 0);
        // The original has been cleared while the copy still holds its value, so the two must not
        // compare equal.
        EXPECT_FALSE(copy == v);
    }
}

TEST(KRSVariant, GettersOfAnotherTypeGiveNothing) {
    KRSVariant v(3.5);
    EXPECT_DOUBLE_EQ(v.getDouble(), 3.5);
    // Getters do not convert: 3.5 read as an int gives 0, not 3.
    EXPECT_EQ(v.getInt(), 0);
    EXPECT_FALSE(v.getBool());
    EXPECT_STREQ(v.getString(), L"");
    EXPECT_EQ(v.getStringArray(), nullptr);
    KRSVariant s(L"abc");
    EXPECT_STREQ(s.getString(), L"abc");
    EXPECT_DOUBLE_EQ(s.getDouble(), 0.0);
}

TEST(KRSVariant, CopiesOwnTheirArraysAndTexts) {
    krcore_testing::MemoryCheckpoint checkpoint;
    {
        KrsArray<KrsStringW> texts;
        texts.Add(KrsStringW(L"one"));
        texts.Add(KrsStringW(L"two"));
        KRSVariant v;
        v.setStringArray(texts);
        KRSVariant copy;
        copy = v;
        // Different addresses show that the assignment made a second array instead of sharing the
        // first.
        ASSERT_NE(copy.getStringArray(), v.getStringArray());
        // Replaces the text array in the source by bytes; the copy must still have its two texts
        // afterwards.
        v.setByteArray("xyz", 3);
        ASSERT_EQ(copy.getStringArray()->GetSize(), 2);
        EXPECT_EQ((*copy.getStringArray())[1], L"two");
        ASSERT_EQ(v.getByteArray()->GetSize(), 3);
        EXPECT_EQ((*v.getByteArray())[2], 'z');
        // A value set from its own text or array.
        KRSVariant s(L"self");
        // The argument comes from the value being set, so the setter must not let go of the old
        // text before it has taken the new one. The same holds for the array below.
        s.setString(s.getString());
        EXPECT_STREQ(s.getString(), L"self");
        copy.setStringArray(*copy.getStringArray());
        EXPECT_EQ(copy.getStringArray()->GetSize(), 2);
    }
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u) << krcore_testing::LeakReport(0);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

TEST(KRSVariant, ValuesStayValidWhenArraysMoveThem) {
    KrsArray<KRSVariant> values;
    for (int i = 0; i < 50; ++i) {
        KrsArray<int> ints;
        ints.Add(i);
        KRSVariant v;
        v.setIntArray(ints);
        // The local variant is destroyed at the end of each turn, so the array needs a value that
        // does not depend on it.
        values.Add(v);
    }
    // Removing the first ten moves the others down: index 0 now holds 10, and the last index, 39,
    // holds 49.
    values.RemoveAt(0, 10);
    ASSERT_EQ(values.GetSize(), 40);
    EXPECT_EQ((*values[0].getIntArray())[0], 10);
    EXPECT_EQ((*values[39].getIntArray())[0], 49);
}

TEST(KrTypGlobals, InterfacePointersStartNullAndKeepWhatIsInstalled) {
    // These checks need a process in which nothing has installed an interface yet, so a test that
    // sets one of the pointers has to put it back.
    EXPECT_EQ(gpKrContext, nullptr);
    EXPECT_EQ(gpKrObjManager, nullptr);
    EXPECT_EQ(gpKrStyleManager, nullptr);
    EXPECT_EQ(gpKrDocManager, nullptr);
    EXPECT_EQ(gpKrTransManager, nullptr);
    EXPECT_EQ(gpKrNativeGate, nullptr);
    int stand_in = 0;
    IKrNativeGate* previous = gpKrNativeGate;
    // The address is only compared and the pointer is not called through, so any object will do.
    gpKrNativeGate = reinterpret_cast<IKrNativeGate*>(&stand_in);
    EXPECT_EQ(static_cast<void*>(gpKrNativeGate), static_cast<void*>(&stand_in));
    // Restored because the pointer is global and would otherwise keep the address of a local
    // variable after the test.
    gpKrNativeGate = previous;
}

} // namespace
