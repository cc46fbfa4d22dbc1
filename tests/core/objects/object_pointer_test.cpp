// MObjPtr over counted service objects (the IMObject base): references by AddRef, hand-over by
// Attach, run-time casts from a base pointer.
#include "alert_texts.h"

#include "KRSTypes/MObjPtr.h"
#include "support/counted_fakes.h"

#include <gtest/gtest.h>

using krs::test::AlertTexts;
using krs::test::CountedService;
using krs::test::OtherCountedService;
using ServicePtr = MObjPtr<CountedService>;

TEST(ObjectPointer, ConstructionAddsOrTakesOverByFlag) {
    // The service lives on the stack with a starting count of 1, which stands for the test's own
    // reference. Each scope has to bring it back to that value.
    CountedService service;
    {
        ServicePtr added(&service, true);
        EXPECT_EQ(service.count, 2);
        ServicePtr copy(added);
        EXPECT_EQ(service.count, 3);
    }
    EXPECT_EQ(service.count, 1);
    // Adds by hand the reference that the next pointer takes over: the count is 2 before and
    // inside the scope, and 1 after its destructor.
    service.AddRef();
    {
        ServicePtr taken(&service, false);
        EXPECT_EQ(taken.p, &service);
        EXPECT_EQ(service.count, 2);
    }
    EXPECT_EQ(service.count, 1);
}

TEST(ObjectPointer, AssignmentAddsTheNewAndReleasesTheOld) {
    CountedService first;
    CountedService second;
    ServicePtr ptr;
    ptr = &first;
    EXPECT_EQ(first.count, 2);
    ptr = &second;
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 2);
    // Now other holds first as well, so after the assignment below first stands at 3 (test, other,
    // ptr) and second is back at 1.
    ServicePtr other(&first);
    ptr = other;
    EXPECT_EQ(ptr.p, &first);
    EXPECT_EQ(first.count, 3);
    EXPECT_EQ(second.count, 1);
    ptr = ptr; // the held object: still held, count unchanged
    EXPECT_EQ(ptr.p, &first);
    EXPECT_EQ(first.count, 3);
}

TEST(ObjectPointer, BasePointerAssignmentHoldsOnlyObjectsOfItsType) {
    CountedService service;
    OtherCountedService other;
    ServicePtr ptr(&service);
    // The run-time cast fails for this type, yet the assignment still releases the old object. A
    // refused assignment thus empties the pointer and does not leave it unchanged.
    ptr = static_cast<IMObject*>(&other);
    EXPECT_EQ(ptr.p, nullptr);
    EXPECT_EQ(other.count, 1) << "an object of another type keeps its count";
    EXPECT_EQ(service.count, 1) << "the old object is released";

    ptr = static_cast<IMObject*>(&service);
    EXPECT_EQ(ptr.p, &service);
    EXPECT_EQ(service.count, 2);
    ptr = static_cast<IMObject*>(nullptr);
    EXPECT_EQ(ptr.p, nullptr);
    EXPECT_EQ(service.count, 1);
}

TEST(ObjectPointer, EmptyPointerReportsMemberAccess) {
    AlertTexts alerts;
    ServicePtr empty;
    // Converting an empty pointer to a raw one is silent, whereas operator-> reports an assertion
    // and then still returns null. That is why exactly one alert is expected.
    EXPECT_EQ(static_cast<CountedService*>(empty), nullptr);
    EXPECT_EQ(empty.operator->(), nullptr);
    EXPECT_EQ(alerts.Texts(), std::vector<std::wstring>{krsTypesAssertion("(p!=0)", 1221)});
}

TEST(ObjectPointer, ThrowingCountsAreTracedAndSwallowed) {
    CountedService service;
    AlertTexts alerts;
    service.throwOnAddRef = true;
    {
        // When AddRef throws, the pointer must stay empty; otherwise its destructor would release
        // a reference it never got. The assignment below follows the same rule and adds the second
        // alert.
        ServicePtr ptr(&service);
        EXPECT_EQ(ptr.p, nullptr);
        ptr = &service;
        EXPECT_EQ(ptr.p, nullptr);
    }
    service.throwOnAddRef = false;
    {
        ServicePtr ptr(&service);
        // Set while the pointer is holding, so the throw happens inside its destructor, where an
        // escaping exception would end the program.
        service.throwOnRelease = true;
    }
    service.throwOnRelease = false;
    // The throwing Release did not lower the count, so the pointer's reference remains: 1 + 1 = 2.
    EXPECT_EQ(service.count, 2);
    EXPECT_EQ(alerts.Texts(), (std::vector<std::wstring>{
                                  L"ALERT! _safe_addref4ptr, calling [pUnk]->AddRef()",
                                  L"ALERT! _safe_addref4ptr, calling [pUnk]->AddRef()",
                                  L"ALERT! _safe_release4ptr, calling [pUnk]->Release()",
                              }));
}
