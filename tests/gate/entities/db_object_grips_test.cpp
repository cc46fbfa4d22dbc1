// krsDbObject's grips: the platform's grip descriptors as host grips per kind (callbacks, trigger and
// menu grips, alternate base points, dragged points), the parameter 1048 filter, the grip cache and
// the deletion of the platform grips, moves of both forms, and the callbacks (tooltip, button click,
// right-click menu with its icons, menu command).
#include "entities/KrGripData.h"
#include "entities/KrGripDataPtrArray.h"
#include "entities/KrsGripCache.h"
#include "entities/KrsGripCallbacks.h"
#include "entities/krsDbObject.h"
#include "geometry/KrsPickedGeometry.h"

#include "IKrDefParamManager.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "krplatform_control.h"
#include "line_platform_object.h"
#include "rotnctl_control.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr GUID kGripType{0x6A1D0B42, 0x3C5E, 0x4F60, {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8}};
// SetUp adds this parameter with the value true, so a test that needs the other case has to call
// setInteractive(false) before it fetches.
constexpr int32_t kInteractiveGripsParam = 1048;

// A grip that counts its deletions and keeps what it was asked.
struct TestGrip : KrGripData {
    explicit TestGrip(int* deleted) : deleted(deleted) {}
    // The counter lives outside the grip, so it can still be read once the grip is gone. A null
    // counter switches the counting off.
    ~TestGrip() override {
        if (deleted)
            ++*deleted;
    }
    // An empty menu is answered with E_NOTIMPL, so a grip without items reads as one that has no
    // menu, not as a failure to fill it.
    HRESULT GetMenu(KrsArray<KrContextMenuItem>& items) override {
        for (int i = 0; i < menu.GetSize(); ++i)
            items.Add(menu[i]);
        return menu.GetSize() ? S_OK : E_NOTIMPL;
    }
    HRESULT action(int32_t command) override {
        actions.push_back(command);
        return S_OK;
    }
    // The record is copied, so the test can look at it after the callback's own record has gone.
    HRESULT inputPoint(const KrsPickedGeometry& record) override {
        picked.push_back(record);
        return S_OK;
    }
    int* deleted;
    std::vector<KrsPickedGeometry> picked;
    std::vector<int32_t> actions;
    KrsArray<KrContextMenuItem> menu;
};

// The defaults let a test write {flags, glyph} or just {flags}; the tooltip then stays empty,
// which is also how a grip without a tooltip callback is described.
struct GripSpec {
    uint32_t flags = 0;
    int32_t glyph = 0;
    const wchar_t* toolTip = L"";
};

// The line object with grips of the given kinds at (i, 0, 0), and plain grip and stretch points.
class GripObject : public krs::test::LinePlatformObject<IKrEntity, kGripType> {
public:
    // Each call makes new grips, and the side that receives them has to free them. The x
    // coordinate equals the index in specs, so a host grip can be traced back to its spec. An
    // empty specs still succeeds, with an empty list.
    HRESULT onGetGripPoints(KrGripDataPtrArray& grips, double, int32_t, const KrGeVector3d&,
                            int32_t) const override {
        for (size_t i = 0; i < specs.size(); ++i) {
            auto* grip = new TestGrip(deleted);
            grip->m_gripPoint = KrGePoint3d(static_cast<double>(i), 0, 0);
            // Set on every grip whatever its flags, so that a host grip with a base point proves
            // that the flag was read and not merely that a point was there.
            grip->m_alternateBasePoint = KrGePoint3d(5, 5, 0);
            grip->m_nFlags = specs[i].flags;
            grip->m_nGlyph = specs[i].glyph;
            grip->m_toolTip = specs[i].toolTip;
            grips.Add(grip);
        }
        return S_OK;
    }
    HRESULT onMoveGripPointsAt(const KrGripDataPtrArray& grips, const KrGeVector3d& offset,
                               int32_t) override {
        // Cleared first, so the list shows the last move alone and not a sum of several.
        moved.clear();
        for (int i = 0; i < grips.GetSize(); ++i)
            moved.push_back(grips[i]);
        movedBy = offset;
        return S_OK;
    }

    std::vector<GripSpec> specs;
    int* deleted = nullptr;
    // Borrowed pointers: they dangle as soon as the platform grips are deleted, so compare or
    // count them before that.
    std::vector<KrGripData*> moved;
    KrGeVector3d movedBy;
};

// The platform entity's plain grip and stretch points and their moves.
class PointsView : public IKrEntity {
public:
    // The option is returned as the x coordinate, which lets a test see from the points alone
    // which option the entity passed: option 1 gives (1, 1, 0) and (1, 2, 0).
    HRESULT getGripPoints(KrsArray<KrGePoint3d>& points, int32_t option) override {
        points.Add(KrGePoint3d(option, 1, 0));
        points.Add(KrGePoint3d(option, 2, 0));
        return S_OK;
    }
    // The moves add up over several calls, while movedBy keeps the last offset.
    HRESULT moveGripPointsAt(const KrsArray<int32_t>& indices, const KrGeVector3d& offset,
                             int32_t option) override {
        for (int i = 0; i < indices.GetSize(); ++i)
            moves.push_back({indices[i], option});
        movedBy = offset;
        return S_OK;
    }
    // Pairs of point index and option, in the order in which they arrived.
    std::vector<std::pair<int32_t, int32_t>> moves;
    KrGeVector3d movedBy;
};

class DbObjectGrips : public ::testing::Test {
protected:
    void SetUp() override {
        // The monitor is shared between tests; without clearing it, reported() could find a line
        // that an earlier test left behind.
        krs::test::SharedMonitor().Clear();
        krplatform::reset();
        rotnctl::reset();
        IKrDefParamManager* params = krplatform::parameterManager();
        // The group goes in first because the parameter names it as its parent.
        params->AddGroup(L"1004", L"Edit", 5, -1, -1, 0);
        params->AddParameter(kInteractiveGripsParam, L"1004", L"Interactive grips", 4, KRSVariant(true), 1023,
                             0, -1, -1, 0);
        krsCreateGripCache();
        object = new GripObject;
        // Each grip copies this pointer when it is made, so it has to be set before the first
        // fetch.
        object->deleted = &deleted;
        entity.attach(object);
        // This drops the reference from construction. The entity holds its own from attach(),
        // which keeps the raw member pointer usable until TearDown detaches the object.
        object->Release();
    }
    void TearDown() override {
        // The platform grips go first: this step uses the cache and clears the appData of the host
        // grips, so both must still exist. The host grips, the attached object and the cache
        // follow in that order.
        entity.gripStatus(AcDb::kGripsToBeDeleted);
        for (AcDbGripData* grip : grips)
            delete grip;
        entity.attach(nullptr);
        krsDestroyGripCache();
        rotnctl::reset();
        krplatform::reset();
    }
    void setInteractive(bool on) {
        krplatform::parameterManager()->SetParam(kInteractiveGripsParam, KRS_STANDARD, KRSVariant(on),
                                                 nullptr);
    }
    // The host deletes the grips it was handed.
    void releaseHostGrips() {
        for (AcDbGripData* grip : grips)
            delete grip;
        grips.clear();
    }
    // The test object ignores the view-dependent arguments, so fixed values will do. What a fetch
    // returns depends on specs and on the parameter at the time of the call.
    Acad::ErrorStatus fetch() { return entity.getGripPoints(grips, 0.1, 5, AcGeVector3d::kZAxis, 0); }
    // The cast is unchecked and relies on each platform grip here being a TestGrip. Once the grips
    // have been deleted, appData is null and so is the result.
    static TestGrip* platformGrip(AcDbGripData* grip) { return static_cast<TestGrip*>(grip->appData()); }
    // Looks for the text anywhere in a line, so whatever the trace puts around the message does
    // not matter.
    static bool reported(const std::wstring& text) {
        for (const auto& line : krs::test::SharedMonitor().Texts())
            if (line.find(text) != std::wstring::npos)
                return true;
        return false;
    }

    krsDbObject entity;
    GripObject* object = nullptr;
    AcDbGripDataPtrArray grips;
    // Being the last member, the counter is destroyed first. The grips that point to it therefore
    // have to be freed in TearDown and not left to the destructors.
    int deleted = 0;
};

TEST_F(DbObjectGrips, EachPlatformGripKindBecomesAHostGripWithItsCallbacks) {
    // Spec i belongs to row i of the table below. Left out fields take their defaults, so the
    // first grip alone has a tooltip.
    object->specs = {{0, 0, L"Corner"},
                     {KRS_GRIP_BUTTON, 6},
                     {KRS_GRIP_MENU, 4},
                     {KRS_GRIP_INPUT_POINT, 19},
                     {KRS_GRIP_BUTTON | KRS_GRIP_MENU, 1},
                     {KRS_GRIP_NO_RUBBER_BAND | KRS_GRIP_ALTERNATE_BASE | KRS_GRIP_AT_DRAGGED_POINT, 12}};
    ASSERT_EQ(fetch(), Acad::eOk);
    ASSERT_EQ(grips.size(), object->specs.size());
    // The columns follow the order of the checks in the loop. Gizmos are off exactly where the
    // button flag is set, and a grip that is both button and menu gets the button's callbacks and
    // no right-click one.
    const struct {
        bool toolTip, hot, trigger, gizmos, rightClick, hotToRightClick, input, dragImage, noRubberBand, base;
    } rows[] = {
        {true, false, false, true, false, false, false, false, false, false},
        {false, true, true, false, false, false, false, false, false, false},
        {false, false, false, true, true, true, false, false, false, false},
        {false, false, false, true, false, false, true, false, false, false},
        {false, true, true, false, false, false, false, false, false, false}, // a button before a menu
        {false, false, false, true, false, false, false, true, true, true},
    };
    for (size_t i = 0; i < grips.size(); ++i) {
        SCOPED_TRACE(i);
        const AcDbGripData* grip = grips[i];
        const auto& row = rows[i];
        EXPECT_EQ(grip->gripPoint(), AcGePoint3d(static_cast<double>(i), 0, 0));
        EXPECT_EQ(grip->toolTipFunc() != nullptr, row.toolTip);
        EXPECT_EQ(grip->hotGripFunc() != nullptr, row.hot);
        EXPECT_EQ(grip->isTriggerGrip(), row.trigger);
        EXPECT_EQ(grip->gizmosEnabled(), row.gizmos);
        EXPECT_EQ(grip->rtClk() != nullptr, row.rightClick);
        EXPECT_EQ(grip->mapGripHotToRtClk(), row.hotToRightClick);
        EXPECT_EQ(grip->inputPointFunc() != nullptr, row.input);
        EXPECT_EQ(grip->drawAtDragImageGripPoint(), row.dragImage);
        EXPECT_EQ(grip->isRubberBandLineDisabled(), row.noRubberBand);
        // An assertion and not an expectation, because the base point is dereferenced right after
        // it for rows that have one.
        ASSERT_EQ(grip->alternateBasePoint() != nullptr, row.base);
        if (row.base) {
            EXPECT_EQ(*grip->alternateBasePoint(), AcGePoint3d(5, 5, 0));
        }
        // The drawing callbacks are the same for all kinds; a grip's look does not depend on which
        // function is set.
        EXPECT_EQ(grip->worldDraw(), &krsGripWorldDraw);
        EXPECT_EQ(grip->viewportDraw(), &krsGripViewportDraw);
    }
    // The cache holds the list handed over.
    ASSERT_NE(gpGripCache->PLookup(&entity), nullptr);
    // The cache is keyed by the entity's address, and its list must match the host's in length,
    // since the later deletion works from it.
    EXPECT_EQ(gpGripCache->PLookup(&entity)->GetSize(), static_cast<int>(grips.size()));
}

TEST_F(DbObjectGrips, WithoutTheParameterInteractiveGripsAreDeletedAtOnce) {
    setInteractive(false);
    // Three grips are interactive by their flags. The fourth has no flags at all and is filtered
    // because of its glyph.
    object->specs = {
        {KRS_GRIP_BUTTON, 6}, {KRS_GRIP_MENU, 4}, {KRS_GRIP_INPUT_POINT, 0}, {0, KRS_GLYPH_PLUS}};
    // The object did supply grips, so the answer is success with an empty list, unlike the
    // eNotImplementedYet given when there were none to begin with.
    EXPECT_EQ(fetch(), Acad::eOk);
    EXPECT_TRUE(grips.empty());
    // No gripStatus call has been made, so the fetch itself must have freed all four; the host
    // never gets a handle through which it could do so.
    EXPECT_EQ(deleted, 4);

    // The same fetch with a plain grip of glyph 0 beside a menu grip: one stays, one is filtered.
    object->specs = {{0, 0}, {KRS_GRIP_MENU, 4}};
    EXPECT_EQ(fetch(), Acad::eOk);
    EXPECT_EQ(grips.size(), 1u);
}

TEST_F(DbObjectGrips, NoGripsOrNoPlatformObjectLeaveTheHostToThePointForm) {
    EXPECT_EQ(fetch(), Acad::eNotImplementedYet); // the object gives no grips
    krsDbObject empty;
    AcDbGripDataPtrArray none;
    EXPECT_EQ(empty.getGripPoints(none, 0.1, 5, AcGeVector3d::kZAxis, 0), Acad::eNotImplementedYet);
    AcGePoint3dArray points;
    AcDbIntArray modes, ids;
    // In the point form an entity without an object succeeds and adds nothing, whereas the
    // descriptor form above reports that it is not implemented.
    EXPECT_EQ(empty.getGripPoints(points, modes, ids), Acad::eOk);
    EXPECT_TRUE(points.empty());
    // Index 0 refers to no point here; the move is accepted all the same and has no effect.
    EXPECT_EQ(empty.moveGripPointsAt(AcDbIntArray{0}, AcGeVector3d(1, 0, 0)), Acad::eOk);
}

TEST_F(DbObjectGrips, GripsToBeDeletedFreeThePlatformGripsAndTheCacheEntry) {
    object->specs = {{0, 0}, {KRS_GRIP_MENU, 4}};
    ASSERT_EQ(fetch(), Acad::eOk);
    // The hot grip is one of those about to be freed. If the pointer were not cleared with it, a
    // later menu command would reach a deleted grip.
    gpHotGrip = platformGrip(grips[1]);
    entity.gripStatus(AcDb::kGripsDone); // only the deletion frees them
    EXPECT_EQ(deleted, 0);
    entity.gripStatus(AcDb::kGripsToBeDeleted);
    EXPECT_EQ(deleted, 2);
    // The host grips outlive the platform grips. Their appData has to be null by now, because the
    // callbacks reach the platform grip through it.
    for (AcDbGripData* grip : grips)
        EXPECT_EQ(grip->appData(), nullptr);
    EXPECT_EQ(gpGripCache->PLookup(&entity), nullptr);
    EXPECT_EQ(gpHotGrip, nullptr);

    // A second request replaces the list.
    releaseHostGrips();
    ASSERT_EQ(fetch(), Acad::eOk);
    entity.gripStatus(AcDb::kGripsToBeDeleted);
    releaseHostGrips();
    object->specs = {{0, 0}};
    ASSERT_EQ(fetch(), Acad::eOk);
    // After two further fetches with a deletion between them there is one entry for the entity,
    // with the one grip of the last fetch, so nothing of the earlier lists remains.
    EXPECT_EQ(gpGripCache->GetCount(), 1);
    EXPECT_EQ(gpGripCache->PLookup(&entity)->GetSize(), 1);
}

TEST_F(DbObjectGrips, MovingGripsHandsThemToThePlatformObject) {
    object->specs = {{0, 0}, {KRS_GRIP_AT_DRAGGED_POINT, 12}};
    ASSERT_EQ(fetch(), Acad::eOk);
    const int updates = object->updates;
    // The null in the middle must be skipped with a trace and must not end the loop: the grip
    // behind it still has to reach the object, which makes two moved grips out of three entries.
    const AcDbVoidPtrArray data{grips[0]->appData(), nullptr, grips[1]->appData()};
    EXPECT_EQ(entity.moveGripPointsAt(data, AcGeVector3d(2, 3, 0), 0), Acad::eOk);
    ASSERT_EQ(object->moved.size(), 2u);
    EXPECT_EQ(object->movedBy, KrGeVector3d(2, 3, 0));
    // One update for the whole move, not one per grip.
    EXPECT_EQ(object->updates, updates + 1);
    EXPECT_TRUE(object->m_lStatus & KRS_OBJECT_HOST_CHANGED);
    // The grip stands at (1, 0, 0), and the offset (2, 3, 0) takes it to (3, 3, 0). The other grip
    // lacks the flag, so its dragged point keeps the default value.
    EXPECT_EQ(platformGrip(grips[1])->m_draggedPoint, KrGePoint3d(3, 3, 0));
    EXPECT_EQ(platformGrip(grips[0])->m_draggedPoint, KrGePoint3d());
    // The message is compared character for character, including its spelling and the space at the
    // end.
    EXPECT_TRUE(reported(L"CONTINUEERRIF marco, expr: IsInvalidPtr(gripAppData[i]) "));
}

TEST_F(DbObjectGrips, PointFormsGoToThePlatformEntity) {
    auto* view = new PointsView;
    // The object's own view is replaced by one that answers the point calls. After the Release it
    // lives through the reference the object took on assignment.
    object->m_pStdGeometry = view;
    view->Release();
    AcGePoint3dArray points, stretch;
    AcDbIntArray modes, ids;
    EXPECT_EQ(entity.getGripPoints(points, modes, ids), Acad::eOk);
    // The x of 0 shows that grip points are asked for with option 0; the stretch points below come
    // with x = 1 and so with option 1.
    EXPECT_EQ(points, (AcGePoint3dArray{AcGePoint3d(0, 1, 0), AcGePoint3d(0, 2, 0)}));
    EXPECT_TRUE(modes.empty());
    EXPECT_EQ(entity.getStretchPoints(stretch), Acad::eOk);
    EXPECT_EQ(stretch, (AcGePoint3dArray{AcGePoint3d(1, 1, 0), AcGePoint3d(1, 2, 0)}));
    EXPECT_EQ(entity.moveGripPointsAt(AcDbIntArray{1}, AcGeVector3d(0, 4, 0)), Acad::eOk);
    EXPECT_EQ(entity.moveStretchPointsAt(AcDbIntArray{0, 1}, AcGeVector3d(0, 4, 0)), Acad::eOk);
    // The first pair comes from the grip move of index 1, the other two from the stretch move of
    // indices 0 and 1.
    EXPECT_EQ(view->moves, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(view->movedBy, KrGeVector3d(0, 4, 0));
    EXPECT_TRUE(object->m_lStatus & KRS_OBJECT_HOST_CHANGED);
}

TEST_F(DbObjectGrips, TooltipAndMenuCallbacks) {
    object->specs = {{0, 0, L"Corner"}, {KRS_GRIP_MENU, 4}};
    ASSERT_EQ(fetch(), Acad::eOk);
    EXPECT_STREQ(krsGripToolTip(grips[0]), L"Corner");
    // A host grip without platform data and a missing host grip both give an empty string, not
    // null, but they are traced with different messages.
    AcDbGripData orphan;
    EXPECT_STREQ(krsGripToolTip(&orphan), L"");
    EXPECT_STREQ(krsGripToolTip(nullptr), L"");
    EXPECT_TRUE(reported(L"RETERRIF3 marco, expr: IsInvalidPtr(pThis) "));
    EXPECT_TRUE(reported(L"RETERRIF3 marco, expr: IsInvalidPtr(pGD) "));

    // A right click on two hot grips gives no menu.
    AcDbGripDataArray two{*grips[0], *grips[1]};
    // The values of 1 are mere markers and are not dereferenced. They make it visible that a
    // refused call sets both outputs to null and does not leave them untouched.
    ACHAR* name = reinterpret_cast<ACHAR*>(1);
    HMENU menu = reinterpret_cast<HMENU>(1);
    ContextMenuItemIndexPtr callback = nullptr;
    EXPECT_EQ(krsGripRightClick(two, AcDbObjectIdArray{AcDbObjectId()}, name, menu, callback),
              AcDbGripOperations::eFailure);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(menu, nullptr);

    // The menu command goes to the hot grip.
    gpHotGrip = platformGrip(grips[1]);
    krsGripMenuCommand(17);
    EXPECT_EQ(platformGrip(grips[1])->actions, std::vector<int32_t>{17});
    gpHotGrip = nullptr;
    krsGripMenuCommand(18);
    EXPECT_TRUE(reported(L"RETERRIF3VOID marco, expr: IsInvalidPtr(gpHotGrip) "));
}

TEST_F(DbObjectGrips, TheButtonGripRunsItsActionAndAsksForNewGrips) {
    object->specs = {{KRS_GRIP_BUTTON, 6}};
    ASSERT_EQ(fetch(), Acad::eOk);
    // The action runs within the click, with command 0, and the status returned makes the host
    // fetch the grips again, since the action may have changed the object.
    EXPECT_EQ(krsGripHotGrip(grips[0], AcDbObjectId(), 0), AcDbGripOperations::eGetNewGripPoints);
    EXPECT_EQ(platformGrip(grips[0])->actions, std::vector<int32_t>{0});
    AcDbGripData orphan;
    EXPECT_EQ(krsGripHotGrip(&orphan, AcDbObjectId(), 0), AcDbGripOperations::eFailure);
    EXPECT_TRUE(reported(L"RETERRIF3 marco, expr: IsInvalidPtr(pThis) || IsInvalidPtr(pThis->appData()) "));
}

TEST_F(DbObjectGrips, GripMenusHaveSeparatorsSubMenusChecksAndIcons) {
    KrsArray<KrContextMenuItem> items;
    // The item named separator is left at its defaults: with no text, id or sub menu it becomes a
    // dividing line.
    KrContextMenuItem first, separator, sub, checked, inner;
    first.m_text = L"First";
    first.m_nId = 11; // icon -1: icon 62
    sub.m_text = L"More";
    inner.m_text = L"Inner";
    inner.m_nId = 12;
    inner.m_nIcon = 5;
    sub.m_subMenu.Add(inner);
    checked.m_text = L"Checked";
    checked.m_nId = 13;
    checked.m_nIcon = 3;
    checked.m_bChecked = 1;
    items.Add(first);
    items.Add(separator);
    items.Add(sub);
    items.Add(checked);
    // An empty list gives no menu handle at all, so there is nothing to destroy in that case.
    EXPECT_EQ(krsBuildGripMenu(KrsArray<KrContextMenuItem>()), nullptr);
    HMENU menu = krsBuildGripMenu(items);
    ASSERT_NE(menu, nullptr);
    // The separator counts as an item, while the entry of the sub menu does not.
    ASSERT_EQ(GetMenuItemCount(menu), 4);
    // The item data holds a bitmap handle, and the first byte of its pixels is expected to be the
    // icon number. The bitmap is deleted after reading, so this may be called once per item.
    auto iconOf = [](HMENU holder, UINT position) {
        MENUITEMINFOW info{};
        // Windows needs the structure size set before the call, and the mask selects which fields
        // it fills in.
        info.cbSize = sizeof(info);
        info.fMask = MIIM_DATA | MIIM_FTYPE | MIIM_STATE | MIIM_ID;
        GetMenuItemInfoW(holder, position, TRUE, &info);
        uint8_t pixel[4] = {};
        GetBitmapBits(reinterpret_cast<HBITMAP>(info.dwItemData), 4, pixel);
        DeleteObject(reinterpret_cast<HBITMAP>(info.dwItemData));
        return std::make_tuple(static_cast<int>(pixel[0]), info.fType, info.fState, info.wID);
    };
    EXPECT_EQ(iconOf(menu, 0), std::make_tuple(62, MFT_OWNERDRAW, 0u, 11u));
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    GetMenuItemInfoW(menu, 1, TRUE, &info);
    EXPECT_TRUE(info.fType & MFT_SEPARATOR);
    // Positions count from zero and include the separator, so the sub menu is at 2.
    HMENU more = GetSubMenu(menu, 2);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(iconOf(more, 0), std::make_tuple(5, MFT_OWNERDRAW, 0u, 12u));
    EXPECT_EQ(iconOf(menu, 3), std::make_tuple(3, MFT_OWNERDRAW, MF_CHECKED, 13u));
    // Destroying the menu also destroys the sub menu attached to it; the bitmaps are not covered
    // by this, which is why iconOf deletes them.
    DestroyMenu(menu);
}

// The input point as the grip's record: the raw point, else the snapped or computed one, flat.
TEST_F(DbObjectGrips, InputPointsReachTheGripAsPickedRecords) {
    object->specs = {{KRS_GRIP_INPUT_POINT, 0}};
    ASSERT_EQ(fetch(), Acad::eOk);
    const GripInputPointPtr input = grips[0]->inputPointFunc();
    ASSERT_EQ(input, krsGripInputPointCallback());
    // No coordinate occurs twice, so the recorded point tells which input was used, and the z
    // values other than 0 show whether the result was flattened.
    const AcGePoint3d raw(1, 2, 3), osnapped(4, 5, 6), computed(7, 8, 9);
    const AcArray<AcDbCustomOsnapMode*> modes;
    const AcArray<AcDbObjectIdArray> paths;
    const AcArray<AcGeCurve3d*> alignments;
    // With neither sign of a better point the raw one is the snap point; the computed flag selects
    // the computed point, and history 0x80 the snapped one. For example, (4, 5, 6) is recorded as
    // (4, 5, 0).
    const struct {
        bool computed;
        int history;
        KrGePoint3d snap;
    } rows[] = {
        {false, 0, KrGePoint3d(1, 2, 0)},
        {true, 0, KrGePoint3d(7, 8, 0)},
        {false, 0x80, KrGePoint3d(4, 5, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.history);
        bool changed = false;
        AcGePoint3d newPoint;
        EXPECT_EQ(input(grips[0], AcDbObjectId(), changed, newPoint, nullptr, AcDbObjectId(), row.computed,
                        row.history, raw, raw, raw, raw, osnapped, 0x200, modes, 0, modes,
                        AcDbObjectIdArray(), paths, AcDbGsMarkerArray(), AcDbObjectIdArray(), paths,
                        AcDbGsMarkerArray(), alignments, computed),
                  Acad::eOk);
        // The callback passes the point on to the grip and leaves the host's own point as it is.
        EXPECT_FALSE(changed);
        // The list grows by one record per row, so the last entry belongs to the current row.
        const auto& picked = platformGrip(grips[0])->picked;
        ASSERT_FALSE(picked.empty());
        EXPECT_EQ(picked.back().m_pickPoint, KrGePoint3d(1, 2, 0));
        EXPECT_EQ(picked.back().m_snapPoint, row.snap);
        EXPECT_EQ(picked.back().m_nKind, 0);
    }
    AcDbGripData orphan;
    bool changed = false;
    AcGePoint3d newPoint;
    // Unlike the button callback, which answers eFailure, this one returns eOk for a grip without
    // platform data and leaves just the trace.
    EXPECT_EQ(input(&orphan, AcDbObjectId(), changed, newPoint, nullptr, AcDbObjectId(), false, 0, raw, raw,
                    raw, raw, osnapped, 0, modes, 0, modes, AcDbObjectIdArray(), paths, AcDbGsMarkerArray(),
                    AcDbObjectIdArray(), paths, AcDbGsMarkerArray(), alignments, computed),
              Acad::eOk);
    EXPECT_TRUE(reported(L"RETERRIF3 marco, expr: IsInvalidPtr(pThis) || IsInvalidPtr(pThis->appData()) "));
}

} // namespace
