// The reactor hub at command boundaries: a removal the id map deferred takes effect when a command
// starts and when one ends, is cancelled or fails, and not before.
#include "events/CEventsCaller.h"

#include "database/db_fixture.h"
#include "documents/CIdsManager.h"

#include <gtest/gtest.h>

namespace krs::test {
namespace {

using EventsCaller = DbTest;

TEST_F(EventsCaller, CommandBoundariesApplyTheDeferredRemovals) {
    struct Boundary {
        const char* name;
        void (*reach)(CEventsCaller&);
    };
    const Boundary boundaries[] = {
        {"start", [](CEventsCaller& hub) { hub.commandWillStart(L"LINE"); }},
        {"end", [](CEventsCaller& hub) { hub.commandEnded(L"LINE"); }},
        {"cancel", [](CEventsCaller& hub) { hub.commandCancelled(L"LINE"); }},
        {"failure", [](CEventsCaller& hub) { hub.commandFailed(L"LINE"); }},
    };
    const AcDbObjectId point = append(new AcDbPoint(AcGePoint3d(1, 2, 3)));
    for (const Boundary& boundary : boundaries) {
        SCOPED_TRACE(boundary.name);
        CEventsCaller hub;
        const krsWorkID workId = gpIdsManager->getKrsIdByAcadId(point, true);
        ASSERT_FALSE(workId.isNull());
        ASSERT_TRUE(gpIdsManager->unbind(workId, point, false));
        EXPECT_EQ(gpIdsManager->getIdByKrsId(workId), point); // usable until the boundary
        boundary.reach(hub);
        EXPECT_TRUE(gpIdsManager->getIdByKrsId(workId).isNull());
        EXPECT_TRUE(gpIdsManager->getKrsIdByAcadId(point, false).isNull());
    }
}

} // namespace
} // namespace krs::test
