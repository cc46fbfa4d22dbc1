// References of wrapped host objects as the host's persistent reactors (kept through save and
// reopen in both forms), and the fields of wrapped entities (set, read, evaluated after their source
// changed, pending until the entity is in a document, removed).
#include "wrapper_fixture.h"

#include "documents/KrsEntityFields.h"
#include "kernel/KrsContainerIdMaps.h"

#include "db_field.h"

#include <filesystem>

namespace krs::test {
namespace {

// Adds the two steps its tests share: an update run the way a command would run it, and a round
// trip through a file. WrapperFields names the same class, so the field tests get both helpers
// too.
class WrapperReferences : public WrapperTest {
protected:
    // The lock is declared first and so goes last, after the transactions have ended. The result
    // is taken from the update itself, before the transactions end, so a test sees S_OK, S_FALSE
    // or the refusal code unchanged.
    HRESULT updateLocked(CKrDbEntity* wrapper) {
        AcAxDocLock lock(db);
        const HRESULT hr = wrapper->update();
        krsEndAllTransactions();
        return hr;
    }
    // The document saved under `name` and opened again as the current document.
    AcApDocument* saveAndReopen(const char* name) {
        // The name's extension is the one thing that tells saveAs which form is wanted: a .dwg
        // name and a .dxf name go through the same call.
        const std::string path = ::testing::TempDir() + name;
        // A file left by an earlier run must not be mistaken for this save. When there is none,
        // remove just returns false.
        std::filesystem::remove(path);
        const std::wstring wide(path.begin(), path.end());
        EXPECT_EQ(db->saveAs(wide.c_str()), Acad::eOk);
        // The fixture's document and db still point to the original. The caller has to purge the
        // copy's ids and close the returned document itself, because TearDown purges the ids of db
        // alone.
        AcApDocument* reopened = cadhost::openDocument(wide);
        EXPECT_NE(reopened, nullptr);
        return reopened;
    }
};
using WrapperFields = WrapperReferences;

// The list goes from 0 to 1, stays at 1 for the repeated id and returns to 0. S_FALSE reports a
// call that changed nothing, for a duplicate as well as for an id that was never listed. The work
// ids here are fresh and belong to no host object, so the entity wrapper lists an id without
// resolving it.
TEST_F(WrapperReferences, AReferenceIsListedOnce) {
    MComQIPtr<CKrDbEntity> wrapper = wrap(append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))));
    const krsWorkID other = krsNewObjectWorkID();
    EXPECT_EQ(wrapper->addReference(other), S_OK);
    EXPECT_EQ(wrapper->addReference(other), S_FALSE);
    EXPECT_EQ(wrapper->m_References.GetSize(), 1);
    // Adding sets this bit without touching the host. It marks the list as still to be written,
    // and a successful update clears it.
    EXPECT_TRUE(wrapper->m_lStatus & KRS_DB_REACTORS_MODIFIED);
    EXPECT_EQ(wrapper->removeReference(krsNewObjectWorkID()), S_FALSE);
    EXPECT_EQ(wrapper->removeReference(other), S_OK);
    EXPECT_EQ(wrapper->m_References.GetSize(), 0);
}

// Follows the references from the wrapper's list to the host's reactors, through a file, and back
// into the list of a new wrapper. Circle and point both start as references; the point is given up
// before saving, so exactly one may come back.
TEST_F(WrapperReferences, PersistentReactorsSurviveSaveAndReopenInBothForms) {
    const AcDbObjectId lineId = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    const AcDbObjectId circleId = append(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0));
    const AcDbObjectId pointId = append(new AcDbPoint(AcGePoint3d(2, 2, 0)));
    MComQIPtr<CKrDbEntity> line = wrap(lineId);
    ASSERT_EQ(line->addReference(gpIdsManager->getKrsIdByAcadId(circleId, true)), S_OK);
    ASSERT_EQ(line->addReference(gpIdsManager->getKrsIdByAcadId(pointId, true)), S_OK);
    // This update turns the listed work ids into host ids and makes them persistent reactors of
    // the line.
    ASSERT_EQ(updateLocked(line), S_OK);
    {
        Opened<AcDbLine> host(lineId);
        EXPECT_TRUE(host->hasPersistentReactor(circleId));
        EXPECT_TRUE(host->hasPersistentReactor(pointId));
    }
    // The two bits are independent: nothing is waiting to be written any more, yet the entity
    // still has reactors.
    EXPECT_FALSE(line->m_lStatus & KRS_DB_REACTORS_MODIFIED);
    EXPECT_TRUE(line->m_lStatus & KRS_DB_HAS_REACTORS);

    // A reference given up leaves the host object at the next update.
    ASSERT_EQ(line->removeReference(gpIdsManager->getKrsIdByAcadId(pointId, false)), S_OK);
    // The circle must stay while the point goes, so update has to take away what left the list as
    // well as add what joined it.
    ASSERT_EQ(updateLocked(line), S_OK);
    {
        Opened<AcDbLine> host(lineId);
        EXPECT_TRUE(host->hasPersistentReactor(circleId));
        EXPECT_FALSE(host->hasPersistentReactor(pointId));
    }

    // Each pass saves the same unchanged original, so both forms are held to the same expectation.
    for (const char* name : {"wrapper_reactors.dwg", "wrapper_reactors.dxf"}) {
        SCOPED_TRACE(name);
        AcApDocument* reopened = saveAndReopen(name);
        ASSERT_NE(reopened, nullptr);
        AcDbDatabase* copy = reopened->database();
        // An object id belongs to one open database, but a handle is stored in the file. The
        // copies are therefore looked up by the handles of the originals.
        const AcDbObjectId copiedLine = idIn(copy, lineId), copiedCircle = idIn(copy, circleId);
        MComQIPtr<CKrDbEntity> again = wrap(copiedLine); // the list is rebuilt from the host reactors
        krsWorkIDArray references;
        EXPECT_EQ(again->getReferences(references), S_OK);
        ASSERT_EQ(references.GetSize(), 1);
        // The work id must lead to the circle of the reopened database; getting the original
        // circle here would mean the two open documents were mixed up.
        EXPECT_EQ(gpIdsManager->getIdByKrsId(references[0]), copiedCircle);
        // The order matters: the wrapper is let go while its database is still open, then the ids
        // of that database leave the map, and the document is closed last.
        again = nullptr;
        gpIdsManager->purgeDatabase(copy);
        krsEndAllTransactions();
        cadhost::closeDocument(reopened);
    }
}

// An object that has an association container is not made a reactor itself; its container stands
// in for it on the host. The wrapper's own list still names the object, so the exchange has to
// work in both directions.
TEST_F(WrapperReferences, AReferenceToAnObjectWithAnAssociationContainerIsTheContainersReactor) {
    const AcDbObjectId lineId = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    const AcDbObjectId ownerId = append(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0));
    const AcDbObjectId containerId = append(new AcDbPoint(AcGePoint3d(0, 0, 0))); // stands for the container
    // Both maps are filled because each serves one direction: owner to container when references
    // are written, container to owner when they are read back.
    gIdObjectToIdContainer.SetAt(ownerId.asOldId(), containerId.asOldId());
    gIdContainerToIdObject.SetAt(containerId.asOldId(), ownerId.asOldId());
    MComQIPtr<CKrDbEntity> line = wrap(lineId);
    const krsWorkID ownerWorkId = gpIdsManager->getKrsIdByAcadId(ownerId, true);
    line->addReference(ownerWorkId);
    ASSERT_EQ(updateLocked(line), S_OK);
    {
        Opened<AcDbLine> host(lineId);
        EXPECT_TRUE(host->hasPersistentReactor(containerId));
        EXPECT_FALSE(host->hasPersistentReactor(ownerId));
    }
    // Reading again rebuilds the list from the host, where the container is the reactor. The entry
    // must come out as the owner's work id, and once only.
    ASSERT_EQ(line->updateFromNative(), S_OK);
    ASSERT_EQ(line->m_References.GetSize(), 1);
    EXPECT_EQ(line->m_References[0], ownerWorkId);
    // The maps are global and outlive the test, so its entries are taken out again before other
    // tests use them.
    gIdObjectToIdContainer.RemoveKey(ownerId.asOldId());
    gIdContainerToIdObject.RemoveKey(containerId.asOldId());
}

// The plain object wrapper has two modes, chosen by its document id. Without one, references
// gather in m_References; once it has one, update hands them to the host and later questions are
// answered from there.
TEST_F(WrapperReferences, AnObjectOutsideADocumentCollectsReferencesUntilItsUpdate) {
    const AcDbObjectId groupTarget = append(new AcDbPoint(AcGePoint3d(0, 0, 0)));
    const AcDbObjectId referrer = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    IKrObject* created = nullptr;
    ASSERT_EQ(krsCreateDbObjectWrapper(&created), S_OK);
    MComQIPtr<CKrDbObject> object(created);
    created->Release();
    // The wrapper is bound by hand, as wrap makes entity wrappers only. m_DocumentID is
    // deliberately left unset, which keeps the object outside a document.
    object->m_acadId = groupTarget;
    object->m_WorkID = gpIdsManager->getKrsIdByAcadId(groupTarget, true);
    const krsWorkID referrerId = gpIdsManager->getKrsIdByAcadId(referrer, true);
    EXPECT_EQ(object->addReference(referrerId), S_OK);
    EXPECT_EQ(object->m_References.GetSize(), 1);
    {
        Opened<AcDbPoint> host(groupTarget);
        EXPECT_FALSE(host->hasPersistentReactor(referrer)); // nothing reached the host yet
    }
    // The work id of model space serves as the document id, and from here on the object counts as
    // being in a document.
    object->m_DocumentID = gpIdsManager->getKrsIdByAcadId(db->modelSpaceId(), true);
    {
        AcAxDocLock lock(db);
        EXPECT_EQ(object->update(), S_OK);
        krsEndAllTransactions();
    }
    // The collected list is emptied once written. The reference found below therefore comes from
    // the host's reactors and not from a leftover entry.
    EXPECT_EQ(object->m_References.GetSize(), 0);
    {
        Opened<AcDbPoint> host(groupTarget);
        EXPECT_TRUE(host->hasPersistentReactor(referrer));
    }
    krsWorkIDArray references;
    EXPECT_EQ(object->getReferences(references), S_OK);
    ASSERT_EQ(references.GetSize(), 1);
    EXPECT_EQ(references[0], referrerId);
    // In a document the id has to belong to a host object, and this new one belongs to none. The
    // entity wrapper in the first test accepts such an id.
    EXPECT_EQ(object->addReference(krsNewObjectWorkID()), static_cast<HRESULT>(0x8004BA0C)); // unbound
}

// A group wrapper that also answers the platform group interface and keeps the members it is given.
class GroupWrapper : public CKrDbObject, public IKrGroup {
public:
    krsWorkIDArray members;
    HRESULT setMembers(const krsWorkIDArray& ids) override {
        members = ids;
        return S_OK;
    }
    // Just the group interface is answered here, with a reference added for the caller as COM
    // requires; any other id goes to the base wrapper. This answer is how updateFromNative can
    // find setMembers.
    HRESULT QueryInterface(REFIID id, void** out) override {
        if (IsEqualGUID(id, IID_IKrGroup)) {
            *out = static_cast<IKrGroup*>(this);
            AddRef();
            return S_OK;
        }
        return CKrDbObject::QueryInterface(id, out);
    }
    const IID& getIID() override { return CKrDbObject::getIID(); }
};

// Reading a host group translates its members to work ids and passes them to setMembers. The
// checks go back through the id map and also fix the order: first, then second.
TEST_F(WrapperReferences, AGroupsMembersReachThePlatformGroup) {
    const AcDbObjectId first = append(new AcDbPoint(AcGePoint3d(0, 0, 0)));
    const AcDbObjectId second = append(new AcDbPoint(AcGePoint3d(1, 0, 0)));
    AcDbObjectId groupId;
    {
        AcAxDocLock lock(db);
        AcDbDictionary* groups = nullptr;
        ASSERT_EQ(db->getGroupDictionary(groups, AcDb::kForWrite), Acad::eOk);
        auto* group = new AcDbGroup(L"two points");
        ASSERT_EQ(groups->setAt(L"PAIR", group, groupId), Acad::eOk);
        group->append(first);
        group->append(second);
        group->close();
        groups->close();
    }
    auto* wrapper = new GroupWrapper;
    wrapper->m_acadId = groupId;
    EXPECT_EQ(wrapper->updateFromNative(), S_OK);
    ASSERT_EQ(wrapper->members.GetSize(), 2);
    EXPECT_EQ(gpIdsManager->getIdByKrsId(wrapper->members[0]), first);
    EXPECT_EQ(gpIdsManager->getIdByKrsId(wrapper->members[1]), second);
    // The wrapper was created with new and is held by a raw pointer, so its reference must be
    // given up by hand.
    static_cast<IKrDbObject*>(wrapper)->Release();
}

// The field on the line shows the circle's radius. It goes from 5.00 to 7.25 when the circle is
// changed and the code is set again, keeps that value in a reopened file and is finally removed
// from the original.
TEST_F(WrapperFields, AFieldIsEvaluatedAfterItsSourceChangedAndKeptThroughSaveAndReopen) {
    const AcDbObjectId circleId = append(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 5.0));
    const AcDbObjectId lineId = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    MComQIPtr<CKrDbEntity> line = wrap(lineId);
    // The inner field names the circle by its handle, the outer one reads its Radius, and %pr2
    // asks for two decimals. With the literal R= in front, a radius of 5.0 gives R=5.00.
    const std::wstring code = L"R=%<\\AcObjProp Object(%<\\_ObjId " +
                              std::wstring(circleId.handle().asText()) + L">%).Radius \\f \"%pr2\">%";
    {
        AcAxDocLock lock(db);
        ASSERT_EQ(line->setProperty(L"Radius", kKrsPropFieldCodes, KRSVariant(code.c_str())), S_OK);
    }
    KRSVariant value;
    ASSERT_EQ(line->getProperty(L"Radius", kKrsPropFieldValues, value), S_OK);
    EXPECT_STREQ(value.getString(), L"R=5.00");
    ASSERT_EQ(line->getProperty(L"Radius", kKrsPropFieldCodes, value), S_OK);
    EXPECT_EQ(std::wstring(value.getString()), code);
    // A value is the result of evaluating the code, so it can be read but not set.
    EXPECT_EQ(line->setProperty(L"Radius", kKrsPropFieldValues, KRSVariant(L"7")), E_FAIL);

    // The source changes through its own wrapper; the field's next evaluation follows it.
    MComQIPtr<CKrDbEntity> circle = wrap(circleId);
    // This changes the wrapper's view alone. The host circle, which the field reads, keeps radius
    // 5 until the update below.
    MComQIPtr<IKrCircle>(circle->m_pStdGeometry)->setRadius(7.25);
    {
        AcAxDocLock lock(db);
        ASSERT_EQ(circle->update(), S_OK);
        krsEndAllTransactions();
        // The circle is written and its transactions are ended first; setting the same code again
        // then evaluates it against the new radius.
        ASSERT_EQ(line->setProperty(L"Radius", kKrsPropFieldCodes, KRSVariant(code.c_str())), S_OK);
    }
    ASSERT_EQ(line->getProperty(L"Radius", kKrsPropFieldValues, value), S_OK);
    EXPECT_STREQ(value.getString(), L"R=7.25");
    KrsArray<KrsStringW> names;
    // The code was set twice under one name, which must replace the field and not add a second
    // one.
    ASSERT_EQ(line->getProperties(names, kKrsPropFieldValues), S_OK);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_STREQ(names[0], L"Radius");

    AcApDocument* reopened = saveAndReopen("wrapper_fields.dwg");
    ASSERT_NE(reopened, nullptr);
    MComQIPtr<CKrDbEntity> copy = wrap(idIn(reopened->database(), lineId));
    ASSERT_EQ(copy->getProperty(L"Radius", kKrsPropFieldValues, value), S_OK);
    EXPECT_STREQ(value.getString(), L"R=7.25");
    copy = nullptr;
    gpIdsManager->purgeDatabase(reopened->database());
    krsEndAllTransactions();
    cadhost::closeDocument(reopened);

    {
        AcAxDocLock lock(db);
        EXPECT_EQ(line->removeField(L"Radius"), S_OK);
        krsEndAllTransactions();
    }
    EXPECT_EQ(line->getProperty(L"Radius", kKrsPropFieldValues, value), E_FAIL);
}

// Without a document, a field is held in the wrapper's pending map. It can be read there, attached
// to the host entity later, or dropped before it ever reaches the host.
TEST_F(WrapperFields, FieldsOfAnEntityOutsideADocumentWaitInThePendingMap) {
    MComQIPtr<CKrDbEntity> wrapper = wrap(append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))));
    wrapper->m_DocumentID = krsWorkID(); // not in a document yet
    ASSERT_EQ(wrapper->setProperty(L"Note", kKrsPropFieldCodes, KRSVariant(L"plain text")), S_OK);
    EXPECT_EQ(wrapper->pendingFieldCount(), 1);
    KRSVariant value;
    // The pending field already answers with a value. Text without a field code evaluates to
    // itself.
    ASSERT_EQ(wrapper->getProperty(L"Note", kKrsPropFieldValues, value), S_OK);
    EXPECT_STREQ(value.getString(), L"plain text");
    {
        AcAxDocLock lock(db);
        // Attaching moves the fields from the map to the host entity, so the count falls from 1 to
        // 0 and the host can then find Note by name.
        EXPECT_EQ(wrapper->attachPendingFields(), S_OK);
        krsEndAllTransactions();
    }
    EXPECT_EQ(wrapper->pendingFieldCount(), 0);
    Opened<AcDbLine> host(wrapper->m_acadId);
    AcDbObjectId fieldId;
    EXPECT_EQ(host->getField(L"Note", fieldId), Acad::eOk);

    MComQIPtr<CKrDbEntity> other = wrap(append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))));
    other->m_DocumentID = krsWorkID();
    other->setProperty(L"Gone", kKrsPropFieldCodes, KRSVariant(L"x"));
    EXPECT_EQ(other->removeField(L"Gone"), S_OK); // the pending field goes from the map
    EXPECT_EQ(other->pendingFieldCount(), 0);
    // A name that is neither pending nor on the host entity is a failure, not a silent success.
    EXPECT_EQ(other->removeField(L"Never"), E_FAIL);
}

// The format is replaced only by a non-empty quoted text after \f. The date row takes M/d/yyyy,
// while a missing option and an empty pair of quotes both leave the earlier format in place.
TEST_F(WrapperFields, TheFieldCodesFormatComesFromItsQuotedFormatOption) {
    struct Row {
        const wchar_t* code;
        const wchar_t* format; // expected afterwards (the field's format starts as "keep")
    };
    const Row rows[] = {{L"%<\\AcVar Date \\f \"M/d/yyyy\">%", L"M/d/yyyy"},
                        {L"%<\\AcVar Date>%", L"keep"},
                        {L"%<\\AcVar Date \\f \"\">%", L"keep"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.code)));
        AcDbField field;
        field.setFormat(L"keep");
        EXPECT_EQ(krsSetFieldCode(&field, row.code), S_OK);
        EXPECT_STREQ(field.getFormat(), row.format);
    }
    EXPECT_EQ(krsSetFieldCode(nullptr, L"x"), E_INVALIDARG);
}

// The two properties are asked for by different kinds: the name, which is the host's class name,
// as a native property, and the thickness as one of the standard geometry. The thickness is set
// before wrapping so that priming can pick it up.
TEST_F(WrapperFields, NameAndThicknessComeFromTheHostEntity) {
    auto* circle = new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0);
    circle->setThickness(0.75);
    MComQIPtr<CKrDbEntity> wrapper = wrap(append(circle));
    KRSVariant value;
    ASSERT_EQ(wrapper->getProperty(L"name", kKrsPropNative, value), S_OK);
    EXPECT_STREQ(value.getString(), L"AcDbCircle");
    ASSERT_EQ(wrapper->getProperty(L"Thickness", kKrsPropStdGeometry, value), S_OK);
    EXPECT_DOUBLE_EQ(value.getDouble(), 0.75);
}

} // namespace
} // namespace krs::test
