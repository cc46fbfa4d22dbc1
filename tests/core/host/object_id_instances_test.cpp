// Arrays, maps and sets of host object ids.
#include "KrsHost/KrsHostElements.h"
#include "db_fixture.h"
#include "krcore_testing.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsArraySearch.h"
#include "krstempl/KrsHashset.h"
#include "krstempl/KrsMap.h"

namespace {

using ObjectIdInstances = krs::test::DbTest;

TEST_F(ObjectIdInstances, IdsHashByTheirHandle) {
    const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    const uint64_t handle = line.handle().value();
    // The hash folds the upper half of the 64-bit handle onto the lower half with XOR. A handle of
    // 0x100000002 would give 1 ^ 2 = 3, and a small handle hashes to itself.
    EXPECT_EQ(KrsHashKey<const AcDbObjectId&>(line),
              static_cast<uint32_t>(handle) ^ static_cast<uint32_t>(handle >> 32));
    // Passing the key by value or by reference must give the same hash, or a container could look
    // in a different place from where it stored the key.
    EXPECT_EQ(KrsHashKey<AcDbObjectId>(line), KrsHashKey<const AcDbObjectId&>(line));
    EXPECT_EQ(KrsHashKey<AcDbObjectId>(AcDbObjectId()), 0u);
}

TEST_F(ObjectIdInstances, ArraysStartWithNullIdsAndFindByTheHostsEquality) {
    krcore_testing::MemoryCheckpoint checkpoint;
    {
        const AcDbObjectId line = append(new AcDbLine);
        KrsArray<AcDbObjectId> ids;
        ids.SetSize(3);
        EXPECT_TRUE(ids[2].isNull());
        ids.SetAt(1, line);
        // The insert at the front moves the line from index 1 to index 2, which is the index find
        // must report.
        ids.InsertAt(0, db->modelSpaceId());
        intptr_t index = -1;
        EXPECT_TRUE(ids.find(line, index));
        EXPECT_EQ(index, 2);
        KrsArray<AcDbObjectId> copy(ids);
        EXPECT_EQ(copy[0], db->modelSpaceId());
    }
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
}

TEST_F(ObjectIdInstances, FlagMapAndWrittenIdSet) {
    std::vector<AcDbObjectId> lines;
    // The count is well past the 10 given to the map's constructor, so the containers are tested
    // beyond that figure.
    for (int i = 0; i < 150; ++i)
        lines.push_back(append(new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0))));
    KrsMap<AcDbObjectId, AcDbObjectId, bool, bool> flags(10, true);
    KrsHashset<AcDbObjectId> written;
    for (const AcDbObjectId& id : lines) {
        flags.SetAt(id, true);
        written.Add(id);
        // The second Add of the same id must have no effect, which is why the set still counts 150
        // below.
        written.Add(id);
    }
    EXPECT_EQ(flags.GetCount(), 150);
    EXPECT_EQ(written.GetCount(), 150);
    // Starting from false shows that the true below was written by Lookup.
    bool value = false;
    EXPECT_TRUE(flags.Lookup(lines[77], value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(written.HasKey(lines[149]));
    EXPECT_FALSE(written.HasKey(db->modelSpaceId()));
    written.RemoveAll(); // the filer ids are cleared
    EXPECT_TRUE(written.IsEmpty());
}

} // namespace
