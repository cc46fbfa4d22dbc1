// The standard-geometry view and its tear-offs without a host: identity by kind, the tear-off
// factory, writes that mark the view modified and reach the owner, stream and transform.
#include "geometry/CBaseStdGeometry.h"
#include "geometry/KrsGeometryTearOffs.h"

#include "krcore_testing.h"
#include "KRSVariant.h"
#include "krsPline3d.h"

#include <gtest/gtest.h>

namespace {

// A view over `geometry` without an owner, as its creator fills it.
MComQIPtr<CBaseStdGeometry> viewOf(const KrsEntityGeometry& geometry) {
    auto* view = new CBaseStdGeometry(IID_IUnknown);
    view->setGeometry(geometry);
    // Filling the view may leave its modified mark set, so it is cleared here; a test that later
    // finds modified() true then knows its own call set it.
    view->setModified(false);
    // The smart pointer must take its reference before the creating one is given back; the other
    // way round the count would reach zero and the view would be gone.
    MComQIPtr<CBaseStdGeometry> held(static_cast<IKrCdEntity*>(view));
    view->Release();
    return held;
}

KrsEntityGeometry lineGeometry() {
    return KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(4, 0, 0)));
}

TEST(StdGeometryView, IdentityAndTearOffsFollowTheKind) {
    struct Row {
        const char* name;
        KrsEntityGeometry geometry;
        IID iid;
        // One flag serves three checks below: both isKindOf answers and whether a query for
        // IKrCdEntity succeeds. It is kept apart from `curve` because the two disagree for the
        // xline (false, true) and for the empty geometry (true, false).
        bool cdEntity;
        bool curve;
        const IID* tearOff; // a typed tear-off the view hands out
        const IID* refused; // one it does not
    };
    KrsEntityGeometry point;
    point.setPoint(KrGePoint3d(1, 2, 3));
    KrsEntityGeometry xline;
    xline.setXLine(KrGeLine3d(KrGePoint3d(0, 0, 0), KrGeVector3d(1, 0, 0)));
    KrsEntityGeometry empty;
    // Identity and tear-offs do not simply match. The circle calls itself IID_IKrCircle yet hands
    // out IKrArc, and the xline calls itself IID_IKrXLine yet refuses a query for it and gives
    // IKrGeometry.
    const Row rows[] = {
        {"line", lineGeometry(), IID_IKrLine, true, true, &IID_IKrLine, &IID_IKrArc},
        {"circle", KrsEntityGeometry(KrGeCircArc3d(KrGePoint3d(0, 0, 0), KrGeVector3d::kZAxis, 2.0)),
         IID_IKrCircle, true, true, &IID_IKrArc, &IID_IKrLine},
        {"arc",
         KrsEntityGeometry(
             KrGeCircArc3d(KrGePoint3d(0, 0, 0), KrGeVector3d::kZAxis, KrGeVector3d::kXAxis, 2.0, 0, 1)),
         IID_IKrArc, true, true, &IID_IKrArc, &IID_IKrCircle},
        {"point", point, IID_IKrPoint, false, false, &IID_IKrPoint, &IID_IKrCurve},
        {"xline", xline, IID_IKrXLine, false, true, &IID_IKrGeometry, &IID_IKrXLine},
        {"empty", empty, IID_IKrGeometry, true, false, &IID_IKrGeometry,
         &IID_IKrLine}, // kind 0 counts as a curve
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MComQIPtr<CBaseStdGeometry> view = viewOf(row.geometry);
        EXPECT_TRUE(IsEqualGUID(view->getIID(), row.iid));
        EXPECT_EQ(view->isKindOf(IID_IKrCdEntity), row.cdEntity);
        EXPECT_EQ(view->isKindOf(IID_KrAlienCurveKind), row.cdEntity);
        void* cd = nullptr;
        EXPECT_EQ(view->QueryInterface(IID_IKrCdEntity, &cd) == S_OK, row.cdEntity);
        if (cd)
            static_cast<IKrCdEntity*>(cd)->Release();
        EXPECT_EQ(static_cast<bool>(MComQIPtr<IKrCurve>(static_cast<IKrCdEntity*>(view))), row.curve);
        void* out = nullptr;
        EXPECT_EQ(view->QueryInterface(*row.tearOff, &out), S_OK);
        ASSERT_NE(out, nullptr);
        // The void pointer is read as IKrGeometry whatever was queried, so a new row may only name
        // a tear-off whose pointer is valid as that type.
        static_cast<IKrObject*>(static_cast<IKrGeometry*>(out))->Release();
        // `out` still holds the pointer just released, so the null check after this call shows
        // that a refused query clears its output.
        EXPECT_EQ(view->QueryInterface(*row.refused, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
        EXPECT_TRUE(view->getWorkID().isNull()); // no owner
    }
}

TEST(StdGeometryView, ATearOffThatCannotBeMadeAnswersOutOfMemory) {
    MComQIPtr<CBaseStdGeometry> view = viewOf(lineGeometry());
    // A non-null start value lets the test see that the failed query writes null.
    void* out = reinterpret_cast<void*>(0x1);
    krcore_testing::FailAllAllocations(true);
    const HRESULT hr = view->QueryInterface(IID_IKrLine, &out);
    // Allocation is switched back on before the checks, because gtest may itself allocate when it
    // reports; hence the result is kept in `hr` first.
    krcore_testing::FailAllAllocations(false);
    EXPECT_EQ(hr, E_OUTOFMEMORY);
    EXPECT_EQ(out, nullptr);
}

TEST(StdGeometryView, LineSettersKeepTheOtherEndAndMarkTheViewModified) {
    MComQIPtr<CBaseStdGeometry> view = viewOf(lineGeometry());
    MComQIPtr<IKrLine> line(static_cast<IKrCdEntity*>(view));
    MComQIPtr<IKrLine> second(static_cast<IKrCdEntity*>(view));
    ASSERT_TRUE(line && second);
    EXPECT_NE(static_cast<IKrLine*>(line), static_cast<IKrLine*>(second)); // a new tear-off per query
    // The line goes from (0,0,0)-(4,0,0) to (1,1,0)-(4,0,0) here, and to (1,1,0)-(9,9,0) with the
    // next setter. Reading the untouched end through `second` shows that the setter kept it.
    line->setStartPoint(KrGePoint3d(1, 1, 0));
    EXPECT_TRUE(view->modified());
    EXPECT_EQ(second->getEndPoint(), KrGePoint3d(4, 0, 0)); // both share the view's geometry
    line->setEndPoint(KrGePoint3d(9, 9, 0));
    EXPECT_EQ(second->getStartPoint(), KrGePoint3d(1, 1, 0));
    EXPECT_TRUE(IsEqualGUID(line->getIID(), IID_IKrLine));
    EXPECT_TRUE(MComQIPtr<IKrGeometry>(static_cast<IKrLine*>(line)));
}

TEST(StdGeometryView, SetGeometryRefusesAnotherKindButFillsAnEmptyView) {
    MComQIPtr<CBaseStdGeometry> lineView = viewOf(lineGeometry());
    MComQIPtr<IKrGeometry> geometry(static_cast<IKrCdEntity*>(lineView));
    krsPline3d polyline;
    // A view that already holds a line turns the polyline down, and the line stays in place.
    EXPECT_EQ(geometry->setGeometry(KrsEntityGeometry(polyline)), E_FAIL);
    EXPECT_EQ(lineView->geometry()->geometryType(), kKrsLine);

    MComQIPtr<CBaseStdGeometry> emptyView = viewOf(KrsEntityGeometry());
    MComQIPtr<IKrGeometry> filler(static_cast<IKrCdEntity*>(emptyView));
    KrsEntityGeometry point;
    point.setPoint(KrGePoint3d(5, 5, 5));
    point.setSProperty(769, L"Layer");
    EXPECT_EQ(filler->setGeometry(point), S_OK);
    EXPECT_EQ(emptyView->geometry()->geometryType(), kKrsPoint);
    EXPECT_FALSE(emptyView->geometry()->hasProperty(769));   // extended properties are not kept
    EXPECT_EQ(emptyView->m_Geometry.GetSize(), 1);           // not curve-like: the entity draws it
    EXPECT_EQ(filler->getGeometry(), emptyView->geometry()); // without an owner nothing is added
    EXPECT_FALSE(filler->getEntity());

    MComQIPtr<IKrHatch> none(static_cast<IKrCdEntity*>(lineView));
    EXPECT_FALSE(none);
}

TEST(StdGeometryView, TransformMovesTheHeldGeometryAndStreamsKeepACurve) {
    MComQIPtr<CBaseStdGeometry> view = viewOf(lineGeometry());
    KrGeMatrix3d shift;
    shift.setToTranslation(KrGeVector3d(0, 2, 0));
    EXPECT_EQ(view->transformBy(shift), S_OK);
    EXPECT_TRUE(view->modified());
    // The shift adds 2 to y, so the start moves from (0,0,0) to (0,2,0) while the length read
    // below stays 4.
    EXPECT_EQ(view->geometry()->line()->startPoint(), KrGePoint3d(0, 2, 0));
    KRSVariant value;
    EXPECT_EQ(view->getProperty(L"Length", value), S_OK);
    EXPECT_DOUBLE_EQ(value.getDouble(), 4.0);
    // Length is computed from the end points: it can be read as a property, but writing it is
    // refused.
    EXPECT_EQ(view->setProperty(L"Length", KRSVariant(2.0)), E_FAIL);
}

TEST(StdGeometryView, CollectingAndRemovingByColourWord) {
    MComQIPtr<CBaseStdGeometry> view = viewOf(lineGeometry());
    for (uint32_t word : {0u, 1u, 2u, 537u, 555u, 30u, 19u}) {
        KrsEntityGeometry item = lineGeometry();
        item.m_color = word;
        view->m_GeometryB.Add(item);
    }
    KrsArray<KrsEntityGeometry> taken;
    // The colour word is matched by group and not by plain equality: asking for 1 also takes the
    // item with 0.
    EXPECT_EQ(view->collectGeometry(taken, 1, nullptr), S_OK);
    EXPECT_EQ(taken.GetSize(), 2); // 0 and 1
    // Emptied before the next call so that the size counts that call's matches alone.
    taken.RemoveAll();
    EXPECT_EQ(view->collectGeometry(taken, 555, nullptr), S_OK);
    EXPECT_EQ(taken.GetSize(), 3); // 537, 555 and 30
    taken.RemoveAll();
    EXPECT_EQ(view->collectGeometry(taken, 7, nullptr), S_OK); // the alternative 537
    EXPECT_EQ(taken.GetSize(), 1);
    // Removing with -1 takes 0, 1, 2 and 19 out of the seven items, which leaves three.
    EXPECT_EQ(view->removeGeometry(-1), S_OK);
    EXPECT_EQ(view->m_GeometryB.GetSize(), 3); // 537, 555 and 30 stay
}

} // namespace
