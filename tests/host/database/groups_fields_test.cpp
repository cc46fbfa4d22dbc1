// Groups (the group dictionary, members and their order, reactors, filing in both forms) and fields
// (kept in an object's field dictionary, evaluated from variables and object properties, filed in both
// forms, edited through the field dialog answered on the command line).
#include "db_fixture.h"

namespace krs::test {
namespace {

// The tests draw lines and groups into the fixture's db, keep the object ids and reopen the
// objects through them. The filing tests write db, read it into a second database with readBack,
// and use idIn to find the same object there, since an id belongs to one database.
class GroupsAndFields : public DbTest {
protected:
    // Each line runs from x = 0 to x = 10 at the given height, so its length is 10 whatever y is.
    // The field tests rely on that number, and the deep clone test on the end point (10, y, 0).
    AcDbObjectId line(double y) { return append(new AcDbLine(AcGePoint3d(0, y, 0), AcGePoint3d(10, y, 0))); }
    // A group of the drawing under `name` (stays open for write: the caller closes it).
    AcDbGroup* newGroup(const ACHAR* name, const ACHAR* description = L"") {
        AcDbDictionary* groups = nullptr;
        // EXPECT is used rather than ASSERT because ASSERT returns without a value and would not
        // compile in a function that returns a pointer.
        EXPECT_EQ(db->getGroupDictionary(groups, AcDb::kForWrite), Acad::eOk);
        auto* group = new AcDbGroup(description);
        AcDbObjectId id;
        // The group enters the dictionary before anything is appended to it, so callers work with
        // a group that already has an id, a name and a database to compare members against.
        EXPECT_EQ(groups->setAt(name, group, id), Acad::eOk);
        groups->close();
        return group;
    }
};

TEST_F(GroupsAndFields, GroupsKeepTheirEntitiesInOrder) {
    const AcDbObjectId a = line(0), b = line(1), c = line(2);
    AcDbGroup* group = newGroup(L"Walls", L"outer walls");
    EXPECT_EQ(group->name(), L"Walls");
    EXPECT_EQ(group->append(AcDbObjectIdArray{a, b}), Acad::eOk);
    // Appending a and b and then prepending c gives c, a, b. The refused calls that follow must
    // leave this list as it is, which the count of 3 below confirms.
    EXPECT_EQ(group->prepend(c), Acad::eOk);
    EXPECT_EQ(group->append(a), Acad::eDuplicateKey);
    // A layer has a valid id in the same database but is not an entity, so it is refused for its
    // type.
    EXPECT_EQ(group->append(db->layerZero()), Acad::eIllegalEntityType);
    AcDbDatabase other(true, true);
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, other.modelSpaceId(), AcDb::kForWrite);
    AcDbObjectId elsewhere;
    auto* foreign = new AcDbLine;
    // The foreign line needs an id of its own in the other database; without one the append below
    // could not be refused for the database it belongs to.
    space->appendAcDbEntity(elsewhere, foreign);
    foreign->close();
    space->close();
    EXPECT_EQ(group->append(elsewhere), Acad::eWrongDatabase);
    AcDbObjectIdArray ids;
    EXPECT_EQ(group->allEntityIds(ids), 3u);
    EXPECT_EQ(ids, (AcDbObjectIdArray{c, a, b}));
    unsigned int index = 0;
    // Indexes count from zero: in c, a, b the line b is at 2.
    EXPECT_EQ(group->getIndex(b, index), Acad::eOk);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(group->transfer(0, 2, 1), Acad::eOk); // c to the end
    group->allEntityIds(ids);
    EXPECT_EQ(ids, (AcDbObjectIdArray{a, b, c}));
    // Reversing a, b, c gives c, b, a, and removing index 0 then takes out c. That leaves b, a,
    // and makes c the line that must have lost its reactor below.
    EXPECT_EQ(group->reverse(), Acad::eOk);
    EXPECT_EQ(group->removeAt(0), Acad::eOk);
    group->allEntityIds(ids);
    EXPECT_EQ(ids, (AcDbObjectIdArray{b, a}));
    // Two members are left, at indexes 0 and 1, so 2 is no longer a place to move to, although the
    // same target was accepted while there were three.
    EXPECT_EQ(group->transfer(1, 2, 1), Acad::eOutOfRange);
    const AcDbObjectId groupId = group->objectId();
    group->close();
    // Each entity of the group has it as a persistent reactor; one taken out no longer has.
    Opened<AcDbLine> first(a, AcDb::kForRead);
    EXPECT_TRUE(first->hasPersistentReactor(groupId));
    Opened<AcDbLine> third(c, AcDb::kForRead);
    EXPECT_FALSE(third->hasPersistentReactor(groupId));
}

TEST_F(GroupsAndFields, ErasedEntitiesAreSkippedAndGroupsChangeTheirEntities) {
    const AcDbObjectId a = line(0), b = line(1);
    AcDbGroup* group = newGroup(L"G");
    group->append(AcDbObjectIdArray{a, b});
    group->close();
    {
        // The line is erased directly, without telling the group. The inner scope closes it before
        // the group is counted.
        Opened<AcDbLine> erased(a, AcDb::kForWrite);
        erased->erase();
    }
    Opened<AcDbGroup> opened(group->objectId(), AcDb::kForWrite);
    EXPECT_EQ(opened->numEntities(), 1u);
    // Setting the colour on the group passes it on to its members, so the check reads it from the
    // line b.
    EXPECT_EQ(opened->setColorIndex(3), Acad::eOk);
    Opened<AcDbLine> kept(b, AcDb::kForRead);
    EXPECT_EQ(kept->colorIndex(), 3);
    EXPECT_EQ(opened->setName(L"Renamed"), Acad::eOk);
    EXPECT_EQ(opened->name(), L"Renamed");
    // The character < is not allowed in a name, so the rename is refused.
    EXPECT_EQ(opened->setName(L"bad<name"), Acad::eInvalidInput);
}

TEST_F(GroupsAndFields, GroupsAreFiledInBothForms) {
    const AcDbObjectId a = line(0), b = line(1);
    AcDbGroup* group = newGroup(L"Doors", L"all the doors");
    // The lines are added against their order of creation, so a reader that sorted members by
    // handle would give a, b and fail the check below.
    group->append(AcDbObjectIdArray{b, a});
    // Groups are selectable by default; only the other setting shows that the flag is filed.
    group->setSelectable(false);
    const AcDbObjectId groupId = group->objectId();
    group->close();
    AcDbGroup* unnamed = newGroup(L"*A1");
    unnamed->setAnonymous();
    unnamed->close();
    for (bool dxf : {false, true}) {
        SCOPED_TRACE(dxf ? "DXF" : "DWG");
        auto copy = readBack(dxf);
        Opened<AcDbGroup> read(idIn(copy.get(), groupId), AcDb::kForRead);
        ASSERT_TRUE(read);
        EXPECT_STREQ(read->description(), L"all the doors");
        EXPECT_FALSE(read->isSelectable());
        EXPECT_FALSE(read->isAnonymous());
        EXPECT_EQ(read->name(), L"Doors");
        AcDbObjectIdArray ids;
        read->allEntityIds(ids);
        EXPECT_EQ(ids, (AcDbObjectIdArray{idIn(copy.get(), b), idIn(copy.get(), a)}));
        AcDbDictionary* groups = nullptr;
        ASSERT_EQ(copy->getGroupDictionary(groups, AcDb::kForRead), Acad::eOk);
        AcDbObjectId anonymous;
        // The unnamed group is looked up by its dictionary key, which must survive filing along
        // with the anonymous flag checked next.
        EXPECT_EQ(groups->getAt(L"*A1", anonymous), Acad::eOk);
        groups->close();
        Opened<AcDbGroup> unnamedRead(anonymous, AcDb::kForRead);
        EXPECT_TRUE(unnamedRead->isAnonymous());
    }
}

TEST_F(GroupsAndFields, FieldsLiveInTheObjectsFieldDictionary) {
    const AcDbObjectId id = line(0);
    Opened<AcDbLine> object(id, AcDb::kForWrite);
    EXPECT_FALSE(object->hasFields());
    auto* field = new AcDbField(L"Length %<\\AcObjProp Object(%<\\_ObjId 0>%).Length>%");
    AcDbObjectId fieldId;
    // A line outside any database has nowhere to keep a field and refuses it. The refusal does not
    // take over the field, so the same pointer can be given to the line in the drawing next.
    EXPECT_EQ(AcDbLine().setField(L"TEXT", field, fieldId), Acad::eNotInDatabase);
    ASSERT_EQ(object->setField(L"TEXT", field, fieldId), Acad::eOk);
    field->close();
    EXPECT_TRUE(object->hasFields());
    AcDbObjectId found;
    // The field was stored as TEXT and is found as text: keys are compared without regard to case.
    EXPECT_EQ(object->getField(L"text", found), Acad::eOk);
    EXPECT_EQ(found, fieldId);
    {
        // Field -> field dictionary -> extension dictionary -> the object.
        Opened<AcDbField> read(fieldId, AcDb::kForRead);
        Opened<AcDbDictionary> fields(read->ownerId(), AcDb::kForRead);
        Opened<AcDbDictionary> extension(fields->ownerId(), AcDb::kForRead);
        EXPECT_EQ(extension->ownerId(), id);
        // The object reports the inner dictionary that owns the field, not the extension
        // dictionary around it.
        EXPECT_EQ(object->getFieldDictionary(), read->ownerId());
    }
    EXPECT_EQ(object->removeField(L"nothing"), Acad::eKeyNotFound);
    // Removing the field also erases it, and with its only field gone the object reports none.
    EXPECT_EQ(object->removeField(L"TEXT", found), Acad::eOk);
    EXPECT_TRUE(found.isErased());
    EXPECT_FALSE(object->hasFields());
}

TEST_F(GroupsAndFields, FieldsEvaluateVariablesAndProperties) {
    SetShortVariable(L"USERI1", 7);
    const AcDbObjectId id = line(0);
    const std::wstring handle = id.handle().asText();
    struct Row {
        std::wstring code, format;
        const wchar_t* value;
        AcDbField::EvalStatus status;
    };
    // Text around a code is kept, and a code that fails becomes #### in its place, as in "a ####
    // b". The last three rows tell the failures apart: an object that is not there, an unknown
    // variable and an unknown evaluator. A format inside the code gives 10.00 for %pr2; one set on
    // the field gives 10.0 for %pr1.
    const Row rows[] = {
        {L"plain words", L"", L"plain words", AcDbField::kSuccess},
        {L"User: %<\\AcVar USERI1>%", L"", L"User: 7", AcDbField::kSuccess},
        {L"%<\\AcDiesel $(getvar,USERI1)>%!", L"", L"7!", AcDbField::kSuccess},
        {L"%<\\AcObjProp Object(%<\\_ObjId " + handle + L">%).Length>%", L"", L"10", AcDbField::kSuccess},
        {L"%<\\AcObjProp Object(%<\\_ObjId " + handle + L">%).Length \\f \"%lu2%pr2\">%", L"", L"10.00",
         AcDbField::kSuccess},
        {L"%<\\AcObjProp Object(%<\\_ObjId " + handle + L">%).Length>%", L"%pr1", L"10.0",
         AcDbField::kSuccess},
        {L"%<\\AcObjProp Object(%<\\_ObjId " + handle + L">%).Layer \\f \"%tc1\">%", L"", L"0",
         AcDbField::kSuccess},
        {L"%<\\AcObjProp Object(%<\\_ObjId FFFF>%).Length>%", L"", L"####", AcDbField::kInvalidContext},
        {L"%<\\AcVar NOSUCHVARIABLE>%", L"", L"####", AcDbField::kInvalidCode},
        {L"a %<\\Nobody knows>% b", L"", L"a #### b", AcDbField::kEvaluatorNotFound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.code.c_str()));
        AcDbField field(row.code.c_str());
        field.setFormat(row.format.c_str());
        EXPECT_EQ(field.evaluationStatus(), AcDbField::kNotYetEvaluated);
        field.evaluate(AcDbField::kDemand, db.get());
        EXPECT_STREQ(field.value(), row.value);
        EXPECT_EQ(field.evaluationStatus(), row.status);
        // The code must come back as it was given, even after a failed evaluation. The returned
        // string belongs to the caller, who frees it with acutDelString.
        ACHAR* code = field.getFieldCode(AcDbField::kFieldCode);
        EXPECT_EQ(std::wstring(code), row.code);
        acutDelString(code);
    }
    AcDbField disabled(L"%<\\AcVar USERI1>%");
    disabled.setEvaluationOption(AcDbField::kDisable);
    // A disabled field refuses even an evaluation on demand and shows dashes, yet its evaluator is
    // still known from the code.
    EXPECT_EQ(disabled.evaluate(AcDbField::kDemand, db.get()), Acad::eNotApplicable);
    EXPECT_STREQ(disabled.value(), L"----");
    EXPECT_STREQ(disabled.evaluatorId(), L"AcVar");
}

TEST_F(GroupsAndFields, FieldsAreFiledInBothForms) {
    const AcDbObjectId id = line(0);
    AcDbObjectId fieldId;
    {
        Opened<AcDbLine> object(id, AcDb::kForWrite);
        // The 300 filler characters make both the code and its value long, so a form that cut or
        // wrongly joined long strings would fail the comparisons below.
        auto* field = new AcDbField((L"Long " + std::wstring(300, L'x') + L" %<\\AcVar USERI1>%").c_str());
        field->setFormat(L"%pr2");
        field->setEvaluationOption(AcDbField::kOnDemand);
        object->setField(L"TEXT", field, fieldId);
        // The field is already in the drawing, so no database is passed. USERI1 is not set in this
        // test and must still be 0 here, because the value expected after reading ends in " 0";
        // the %pr2 format does not turn it into 0.00.
        field->evaluate(AcDbField::kDemand);
        field->close();
    }
    for (bool dxf : {false, true}) {
        SCOPED_TRACE(dxf ? "DXF" : "DWG");
        auto copy = readBack(dxf);
        Opened<AcDbLine> object(idIn(copy.get(), id), AcDb::kForRead);
        AcDbField* field = nullptr;
        ASSERT_EQ(object->getField(L"TEXT", field, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(std::wstring(field->fieldCode()),
                  L"Long " + std::wstring(300, L'x') + L" %<\\AcVar USERI1>%");
        EXPECT_STREQ(field->getFormat(), L"%pr2");
        EXPECT_EQ(field->evaluationOption(), AcDbField::kOnDemand);
        EXPECT_EQ(field->evaluationStatus(), AcDbField::kSuccess);
        EXPECT_EQ(std::wstring(field->value()), L"Long " + std::wstring(300, L'x') + L" 0");
        field->close();
    }
}

TEST_F(GroupsAndFields, TheFieldDialogIsAnsweredOnTheCommandLine) {
    SetShortVariable(L"USERI1", 3);
    AcDbField* field = nullptr;
    // The answer has to be queued before the dialog is invoked, since the dialog reads it from the
    // command line. The field starts null, and an accepted insert creates and evaluates it.
    cadhost::typeScript("%<\\AcVar USERI1>% apples\n");
    ASSERT_EQ(AcFdUiInvokeFieldDialog(field, FALSE, db.get()), IDOK);
    ASSERT_TRUE(field);
    EXPECT_STREQ(field->value(), L"3 apples");
    // Edit mode shows the code: Enter keeps it; a new code replaces it.
    cadhost::typeScript("\n");
    EXPECT_EQ(AcFdUiInvokeFieldDialog(field, TRUE, db.get()), IDOK);
    EXPECT_STREQ(field->fieldCode(), L"%<\\AcVar USERI1>% apples");
    cadhost::typeScript("pears\n");
    EXPECT_EQ(AcFdUiInvokeFieldDialog(field, TRUE, db.get()), IDOK);
    EXPECT_STREQ(field->value(), L"pears");
    // This field was never put into a database, so the test owns it and deletes it.
    delete field;
    // Cancelled insert: no field.
    AcDbField* none = nullptr;
    cadhost::typeScript("^C\n");
    EXPECT_EQ(AcFdUiInvokeFieldDialog(none, FALSE, db.get()), IDCANCEL);
    EXPECT_EQ(none, nullptr);
    EXPECT_JOURNAL_IN_ORDER(hostJournal({"fieldDialog"}),
                            {"fieldDialog(insert) = OK", "fieldDialog(edit) = OK", "fieldDialog(edit) = OK",
                             "fieldDialog(insert) cancelled"});
}

TEST_F(GroupsAndFields, TransparenciesAndTheirFiledForm) {
    AcCmTransparency byLayer;
    EXPECT_TRUE(byLayer.isByLayer());
    AcCmTransparency half(0.5);
    EXPECT_TRUE(half.isByAlpha());
    // Half of 255 is 127.5, which is rounded up to 128.
    EXPECT_EQ(half.alpha(), 128);
    AcCmTransparency read;
    read.serializeIn(half.serializeOut());
    EXPECT_EQ(read, half);
    // A filed value that is not a valid transparency replaces the earlier one with the invalid
    // state, rather than leaving half in place.
    read.serializeIn(0x07000000);
    EXPECT_TRUE(read.isInvalid());
    // The cast picks the constructor taking an alpha byte, where 0 is clear. The 2.0 below goes to
    // the one taking a fraction, and anything above 1 that way counts as solid here.
    EXPECT_TRUE(AcCmTransparency(uint8_t(0)).isClear());
    EXPECT_TRUE(AcCmTransparency(2.0).isSolid());
}

TEST_F(GroupsAndFields, DeepCloneIntoAnOwnerRecordsThePair) {
    const AcDbObjectId id = line(4);
    Opened<AcDbLine> original(id, AcDb::kForRead);
    Opened<AcDbBlockTableRecord> space(db->modelSpaceId(), AcDb::kForWrite);
    AcDbIdMapping map;
    AcDbObject* clone = nullptr;
    ASSERT_EQ(original->deepClone(space.object, clone, map), Acad::eOk);
    ASSERT_TRUE(clone);
    // Only the key is filled in; compute looks it up in the map and supplies the clone's id and
    // the two flags.
    AcDbIdPair pair(id, AcDbObjectId(), false);
    ASSERT_TRUE(map.compute(pair));
    EXPECT_EQ(pair.value(), clone->objectId());
    EXPECT_TRUE(pair.isCloned());
    EXPECT_TRUE(pair.isPrimary());
    EXPECT_TRUE(AcDbLine::cast(clone)->endPoint().isEqualTo(AcGePoint3d(10, 4, 0)));
    clone->close();
    AcDbDatabase other(true, true);
    AcDbIdMapping wblock(AcDb::kDcWblock);
    wblock.setDestDb(&other);
    // The mapping names the other database as destination while the owner given is still the model
    // space of db, so the clone is refused.
    EXPECT_EQ(original->wblockClone(space.object, clone, wblock), Acad::eWrongDatabase);
}

} // namespace
} // namespace krs::test
