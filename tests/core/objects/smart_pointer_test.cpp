// MComQIPtr and the guarded helpers over counted fakes: who takes and gives back references, and
// what a throwing object produces.
#include "alert_texts.h"

#include "IKrObjects/IKrObjects.h"
#include "KRSTypes/MComQIPtr.h"
#include "support/counted_fakes.h"
#include "support/trace_records.h"

#include <gtest/gtest.h>

#include <algorithm>

using krs::test::AlertTexts;
using krs::test::CountedUnknown;
using TablePtr = MComQIPtr<IKrTable>;
using FakeTable = CountedUnknown<IKrTable>;

namespace {

// Gives the empty list a type, since a bare pair of braces cannot be passed to EXPECT_EQ.
std::vector<std::wstring> none() {
    return {};
}

} // namespace

TEST(SmartPointer, NullSourceGivesAnEmptyPointerWithoutTraces) {
    AlertTexts alerts;
    {
        // The IUnknown source takes the querying constructor and the typed source the AddRef one,
        // so both paths are checked with null.
        TablePtr fromNull(static_cast<IUnknown*>(nullptr));
        TablePtr fromTypedNull(static_cast<IKrTable*>(nullptr));
        EXPECT_EQ(fromNull.p, nullptr);
        EXPECT_EQ(fromTypedNull.p, nullptr);
        EXPECT_EQ(static_cast<IKrTable*>(fromNull), nullptr);
        EXPECT_TRUE(!fromNull);
        EXPECT_FALSE(static_cast<bool>(fromNull));
    }
    EXPECT_EQ(alerts.Texts(), none());
}

TEST(SmartPointer, QueryConstructionTakesOneReferenceOrNone) {
    FakeTable answers({IID_IKrTable});
    CountedUnknown<> refuses({IID_IUnknown});
    {
        TablePtr held(static_cast<IUnknown*>(&answers));
        // This object answers only IUnknown, so the query for the table id fails. It is asked
        // exactly once, and its count does not move.
        TablePtr empty(static_cast<IUnknown*>(&refuses));
        EXPECT_EQ(held.p, &answers);
        EXPECT_EQ(answers.count, 2);
        EXPECT_EQ(empty.p, nullptr);
        EXPECT_EQ(refuses.count, 1);
        EXPECT_EQ(refuses.queries, 1);
    }
    EXPECT_EQ(answers.count, 1);
    EXPECT_EQ(refuses.count, 1);
}

TEST(SmartPointer, CopiesAddAndDestructionReleases) {
    FakeTable table({IID_IKrTable});
    {
        TablePtr first(static_cast<IKrTable*>(&table)); // typed: AddRef, no query
        EXPECT_EQ(table.count, 2);
        EXPECT_EQ(table.queries, 0);
        {
            TablePtr copy(first);
            EXPECT_EQ(copy.p, &table);
            EXPECT_EQ(table.count, 3);
            EXPECT_EQ(table.queries, 0);
        }
        EXPECT_EQ(table.count, 2);
    }
    EXPECT_EQ(table.count, 1);
}

// Typed construction only calls AddRef, but typed assignment runs a QueryInterface. An object
// whose answers change over time can therefore be accepted by one and refused by the other.
TEST(SmartPointer, TypedAssignmentQueriesAgain) {
    FakeTable table({IID_IKrTable});
    TablePtr ptr;
    ptr = static_cast<IKrTable*>(&table);
    EXPECT_EQ(table.queries, 1);
    EXPECT_EQ(table.count, 2);

    // Copy assignment asks the source object too; the count rises through that query only.
    TablePtr other;
    other = ptr;
    EXPECT_EQ(table.queries, 2);
    EXPECT_EQ(table.count, 3);

    // An object that no longer answers the id leaves the pointer empty, valid source or not.
    table.answers.clear();
    // The query fails, and the old reference is given up all the same. The count falls from 3 to
    // 2, which leaves the test's own reference and the one in other.
    ptr = static_cast<IKrTable*>(&table);
    EXPECT_EQ(ptr.p, nullptr);
    EXPECT_EQ(table.count, 2);
}

TEST(SmartPointer, AssignmentReleasesTheOldObject) {
    FakeTable oldTable({IID_IKrTable});
    FakeTable newTable({IID_IKrTable});
    CountedUnknown<> refuses;

    TablePtr ptr(static_cast<IKrTable*>(&oldTable));
    // The cast to IUnknown selects the untyped assignment; the inner cast fixes which interface
    // part is converted.
    ptr = static_cast<IUnknown*>(static_cast<IKrTable*>(&newTable));
    EXPECT_EQ(ptr.p, &newTable);
    EXPECT_EQ(oldTable.count, 1);
    EXPECT_EQ(newTable.count, 2);

    // This object answers no id at all. The pointer ends up empty, the old table is released, and
    // the refusing object's count is untouched.
    ptr = static_cast<IUnknown*>(&refuses);
    EXPECT_EQ(ptr.p, nullptr);
    EXPECT_EQ(newTable.count, 1);
    EXPECT_EQ(refuses.count, 1);

    ptr = static_cast<IKrTable*>(&oldTable);
    ptr = nullptr;
    EXPECT_EQ(ptr.p, nullptr);
    EXPECT_EQ(oldTable.count, 1);
}

TEST(SmartPointer, SmartPointersOfAnotherTypeAreQueried) {
    FakeTable table({IID_IKrTable, IID_IKrTableV2});
    MComQIPtr<IKrTable> v1(static_cast<IKrTable*>(&table));
    // A source of another smart pointer type goes through a query for the target's own id. The
    // count is 1 for the test, 1 for v1 by AddRef and 1 for v2 by the single query, so 3.
    MComQIPtr<IKrTableV2> v2(v1);
    EXPECT_NE(v2.p, nullptr);
    EXPECT_EQ(table.queries, 1);
    EXPECT_EQ(table.count, 3);

    // From here on the table answers only the second id, so a pointer over the first id must come
    // out empty even though v2 holds the very same object.
    table.answers = {IID_IKrTableV2};
    MComQIPtr<IKrTable> onlyV2;
    onlyV2 = v2;
    EXPECT_EQ(onlyV2.p, nullptr) << "the version-2 id is another interface";
    EXPECT_EQ(table.count, 3);
}

TEST(SmartPointer, DetachAndAttachHandReferencesOver) {
    FakeTable table({IID_IKrTable});
    IKrTable* raw = nullptr;
    {
        TablePtr ptr(static_cast<IKrTable*>(&table));
        // The reference moves into raw, and whoever holds raw now owes the Release. Had the
        // pointer kept it, its destructor would have lowered the count to 1.
        raw = ptr.Detach();
        EXPECT_EQ(ptr.p, nullptr);
        EXPECT_EQ(table.count, 2);
    }
    EXPECT_EQ(table.count, 2) << "a detached pointer releases nothing";
    {
        TablePtr ptr;
        // Attach adds no reference, so the count stays 2, and the destructor at the end of the
        // scope pays the Release owed for raw.
        ptr.Attach(raw);
        EXPECT_EQ(table.count, 2);
        EXPECT_EQ(ptr.p, &table);
    }
    EXPECT_EQ(table.count, 1);
}

TEST(SmartPointer, AttachOfTheHeldObjectGivesUpTheOldReference) {
    FakeTable table({IID_IKrTable});
    TablePtr ptr(static_cast<IKrTable*>(&table)); // count 2
    table.AddRef();                               // the reference the caller hands over: 3
    // The pointer now owns the reference handed over and must release its earlier one, so 3
    // becomes 2. Skipping the work because both addresses are equal would leave one reference that
    // nobody gives back.
    ptr.Attach(&table);
    EXPECT_EQ(ptr.p, &table);
    EXPECT_EQ(table.count, 2);
}

TEST(SmartPointer, PlainReleaseEmptiesThePointer) {
    FakeTable table({IID_IKrTable});
    TablePtr ptr(static_cast<IKrTable*>(&table));
    // Release also sets the pointer to null, so neither the second call nor the destructor gives
    // the same reference back twice.
    ptr.Release();
    EXPECT_EQ(ptr.p, nullptr);
    EXPECT_EQ(table.count, 1);
    ptr.Release(); // empty: nothing to release
    EXPECT_EQ(table.count, 1);
}

TEST(SmartPointer, ComparisonAndOutParameter) {
    FakeTable table({IID_IKrTable});
    TablePtr ptr;
    EXPECT_TRUE(ptr == nullptr);
    // The address operator yields the place for an interface out-parameter. It expects an empty
    // pointer, because a store through it overwrites the old value without releasing it.
    IKrTable** out = &ptr;
    *out = &table; // the callee stores a pointer with its reference
    // Supplies the reference that ptr's destructor will release; without it that Release would use
    // up the test's own.
    table.AddRef();
    EXPECT_TRUE(ptr == static_cast<IKrTable*>(&table));
    EXPECT_TRUE(static_cast<bool>(ptr));
}

TEST(SmartPointer, MisuseIsReportedAtTheHeaderPositions) {
    FakeTable table({IID_IKrTable});
    AlertTexts alerts;
    TablePtr empty;
    EXPECT_EQ(empty.operator->(), nullptr);
    TablePtr held(static_cast<IKrTable*>(&table));
    // Taking the address of a holding pointer raises the second assertion but changes nothing
    // else, so the caller still owns the risk of overwriting it.
    IKrTable** address = &held;
    EXPECT_EQ(address, &held.p) << "the address is given even though a pointer is held";
    EXPECT_EQ(table.count, 2) << "nothing is released";
    // The alerts are listed in the order of the calls: first operator-> on the empty pointer, then
    // the address operator on the holding one.
    EXPECT_EQ(alerts.Texts(), (std::vector<std::wstring>{krsTypesAssertion("(p!=0)", 497),
                                                         krsTypesAssertion("(p==0)", 492)}));
}

// --- Faults of the held objects -----------------------------------------------------------------

TEST(SafeHelpers, QueryOfNullAnswersEPointerWithoutTrace) {
    AlertTexts alerts;
    // Set to S_OK beforehand, here and before the second call, so that E_POINTER must have been
    // written by the helper.
    HRESULT hr = S_OK;
    EXPECT_EQ(_safe_qi4ptr(static_cast<IUnknown*>(nullptr), IID_IKrTable, &hr), nullptr);
    EXPECT_EQ(hr, E_POINTER);
    hr = S_OK;
    EXPECT_EQ(_safe_qi4ptr(static_cast<IKrTable*>(nullptr), IID_IKrTable, &hr), nullptr);
    EXPECT_EQ(hr, E_POINTER);
    // For a null pointer, taking or giving back a reference counts as done, so callers can use
    // these two helpers without a null check of their own.
    EXPECT_TRUE(_safe_addref4ptr(static_cast<IUnknown*>(nullptr)));
    EXPECT_TRUE(_safe_release4ptr(static_cast<IUnknown*>(nullptr)));
    EXPECT_EQ(alerts.Texts(), none());
}

TEST(SafeHelpers, QueryPassesTheObjectsAnswerOn) {
    FakeTable table({IID_IKrTable});
    HRESULT hr = S_OK;
    // A refusal is an ordinary answer: the helper returns null and passes on the object's own
    // result code, here E_NOINTERFACE.
    EXPECT_EQ(_safe_qi4ptr(static_cast<IUnknown*>(&table), IID_IKrTableV2, &hr), nullptr);
    EXPECT_EQ(hr, E_NOINTERFACE);
    void* answer = _safe_qi4ptr(static_cast<IKrTable*>(&table), IID_IKrTable, &hr);
    EXPECT_EQ(answer, static_cast<IKrTable*>(&table));
    EXPECT_EQ(hr, S_OK);
    // Only the successful query took a reference, so the count is 1 + 1.
    EXPECT_EQ(table.count, 2);
}

TEST(SafeHelpers, ThrowingObjectsGiveAlertsAndDocumentedResults) {
    struct Case {
        const char* name;
        // A pointer to the flag member lets one loop body switch on a different fault in each
        // case.
        bool FakeTable::*fault;
        std::wstring text;
    };
    const Case cases[] = {
        {"QueryInterface", &FakeTable::throwOnQuery,
         L"ALERT! _safe_qi4ptr, calling [pUnk]->QueryInterface(..)"},
        {"AddRef", &FakeTable::throwOnAddRef, L"ALERT! _safe_addref4ptr, calling [pUnk]->AddRef()"},
        {"Release", &FakeTable::throwOnRelease, L"ALERT! _safe_release4ptr, calling [pUnk]->Release()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table for each case keeps counts and fault flags from carrying over into the next.
        FakeTable table({IID_IKrTable});
        table.*c.fault = true;
        AlertTexts alerts;
        HRESULT hr = S_OK;
        // The three helpers run in every case, not just the one at fault, which shows that a fault
        // in one operation leaves the others working.
        void* queried = _safe_qi4ptr(static_cast<IUnknown*>(&table), IID_IKrTable, &hr);
        const bool added = _safe_addref4ptr(static_cast<IKrTable*>(&table));
        const bool released = _safe_release4ptr(static_cast<IKrTable*>(&table));
        // A query whose AddRef throws is a throwing query as well.
        const bool queryFails = c.fault != &FakeTable::throwOnRelease;
        EXPECT_EQ(queried == nullptr, queryFails);
        // A thrown exception becomes E_UNEXPECTED, which callers can tell apart from an ordinary
        // E_NOINTERFACE refusal.
        EXPECT_EQ(hr, queryFails ? E_UNEXPECTED : S_OK);
        EXPECT_EQ(added, c.fault != &FakeTable::throwOnAddRef);
        EXPECT_EQ(released, c.fault != &FakeTable::throwOnRelease);
        const auto texts = alerts.Texts();
        ASSERT_FALSE(texts.empty());
        // The expected text is searched for because a case may give more than one alert: with
        // AddRef throwing, both the query and the AddRef helper report.
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.text), texts.end());
        for (const auto& record : alerts.Records()) {
            EXPECT_EQ(record.flags, krs::test::trace::kPlainFlagsSent);
            EXPECT_EQ(record.colour, krs::test::trace::kErrorColour);
            // These alerts carry no source position, so the line is 0 and there is no file
            // address, unlike the assertion texts, which name a header line.
            EXPECT_EQ(record.line, 0);
            EXPECT_FALSE(record.hasFileAddress);
        }
    }
}

TEST(SafeHelpers, SmartPointerOverThrowingObjectsStaysUsable) {
    FakeTable table({IID_IKrTable});
    AlertTexts alerts;
    table.throwOnQuery = true;
    {
        TablePtr queried(static_cast<IUnknown*>(&table));
        EXPECT_EQ(queried.p, nullptr);
    }
    table.throwOnQuery = false;
    table.throwOnAddRef = true;
    {
        // The typed source skips the query, so this reaches the AddRef fault alone and gives
        // exactly one alert.
        TablePtr copied(static_cast<IKrTable*>(&table));
        EXPECT_EQ(copied.p, nullptr) << "a failed AddRef takes nothing";
    }
    table.throwOnAddRef = false;
    {
        TablePtr held(static_cast<IKrTable*>(&table));
        // The fault is switched on only after the pointer has taken its reference; construction
        // must succeed for the destructor to have something to release.
        table.throwOnRelease = true;
    } // the destructor's Release throws: traced, not propagated
    table.throwOnRelease = false;
    // The two failed constructions took nothing. The third took one reference, and its throwing
    // Release did not lower the count, so 2 remains.
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(alerts.Texts(), (std::vector<std::wstring>{
                                  L"ALERT! _safe_qi4ptr, calling [pUnk]->QueryInterface(..)",
                                  L"ALERT! _safe_addref4ptr, calling [pUnk]->AddRef()",
                                  L"ALERT! _safe_release4ptr, calling [pUnk]->Release()",
                              }));
}
