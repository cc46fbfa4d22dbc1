// The input point of an input-point grip over a picked lightweight polyline: the segment under the
// snapped point becomes the record's geometry (a line, or the arc of a bulge).
#include "entities/KrGripData.h"
#include "entities/KrsGripCallbacks.h"
#include "geometry/KrsPickedGeometry.h"

#include "database/db_fixture.h"
#include "support/trace_capture.h"

#include <vector>

namespace {

struct RecordingGrip : KrGripData {
    HRESULT inputPoint(const KrsPickedGeometry& record) override {
        picked.push_back(record);
        return S_OK;
    }
    std::vector<KrsPickedGeometry> picked;
};

class GripInputPoint : public krs::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        krs::test::SharedMonitor().Clear();
    }
    // The record of a snapped input point at `point` with the entity picked.
    KrsPickedGeometry inputAt(AcDbObjectId picked, const AcGePoint3d& point) {
        RecordingGrip grip;
        AcDbGripData host(AcGePoint3d(), &grip);
        const AcArray<AcDbCustomOsnapMode*> modes;
        const AcArray<AcDbObjectIdArray> paths{AcDbObjectIdArray{picked}};
        const AcArray<AcGeCurve3d*> alignments;
        bool changed = false;
        AcGePoint3d newPoint;
        krsGripInputPointCallback()(&host, AcDbObjectId(), changed, newPoint, nullptr, AcDbObjectId(), false,
                                    0x80, point, point, point, point, point, 0x200, modes, 0, modes,
                                    AcDbObjectIdArray{picked}, paths, AcDbGsMarkerArray(),
                                    AcDbObjectIdArray(), AcArray<AcDbObjectIdArray>(), AcDbGsMarkerArray(),
                                    alignments, point);
        EXPECT_EQ(grip.picked.size(), 1u);
        return grip.picked.empty() ? KrsPickedGeometry() : grip.picked[0];
    }
};

TEST_F(GripInputPoint, ThePickedPolylinesSegmentUnderThePoint) {
    auto* polyline = new AcDbPolyline;
    polyline->addVertexAt(0, AcGePoint2d(0, 0));
    polyline->addVertexAt(1, AcGePoint2d(4, 0), 1.0); // a half circle to (4, 4)
    polyline->addVertexAt(2, AcGePoint2d(4, 4));
    const AcDbObjectId id = append(polyline);

    KrsPickedGeometry onLine = inputAt(id, AcGePoint3d(2, 0, 0));
    EXPECT_EQ(onLine.m_nKind, kKrsLine);
    ASSERT_NE(onLine.m_geometry.getLine(), nullptr);
    EXPECT_EQ(onLine.m_geometry.getLine()->endPoint(), KrGePoint3d(4, 0, 0));
    EXPECT_EQ(onLine.m_snapPoint, KrGePoint3d(2, 0, 0));

    KrsPickedGeometry onArc = inputAt(id, AcGePoint3d(6, 2, 0));
    EXPECT_EQ(onArc.m_nKind, kKrsCircArc);
    ASSERT_NE(onArc.m_geometry.getCircArc(), nullptr);
    EXPECT_NEAR(onArc.m_geometry.getCircArc()->radius(), 2, 1e-9);

    // Off the polyline: no geometry.
    EXPECT_EQ(inputAt(id, AcGePoint3d(0, 3, 0)).m_nKind, 0);
}

} // namespace
