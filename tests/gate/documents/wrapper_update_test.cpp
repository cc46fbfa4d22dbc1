// The host-entity wrapper's cached properties and its update cycle: setters change the cache only,
// update writes the cache and the view's changed geometry to the host entity; erasing, removing and
// bringing back; the wrapper factories.
#include "wrapper_fixture.h"

#include "KRSGeometry/krsHatch.h"
#include "KRSGeometry/krsText.h"
#include "geometry/KrsGeConversions.h"
#include "kernel/KrsColors.h"
#include "kernel/KrsStyleServices.h"
#include "krcore_testing.h"

#include <cmath>

namespace krs::test {
namespace {

using WrapperUpdate = WrapperTest;

// Runs an update of the wrapper under a document lock, as a platform command does.
HRESULT updateLocked(AcDbDatabase* db, CKrDbEntity* wrapper) {
    // The lock must cover the ending of the transactions too, so it is taken first and released on
    // return. Keeping the update's own result lets a test tell a refusal from S_FALSE for nothing
    // to do.
    AcAxDocLock lock(db);
    const HRESULT hr = wrapper->update();
    krsEndAllTransactions();
    return hr;
}

// Both factories hand over a wrapper with one reference, which the test releases. They differ in
// the interfaces they answer: the entity wrapper offers IKrDbEntity, the object wrapper
// IKrDbObject but not IKrDbEntity.
TEST_F(WrapperUpdate, TheFactoriesMakeWrappersAndRefuseANullOutPointer) {
    IKrObject* object = nullptr;
    ASSERT_EQ(krsCreateDbEntityWrapper(&object), S_OK);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(IsEqualGUID(object->getIID(), IID_IKrDbEntity));
    EXPECT_TRUE(MComQIPtr<IKrDbEntity>(object));
    // The factory already gives the wrapper a work id of its own, before anything binds it to a
    // host object.
    EXPECT_TRUE(object->getWorkID().guid != GUID{});
    object->Release();
    ASSERT_EQ(krsCreateDbObjectWrapper(&object), S_OK);
    // The object wrapper reports a class id here, not the id of IKrDbObject, so code that compares
    // getIID has to expect that.
    EXPECT_TRUE(IsEqualGUID(object->getIID(), CLSID_CDbObjectPrototype));
    EXPECT_TRUE(MComQIPtr<IKrDbObject>(object));
    EXPECT_FALSE(MComQIPtr<IKrDbEntity>(object));
    object->Release();
    EXPECT_EQ(krsCreateDbEntityWrapper(nullptr), E_POINTER);
    EXPECT_EQ(krsCreateDbObjectWrapper(nullptr), E_POINTER);
}

TEST_F(WrapperUpdate, AFactoryWithoutMemoryAnswersOutOfMemoryAndNull) {
    krcore_testing::FailAllAllocations(true);
    // The pointer starts as a non-null dummy, so the null found afterwards must have been written
    // by the factory on its failure path.
    IKrObject* object = reinterpret_cast<IKrObject*>(0x1);
    const HRESULT hr = krsCreateDbEntityWrapper(&object);
    // Allocation is allowed again before the checks, since reporting a result may itself need
    // memory.
    krcore_testing::FailAllAllocations(false);
    EXPECT_EQ(hr, E_OUTOFMEMORY);
    EXPECT_EQ(object, nullptr);
}

// Four setters are called, the host is read to show it is untouched, and one update then carries
// all four values over. The layer must exist before its name can be written to the host entity.
TEST_F(WrapperUpdate, SettersChangeOnlyTheCacheUntilUpdateWritesIt) {
    addLayer(L"Walls");
    const AcDbObjectId id = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    MComQIPtr<CKrDbEntity> wrapper = wrap(id);
    ASSERT_EQ(wrapper->setLayer(L"Walls"), S_OK);
    ASSERT_EQ(wrapper->setColor(KrColorFromACI(1)), S_OK);
    ASSERT_EQ(wrapper->setLineWeight(50), S_OK);
    ASSERT_EQ(wrapper->setLinetypeScale(2.5), S_OK);
    {
        // The host still has its defaults: layer 0 and colour 256, which is ByLayer. The block
        // closes the entity again before update needs it for writing.
        Opened<AcDbEntity> host(id);
        EXPECT_EQ(host->layer(), L"0");
        EXPECT_EQ(host->colorIndex(), 256);
    }
    EXPECT_STREQ(wrapper->getLayer(), L"Walls"); // answered from the cache
    // The colour also reaches the view's primitive at once, so the view can show it before the
    // host has it. Without a view the 0 makes the check fail.
    EXPECT_EQ(wrapper->m_pStdGeometry ? wrapper->stdGeometry()->geometry()->m_color : 0u, KrColorFromACI(1));

    ASSERT_EQ(updateLocked(db, wrapper), S_OK);
    Opened<AcDbEntity> host(id);
    EXPECT_EQ(host->layer(), L"Walls");
    EXPECT_EQ(host->colorIndex(), 1);
    // Line weights count hundredths of a millimetre: the 50 set above is the host's 0.50 mm.
    EXPECT_EQ(host->lineWeight(), AcDb::kLnWt050);
    EXPECT_DOUBLE_EQ(host->linetypeScale(), 2.5);
    // With the cache empty, later getters have to read the host again and cannot return a stale
    // value.
    EXPECT_EQ(wrapper->m_ExtendedProps.GetSize(), 0); // the cache was emptied
}

// Two reasons for writing nothing, told apart by the result: a locked layer is an error code even
// though a colour is waiting, while an entity without changes gives S_FALSE.
TEST_F(WrapperUpdate, UpdateWithoutAChangeOrOfAnEntityOnALockedLayerWritesNothing) {
    addLayer(L"Frozen plan", true);
    auto* locked = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    locked->setLayer(L"Frozen plan");
    MComQIPtr<CKrDbEntity> lockedWrapper = wrap(append(locked));
    // The locked state is known from priming the wrapper. Both update and erase refuse on account
    // of it, each with its own code.
    EXPECT_TRUE(lockedWrapper->m_lStatus & KRS_DB_LOCKED);
    lockedWrapper->setColor(KrColorFromACI(2));
    EXPECT_EQ(updateLocked(db, lockedWrapper), static_cast<HRESULT>(0x8004BA1E));
    EXPECT_EQ(lockedWrapper->erase(), E_ACCESSDENIED);

    MComQIPtr<CKrDbEntity> unchanged = wrap(append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))));
    EXPECT_EQ(updateLocked(db, unchanged), S_FALSE);
}

// The standard's colour of every standard linetype is red, its line weight 0.70 mm; it has no linetypes.
class RedStandard : public KrsStyleServices {
public:
    HRESULT standardLinetypeName(int32_t, KrsStringW&) override { return E_FAIL; }
    int32_t standardLinetypeIndex(const wchar_t*) override { return 0; }
    // Red and 0.70 mm differ from what a new line has, so either value on the host shows that the
    // standard was asked.
    uint32_t standardColor(int32_t, int32_t) override { return KrColorFromACI(1); }
    int32_t standardLineWeight(int32_t, int32_t) override { return 70; }
    KrsStringW currentDimStyle(bool) override { return KrsStringW(); }
    HRESULT createTextStyle(const wchar_t*) override { return E_FAIL; }
    bool scaleByName(const wchar_t*, double&, bool) override { return false; }
};

// A linetype index from 1 to 109 counts as a standard one. The rows test both ends and their
// neighbours: 0 and 110 leave colour and weight alone, 1 and 109 take them from the standard.
TEST_F(WrapperUpdate, TheStandardsColourAndWeightReplaceByStandardOnlyForStandardLinetypes) {
    RedStandard standard;
    // The services are global and this object lives on the stack, so the previous ones are kept
    // and put back at the end of the test.
    KrsStyleServices* previous = krsSetStyleServices(&standard);
    struct Row {
        int32_t linetype;
        bool replaced;
    };
    for (const Row& row : {Row{0, false}, Row{1, true}, Row{109, true}, Row{110, false}}) {
        SCOPED_TRACE(row.linetype);
        const AcDbObjectId id = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
        MComQIPtr<CKrDbEntity> wrapper = wrap(id);
        wrapper->setLinetype(row.linetype);
        // This colour and the weight -3 below are the values that give way to the standard's. For
        // linetype 1 the host ends up with colour 1 and 0.70 mm.
        wrapper->setColor(0xFF000000);
        wrapper->setLineWeight(-3);
        ASSERT_EQ(updateLocked(db, wrapper), S_OK);
        Opened<AcDbEntity> host(id);
        // Comparing the equality with the expected flag checks both directions: the rows that are
        // not replaced must not turn red.
        EXPECT_EQ(host->colorIndex() == 1, row.replaced);
        EXPECT_EQ(host->lineWeight() == AcDb::kLnWt070, row.replaced);
    }
    krsSetStyleServices(previous);
}

// A stamp compared with the modification counter tells whether the host entity has been marked for
// the current change. That spares repeated marking within one change and still catches the next
// one.
TEST_F(WrapperUpdate, TheHostEntityIsMarkedModifiedOncePerChangeOfTheObject) {
    const AcDbObjectId id = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    MComQIPtr<CKrDbEntity> wrapper = wrap(id);
    AcAxDocLock lock(db);
    wrapper->writeEnabled();
    EXPECT_FALSE(wrapper->m_lStatus & KRS_DB_NATIVE_MARKED);
    // Marking sets the bit and brings the stamp level with the counter.
    ASSERT_EQ(wrapper->assertNativeWriteEnabled(), S_OK);
    EXPECT_TRUE(wrapper->m_lStatus & KRS_DB_NATIVE_MARKED);
    EXPECT_EQ(wrapper->m_nNativeStamp, wrapper->m_nModCounter);
    // The counter moves on and the stamp stays behind, so the two differ and the bit is cleared.
    wrapper->writeEnabled(); // a new change: the host entity is to be marked again
    EXPECT_FALSE(wrapper->m_lStatus & KRS_DB_NATIVE_MARKED);
    EXPECT_NE(wrapper->m_nNativeStamp, wrapper->m_nModCounter);
    krsEndAllTransactions();
    // This wrapper is bound to a null host id. It is not primed, as there is no host entity to
    // read, and for the same reason it cannot be made writable.
    MComQIPtr<CKrDbEntity> gone = wrap(AcDbObjectId(), false);
    gone->writeEnabled();
    EXPECT_EQ(gone->assertNativeWriteEnabled(), E_ACCESSDENIED);
}

// A linetype can be cached as a name (key 777) or as an index (key 262), and the two must not
// contradict each other. Setting one side or reading the other therefore adjusts its counterpart.
TEST_F(WrapperUpdate, ALinetypeByIndexDropsTheCachedNameAndReadingTheNameResetsTheIndex) {
    const AcDbObjectId id = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    MComQIPtr<CKrDbEntity> wrapper = wrap(id);
    wrapper->setLinetypeName(L"DASHED");
    wrapper->setLinetype(5);
    EXPECT_EQ(wrapper->m_ExtendedProps.getSProperty(777), nullptr);
    // No update has run, so the host never received DASHED or index 5 and still answers ByLayer.
    // Fetching that name also sets the cached index from 5 back to 0.
    EXPECT_STREQ(wrapper->getLinetypeName(), L"ByLayer"); // read from the host again
    EXPECT_EQ(wrapper->m_ExtendedProps.getIProperty(262), 0);
}

// Each flag bit copies one cached property. Single bits show that nothing else comes along; the
// mask 0x1F, the sum of the five bits, then copies them all.
TEST_F(WrapperUpdate, CopyPropertiesFromTakesEachPropertyOfItsBitAndNoOther) {
    addLayer(L"Source layer");
    auto* sourceLine = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    sourceLine->setColorIndex(4);
    sourceLine->setLineWeight(AcDb::kLnWt035);
    sourceLine->setLayer(L"Source layer");
    sourceLine->setLinetypeScale(3.0);
    MComQIPtr<CKrDbEntity> source = wrap(append(sourceLine));
    // The other properties were set on the host line; the linetype index is set on the wrapper, to
    // give bit 0x4 the value 7 to copy.
    source->setLinetype(7);

    struct Bit {
        uint32_t flag;
        int32_t key; // the cached property the bit copies
    };
    const Bit bits[] = {{0x1, 260}, {0x2, 261}, {0x4, 262}, {0x8, 769}, {0x10, 514}};
    for (const Bit& bit : bits) {
        SCOPED_TRACE(bit.flag);
        // Every bit gets a new target, as a property copied in an earlier round would otherwise
        // still be in the cache.
        MComQIPtr<CKrDbEntity> target =
            wrap(append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0))));
        ASSERT_EQ(target->copyPropertiesFrom(source, bit.flag), S_OK);
        for (const Bit& other : bits)
            EXPECT_EQ(target->m_ExtendedProps.hasProperty(other.key), other.flag == bit.flag) << other.key;
    }
    MComQIPtr<CKrDbEntity> all = wrap(append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0))));
    ASSERT_EQ(all->copyPropertiesFrom(source, 0x1F), S_OK);
    EXPECT_EQ(all->getColor(), KrColorFromACI(4));
    EXPECT_EQ(all->getLineWeight(), 35);
    EXPECT_EQ(all->m_ExtendedProps.getIProperty(262), 7);
    EXPECT_STREQ(all->getLayer(), L"Source layer");
    EXPECT_DOUBLE_EQ(all->getLinetypeScale(), 3.0);
    // Bit 0x80 asks the views, which offer no property copy of their own.
    EXPECT_EQ(all->copyPropertiesFrom(source, 0x80), E_NOTIMPL);
    // A null source is refused with E_POINTER, even for a bit that is otherwise supported.
    EXPECT_EQ(all->copyPropertiesFrom(nullptr, 0x1), E_POINTER);
}

// Edits made through the view's interfaces mark it as modified, and update writes the new shape to
// the host entity. A line, a circle and an elliptical arc each take their own way back.
TEST_F(WrapperUpdate, TheViewsChangedGeometryIsWrittenBackToTheHostEntity) {
    const AcDbObjectId lineId = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    const AcDbObjectId circleId = append(new AcDbCircle(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 2.0));
    auto* ellipse = new AcDbEllipse;
    ellipse->set(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5, 0.0, M_PI);
    const AcDbObjectId ellipseId = append(ellipse);

    MComQIPtr<CKrDbEntity> line = wrap(lineId);
    MComQIPtr<IKrLine>(line->m_pStdGeometry)->setEndPoint(KrGePoint3d(10, 4, 0)); // keeps the start
    MComQIPtr<CKrDbEntity> circle = wrap(circleId);
    MComQIPtr<IKrCircle>(circle->m_pStdGeometry)->setRadius(3.5);
    MComQIPtr<CKrDbEntity> arc = wrap(ellipseId);
    // The arc is copied, changed and set again as a whole, so the change passes through the view's
    // setter and is noticed there.
    KrGeEllipArc3d closed = *arc->stdGeometry()->geometry()->ellipArc();
    // The host ellipse began as a half, from 0 to pi. The new angles differ by just 0.000001,
    // which counts as equal and not as a tiny arc, so the host must report a closed ellipse.
    closed.setAngles(1.0, 1.0 + 1e-6); // start and end agree: a closed ellipse
    MComQIPtr<IKrEllipticArc>(arc->m_pStdGeometry)->setEllipticArc(closed);

    for (CKrDbEntity* wrapper : {static_cast<CKrDbEntity*>(line), static_cast<CKrDbEntity*>(circle),
                                 static_cast<CKrDbEntity*>(arc)}) {
        EXPECT_TRUE(wrapper->stdGeometry()->modified());
        EXPECT_EQ(updateLocked(db, wrapper), S_OK);
        // A successful update clears the mark, otherwise the same geometry would be written again
        // at the next one.
        EXPECT_FALSE(wrapper->stdGeometry()->modified());
    }
    Opened<AcDbLine> hostLine(lineId);
    EXPECT_EQ(hostLine->startPoint(), AcGePoint3d(0, 0, 0));
    EXPECT_EQ(hostLine->endPoint(), AcGePoint3d(10, 4, 0));
    Opened<AcDbCircle> hostCircle(circleId);
    EXPECT_DOUBLE_EQ(hostCircle->radius(), 3.5);
    Opened<AcDbEllipse> hostEllipse(ellipseId);
    EXPECT_TRUE(hostEllipse->isClosed());
}

// Hatches, polylines, texts and multiline texts: the view's changed primitive rebuilds the host
// entity of its kind; the hatch's primitive is then marked as made from a host hatch (256 = 1).
TEST_F(WrapperUpdate, TheViewsChangedShapesAreWrittenBackToTheHostEntity) {
    auto* polyline = new AcDbPolyline;
    polyline->addVertexAt(0, AcGePoint2d(0, 0));
    polyline->addVertexAt(1, AcGePoint2d(5, 0));
    const AcDbObjectId polylineId = append(polyline);
    auto* text = new AcDbText(AcGePoint3d(1, 1, 0), L"before", AcDbObjectId::kNull, 2.5, 0.0);
    const AcDbObjectId textId = append(text);
    auto* mtext = new AcDbMText;
    mtext->setContents(L"old contents");
    const AcDbObjectId mtextId = append(mtext);
    auto* hatch = new AcDbHatch;
    hatch->setPattern(AcDbHatch::kPreDefined, L"ANSI31");
    hatch->setPatternScale(2);
    // The three bulges of 0 make straight edges, so the loop is a triangle.
    hatch->appendLoop(AcDbHatch::kExternal, {AcGePoint2d(0, 0), AcGePoint2d(4, 0), AcGePoint2d(4, 4)},
                      {0, 0, 0});
    hatch->evaluateHatch();
    const AcDbObjectId hatchId = append(hatch);

    // The order here is tied to the kinds below and to the index in the loop: 0 polyline, 1 text,
    // 2 multiline text, 3 hatch.
    MComQIPtr<CKrDbEntity> wrappers[] = {wrap(polylineId), wrap(textId), wrap(mtextId), wrap(hatchId)};
    const int32_t kinds[] = {kKrsPolyline, kKrsText, kKrsText, kKrsHatch};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CKrDbEntity* wrapper = wrappers[i];
        // The conditions are checked from left to right, so a missing view stops the test before
        // the primitive is dereferenced.
        ASSERT_TRUE(wrapper && wrapper->stdGeometry() && wrapper->stdGeometry()->geometry());
        KrsEntityGeometry& primitive = *wrapper->stdGeometry()->geometry();
        ASSERT_EQ(primitive.geometryType(), kinds[i]);
        // The primitive is changed directly below, past the view's setters. The change therefore
        // has to be announced by hand: here to the wrapper, and with setModified to the view.
        wrapper->writeEnabled();
        if (kinds[i] == kKrsPolyline) {
            KrsArray<KrGePoint3d> points;
            points.Add(KrGePoint3d(0, 0, 0));
            points.Add(KrGePoint3d(5, 0, 0));
            points.Add(KrGePoint3d(5, 7, 0));
            // The new shape has three points where the host has two vertices, so the write must
            // add a vertex. The bulge list is empty, as the segments are straight.
            primitive.polyline()->set(points, KrsArray<double>(), KrGeVector3d::kZAxis);
        } else if (kinds[i] == kKrsText) {
            // Single-line and multiline text share one kind of primitive, so the index decides
            // which text is expected later.
            primitive.text()->text() = i == 1 ? L"after" : L"new contents";
        } else {
            primitive.hatch()->patternScale() = 3.0;
        }
        wrapper->stdGeometry()->setModified(true);
        EXPECT_EQ(updateLocked(db, wrapper), S_OK);
        EXPECT_FALSE(wrapper->stdGeometry()->modified());
    }
    Opened<AcDbPolyline> hostPolyline(polylineId);
    ASSERT_EQ(hostPolyline->numVerts(), 3u);
    AcGePoint2d last;
    hostPolyline->getPointAt(2, last);
    EXPECT_EQ(last, AcGePoint2d(5, 7));
    Opened<AcDbText> hostText(textId);
    EXPECT_STREQ(hostText->textStringConst(), L"after");
    Opened<AcDbMText> hostMText(mtextId);
    EXPECT_EQ(std::wstring(hostMText->contents()), L"new contents");
    Opened<AcDbHatch> hostHatch(hatchId);
    EXPECT_DOUBLE_EQ(hostHatch->patternScale(), 3.0);
    EXPECT_EQ(wrappers[3]->stdGeometry()->geometry()->getIProperty(kKrGeomPropPartNumber), 1);
}

// Erasing can be undone because the wrapper stays bound to the erased host entity. Removing from
// the document also cuts that binding, and after it there is nothing left to bring back.
TEST_F(WrapperUpdate, EraseRemoveAndUnerase) {
    const AcDbObjectId id = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    MComQIPtr<CKrDbEntity> wrapper = wrap(id);
    EXPECT_FALSE(wrapper->getDocumentID().isNull()); // the model space's work id
    {
        AcAxDocLock lock(db);
        EXPECT_EQ(wrapper->unerase(), S_FALSE); // not erased
        EXPECT_EQ(wrapper->erase(), S_OK);
        krsEndAllTransactions();
    }
    // An erased entity is in no document, although the wrapper still knows its host id.
    EXPECT_TRUE(wrapper->getDocumentID().isNull());
    {
        // The last argument allows an erased object to be opened; without it the open would fail
        // and leave the pointer null.
        Opened<AcDbEntity> host(id, AcDb::kForRead, true);
        EXPECT_TRUE(host->isErased());
    }
    {
        AcAxDocLock lock(db);
        EXPECT_EQ(wrapper->unerase(), S_OK);
        krsEndAllTransactions();
    }
    {
        Opened<AcDbEntity> host(id);
        // Opened normally this time, so a non-null object proves that the entity is no longer
        // erased.
        EXPECT_NE(host.object, nullptr);
    }
    // The work id is kept from before the removal, to ask the id map about the old binding
    // afterwards.
    const krsWorkID workId = wrapper->getWorkID();
    {
        AcAxDocLock lock(db);
        EXPECT_EQ(wrapper->removeFromDocument(), S_OK);
        krsEndAllTransactions();
    }
    EXPECT_TRUE(wrapper->m_acadId.isNull());
    AcDbObjectId unbound;
    EXPECT_FALSE(gpIdsManager->LookupByKrsId(workId, unbound));
    // The failure differs from the S_FALSE above: there the entity was present and not erased,
    // here the wrapper has no host entity at all.
    EXPECT_EQ(wrapper->unerase(), E_FAIL);
}

// Wrapper and view refer to each other, so plain counting alone would keep both alive for good.
// They must survive while an outside reference remains and go together when the last one is
// dropped.
TEST_F(WrapperUpdate, TheWrapperAndItsViewEndTogetherWhenOnlyTheyHoldEachOther) {
    MComQIPtr<CKrDbEntity> wrapper = wrap(append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))));
    ASSERT_TRUE(wrapper->m_pStdGeometry);
    MComQIPtr<IKrLine> tearOff(wrapper->m_pStdGeometry);
    wrapper = nullptr; // the tear-off keeps the wrapper, which keeps the view
    // Reading the end point after the wrapper variable was cleared shows that the geometry behind
    // the interface is still alive: the line ends at x = 1.
    EXPECT_DOUBLE_EQ(tearOff->getEndPoint().x, 1.0);
    tearOff = nullptr; // the pair goes; the leak checks of the asan build watch it
}

} // namespace
} // namespace krs::test
