// The database-object interfaces' own parts: their ids in memory, the slot of every operation that
// has a default and that default's answer, and the ids an object built from the parts answers.
#include "IKrObjects/IKrObjects.h"
#include "KRSVariant.h"
#include "KrGeometryParam.h"
#include "documents/KrPropertyInfo.h"
#include "entities/KrGripDataPtrArray.h"
#include "support/assertion_report.h"
#include "support/plain_db_objects.h"
#include "support/trace_capture.h"
#include "support/vtable_slot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using krs::test::PlainDbEntity;
using krs::test::vtableSlot;

// The platform's reference items are only passed on by this system; the test completes the type to
// hold a list of them.
class IKrReferenceItem : public IKrObject {};

namespace {

// Calls each operation that has a default body and checks its position in the virtual table, its
// result and the assertion text it may send. The tests describe the operations as DefaultRow
// entries, and checkRows runs them one after another, clearing the shared load-time monitor before
// each call. Operations without a default are checked for position only. Two classes that override
// nothing give access to the defaults of the small interfaces, while the larger ones are reached
// through PlainDbEntity. The remaining tests compare ids byte by byte and ask a finished object
// for each of its parts.
class BareAutoFree : public IKrAutoFree {};
class BarePropertySource : public IKrPropertySource {};

// Turns the result codes used here into their names, so a failed comparison can be read directly;
// other codes appear as decimal numbers.
std::string hr(HRESULT value) {
    switch (value) {
    case S_OK:
        return "S_OK";
    case E_NOTIMPL:
        return "E_NOTIMPL";
    case E_FAIL:
        return "E_FAIL";
    default:
        return std::to_string(value);
    }
}

struct DefaultRow {
    const char* operation;
    size_t slot;         // the slot the operation must sit at
    size_t declaredSlot; // where the interface declares it
    // Returns the outcome as text, which lets one table hold operations with different result
    // types. The lambdas capture locals of the test by reference, so rows must be run while those
    // locals exist.
    std::function<std::string()> call;
    std::string answer;
    int assertionLine = 0; // the assertion report the default sends, when it sends one
};

// Checks the position first and then makes the call. A wrong position does not stop the row, so
// its answer is reported as well.
void checkRows(const std::vector<DefaultRow>& rows) {
    for (const DefaultRow& row : rows) {
        SCOPED_TRACE(row.operation);
        EXPECT_EQ(row.declaredSlot, row.slot);
        // The monitor is shared by all tests, so without this the texts of an earlier row would be
        // counted for the current one.
        krs::test::loadTimeMonitor().Clear();
        EXPECT_EQ(row.call(), row.answer);
        const auto texts = krs::test::loadTimeMonitor().Texts();
        if (row.assertionLine) {
            // A fatal check, because the next line reads texts[0]. It leaves checkRows and skips
            // the remaining rows, but the calling test goes on and still releases its object.
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], krs::test::AssertionReport("(__FSTREXP __FUNCTION__  )", "IKrObjects",
                                                           row.assertionLine));
        } else {
            // A row without an assertion line also demands silence: a default that starts to
            // report would fail here.
            EXPECT_TRUE(texts.empty());
        }
    }
}

// The slot of an operation in the interface's own operations. The table of an interface whose first
// base part has no data (IKrPropertySource) starts with that part's entries under this compiler's
// layout, so the interface's own operations follow them in declaration order.
template <class Member, class First> size_t ownSlot(Member member, First first) {
    // Subtracting the first own operation removes the entries that come before it: the first one
    // gives 0 and the one declared after it gives 1. The result is unsigned, so an operation
    // placed before the first would show as a huge number.
    return vtableSlot(member) - vtableSlot(first);
}

// Compares exactly, without a tolerance. That suits a matrix that is set to identity, but not one
// that results from calculation.
bool isIdentity(const KrGeMatrix3d& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m.entry[r][c] != (r == c ? 1.0 : 0.0))
                return false;
    return true;
}

} // namespace

TEST(DbObjectDefaults, IdsByteForByte) {
    struct Row {
        const char* name;
        const GUID* id;
        uint8_t firstBytes[4]; // Data1, little-endian
        uint8_t group[2];      // Data2, little-endian
    };
    const Row rows[] = {
        {"IKrAutoFree", &IID_IKrAutoFree, {0x38, 0, 0, 0}, {0x01, 0x00}},
        {"IKrPropertySource", &IID_IKrPropertySource, {0x37, 0, 0, 0}, {0x01, 0x00}},
        {"IKrDbObject", &IID_IKrDbObject, {0x02, 0, 0, 0}, {0x01, 0x00}},
        {"IKrDbEntity", &IID_IKrDbEntity, {0x03, 0, 0, 0}, {0x01, 0x00}},
        {"IKrCtrDriver", &IID_IKrCtrDriver, {0x20, 0, 0, 0}, {0x01, 0x00}},
        {"IKrParameterRedefinition", &IID_IKrParameterRedefinition, {0x36, 0, 0, 0}, {0x01, 0x00}},
        {"CDbObjectPrototype", &CLSID_CDbObjectPrototype, {0x02, 0, 0x10, 0x10}, {0x01, 0x00}},
        {"CDbEntityPrototype", &CLSID_CDbEntityPrototype, {0x03, 0, 0x10, 0x10}, {0x01, 0x00}},
        {"aligned dimension", &IID_IKrAlignedDim, {0x09, 0, 0, 0}, {0x06, 0x00}},
        {"IKr3dFEVIDInfo", &IID_IKr3dFEVIDInfo, {0x1A, 0, 0, 0}, {0x3D, 0x3D}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The bytes of Data3 and Data4 are the same for all ten ids; each row overwrites only the
        // first six bytes, four for Data1 and two for Data2.
        uint8_t expected[16] = {0, 0, 0, 0, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA, 0x05, 0x0B, 0, 0, 0, 0};
        std::memcpy(expected, row.firstBytes, 4);
        std::memcpy(expected + 4, row.group, 2);
        uint8_t actual[16];
        // Copying the memory of the GUID checks the layout that binary callers see, which a
        // comparison field by field would not show.
        std::memcpy(actual, row.id, 16);
        EXPECT_EQ(std::memcmp(actual, expected, 16), 0);
    }
    // The two outside ids named by the operations' results.
    const GUID albums = {0x001C0429, 0x26D1, 0x47DA, {0x95, 0x29, 0x2C, 0x9F, 0x0D, 0xC9, 0xB8, 0xD9}};
    EXPECT_EQ(IID_IKrAlbums, albums);
}

TEST(DbObjectDefaults, AutoFreeAndPropertySource) {
    BareAutoFree autoFree;
    BarePropertySource source;
    // Each row gives the name, the required slot, the slot found in the interface, the call and
    // the expected answer. The assertion line is left out here, so these defaults must report
    // nothing.
    std::vector<DefaultRow> rows = {
        {"IKrAutoFree 0", 0, vtableSlot(&IKrAutoFree::reserved0),
         [&] { return std::to_string(autoFree.reserved0()); }, "0"},
        {"getProperties", 0, vtableSlot(&IKrPropertySource::getProperties),
         [&] {
             // The list starts with one name, so the answer "0 names" shows that the default
             // empties it before it returns E_NOTIMPL.
             KrsArray<KrsStringW> names;
             names.Add(KrsStringW(L"Layer"));
             const HRESULT result = source.getProperties(names, kKrsPropNative);
             return std::to_string(names.GetSize()) + " names, " + hr(result);
         },
         "0 names, E_NOTIMPL"},
        {"getProperty", 1, vtableSlot(&IKrPropertySource::getProperty),
         [&] {
             // The value starts as a number; type 0 in the answer shows that the default clears
             // the output even though it reports E_NOTIMPL.
             KRSVariant value(int32_t{5});
             const HRESULT result = source.getProperty(L"Layer", kKrsPropNative, value);
             return "type " + std::to_string(value.type()) + ", " + hr(result);
         },
         "type 0, E_NOTIMPL"},
        {"setProperty", 2, vtableSlot(&IKrPropertySource::setProperty),
         [&] { return hr(source.setProperty(L"Layer", kKrsPropNative, KRSVariant(L"0"))); }, "E_NOTIMPL"},
        {"getPropertyInfo", 3, vtableSlot(&IKrPropertySource::getPropertyInfo),
         [&] {
             KrPropertyInfo info;
             return hr(source.getPropertyInfo(L"Layer", info, kKrsPropNative));
         },
         "E_NOTIMPL"},
    };
    checkRows(rows);
    // Each interface reports its own id although the bare classes add nothing.
    EXPECT_EQ(autoFree.getIID(), IID_IKrAutoFree);
    EXPECT_EQ(source.getIID(), IID_IKrPropertySource);
}

TEST(DbObjectDefaults, DbObjectSlots) {
    auto* entity = new PlainDbEntity;
    // The calls go through the IKrDbObject part, as they would for a caller that knows nothing
    // about entities.
    IKrDbObject* object = entity;
    using GuidAsWorkID = HRESULT (IKrDbObject::*)(krsWorkID&);
    using GuidAsGuid = HRESULT (IKrDbObject::*)(GUID&);
    // Slots are counted from writeEnabled, so the numbers below do not include the entries of the
    // base parts.
    const auto own = [](auto member) { return ownSlot(member, &IKrDbObject::writeEnabled); };
    // The pure operations sit where callers look for them too.
    EXPECT_EQ(own(&IKrDbObject::writeEnabled), 0u);
    // These positions sit between those of the rows below: read at 4 lies between 3 and 5,
    // updateFromNative at 18 between 17 and 19. An operation inserted or removed on the way shifts
    // them.
    EXPECT_EQ(own(&IKrDbObject::read), 4u);
    EXPECT_EQ(own(&IKrDbObject::getReferences), 12u);
    EXPECT_EQ(own(&IKrDbObject::removeFromDocument), 15u);
    EXPECT_EQ(own(&IKrDbObject::updateFromNative), 18u);
    // getGUID is overloaded, so the cast to a member pointer type picks the version. The one
    // taking a krsWorkID must come directly before the one taking a GUID.
    EXPECT_EQ(own(static_cast<GuidAsWorkID>(&IKrDbObject::getGUID)), 27u);
    EXPECT_EQ(own(static_cast<GuidAsGuid>(&IKrDbObject::getGUID)), 28u);

    const krsWorkID someone(GUID{7, 0, 0, {}});
    // Most of these defaults refuse with E_NOTIMPL or null, but canRemove agrees with S_OK, so an
    // object that does not override it raises no objection. The two album node operations also
    // send an assertion report, and the last number of their rows is the line it must name.
    std::vector<DefaultRow> rows = {
        {"3", 3, own(&IKrDbObject::reserved3), [&] { return std::to_string(object->reserved3()); }, "1"},
        {"5", 5, own(&IKrDbObject::reserved5), [&] { return std::to_string(object->reserved5()); }, "1"},
        {"PR", 13, own(&IKrDbObject::PR), [&] { return object->PR() ? "object" : "null"; }, "null"},
        {"getStandard", 14, own(&IKrDbObject::getStandard),
         [&] { return std::to_string(object->getStandard()); }, "1"},
        {"16", 16, own(&IKrDbObject::reserved16), [&] { return object->reserved16() ? "true" : "false"; },
         "false"},
        {"17", 17, own(&IKrDbObject::reserved17),
         [&] {
             // Both parts of the id are checked, because a null GUID alone would not show that the
             // sub-index is -1.
             const krsWorkID id = object->reserved17();
             return id.isNull() ? "null work id, sub-index " + std::to_string(id.subIndex) : "an id";
         },
         "null work id, sub-index -1"},
        {"19", 19, own(&IKrDbObject::reserved19), [&] { return hr(object->reserved19()); }, "E_NOTIMPL"},
        {"20", 20, own(&IKrDbObject::reserved20), [&] { return hr(object->reserved20()); }, "E_NOTIMPL"},
        {"onSystemEvent", 21, own(&IKrDbObject::onSystemEvent),
         [&] { return hr(object->onSystemEvent(3, 4)); }, "E_NOTIMPL"},
        {"insertField", 22, own(&IKrDbObject::insertField),
         [&] {
             KrsStringW name;
             return hr(object->insertField(nullptr, &name, nullptr));
         },
         "E_NOTIMPL"},
        {"editField", 23, own(&IKrDbObject::editField), [&] { return hr(object->editField(L"F", nullptr)); },
         "E_NOTIMPL"},
        {"removeField", 24, own(&IKrDbObject::removeField), [&] { return hr(object->removeField(L"F")); },
         "E_NOTIMPL"},
        {"canRemove", 25, own(&IKrDbObject::canRemove), [&] { return hr(object->canRemove(someone)); },
         "S_OK"},
        {"getAlbums", 29, own(&IKrDbObject::getAlbums),
         [&] { return object->getAlbums() ? "albums" : "null"; }, "null"},
        {"getAlbumsNode", 30, own(&IKrDbObject::getAlbumsNode),
         [&] { return object->getAlbumsNode() ? "node" : "null"; }, "null", 775},
        {"setAlbumsNode", 31, own(&IKrDbObject::setAlbumsNode),
         [&] { return hr(object->setAlbumsNode(nullptr)); }, "E_NOTIMPL", 776},
        {"getPrjNode", 32, own(&IKrDbObject::getPrjNode),
         [&] { return object->getPrjNode() ? "node" : "null"; }, "null"},
        {"setPrjNode", 33, own(&IKrDbObject::setPrjNode), [&] { return hr(object->setPrjNode(nullptr)); },
         "E_NOTIMPL"},
    };
    checkRows(rows);
    // Gives back the reference from creation. It has to come after checkRows, since the rows call
    // into the object.
    object->Release();
}

TEST(DbObjectDefaults, DbEntitySlots) {
    auto* entity = new PlainDbEntity;
    // Here the count starts at setLayer, so these numbers begin again at 0 and are separate from
    // those of IKrDbObject.
    const auto own = [](auto member) { return ownSlot(member, &IKrDbEntity::setLayer); };
    // With one child present, the getChildrenIDsEx row can tell a copied list from one left empty.
    entity->m_ChildrenIDs.Add(krsWorkID(GUID{9, 0, 0, {}}));
    const krsWorkID someone(GUID{7, 0, 0, {}});
    const KrGePoint3d origin(0, 0, 0);
    const KrGeVector3d up(0, 0, 1);
    KrGePoint3d point;
    KrGeometryParam param;
    KrsArray<KrGePoint3d> points;
    KrGripDataPtrArray grips;
    // The rows for the parent id and the child list compare addresses, so these operations must
    // give access to the entity's own members and not to copies. Note the two kinds of refusal:
    // checkRefObject and GetReferenceItems answer E_FAIL where the others answer E_NOTIMPL.
    std::vector<DefaultRow> rows = {
        {"copyPropertiesFrom", 13, own(&IKrDbEntity::copyPropertiesFrom),
         [&] { return hr(entity->copyPropertiesFrom(entity, 0)); }, "E_NOTIMPL"},
        {"getGripPoints", 22, own(&IKrDbEntity::getGripPoints),
         [&] { return hr(entity->getGripPoints(points, 0)); }, "E_NOTIMPL"},
        {"getParamAtPoint", 28, own(&IKrDbEntity::getParamAtPoint),
         [&] { return hr(entity->getParamAtPoint(param, origin)); }, "E_NOTIMPL"},
        {"getPointAtParam", 29, own(&IKrDbEntity::getPointAtParam),
         [&] { return hr(entity->getPointAtParam(point, param, nullptr)); }, "E_NOTIMPL"},
        {"getNearestPoint", 30, own(&IKrDbEntity::getNearestPoint),
         [&] { return hr(entity->getNearestPoint(point, origin)); }, "E_NOTIMPL"},
        {"checkRefObject", 31, own(&IKrDbEntity::checkRefObject),
         [&] { return hr(entity->checkRefObject(someone)); }, "E_FAIL"},
        {"FormatProperty", 32, own(&IKrDbEntity::FormatProperty),
         [&] { return hr(entity->FormatProperty(L"Layer", L"%s", nullptr)); }, "E_NOTIMPL"},
        {"setParent", 33, own(&IKrDbEntity::setParent), [&] { return hr(entity->setParent(nullptr)); },
         "E_NOTIMPL"},
        {"getParentID", 34, own(&IKrDbEntity::getParentID),
         [&] { return entity->getParentID() == &entity->m_ParentID ? "the member" : "elsewhere"; },
         "the member"},
        {"getChildrenIDs", 35, own(&IKrDbEntity::getChildrenIDs),
         [&] { return &entity->getChildrenIDs() == &entity->m_ChildrenIDs ? "the member" : "elsewhere"; },
         "the member"},
        {"getChildrenIDsEx", 36, own(&IKrDbEntity::getChildrenIDsEx),
         [&] {
             // The list starts empty, so the single id in the answer must come from m_ChildrenIDs.
             krsWorkIDArray ids;
             const HRESULT result = entity->getChildrenIDsEx(ids, 0);
             return std::to_string(ids.GetSize()) + " ids, " + hr(result);
         },
         "1 ids, S_OK"},
        {"getParent", 37, own(&IKrDbEntity::getParent),
         [&] { return entity->getParent() ? "a parent" : "null"; }, "null"},
        {"get3dIDInfo", 38, own(&IKrDbEntity::get3dIDInfo),
         [&] { return entity->get3dIDInfo() ? "info" : "null"; }, "null"},
        {"onGetGripPoints", 39, own(&IKrDbEntity::onGetGripPoints),
         [&] { return hr(entity->onGetGripPoints(grips, 1.0, 8, up, 0)); }, "E_NOTIMPL"},
        {"onMoveGripPointsAt", 40, own(&IKrDbEntity::onMoveGripPointsAt),
         [&] { return hr(entity->onMoveGripPointsAt(grips, up, 0)); }, "E_NOTIMPL"},
        {"getViewportTransform", 41, own(&IKrDbEntity::getViewportTransform),
         [&] {
             KrGeMatrix3d matrix;
             // Spoils the matrix first, so the answer "identity" shows that the default resets it
             // even though it returns E_NOTIMPL.
             matrix.entry[0][3] = 5;
             const HRESULT result = entity->getViewportTransform(matrix);
             return std::string(isIdentity(matrix) ? "identity, " : "changed, ") + hr(result);
         },
         "identity, E_NOTIMPL"},
        {"GetReferenceItems", 42, own(&IKrDbEntity::GetReferenceItems),
         [&] {
             KrsArray<MComQIPtr<IKrReferenceItem, IID_IKrReferenceItem>> items;
             return hr(entity->GetReferenceItems(items, 0));
         },
         "E_FAIL"},
    };
    checkRows(rows);
    // These operations are checked for position only. They stand next to the rows above, for
    // example getHyperlink at 12 and setScale at 14 around copyPropertiesFrom at 13, so a shift in
    // between becomes visible.
    EXPECT_EQ(own(&IKrDbEntity::setLayer), 0u);
    EXPECT_EQ(own(&IKrDbEntity::getHyperlink), 12u);
    EXPECT_EQ(own(&IKrDbEntity::setScale), 14u);
    EXPECT_EQ(own(&IKrDbEntity::getOsnapPoints), 21u);
    EXPECT_EQ(own(&IKrDbEntity::highlight), 27u);
    entity->Release();
}

TEST(DbObjectDefaults, PureInterfacesKeepTheirSlots) {
    // The order of this list is the expectation: the entry at index i must sit at slot i. A new
    // operation declared in the middle of the interface would move all those after it and break
    // callers built against the old order.
    const std::vector<std::pair<const char*, size_t>> ctr = {
        {"applyConstriants", vtableSlot(&IKrCtrDriver::applyConstriants)},
        {"updateConstriants", vtableSlot(&IKrCtrDriver::updateConstriants)},
        {"installConstraints", vtableSlot(&IKrCtrDriver::installConstraints)},
        {"eraseSetupConstraints", vtableSlot(&IKrCtrDriver::eraseSetupConstraints)},
        {"eraseAll", vtableSlot(&IKrCtrDriver::eraseAll)},
        {"getObjectsConnectedTo", vtableSlot(&IKrCtrDriver::getObjectsConnectedTo)},
    };
    for (size_t i = 0; i < ctr.size(); ++i) {
        SCOPED_TRACE(ctr[i].first);
        // Slots are taken as they are, without subtracting a first operation, so the first entry
        // must be at 0.
        EXPECT_EQ(ctr[i].second, i);
    }
    using P = IKrParameterRedefinition;
    // Same rule for the thirteen operations here: the five getters take slots 0 to 4, the setters
    // follow at 5 to 9, and the remaining three at 10 to 12.
    const std::vector<std::pair<const char*, size_t>> redefinition = {
        {"GetParam", vtableSlot(&P::GetParam)},
        {"GetIntParam", vtableSlot(&P::GetIntParam)},
        {"GetBoolParam", vtableSlot(&P::GetBoolParam)},
        {"GetRealParam", vtableSlot(&P::GetRealParam)},
        {"GetStringParam", vtableSlot(&P::GetStringParam)},
        {"SetParam", vtableSlot(&P::SetParam)},
        {"SetIntParam", vtableSlot(&P::SetIntParam)},
        {"SetBoolParam", vtableSlot(&P::SetBoolParam)},
        {"SetRealParam", vtableSlot(&P::SetRealParam)},
        {"SetStringParam", vtableSlot(&P::SetStringParam)},
        {"RemoveRedefinition", vtableSlot(&P::RemoveRedefinition)},
        {"GetRedefined", vtableSlot(&P::GetRedefined)},
        {"MatchProperties", vtableSlot(&P::MatchProperties)},
    };
    for (size_t i = 0; i < redefinition.size(); ++i) {
        SCOPED_TRACE(redefinition[i].first);
        EXPECT_EQ(redefinition[i].second, i);
    }
}

namespace {

// A platform dimension that wraps a host aligned dimension: the kind's id is appended for the
// object's IKrObject part.
class AlignedDimensionObject : public PlainDbEntity {
public:
    // The cast fixes which part of the object is stored for the id. Callers get this address back
    // as a plain pointer, so it has to be the IKrObject part and not the start of the whole
    // object.
    AlignedDimensionObject() { registerInterface(IID_IKrAlignedDim, static_cast<IKrObject*>(this)); }
};

} // namespace

TEST(DbObjectDefaults, ObjectAnswersEveryIdOfItsParts) {
    auto* object = new AlignedDimensionObject;
    // The ids of the parts the object is built from, from IUnknown up to the entity interface;
    // each must be answered both by isKindOf and by QueryInterface.
    const GUID* interfaces[] = {&IID_IUnknown, &IID_IKrObject, &IID_IKrPropertySource, &IID_IKrDbObject,
                                &IID_IKrDbEntity};
    for (const GUID* id : interfaces) {
        SCOPED_TRACE(::testing::PrintToString(*id));
        EXPECT_TRUE(object->isKindOf(*id));
        void* out = nullptr;
        // A fatal check, so the reference is given back below only when the query has really
        // succeeded.
        ASSERT_EQ(object->QueryInterface(*id, &out), S_OK);
        EXPECT_NE(out, nullptr);
        object->Release(); // the part's reference is the object's
    }
    // The dimension kind is answered by the id table, which is what callers ask.
    EXPECT_TRUE(object->isKindOf(IID_IKrAlignedDim));
    // An id that is neither a part nor registered must be refused; otherwise the positive answers
    // above would prove nothing.
    EXPECT_FALSE(object->isKindOf(IID_IKrCtrDriver));
    void* part = object->getInterface(IID_IKrAlignedDim);
    // The expected side needs the same cast as the registration, since a part of an object with
    // several bases can have an address of its own.
    EXPECT_EQ(part, static_cast<IKrObject*>(object));
    // Registering the dimension id adds an answer but does not change the object's main id, which
    // remains that of the entity interface.
    EXPECT_EQ(object->getIID(), IID_IKrDbEntity);
    // Equal addresses show that getWorkID refers to the member itself, so a later change of the
    // member is seen through it.
    EXPECT_EQ(&object->getWorkID(), &object->m_WorkID);
    // A new object already has a work id, although nothing in this test assigns one.
    EXPECT_FALSE(object->m_WorkID.isNull());
    object->Release();
}
