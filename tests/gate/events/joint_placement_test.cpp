// The native gate's connection path (slot 3) through the input service: the joints where the path
// crosses platform entities, the two joints of a path that crosses nothing, a cancelled path, and the
// objects a path's joints may lie on.
#include "input_fixture.h"

#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "entities/KrsAppendPlatformObject.h"
#include "entities/krsDbObject.h"
#include "geometry/KrJointPlacement.h"
#include "krplatform_control.h"
#include "native/KrsNativeJoints.h"
#include "db_dimension.h"
#include "db_entities.h"
#include "../entities/line_platform_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krs::test {
namespace {

// These tests ask the native gate for a joint path, feed it two scripted picks and compare the
// whole joint list as one string of point, direction and parameter. The path is crossed by
// platform lines that each row places at chosen heights. Every row rebuilds host, platform core
// and document, so no line of an earlier row can be crossed. A second test asks directly which
// kinds of entity can carry a joint.
constexpr GUID kCrossedType{0x2E4C6A81, 0x5B3D, 0x4A17, {0x8C, 0x9E, 0x0F, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}};
using CrossedLine = LinePlatformObject<IKrEntity, kCrossedType>;

class JointPlacementTest : public InputServiceTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because it resets the platform core in which the class is
        // then registered.
        InputServiceTest::SetUp();
        krsDbObject::rxInit();
        ASSERT_EQ(gpKrObjManager->RegisterClass(kCrossedType, &CrossedLine::create, L"Crossed", -1, 0, 0),
                  S_OK);
    }
    // A platform line across the drawing at height y, from x 0 to 10.
    void addPlatformLine(double y) {
        auto* crossed = new CrossedLine(KrGePoint3d(0, y, 0), KrGePoint3d(10, y, 0));
        AcDbObjectId id;
        ASSERT_EQ(krsAppendPlatformObject(crossed, document->database(), &id), S_OK);
        crossed->Release();
    }
    static std::string text(const KrsArray<KrJointPlacement>& joints) {
        std::string out;
        char row[160];
        for (int i = 0; i < joints.GetSize(); ++i) {
            const KrJointPlacement& j = joints[i];
            std::snprintf(row, sizeof(row), "%s(%g,%g) (%g,%g) %g", i ? " " : "", j.m_point.x, j.m_point.y,
                          j.m_direction.x, j.m_direction.y, j.m_dParameter);
            out += row;
        }
        return out;
    }
};

TEST_F(JointPlacementTest, JointsRunFromTheFirstCrossingToTheLast) {
    struct Row {
        const char* what;
        std::vector<double> lines; // platform lines at these heights
        const char* script;
        HRESULT result;
        std::string joints;
    };
    // The first row adds its lines out of order, yet the joints follow the path: the one at 0
    // carries 3, the distance to the crossing at 3, and that one carries 4, the distance to 7. The
    // last crossing gets no joint. With 0, 0.3 and 4 the middle one merges into the first, leaving
    // one joint with 4. A path across nothing gets a joint at its start with 30 and another 30
    // further on with 25, wherever the end was picked.
    const Row rows[] = {
        {"three crossings give two joints",
         {7, 0, 3},
         "@pick 5,-5\n@pick 5,10\n",
         S_OK,
         "(5,0) (0,1) 3 (5,3) (0,1) 4"},
        {"crossings closer than 0.5 are one", {0, 0.3, 4}, "@pick 5,-5\n@pick 5,10\n", S_OK, "(5,0) (0,1) 4"},
        {"a path across nothing",
         {0},
         "@pick 20,-5\n@pick 20,10\n",
         S_OK,
         "(20,-5) (0,1) 30 (20,25) (0,1) 25"},
        {"a point path goes along -Y",
         {0},
         "@pick 3,-3\n@pick 3,-3\n",
         S_OK,
         "(3,-3) (0,-1) 30 (3,-33) (0,-1) 25"},
        {"ESC at the start point", {}, "@key Esc\n", S_FALSE, "(1,1) (0,0) -1"},
        {"ESC at the end point", {}, "@pick 1,1\n@key Esc\n", S_FALSE, "(1,1) (0,0) -1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        cadhost::reset();
        krplatform::reset();
        document = cadhost::newDocument();
        // The core was just reset, so the class is registered again before lines of its type are
        // appended.
        ASSERT_EQ(gpKrObjManager->RegisterClass(kCrossedType, &CrossedLine::create, L"Crossed", -1, 0, 0),
                  S_OK);
        for (double y : row.lines)
            addPlatformLine(y);
        KrsArray<KrJointPlacement> joints;
        // Its unset fields print as "(0,0) -1". On success this entry must be gone, as the list is
        // replaced and not extended.
        KrJointPlacement untouched;
        untouched.m_point = KrGePoint3d(1, 1, 0);
        joints.Add(untouched); // a cancelled path leaves the list as it was
        cadhost::typeScript(row.script);
        EXPECT_EQ(gpKrNativeGate->GetJointPlacement(joints), row.result);
        EXPECT_EQ(text(joints), row.joints);
        gKrDocumentManager.releaseAll();
    }
}

TEST_F(JointPlacementTest, JointsLieOnCurvesAndPlatformEntitiesOnly) {
    // The entities are never added to a drawing, so the answer depends on the object alone.
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    AcDbAlignedDimension dimension(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0));
    AcDbHatch hatch;
    EXPECT_TRUE(KrIsIntersectable(&line));
    EXPECT_FALSE(KrIsIntersectable(&dimension));
    EXPECT_FALSE(KrIsIntersectable(&hatch));
    EXPECT_FALSE(KrIsIntersectable(nullptr));
}

} // namespace
} // namespace krs::test
