// What a loader hands the platform through krcore: values through the memory object's SetValue (slot 3),
// the deferred start among them, which runs once per registration, and resource modules registered in
// the language of data export 560.
#include "krcore_control.h"
#include "krcore_testing.h"

#include "krs_win.h"

#include <gtest/gtest.h>

namespace {

// Counts the runs of the start routine below.
int32_t gStarts = 0;
// Its address lies in a loaded module, which is what a registration needs in order to be handed
// out. The tests compare that address with the one they get back.
int32_t countStart(void*, const void*) {
    return ++gStarts;
}

// The values live in the process, not in the fixture, so they are reset on both sides of each
// test. The exact number of recorded calls checked below depends on starting from none.
class KrcoreStartServices : public ::testing::Test {
protected:
    void SetUp() override { KrsMem_ResetValues(); }
    void TearDown() override { KrsMem_ResetValues(); }
    // Finds the memory object the way a module does, by ordinal. The export is data, so the
    // address found is that of the pointer to the object and has to be read once more. If the
    // ordinal is not found the answer is null.
    static krcore_abi::IKrsMem* memory() {
        auto* slot = reinterpret_cast<krcore_abi::IKrsMem* const*>(GetProcAddress(
            GetModuleHandleW(L"krcore.dll"), MAKEINTRESOURCEA(krcore_abi::kMemoryObject.current())));
        return slot ? *slot : nullptr;
    }
};

TEST_F(KrcoreStartServices, SetValueKeepsTheLastValueOfEachKey) {
    ASSERT_NE(memory(), nullptr);
    // Only the address of this variable matters, as a value that can be recognised.
    int window = 0;
    memory()->SetValue(krcore_abi::kMemValueHostWindow, &window);
    memory()->SetValue(krcore_abi::kMemValueStartInformation, &window);
    // Null is stored like another value and replaces the earlier one.
    memory()->SetValue(krcore_abi::kMemValueStartInformation, nullptr);
    EXPECT_EQ(KrsMem_Value(krcore_abi::kMemValueHostWindow), &window);
    EXPECT_EQ(KrsMem_Value(krcore_abi::kMemValueStartInformation), nullptr);
    // A key that was not set also answers null, so the value alone does not tell "not set" from
    // "set to null".
    EXPECT_EQ(KrsMem_Value(12345), nullptr);
    // The call record is kept apart from the values: two keys were used, but all three calls are
    // listed in order, the overwritten one included.
    const auto calls = KrsMem_ValueCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].first, krcore_abi::kMemValueHostWindow);
    EXPECT_EQ(calls[2].second, nullptr);
}

TEST_F(KrcoreStartServices, TheDeferredStartIsTakenOncePerRegistration) {
    EXPECT_EQ(KrsMem_TakeStartRoutine(), nullptr);
    memory()->SetValue(krcore_abi::kMemValueStartRoutine, reinterpret_cast<const void*>(&countStart));
    // Taking the routine also clears it, so a second take answers null until somebody registers
    // again.
    krcore_abi::DeferredStart start = KrsMem_TakeStartRoutine();
    ASSERT_EQ(start, &countStart);
    EXPECT_EQ(KrsMem_TakeStartRoutine(), nullptr) << "taken";
    memory()->SetValue(krcore_abi::kMemValueStartRoutine, reinterpret_cast<const void*>(&countStart));
    // A null registration withdraws a routine that has not been taken yet.
    memory()->SetValue(krcore_abi::kMemValueStartRoutine, nullptr);
    EXPECT_EQ(KrsMem_TakeStartRoutine(), nullptr) << "withdrawn";
    // An address on the stack belongs to no module, so it is not handed out as something to call.
    int onTheStack = 0;
    memory()->SetValue(krcore_abi::kMemValueStartRoutine, &onTheStack);
    EXPECT_EQ(KrsMem_TakeStartRoutine(), nullptr) << "no loaded module holds it";
}

TEST_F(KrcoreStartServices, ResourceModulesAreRegisteredInThePlatformsLanguage) {
    HMODULE core = GetModuleHandleW(L"krcore.dll");
    // This points to the platform's own variable, not to a copy. The same pointer therefore shows
    // the new language after KrsResources_SetLanguage.
    auto* language = reinterpret_cast<const uint16_t*>(
        GetProcAddress(core, MAKEINTRESOURCEA(krcore_abi::kResourceLanguage.current())));
    auto registerModule = reinterpret_cast<krcore_abi::RegisterResourceModule>(
        GetProcAddress(core, MAKEINTRESOURCEA(krcore_abi::kRegisterResourceModule.current())));
    ASSERT_NE(language, nullptr);
    ASSERT_NE(registerModule, nullptr);
    EXPECT_EQ(*language, 0x0409);
    KrsResources_SetLanguage(0x0419);
    EXPECT_EQ(*language, 0x0419);
    EXPECT_EQ(registerModule(core, *language), S_OK);
    // A null module is refused and leaves no entry, which is why exactly one module is listed
    // below.
    EXPECT_EQ(registerModule(nullptr, *language), E_INVALIDARG);
    const auto modules = KrsResources_RegisteredModules();
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(modules[0].first, core);
    EXPECT_EQ(modules[0].second, 0x0419);
}

} // namespace
