// The platform context's contract: its operations at their slots, every call journaled in order,
// the configured answers returned, placeholders reported, and commands, runs and messages handed on
// to the native gate once one is installed.
#include "IKrObjects/IKrContext.h"
#include "KRSTypes/KrsEventSinks.h"
#include "platform_fixture.h"
#include "support/vtable_slot.h"

#include <string>

namespace {

using krs::test::callSlot;
using krs::test::PlatformTest;
using krs::test::RecordingGate;
using krs::test::vtableSlot;

// Each test gets the platform context as its member initializer runs, then drives it either
// through the typed interface or by raw virtual slot number. What comes back is compared with what
// the fixture can observe: the call journal, the error monitor, a recording gate put into
// gpKrNativeGate, or a printer callback. Answers are set through the krplatform setters before the
// context is asked, because the tests compare exact values and the exact order of entries.
class PlatformContext : public PlatformTest {
protected:
    IKrContext* context = krplatform::context();
};

// A sink that numbers the notifications it gets.
class CountingSink final : public IKrEventsSink {
public:
    // Only the code is recorded; the object and the extra value are ignored. The return value
    // comes from answer, so a test can tell one sink's result from another's.
    HRESULT onNotify(int code, IKrObject*, intptr_t) override {
        codes.push_back(code);
        return answer;
    }
    // Kept in arrival order, so an equality check also catches a missed or repeated notification.
    std::vector<int> codes;
    // Can be changed between notifications; onNotify reads it afresh on each call.
    HRESULT answer = S_OK;
};

// Pins the position of each operation in the virtual table, counted from zero. Inserting, removing
// or reordering a virtual method shifts the ones after it, and callers that use slot numbers would
// then reach the wrong operation without any compile error.
TEST_F(PlatformContext, OperationsSitAtTheirSlots) {
    const struct {
        const char* name;
        size_t slot;
        size_t expected;
    } rows[] = {
        {"GetMainWindow", vtableSlot(&IKrContext::GetMainWindow), 1},
        {"GetProductId", vtableSlot(&IKrContext::GetProductId), 2},
        {"GetFlags", vtableSlot(&IKrContext::GetFlags), 4},
        {"GetProductString", vtableSlot(&IKrContext::GetProductString), 8},
        {"GetSettingsNode", vtableSlot(&IKrContext::GetSettingsNode), 15},
        {"GetText", vtableSlot(&IKrContext::GetText), 21},
        {"ReportUnsupportedVersion", vtableSlot(&IKrContext::ReportUnsupportedVersion), 22},
        {"CreateEntityMonitor", vtableSlot(&IKrContext::CreateEntityMonitor), 23},
        {"CreateProgress", vtableSlot(&IKrContext::CreateProgress), 25},
        {"LogMessage", vtableSlot(&IKrContext::LogMessage), 27},
        {"PrintMessage", vtableSlot(&IKrContext::PrintMessage), 34},
        {"RegisterCommand", vtableSlot(&IKrContext::RegisterCommand), 35},
        {"RunCommand", vtableSlot(&IKrContext::RunCommand), 36},
        {"Advise", vtableSlot(&IKrContext::Advise), 38},
        {"Unadvise", vtableSlot(&IKrContext::Unadvise), 39},
        {"HasComponent", vtableSlot(&IKrContext::HasComponent), 41},
        {"GetMenuSource", vtableSlot(&IKrContext::GetMenuSource), 42},
        {"GetResourceModuleName", vtableSlot(&IKrContext::GetResourceModuleName), 43},
        {"settings node GetInt", vtableSlot(&IKrSettingsNode::GetInt), 32},
    };
    for (const auto& row : rows) {
        // Names the operation in a failure message, which would otherwise show just two numbers.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.slot, row.expected);
    }
}

// Calls the operations purely by number, as a caller without the typed interface would. Nothing
// checks these argument lists against the declarations, so they have to be kept in step with the
// interface by hand.
TEST_F(PlatformContext, CallsByOperationIndexAreJournaledInOrder) {
    RecordingGate gate;
    gpKrNativeGate = &gate;
    CountingSink sink;
    krsCmd command(nullptr, L"SCALE");
    KrsStringW text;
    void* self = context;
    callSlot<HWND>(self, 1);
    callSlot<int32_t>(self, 2);
    callSlot<uint32_t>(self, 4);
    // The returned node carries a reference that the caller must give back, hence the immediate
    // Release.
    callSlot<IKrSettingsNode*>(self, 15, L"DIZEzovUded")->Release();
    // This one call leaves two journal entries: the call itself and the text of the report it
    // raises. That is why 15 calls give 16 entries below.
    callSlot<void>(self, 22, L"krsDbObject", 4);
    callSlot<IEntityMonitor*>(self, 23);
    callSlot<IKrsProgress*>(self, 25, 0, 0);
    callSlot<void>(self, 34, L"Hello", 0);
    callSlot<HRESULT>(self, 35, &command);
    // The casts and literal types matter here: callSlot sees only the types it is given, so a bare
    // nullptr or a plain 0 could be passed with a different type from the one the method expects.
    callSlot<HRESULT>(self, 36, L"scale", true, static_cast<void*>(nullptr), false);
    callSlot<HRESULT>(self, 38, static_cast<IKrEventsSink*>(&sink), 0, intptr_t(0));
    callSlot<HRESULT>(self, 39, static_cast<IKrEventsSink*>(&sink), 0);
    callSlot<bool>(self, 41, L"std");
    callSlot<HRESULT>(self, 42, &text);
    callSlot<HRESULT>(self, 43, &text);
    // With no factories installed, the entity monitor and the progress object are journaled as
    // null. Unadvise succeeds only because Advise with the same sink ran just before it.
    EXPECT_JOURNAL(platformJournal(),
                   {"GetMainWindow()", "GetProductId() = 0", "GetFlags() = 0x0",
                    "GetSettingsNode(DIZEzovUded)", "ReportUnsupportedVersion(krsDbObject, 4)",
                    "report(The object of class krsDbObject has the unsupported version 4.)",
                    "CreateEntityMonitor() = null", "CreateProgress(0, 0) = null", "PrintMessage(Hello, 0)",
                    "RegisterCommand(SCALE) = 0x0", "RunCommand(scale, 1, 0) = 0x0", "Advise(0, ?) = 0x0",
                    "Unadvise(0) = 0x0", "HasComponent(std) = 1", "GetMenuSource()",
                    "GetResourceModuleName()"});
    // Of all the calls above, just the message, the registration and the run reach the gate.
    // RunCommand arrives there as ExecuteCommand, with the command name in the spelling the caller
    // used.
    EXPECT_EQ(gate.calls, (std::vector<std::string>{"Message(Hello)", "RegisterCommand(SCALE)",
                                                    "ExecuteCommand(scale, 1, 0)"}));
}

TEST_F(PlatformContext, TextAnswersAreJournaled) {
    context->GetProductString(5);
    context->GetText(56);
    // The format is expanded before it is recorded, so both the journal and logMessages hold the
    // finished sentence rather than the pattern and its argument.
    context->LogMessage(L"Unknown dimension type %s.", L"AcDbFancy");
    EXPECT_JOURNAL(platformJournal(), {"GetProductString(5) = Rotana", "GetText(56) = kr",
                                       "LogMessage(Unknown dimension type AcDbFancy.)"});
    EXPECT_EQ(krplatform::logMessages(), std::vector<std::wstring>{L"Unknown dimension type AcDbFancy."});
}

TEST_F(PlatformContext, PlaceholderSlotsReportTheirMisuse) {
    // These 26 numbers and the 18 context operations in the slot table together cover slots 0 to
    // 43 exactly once. A slot that gains a real operation has to move from this list to that
    // table.
    const size_t placeholders[] = {0,  3,  5,  6,  7,  9,  10, 11, 12, 13, 14, 16, 17,
                                   18, 19, 20, 24, 26, 28, 29, 30, 31, 32, 33, 37, 40};
    for (size_t slot : placeholders) {
        SCOPED_TRACE(slot);
        // Clearing first ensures that the last text read below was caused by this slot and not by
        // the one before it.
        monitor().Clear();
        EXPECT_EQ(callSlot<HRESULT>(context, slot), E_NOTIMPL);
        const auto texts = monitor().Texts();
        // An assertion rather than an expectation, because back() on an empty vector is undefined.
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), L"Method IKrContext::slot" + std::to_wstring(slot) + L" is not implemented");
    }
    // Placeholder calls are reported to the monitor but never journaled, so they cannot disturb
    // the order that other tests compare.
    EXPECT_TRUE(krplatform::journal().empty());
}

TEST_F(PlatformContext, ConfiguredAnswersAreReturned) {
    // An arbitrary handle value that is only compared, so no real window is needed.
    HWND window = reinterpret_cast<HWND>(0x1234);
    krplatform::setMainWindow(window);
    krplatform::setProductId(8);
    krplatform::setFlags(KRS_CONTEXT_NO_HOST_FEATURES | KRS_CONTEXT_PRODUCT_8);
    krplatform::setProductString(0, L"Lotwise");
    krplatform::setProductString(5, L"LotwiseApp");
    // Set in upper case here and asked for in lower case below, and the other way round for the
    // modeler: component names match regardless of case.
    krplatform::setComponent(L"STD", false);
    krplatform::setComponent(L"Modeler", true);
    krplatform::setMenuSource(L"C:\\Lotwise\\Lotwise.mnu");
    krplatform::setResourceModuleName(L"LotwiseRus.dll");
    // One table feeds both the setter loop and the checks. Entries 4 and 7 differ only in the
    // trailing backslash, which shows that texts are returned as given and not normalised as
    // paths.
    const struct {
        int index;
        const wchar_t* text;
    } texts[] = {{4, L"C:\\Lotwise\\Data\\"},
                 {7, L"C:\\Lotwise\\Data"},
                 {55, L"Lotwise.chm"},
                 {56, L"lw"},
                 {57, L"лв"},
                 {62, L"LOTWISE"}};
    for (const auto& t : texts)
        krplatform::setText(t.index, t.text);

    EXPECT_EQ(context->GetMainWindow(), window);
    EXPECT_EQ(context->GetProductId(), 8);
    // The combined value of the two flags set above, which come back together and unchanged.
    EXPECT_EQ(context->GetFlags(), 0x41000000u);
    EXPECT_STREQ(context->GetProductString(0), L"Lotwise");
    EXPECT_STREQ(context->GetProductString(5), L"LotwiseApp");
    // Index 3 was never configured. It still has to give a string, since EXPECT_STREQ does not
    // accept null as equal to one.
    EXPECT_STREQ(context->GetProductString(3), L"");
    for (const auto& t : texts) {
        SCOPED_TRACE(t.index);
        EXPECT_STREQ(context->GetText(t.index), t.text);
    }
    EXPECT_STREQ(context->GetText(99), L"");
    EXPECT_FALSE(context->HasComponent(L"std"));
    EXPECT_TRUE(context->HasComponent(L"MODELER"));
    KrsStringW text;
    EXPECT_EQ(context->GetMenuSource(&text), S_OK);
    EXPECT_STREQ(text, L"C:\\Lotwise\\Lotwise.mnu");
    // The same string object is filled twice, so this also shows that the second answer replaces
    // the first instead of being appended to it.
    EXPECT_EQ(context->GetResourceModuleName(&text), S_OK);
    EXPECT_STREQ(text, L"LotwiseRus.dll");
    EXPECT_EQ(context->GetResourceModuleName(nullptr), E_POINTER);
}

// Nothing is configured here, so these are the answers a test sees until it calls a setter. Other
// tests rely on them, such as the product name in the journaled text answers.
TEST_F(PlatformContext, TheDefaultsNameTheProduct) {
    EXPECT_EQ(context->GetProductId(), 0);
    EXPECT_EQ(context->GetFlags(), 0u);
    EXPECT_STREQ(context->GetProductString(0), L"Rotana");
    EXPECT_STREQ(context->GetText(KRS_TEXT_HELP_FILE), L"Rotana.chm");
    EXPECT_STREQ(context->GetText(KRS_TEXT_GLOBAL_PREFIX), L"kr");
    EXPECT_STREQ(context->GetText(KRS_TEXT_LOCAL_PREFIX), L"kr");
    EXPECT_TRUE(context->HasComponent(L"std"));
    EXPECT_EQ(context->GetMainWindow(), nullptr);
}

TEST_F(PlatformContext, FactoriesGiveMonitorsAndProgressObjects) {
    int monitors = 0;
    // Only the addresses are used, as recognisable pointers that nobody dereferences. Being
    // static, they can also be named in the progress lambda, which captures nothing.
    static char monitorObject, progressObject;
    krplatform::setEntityMonitorFactory([&] {
        ++monitors;
        return reinterpret_cast<IEntityMonitor*>(&monitorObject);
    });
    krplatform::setProgressFactory([](int32_t a, int32_t b) {
        // Any other arguments would give null, so a matching pointer proves that both numbers
        // reached the factory as passed.
        return a == 0 && b == 0 ? reinterpret_cast<IKrsProgress*>(&progressObject) : nullptr;
    });
    EXPECT_EQ(context->CreateEntityMonitor(), reinterpret_cast<IEntityMonitor*>(&monitorObject));
    EXPECT_EQ(context->CreateEntityMonitor(), reinterpret_cast<IEntityMonitor*>(&monitorObject));
    // Two requests ran the factory twice: the context asks anew each time and does not keep the
    // first monitor.
    EXPECT_EQ(monitors, 2);
    EXPECT_EQ(context->CreateProgress(0, 0), reinterpret_cast<IKrsProgress*>(&progressObject));
}

TEST_F(PlatformContext, WithoutANativeGateCommandsAreRefusedAndMessagesGoToThePrinter) {
    gpKrNativeGate = nullptr;
    std::vector<std::wstring> printed;
    krplatform::setPrinter([&](const std::wstring& text) { printed.push_back(text); });
    krsCmd command(nullptr, L"SAMPLE");
    EXPECT_EQ(context->RegisterCommand(&command), E_NOINTERFACE);
    EXPECT_EQ(context->RunCommand(L"sample", true, nullptr, false), E_NOINTERFACE);
    // The null command is refused with E_POINTER although there is no gate either, so the argument
    // is checked before the gate.
    EXPECT_EQ(context->RegisterCommand(nullptr), E_POINTER);
    context->PrintMessage(L"no gate", 0);
    // Without a gate the message is not lost; it goes to the printer callback instead.
    EXPECT_EQ(printed, std::vector<std::wstring>{L"no gate"});
    // 0x80004002 is E_NOINTERFACE, the value returned above. The journal adds the reason, so a
    // refusal for want of a gate can be told from one that a gate gave.
    EXPECT_JOURNAL_IN_ORDER(platformJournal(), {"RegisterCommand(SAMPLE) = 0x80004002 (no native gate)",
                                                "RunCommand(sample, 1, 0) = 0x80004002 (no native gate)"});
}

TEST_F(PlatformContext, TheGatesAnswerToARegistrationIsTheContexts) {
    RecordingGate gate;
    // Differs from the success seen in the journal test, so the check below fails if the context
    // drops the gate's answer and reports its own.
    gate.registerAnswer = E_FAIL;
    gpKrNativeGate = &gate;
    krsCmd command(nullptr, L"TWICE");
    EXPECT_EQ(context->RegisterCommand(&command), E_FAIL);
    EXPECT_EQ(gate.calls, std::vector<std::string>{"RegisterCommand(TWICE)"});
}

TEST_F(PlatformContext, SinksHearEventsUntilTheyUnsubscribe) {
    CountingSink first, second;
    EXPECT_EQ(context->Advise(&first, 0, 0), S_OK);
    EXPECT_EQ(context->Advise(&second, 0, 0), S_OK);
    EXPECT_EQ(context->Advise(&first, 0, 0), S_FALSE); // already subscribed
    EXPECT_EQ(context->Advise(nullptr, 0, 0), E_POINTER);
    second.answer = S_FALSE;
    // One result per sink, in the order they subscribed. The repeated Advise of the first sink
    // added no second entry, or there would be three results.
    EXPECT_EQ(krplatform::notifySinks(4, nullptr, 0), (std::vector<HRESULT>{S_OK, S_FALSE}));
    EXPECT_EQ(context->Unadvise(&first, 0), S_OK);
    // Leaving twice is an error, whereas subscribing twice above is merely S_FALSE.
    EXPECT_EQ(context->Unadvise(&first, 0), E_INVALIDARG);
    // Sent after the first sink left, so code 14 may appear only in the second sink's list.
    krplatform::notifySinks(14, nullptr, 0);
    EXPECT_EQ(first.codes, std::vector<int>{4});
    EXPECT_EQ(second.codes, (std::vector<int>{4, 14}));
    EXPECT_EQ(krplatform::sinkCount(), 1u);
}

TEST_F(PlatformContext, ASinkMayUnsubscribeWhileItIsNotified) {
    struct Leaving final : IKrEventsSink {
        HRESULT onNotify(int, IKrObject*, intptr_t) override {
            // Removes itself from inside the notification and returns the result of Unadvise as
            // its own answer, so the S_OK checked below also proves that the removal worked.
            return krplatform::context()->Unadvise(this, 0);
        }
    } leaving;
    CountingSink staying;
    context->Advise(&leaving, 0, 0);
    context->Advise(&staying, 0, 0);
    // The sink after the leaving one must still be called. A loop that walked the live list by
    // position would skip it once the list had shrunk.
    EXPECT_EQ(krplatform::notifySinks(1, nullptr, 0), (std::vector<HRESULT>{S_OK, S_OK}));
    EXPECT_EQ(staying.codes, std::vector<int>{1});
    EXPECT_EQ(krplatform::sinkCount(), 1u);
}

TEST_F(PlatformContext, TheContextIsTheOneInTheTypesLibrarysGlobal) {
    // Code that uses the globals and code that uses the accessors must reach the same objects,
    // otherwise calls would be journaled or configured in one place and looked up in another.
    EXPECT_EQ(gpKrContext, krplatform::context());
    EXPECT_EQ(gpKrObjManager, krplatform::objectManager());
    EXPECT_EQ(gpKrDefParamManager, krplatform::parameterManager());
    EXPECT_EQ(gpKrFormatManager, krplatform::formatManager());
}

} // namespace
