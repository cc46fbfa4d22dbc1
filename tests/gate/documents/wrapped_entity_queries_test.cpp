// The queries the platform makes of a wrapped host entity, one row per wrapped host class, each
// answered as the host entity itself answers: type, kind tests, bounds, properties, curve queries,
// snap and grip points.
#include "wrapper_fixture.h"

#include "geometry/KrsGeConversions.h"
#include "hyperlinks.h"
#include "kernel/KrsColors.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace krs::test {
namespace {

// The tolerance applies to each coordinate separately, not to the distance. Absolute 1e-9 suits
// the small coordinates used in these tests.
bool near(const AcGePoint3d& a, const KrGePoint3d& b) {
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9 && std::fabs(a.z - b.z) < 1e-9;
}

// One wrapped class: how to make a host entity, and what its view must answer. `make` returns a
// new entity on each call, not yet in a database; the test appends it.
struct ClassRow {
    const char* name;
    std::function<AcDbEntity*()> make;
    IID type;                                                            // the view's type
    bool curveLike;                                                      // answers IKrCdEntity
    bool curve;                                                          // answers IKrCurve
    std::function<void(AcDbEntity* host, IKrObject* view)> curveQueries; // typed tear-off against the host
};

// A new wrapped class is covered by adding a row here; the loop in the test applies the common
// checks to it. The coordinates differ between start and end or are off the origin where that
// helps to tell mixed-up points apart.
std::vector<ClassRow> classRows() {
    return {
        {"AcDbLine", [] { return new AcDbLine(AcGePoint3d(1, 2, 0), AcGePoint3d(7, 5, 0)); }, IID_IKrLine,
         true, true,
         [](AcDbEntity* host, IKrObject* view) {
             // The smart pointer queries the view for the interface and stays empty if it is
             // refused. A failed ASSERT inside a row's function leaves that function alone; the
             // loop goes on with the remaining checks of the row.
             MComQIPtr<IKrLine> line(view);
             ASSERT_TRUE(line);
             EXPECT_TRUE(near(static_cast<AcDbLine*>(host)->startPoint(), line->getStartPoint()));
             EXPECT_TRUE(near(static_cast<AcDbLine*>(host)->endPoint(), line->getEndPoint()));
         }},
        {"AcDbCircle", [] { return new AcDbCircle(AcGePoint3d(3, 3, 0), AcGeVector3d::kZAxis, 2.5); },
         IID_IKrCircle, true, true,
         [](AcDbEntity* host, IKrObject* view) {
             MComQIPtr<IKrCircle> circle(view);
             ASSERT_TRUE(circle);
             EXPECT_DOUBLE_EQ(circle->getRadius(), static_cast<AcDbCircle*>(host)->radius());
             EXPECT_TRUE(near(static_cast<AcDbCircle*>(host)->center(), circle->getCenter()));
             EXPECT_TRUE(MComQIPtr<IKrArc>(view)); // a full circle is an arc as well
         }},
        {"AcDbArc", [] { return new AcDbArc(AcGePoint3d(0, 0, 0), 4.0, 0.0, M_PI / 2); }, IID_IKrArc, true,
         true,
         [](AcDbEntity* host, IKrObject* view) {
             MComQIPtr<IKrArc> arc(view);
             ASSERT_TRUE(arc);
             EXPECT_DOUBLE_EQ(arc->getRadius(), static_cast<AcDbArc*>(host)->radius());
             EXPECT_FALSE(MComQIPtr<IKrCircle>(view)); // an open arc is no circle
         }},
        {"AcDbPoint", [] { return new AcDbPoint(AcGePoint3d(4, 5, 6)); }, IID_IKrPoint, false, false,
         [](AcDbEntity* host, IKrObject* view) {
             // The point has a nonzero z, so a conversion that dropped the third coordinate would
             // show here.
             MComQIPtr<IKrPoint> point(view);
             ASSERT_TRUE(point);
             EXPECT_TRUE(near(static_cast<AcDbPoint*>(host)->position(), point->getPosition()));
         }},
        {"AcDbPolyline",
         [] {
             auto* polyline = new AcDbPolyline;
             polyline->addVertexAt(0, AcGePoint2d(0, 0));
             polyline->addVertexAt(1, AcGePoint2d(5, 0));
             polyline->addVertexAt(2, AcGePoint2d(5, 3));
             return polyline;
         },
         IID_IKrPolyline, true, true,
         [](AcDbEntity*, IKrObject* view) {
             MComQIPtr<IKrPolyline> polyline(view);
             ASSERT_TRUE(polyline);
             EXPECT_NE(polyline->getPolyline(), nullptr);
         }},
        {"AcDbText", [] { return new AcDbText(AcGePoint3d(1, 1, 0), L"Wrapped", AcDbObjectId(), 2.0, 0.0); },
         IID_IKrText, false, false,
         [](AcDbEntity*, IKrObject* view) {
             MComQIPtr<IKrText> text(view);
             ASSERT_TRUE(text);
             EXPECT_NE(text->getText(), nullptr);
             EXPECT_FALSE(MComQIPtr<IKrCdEntity>(view)); // a view that is not curve-like
         }},
        {"AcDbEllipse",
         [] {
             auto* ellipse = new AcDbEllipse;
             // The major axis vector (6, 0, 0) gives the radius 6 expected below, and the ratio
             // 0.5 a minor radius of 3. The angles run a full turn, yet the view's type is still
             // that of an elliptic arc.
             ellipse->set(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(6, 0, 0), 0.5, 0,
                          2 * M_PI);
             return ellipse;
         },
         IID_IKrEllipticArc, true, true,
         [](AcDbEntity*, IKrObject* view) {
             MComQIPtr<IKrEllipticArc> ellipse(view);
             ASSERT_TRUE(ellipse);
             EXPECT_NEAR(ellipse->getEllipticArc()->majorRadius(), 6.0, 1e-9);
         }},
    };
}

using WrappedEntityQueries = WrapperTest;

TEST_F(WrappedEntityQueries, EachWrappedClassAnswersAsItsHostEntity) {
    // The layer is added before the entities refer to it by name.
    addLayer(L"Parts");
    for (const ClassRow& row : classRows()) {
        SCOPED_TRACE(row.name);
        AcDbEntity* made = row.make();
        // Colour and layer are set away from their defaults, so a wrapper that answered defaults
        // instead of asking the host would fail the property checks.
        made->setColorIndex(3);
        made->setLayer(L"Parts");
        const AcDbObjectId id = append(made);
        MComQIPtr<CKrDbEntity> wrapper = wrap(id);
        // The view is used without further checks below, so a class that gets no geometry ends the
        // test here.
        ASSERT_TRUE(wrapper->m_pStdGeometry);
        IKrObject* view = wrapper->m_pStdGeometry;
        Opened<AcDbEntity> host(id);
        ASSERT_NE(host.object, nullptr);

        // type and kind tests
        EXPECT_TRUE(IsEqualGUID(view->getIID(), row.type));
        EXPECT_EQ(view->isKindOf(IID_IKrCdEntity), row.curveLike);
        EXPECT_TRUE(view->isKindOf(IID_IKrGeometry));
        EXPECT_EQ(static_cast<bool>(MComQIPtr<IKrCurve>(view)), row.curve);
        EXPECT_TRUE(wrapper->isKindOf(IID_IKrDbEntity));

        // bounds
        _krsBoundBlock box;
        AcDbExtents extents;
        ASSERT_EQ(host->getGeomExtents(extents), Acad::eOk);
        ASSERT_EQ(wrapper->getBoundingBox(box), S_OK);
        // For a text only the success of both calls is required; its block is not compared with
        // the host's extents.
        if (!AcDbText::cast(host.object)) {
            EXPECT_TRUE(near(extents.minPoint(), box.m_base));
            // The block is a base corner with three edge vectors, so the opposite corner is the
            // base plus all three. For the line from (1, 2, 0) to (7, 5, 0) the edges must add up
            // to (6, 3, 0).
            EXPECT_TRUE(near(extents.maxPoint(), box.m_base + box.m_axisX + box.m_axisY + box.m_axisZ));
        }

        // properties
        EXPECT_EQ(std::wstring(wrapper->getLayer()), host->layer());
        // The host's colour object is converted to the platform's number first, as the two are
        // different types.
        EXPECT_EQ(wrapper->getColor(), KrColorFromAcCmColor(host->color()));
        EXPECT_DOUBLE_EQ(wrapper->getLinetypeScale(), host->linetypeScale());
        // Visibility is a number on the platform side: 1.0 for a visible entity, and 0.0 for the
        // invisible line in a later test.
        EXPECT_DOUBLE_EQ(wrapper->getVisibility(), 1.0);

        // curve queries through the typed tear-off
        row.curveQueries(host.object, view);

        // snap points of two modes
        for (auto mode : {AcDb::kOsModeEnd, AcDb::kOsModeCen}) {
            // The host's own result is not checked. Where it has no point for a mode, `expected`
            // stays empty, and the wrapper must then answer S_OK with an empty list instead of
            // failing.
            AcGePoint3dArray expected;
            AcDbIntArray geomIds;
            host->getOsnapPoints(mode, 0, AcGePoint3d(1, 1, 0), AcGePoint3d(1, 1, 0), AcGeMatrix3d::kIdentity,
                                 expected, geomIds);
            KrsArray<KrGePoint3d> points;
            // The mode is cast without translation, so this also holds the platform's values for
            // these two modes to the host's.
            EXPECT_EQ(wrapper->getOsnapPoints(static_cast<KrOsnapMode>(mode), KrGePoint3d(1, 1, 0),
                                              KrGePoint3d(1, 1, 0), points),
                      S_OK);
            // The counts must agree before the loop, which indexes both arrays with one counter.
            ASSERT_EQ(points.GetSize(), static_cast<int>(expected.size()));
            for (int i = 0; i < points.GetSize(); ++i)
                EXPECT_TRUE(near(expected[i], points[i]));
        }

        // grip points, handed out from the last to the first
        AcGePoint3dArray grips;
        AcDbIntArray modes, geomIds;
        ASSERT_EQ(host->getGripPoints(grips, modes, geomIds), Acad::eOk);
        KrsArray<KrGePoint3d> points;
        ASSERT_EQ(wrapper->getGripPoints(points, 0), S_OK);
        ASSERT_EQ(points.GetSize(), static_cast<int>(grips.size()));
        // With three grips, points[0] is compared with grips[2] and points[2] with grips[0]. Code
        // that uses a grip index from the platform on the host has to turn it round in the same
        // way.
        for (int i = 0; i < points.GetSize(); ++i)
            EXPECT_TRUE(near(grips[grips.size() - 1 - i], points[i]));
    }
}

TEST_F(WrappedEntityQueries, TheMultilineTextsBlockFollowsTheTextAndIsCachedUntilTransformed) {
    auto* text = new AcDbMText;
    text->setContents(L"Along the text");
    text->setTextHeight(1.0);
    text->setLocation(AcGePoint3d(10, 0, 0));
    text->setDirection(AcGeVector3d(0, 1, 0)); // turned a quarter
    const AcDbObjectId id = append(text);
    MComQIPtr<CKrDbEntity> wrapper = wrap(id);
    EXPECT_TRUE(wrapper->m_pStdGeometry->isKindOf(IID_KrMTextType));

    _krsBoundBlock box;
    // The first request computes the block and stores it, which is why the dirty flag is expected
    // to be clear afterwards.
    ASSERT_EQ(wrapper->getBoundingBox(box), S_OK);
    EXPECT_NEAR(box.m_axisX.x, 0.0, 1e-9); // the block's length runs along the text's direction
    EXPECT_GT(box.m_axisX.y, 0.0);
    EXPECT_FALSE(wrapper->m_lStatus & KRS_DB_EXTENTS_DIRTY);
    // One line of 14 characters of height 1: the block is as long as the line and as high as a line.
    EXPECT_NEAR(box.m_axisX.length(), 14.0, 1e-9);
    EXPECT_NEAR(box.m_axisY.length(), 1.0, 1e-9);

    // The second answer is the cached block, even after the host text moved.
    {
        // The text is moved directly on the host, behind the wrapper's back, so nothing marks the
        // stored block as outdated. The inner scope closes the text before the wrapper is asked
        // again.
        AcAxDocLock lock(db);
        Opened<AcDbMText> host(id, AcDb::kForWrite);
        host->setLocation(AcGePoint3d(50, 50, 0));
    }
    _krsBoundBlock again;
    ASSERT_EQ(wrapper->getBoundingBox(again), S_OK);
    EXPECT_DOUBLE_EQ(again.m_base.x, box.m_base.x);
    KrGeMatrix3d shift;
    shift.setToTranslation(KrGeVector3d(1, 0, 0));
    {
        // Transforming through the wrapper is what drops the cached block. It changes the host
        // entity, hence the document lock.
        AcAxDocLock lock(db);
        ASSERT_EQ(wrapper->transform(shift), S_OK);
    }
    // Pending transactions are ended before the block is asked for again, so the answer comes
    // after the change is complete.
    krsEndAllTransactions();
    ASSERT_EQ(wrapper->getBoundingBox(again), S_OK);
    // The host text stood at x = 50 and moved by 1, so a freshly computed base lies near 51.
    // Shifting the old cached block would have given about 11; the limit of 40 separates the two.
    EXPECT_GT(again.m_base.x, 40.0);
}

// The first of the host entity's hyperlinks; none without hyperlinks or after they are removed.
TEST_F(WrappedEntityQueries, TheHyperlinkIsTheFirstOfTheHostEntitys) {
    const AcDbObjectId lineId = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    MComQIPtr<CKrDbEntity> line = wrap(lineId);
    // An entity without hyperlinks gives an empty string.
    EXPECT_TRUE(line->getHyperlink().IsEmpty());
    // Replaces the whole collection of the line. The entity is open for write only inside the
    // function, so it is closed again by the time the wrapper reads the link.
    const auto setLinks = [&](std::initializer_list<const wchar_t*> names) {
        AcAxDocLock lock(db);
        Opened<AcDbLine> host(lineId, AcDb::kForWrite);
        ASSERT_NE(host.object, nullptr);
        // Hyperlinks are reached through a protocol extension found on the entity's class, not
        // through a method of the entity.
        auto* protocol = AcDbEntityHyperlinkPE::cast(host->isA()->queryX(AcDbEntityHyperlinkPE::desc()));
        ASSERT_NE(protocol, nullptr);
        AcDbHyperlinkCollection links;
        for (const wchar_t* name : names)
            links.addTail(name, L"about it", L"#part");
        ASSERT_EQ(protocol->setHyperlinkCollection(host.object, &links), Acad::eOk);
        // The count is read back on each call, so the empty list is also shown to leave none
        // behind.
        unsigned int count = 0;
        EXPECT_EQ(protocol->getHyperlinkCount(host.object, count), Acad::eOk);
        EXPECT_EQ(count, names.size());
    };
    setLinks({L"https://example.com/first", L"https://example.com/second"});
    EXPECT_STREQ(static_cast<const wchar_t*>(line->getHyperlink()), L"https://example.com/first");
    {
        Opened<AcDbLine> host(lineId);
        // The host allocates this collection and the caller owns it, hence the delete at the end
        // of the block. Indices start at zero: item 1 is the second link, and item 2 of two is
        // null.
        AcDbHyperlinkCollection* links = nullptr;
        auto* protocol = AcDbEntityHyperlinkPE::cast(host->isA()->queryX(AcDbEntityHyperlinkPE::desc()));
        ASSERT_EQ(protocol->getHyperlinkCollection(host.object, links), Acad::eOk);
        ASSERT_EQ(links->count(), 2);
        EXPECT_STREQ(links->item(1)->name(), L"https://example.com/second");
        EXPECT_STREQ(links->item(1)->description(), L"about it");
        EXPECT_STREQ(links->item(1)->subLocation(), L"#part");
        EXPECT_EQ(links->item(2), nullptr);
        delete links;
    }
    // The wrapper is the same one that answered the first link before, so an answer remembered
    // from then would fail the next check.
    setLinks({});
    EXPECT_TRUE(line->getHyperlink().IsEmpty());
}

TEST_F(WrappedEntityQueries, ExplodeGivesOnePrimitivePerPieceWithItsLayer) {
    addLayer(L"Outline");
    auto* polyline = new AcDbPolyline;
    polyline->addVertexAt(0, AcGePoint2d(0, 0));
    polyline->addVertexAt(1, AcGePoint2d(4, 0));
    polyline->addVertexAt(2, AcGePoint2d(4, 4));
    polyline->setLayer(L"Outline");
    MComQIPtr<CKrDbEntity> wrapper = wrap(append(polyline));
    krsGeomEntArray pieces;
    ASSERT_EQ(wrapper->explode(pieces), S_OK);
    // An open polyline of three vertices has two segments, so two lines are expected.
    ASSERT_EQ(pieces.GetSize(), 2);
    for (int i = 0; i < pieces.GetSize(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i].geometryType(), kKrsLine);
        // Property 769 of a piece carries the layer name here; the pieces take it from the
        // polyline they came from.
        EXPECT_STREQ(pieces[i].getSProperty(769), L"Outline");
    }
    // From the last piece to the first.
    EXPECT_NEAR(pieces[0].line()->startPoint().y, 0.0, 1e-9);
    // The segments are (0, 0) to (4, 0) and (4, 0) to (4, 4). An end at y = 4 identifies the
    // second one; in forward order the first piece would end at y = 0.
    EXPECT_NEAR(pieces[0].line()->endPoint().y, 4.0, 1e-9);
}

TEST_F(WrappedEntityQueries, VisibilityHighlightAndViewportTransformGoToTheHost) {
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    line->setVisibility(AcDb::kInvisible);
    MComQIPtr<CKrDbEntity> wrapper = wrap(append(line));
    EXPECT_DOUBLE_EQ(wrapper->getVisibility(), 0.0);
    // The journal is emptied so that a highlight entry found below can come only from the call
    // that follows.
    cadhost::clearJournal();
    {
        AcAxDocLock lock(db);
        EXPECT_EQ(wrapper->highlight(true, 0), S_OK);
    }
    bool highlighted = false;
    // `rfind` with position 0 tests whether the entry begins with the text, so the arguments after
    // the bracket do not matter, nor do other entries the call may have caused.
    for (const auto& entry : cadhost::journal())
        highlighted = highlighted || entry.rfind("highlight(", 0) == 0;
    EXPECT_TRUE(highlighted);
    // A line has no compound transform of its own: the host's refusal is the answer.
    KrGeMatrix3d matrix;
    AcGeMatrix3d hostMatrix;
    // The temporary is gone at the end of this statement, which closes the line before the wrapper
    // is asked. The expected result is taken from the host instead of being fixed in the test.
    const bool hostAnswers =
        Opened<AcDbLine>(wrapper->m_acadId)->getCompoundObjectTransform(hostMatrix) == Acad::eOk;
    EXPECT_EQ(wrapper->getViewportTransform(matrix), hostAnswers ? S_OK : E_FAIL);
}

TEST_F(WrappedEntityQueries, AWrapperOfAHostEntityThatIsGoneAnswersTheDefaults) {
    MComQIPtr<CKrDbEntity> wrapper =
        wrap(append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))), false);
    // Binding to a null id turns a working wrapper into one without a host entity. The queries
    // below must cope with that: plain properties answer a default, while grip points and bounds
    // report failure.
    wrapper->bind(AcDbObjectId(), krsWorkID());
    EXPECT_EQ(wrapper->getColor(), 0xFC000000u);
    EXPECT_EQ(wrapper->getLineWeight(), -4);
    EXPECT_FALSE(wrapper->m_ExtendedProps.hasProperty(260)); // nothing cached
    KrsArray<KrGePoint3d> points;
    EXPECT_EQ(wrapper->getGripPoints(points, 0), E_FAIL);
    _krsBoundBlock box;
    // Any failure code will do here, unlike the grip points, where E_FAIL itself is expected.
    EXPECT_TRUE(FAILED(wrapper->getBoundingBox(box)));
    // Without a host the entity counts as visible, not as hidden.
    EXPECT_DOUBLE_EQ(wrapper->getVisibility(), 1.0);
}

} // namespace
} // namespace krs::test
