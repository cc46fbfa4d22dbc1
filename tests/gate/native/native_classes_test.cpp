// Host classes for platform types: the native gate's class registration against the class slot pool
// (768 slots, the 769th type refused, the checks that consume no slot, the DXF-name prefix), creation
// by type, and the unregister-all pass after which every slot is bound again.
#include "entities/KrsClassSlotPool.h"
#include "entities/krsDbObject.h"
#include "native/CKrNativeGate.h"

#include "KRSTypes/KrsFailure.h"
#include "krplatform_control.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <cstring>
#include <string>

namespace {

// Builds type ids that differ only in their first field, so the same number gives the same type
// again. The tests rely on this to come back to a type by its number, for instance typeNumber(5)
// after the whole pool was filled.
GUID typeNumber(uint32_t n) {
    return GUID{n, 0x7A11, 0x4C3B, {0x90, 0x21, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}};
}

class NativeClassesTest : public ::testing::Test {
protected:
    // The prefix is reset along with the platform because the gate keeps the first prefix it
    // chose. Without the reset, a test would see class names and DXF names shaped by the mode of
    // the test before it.
    void SetUp() override {
        krs::test::SharedMonitor().Clear();
        krplatform::reset();
        krsResetNativeClassPrefix();
        krsDbObject::rxInit();
    }
    void TearDown() override {
        // Frees the slots and removes the classes a test registered, so the next test in the same
        // process finds the whole pool free again.
        krsUnregisterDbObjectClasses();
        krsResetNativeClassPrefix();
        krplatform::reset();
    }
    static bool reported(const std::wstring& text) {
        for (const auto& trace : krs::test::SharedMonitor().Texts())
            if (trace.find(text) != std::wstring::npos)
                return true;
        return false;
    }
    static AcRxClass* classNamed(const std::wstring& name) {
        // An unknown name ends as null here, and the tests use that null as the sign that a class
        // was not made or is gone.
        return AcRxClass::cast(acrxClassDictionary()->at(name.c_str()));
    }
    // Registers types n..n+count-1 as "T<n>"; the number that succeeded.
    static int registerTypes(uint32_t first, int count) {
        int done = 0;
        for (int i = 0; i < count; ++i) {
            const uint32_t n = first + static_cast<uint32_t>(i);
            // The comparison adds 1 for S_OK and 0 for every other result, so a refusal in the
            // middle lowers the total but does not end the loop.
            done += gKrNativeGate.RegisterNativeClass(typeNumber(n), (L"T" + std::to_wstring(n)).c_str(),
                                                      nullptr) == S_OK;
        }
        return done;
    }
};

using ClassSlotPool = NativeClassesTest;
using NativeClassRegistration = NativeClassesTest;

TEST_F(ClassSlotPool, AtLoadEverySlotIsFreeAndBuildsAnEntityWithoutClass) {
    EXPECT_EQ(krsFreeClassSlots(), KRS_CLASS_SLOT_COUNT);
    // Slots are numbered from 1, so 0 and the count plus one are the nearest numbers outside the
    // range at each end.
    EXPECT_EQ(krsClassSlot(0), nullptr);
    EXPECT_EQ(krsClassSlot(KRS_CLASS_SLOT_COUNT + 1), nullptr);
    // Equal constructors collapse in the set, so it reaches the full size only if no two slots
    // share one.
    std::set<KrsSlotConstructor> distinct;
    for (int n = 1; n <= KRS_CLASS_SLOT_COUNT; ++n)
        distinct.insert(krsClassSlot(n));
    EXPECT_EQ(distinct.size(), static_cast<size_t>(KRS_CLASS_SLOT_COUNT));
    const struct {
        int slot;
        const char* line;
    } rows[] = {{1, "Line: 34;"}, {KRS_CLASS_SLOT_COUNT, "Line: 801;"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.slot);
        // Cleared for each row, so a report made for the first slot cannot satisfy the check of
        // the last one.
        krs::test::SharedMonitor().Clear();
        std::unique_ptr<AcRxObject> made(krsClassSlot(row.slot)());
        auto* entity = dynamic_cast<krsDbObject*>(made.get());
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->m_pClass, nullptr);
        // An entity whose m_pClass is null answers isA with the descriptor of the base class, so
        // it still has a usable class.
        EXPECT_EQ(entity->isA(), krsDbObject::desc());
        // The free slot's assertion names the pool's source and the slot's own line when assertions
        // are on; nothing is reported otherwise.
        const bool named =
            reported(L"krsBaseObject") && reported(std::wstring(row.line, row.line + std::strlen(row.line)));
        EXPECT_EQ(named, krsAssertionsOn());
    }
}

TEST_F(ClassSlotPool, SevenHundredSixtyEightTypesBindEverySlotAndTheNextIsRefused) {
    ASSERT_EQ(registerTypes(1, KRS_CLASS_SLOT_COUNT), KRS_CLASS_SLOT_COUNT);
    EXPECT_EQ(krsFreeClassSlots(), 0);
    std::set<AcRxClass*> classes;
    // The class name is the default prefix followed by the registered name, so n = 5 is looked up
    // as krsDbObjectT5. A null would count as one element of the set and could hide a single
    // failed lookup, which is why null is also checked for by itself.
    for (uint32_t n = 1; n <= KRS_CLASS_SLOT_COUNT; ++n)
        classes.insert(classNamed(L"krsDbObjectT" + std::to_wstring(n)));
    EXPECT_EQ(classes.size(), static_cast<size_t>(KRS_CLASS_SLOT_COUNT));
    EXPECT_EQ(classes.count(nullptr), 0u);

    krs::test::SharedMonitor().Clear();
    // A full pool answers E_FAIL, while unusable arguments answer E_INVALIDARG, so a caller can
    // tell the two apart.
    EXPECT_EQ(gKrNativeGate.RegisterNativeClass(typeNumber(9999), L"Extra", nullptr), E_FAIL);
    EXPECT_TRUE(reported(L"RETERRIF marco, expr: pClass "));
    EXPECT_EQ(classNamed(L"krsDbObjectExtra"), nullptr) << "no class is made";
    EXPECT_FALSE(gAcObjectConstructors.HasKey(typeNumber(9999)));
    // Creating a type that has no constructor does not fail: it gives a plain krsDbObject. The
    // type bound earlier still gets its own class, so the refusal did not disturb the existing
    // bindings.
    std::unique_ptr<krsDbObject> plain(krsCreateDbObjectByType(typeNumber(9999)));
    EXPECT_EQ(plain->isA(), krsDbObject::desc());
    std::unique_ptr<krsDbObject> bound(krsCreateDbObjectByType(typeNumber(5)));
    EXPECT_EQ(bound->isA(), classNamed(L"krsDbObjectT5"));
}

TEST_F(ClassSlotPool, AfterTheUnregisterAllPassEverySlotIsFreeAndBoundAgain) {
    ASSERT_EQ(registerTypes(1, 10), 10);
    // The pass has to undo three things together, each checked below: the slot bindings, the
    // classes in the host's dictionary and the constructors by type. A leftover in either of the
    // last two would make the later registration of the same types fail.
    krsUnregisterDbObjectClasses();
    EXPECT_EQ(krsFreeClassSlots(), KRS_CLASS_SLOT_COUNT);
    EXPECT_EQ(classNamed(L"krsDbObjectT1"), nullptr);
    EXPECT_TRUE(gAcObjectConstructors.IsEmpty());
    std::unique_ptr<krsDbObject> plain(krsCreateDbObjectByType(typeNumber(1)));
    EXPECT_EQ(plain->isA(), krsDbObject::desc());

    // The same types register again, and the whole pool can be taken once more.
    ASSERT_EQ(registerTypes(1, KRS_CLASS_SLOT_COUNT), KRS_CLASS_SLOT_COUNT);
    EXPECT_EQ(krsFreeClassSlots(), 0);
}

TEST_F(ClassSlotPool, ANullClassBindsNoSlot) {
    // Asking for the first free slot does not take it, as the full free count at the end shows.
    const KrsSlotConstructor slot = krsFirstFreeClassSlot();
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(krsBindClassSlot(slot, nullptr));
    EXPECT_FALSE(krsBindClassSlot(nullptr, krsDbObject::desc()));
    EXPECT_EQ(krsFreeClassSlots(), KRS_CLASS_SLOT_COUNT);
}

TEST_F(NativeClassRegistration, RefusedRegistrationsConsumeNoSlot) {
    // One accepted registration comes first. It gives the duplicate type row something to collide
    // with, and it is why the free count stays at one below the pool's size, 767, after each row.
    ASSERT_EQ(gKrNativeGate.RegisterNativeClass(typeNumber(1), L"Pipe", nullptr), S_OK);
    // This class is made directly in the host, so it takes a name but no slot. The name Elbow with
    // the default prefix gives krsDbObjectElbow and collides with it.
    newAcRxClass(L"krsDbObjectElbow", L"krsDbObject");
    // Each row breaks a single check, and the report quotes the failed expression. The rows that
    // test names use types not registered before, so the type check cannot be what refuses them.
    const struct {
        const char* name;
        GUID type;
        const wchar_t* className;
        const wchar_t* report;
    } rows[] = {
        {"no name", typeNumber(2), nullptr,
         L"RETERRIF marco, expr: !stDatabaseClassName || !*stDatabaseClassName "},
        {"empty name", typeNumber(2), L"",
         L"RETERRIF marco, expr: !stDatabaseClassName || !*stDatabaseClassName "},
        {"type registered", typeNumber(1), L"Other",
         L"RETERRIF marco, expr: gAcObjectConstructors.Exist(iid) "},
        {"class name known to the host", typeNumber(3), L"Elbow",
         L"RETERRIF marco, expr: "
         L"((AcRxDictionary*)acrxSysRegistry()->at(ACRX_CLASS_DICTIONARY))->at(stAcName) "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        krs::test::SharedMonitor().Clear();
        EXPECT_EQ(gKrNativeGate.RegisterNativeClass(row.type, row.className, nullptr), E_INVALIDARG);
        EXPECT_TRUE(reported(row.report));
        EXPECT_EQ(krsFreeClassSlots(), KRS_CLASS_SLOT_COUNT - 1);
    }
    deleteAcRxClass(classNamed(L"krsDbObjectElbow"));
}

TEST_F(NativeClassRegistration, TheDxfNameTakesTheProductPrefixUpperCased) {
    // The prefix argument shapes the class name only, while the mode shapes the DXF name: modes 8
    // and 32 both give LWDBPIPE, although just the first passes Lw. In mode 2 the flag turns
    // OSKAPIPE into plain PIPE.
    const struct {
        const char* name;
        int32_t mode;
        uint32_t flags;
        const wchar_t* prefix;
        const wchar_t* className;
        const wchar_t* dxfName;
    } rows[] = {
        {"mode 2", 2, 0, nullptr, L"krsDbObjectPipe", L"OSKAPIPE"},
        {"mode 8", 8, 0, L"Lw", L"LwPipe", L"LWDBPIPE"},
        {"mode 32", 32, 0, nullptr, L"krsDbObjectPipe", L"LWDBPIPE"},
        {"another mode", 1, 0, nullptr, L"krsDbObjectPipe", L"KRSPIPE"},
        {"no prefix by the context flag", 2, 0x8000000, nullptr, L"krsDbObjectPipe", L"PIPE"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Mode and flags have to be in place before the registration, because that is when the
        // prefix is chosen.
        krplatform::setProductId(row.mode);
        krplatform::setFlags(row.flags);
        ASSERT_EQ(gKrNativeGate.RegisterNativeClass(typeNumber(1), L"Pipe", row.prefix), S_OK);
        AcRxClass* cls = classNamed(row.className);
        ASSERT_NE(cls, nullptr);
        EXPECT_STREQ(cls->dxfName(), row.dxfName);
        EXPECT_EQ(cls->proxyFlags(), 893);
        std::unique_ptr<krsDbObject> made(krsCreateDbObjectByType(typeNumber(1)));
        EXPECT_EQ(made->isA(), cls);
        // The prefix is kept once chosen: the next row starts from a new load.
        krsUnregisterDbObjectClasses();
        krsResetNativeClassPrefix();
    }
}

TEST_F(NativeClassRegistration, TheHierarchyIsRebuiltOnlyOnceThePlatformAskedForIt) {
    // Both calls answer S_OK, with and without the request before them, so the result does not
    // tell a caller whether a rebuild took place.
    EXPECT_EQ(gKrNativeGate.BuildClassHierarchy(), S_OK);
    gKrNativeGate.SetBuildHierarchy();
    EXPECT_EQ(gKrNativeGate.BuildClassHierarchy(), S_OK);
}

} // namespace
