// The default answers of the event sinks and the entity monitor's options.
#include "KRSTypes/KrsEventSinks.h"
#include "KRSVariant.h"
#include "geometry/KrsPickedGeometry.h"

#include <gtest/gtest.h>

namespace {

// Calls the default method bodies of the sink interfaces through classes that override nothing, or
// only onPicked, and checks the answers; the monitor's options are read from a default-constructed
// object. Each test builds its own objects, so the tests share no state and can run in any order.
struct DefaultEventsSink : IKrEventsSink {};

TEST(DefaultSinks, EventsSinkAnswersOneThenNotImplemented) {
    DefaultEventsSink sink;
    IKrEventsSink& s = sink;
    EXPECT_TRUE(s.m_bEnabled);
    EXPECT_EQ(s.sinkVersion(), 1);
    // Its address goes into the calls below, so the one check at the end shows that none of the
    // defaults wrote through it.
    int x = 0;
    const KRSVariant value(7);
    const HRESULT answers[] = {
        s.onEvent02(&x, &x),
        s.onEvent03(&x),
        s.onEvent04(&x),
        s.onEvent05(&x),
        s.onEvent06(&x, &x),
        s.onEvent07(&x, &x),
        s.onEvent08(&x),
        s.onEvent09(),
        s.onEvent10(),
        s.onEvent11(),
        s.onEvent12(&x),
        s.onEvent13(&x),
        s.onEvent14(&x),
        s.onEvent15(&x),
        s.onEvent16(&x),
        s.onEvent17(&x, &x),
        s.onEvent18(&x),
        s.onNotify(3, nullptr, 7),
        s.onEvent20(&x),
        s.onEvent21(),
        s.onEvent22(&x, &x, &x),
        s.onEvent23(&x, &x, &x),
        s.onValidateParam(nullptr, nullptr, nullptr, &x, value),
        s.onParamChanged(nullptr, nullptr, value),
    };
    ASSERT_EQ(std::size(answers), 24u);
    for (size_t i = 0; i < std::size(answers); ++i) {
        // The first answer belongs to onEvent02, so i + 2 is the event's number: index 17,
        // onNotify, traces as 19, between onEvent18 and onEvent20.
        SCOPED_TRACE(i + 2);
        EXPECT_EQ(answers[i], E_NOTIMPL);
    }
    EXPECT_EQ(x, 0); // the result pointer is left alone
}

struct DefaultTransactionManager : IKrsTransactionManager {};

TEST(DefaultSinks, TransactionManagerHasNoTransactions) {
    DefaultTransactionManager manager;
    EXPECT_EQ(manager.startTransaction(), E_NOTIMPL);
    EXPECT_EQ(manager.abortTransaction(), E_NOTIMPL);
    EXPECT_EQ(manager.endTransaction(), E_NOTIMPL);
    EXPECT_EQ(manager.updateGraphics(), E_NOTIMPL);
    // This answer is a count, not an HRESULT, so the default is 0 and not E_NOTIMPL.
    EXPECT_EQ(manager.numActiveTransactions(), 0);
    EXPECT_EQ(manager.operation5(), E_NOTIMPL);
}

// Keeps the address of the picked geometry, not a copy, so last is good only as long as the
// caller's object lives. stop is written without a test and must not be null.
struct PickOnlySink : IUniEntMonitorSink {
    int picks = 0;
    const KrsPickedGeometry* last = nullptr;
    void onPicked(const KrsPickedGeometry& picked, bool* stop) override {
        ++picks;
        last = &picked;
        *stop = true;
    }
};

TEST(DefaultSinks, MonitorSinkDefaultsEndKeywordsAndDragNothing) {
    PickOnlySink sink;
    IUniEntMonitorSink& s = sink;
    bool stop = false;
    const KrsPickedGeometry picked;
    s.onPicked(picked, &stop);
    EXPECT_EQ(sink.picks, 1);
    EXPECT_EQ(sink.last, &picked);
    EXPECT_TRUE(stop);
    // This call and onTab return nothing; the test shows only that the defaults accept them and
    // come back.
    s.onMonitorEvent(nullptr);
    EXPECT_FALSE(s.onKeyword(1, L"Undo"));
    EXPECT_EQ(s.getDragObject(), nullptr);
    EXPECT_EQ(s.applyDynamicInput(nullptr, nullptr, 0), E_NOTIMPL);
    s.onTab();
}

TEST(DefaultSinks, EntityMonitorOptionsDefaults) {
    const KrEntityMonitorOptions o;
    EXPECT_FALSE(o.m_bExcludeDimensions);
    EXPECT_TRUE(o.m_bMarkSnappedGeometry);
    EXPECT_EQ(o.m_nFlags, 0);
    EXPECT_EQ(o.m_nOsnapModes, 0);
    EXPECT_EQ(o.m_nAutosnapModes, 0);
    EXPECT_EQ(o.m_nReserved, 1);
    EXPECT_TRUE(o.m_bReserved1);
    EXPECT_TRUE(o.m_bPointToGeometry);
    EXPECT_FALSE(o.m_bReserved2);
    EXPECT_FALSE(o.m_bAreaLookup);
}

} // namespace
