// The class system: the host's own hierarchy, registration and deletion of application classes,
// building the hierarchy, protocol extensions and the system registry.
#include "common/host_fixture.h"

namespace {

using krs::test::HostTest;

// These tests work on the host's class dictionary: classNamed looks a name up there and casts the
// entry, newAcRxClass adds an entry and deleteAcRxClass takes one away. Sample is a compiled class
// whose desc() follows the entry registered under its name, so a test can compare the descriptor
// with the dictionary. Entries stay after a test body ends, so the fixture's TearDown deletes the
// names registered here before the base fixture's own teardown. A test that registers a further
// name has to add it to that list.
AcRxClass* classNamed(const wchar_t* name) {
    return AcRxClass::cast(acrxClassDictionary()->at(name));
}

// Defining the class does not put it in the dictionary. Until a test calls newAcRxClass with this
// name, and again after the class is deleted, desc() gives null.
struct Sample : AcRxObject {
    CADHOST_RX_DECLARE_MEMBERS(Sample)
};
CADHOST_RX_DEFINE_MEMBERS(Sample)

AcRxObject* makeSample() {
    // The caller owns the object; the registration test deletes what create() gave it.
    return new Sample;
}

class ClassSystem : public HostTest {
protected:
    void TearDown() override {
        // A test registers two of these names at most, so classNamed gives null for the others and
        // deleteAcRxClass has to accept null.
        for (const wchar_t* name : {L"Sample", L"SampleChild", L"Orphan", L"KrRxObjectExtension"})
            deleteAcRxClass(classNamed(name));
        HostTest::TearDown();
    }
};

TEST_F(ClassSystem, HostClassesHaveTheirParents) {
    struct Row {
        const wchar_t* name;
        const wchar_t* parent;
        // Null skips the DXF name check for the row; it does not say that the class has no such
        // name.
        const wchar_t* dxf;
    };
    const Row rows[] = {
        {L"AcDbObject", L"AcRxObject", nullptr},
        {L"AcDbEntity", L"AcDbObject", nullptr},
        {L"AcDbCurve", L"AcDbEntity", nullptr},
        {L"AcDbLine", L"AcDbCurve", L"LINE"},
        {L"AcDbPolyline", L"AcDbCurve", L"LWPOLYLINE"},
        {L"AcDbHatch", L"AcDbEntity", L"HATCH"},
        {L"AcDbMText", L"AcDbEntity", L"MTEXT"},
        {L"AcDb3PointAngularDimension", L"AcDbDimension", L"DIMENSION"},
        {L"AcDbRadialDimension", L"AcDbDimension", L"DIMENSION"},
        {L"AcDbArcDimension", L"AcDbDimension", L"ARC_DIMENSION"},
        {L"AcDbTable", L"AcDbBlockReference", L"ACAD_TABLE"},
        {L"AcDbTableStyle", L"AcDbObject", L"TABLESTYLE"},
        {L"AcDbBlockTableRecord", L"AcDbSymbolTableRecord", L"BLOCK_RECORD"},
        {L"AcDbDictionary", L"AcDbObject", L"DICTIONARY"},
        {L"AcDbMatchProperties", L"AcRxObject", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.name));
        AcRxClass* cls = classNamed(row.name);
        // The lines below dereference cls and its parent, so a missing one ends the test here and
        // the later rows go unchecked.
        ASSERT_NE(cls, nullptr);
        ASSERT_NE(cls->myParent(), nullptr);
        EXPECT_STREQ(cls->myParent()->name(), row.parent);
        if (row.dxf) {
            EXPECT_STREQ(cls->dxfName(), row.dxf);
        }
        EXPECT_TRUE(cls->isDerivedFrom(AcRxObject::desc()));
    }
    // The root has no parent, which is where a walk up the hierarchy stops.
    EXPECT_EQ(AcRxObject::desc()->myParent(), nullptr);
    EXPECT_TRUE(classNamed(L"AcDbLine")->isDerivedFrom(classNamed(L"AcDbEntity")));
    EXPECT_FALSE(classNamed(L"AcDbEntity")->isDerivedFrom(classNamed(L"AcDbLine")));
}

TEST_F(ClassSystem, HostObjectsKnowTheirClass) {
    AcApDocument* document = cadhost::newDocument();
    // Going through the base pointer makes isA and cast answer from the object's run-time class,
    // not from the static type.
    AcRxObject* object = document;
    EXPECT_EQ(object->isA(), AcApDocument::desc());
    EXPECT_TRUE(object->isKindOf(AcRxObject::desc()));
    EXPECT_EQ(AcApDocument::cast(object), document);
    // A cast to an unrelated class gives null, so callers can use cast as a type test.
    EXPECT_EQ(AcDbDatabase::cast(object), nullptr);
    EXPECT_EQ(AcDbDatabase::cast(document->database()), document->database());
    // The registry must hold the very objects that the global accessors return, hence the pointer
    // comparisons.
    EXPECT_EQ(AcRxDictionary::cast(acrxSysRegistry()->at(ACRX_CLASS_DICTIONARY)), acrxClassDictionary());
    EXPECT_EQ(AcRxDynamicLinker::cast(acrxSysRegistry()->at(ACRX_DYNAMIC_LINKER)), acrxDynamicLinker());
    EXPECT_EQ(AcEditor::cast(acrxSysRegistry()->at(ACRX_EDITOR)), acedEditor());
    EXPECT_EQ(AcEdCommandStack::cast(acrxSysRegistry()->at(ACRX_COMMAND_DOCK)), acedRegCmds());
    EXPECT_EQ(AcApDocument::cast(nullptr), nullptr);
}

TEST_F(ClassSystem, RegistersApplicationClassesWithTheirData) {
    // The three numbers differ from one another, so two arguments stored in each other's place
    // would fail the checks below.
    AcRxClass* cls = newAcRxClass(L"Sample", L"AcDbCurve", 31, 8, 893, makeSample, L"SAMPLE", L"Rotana");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(Sample::desc(), cls);
    EXPECT_STREQ(cls->name(), L"Sample");
    EXPECT_EQ(cls->myParent(), classNamed(L"AcDbCurve"));
    EXPECT_EQ(cls->dwgVersion(), 31);
    EXPECT_EQ(cls->maintenanceVersion(), 8);
    EXPECT_EQ(cls->proxyFlags(), 893);
    EXPECT_STREQ(cls->dxfName(), L"SAMPLE");
    EXPECT_STREQ(cls->appName(), L"Rotana");
    // create() runs makeSample. The new object's isA() then has to lead back to this same entry,
    // which ties the compiled class to its registration.
    AcRxObject* made = cls->create();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->isA(), cls);
    EXPECT_NE(Sample::cast(made), nullptr);
    delete made;
    // The journal line holds the first five arguments; the factory, DXF name and application name
    // are not in it.
    EXPECT_JOURNAL(hostJournal({"newAcRxClass"}), {"newAcRxClass(Sample, AcDbCurve, 31, 8, 893)"});
}

TEST_F(ClassSystem, ASecondClassOfOneNameIsRefusedWithAnAbort) {
    AcRxClass* first = newAcRxClass(L"Sample", L"AcRxObject");
    // The name alone decides: a different parent does not make it another class. The refused call
    // returns null and leaves the first entry in place.
    EXPECT_EQ(newAcRxClass(L"Sample", L"AcDbObject"), nullptr);
    EXPECT_EQ(classNamed(L"Sample"), first);
    // The host records an abort in a list instead of ending the process, so the test can go on and
    // read the message.
    ASSERT_EQ(cadhost::aborts().size(), 1u);
    EXPECT_NE(cadhost::aborts()[0].find(L"Sample"), std::wstring::npos);
}

TEST_F(ClassSystem, TheHierarchyLinksParentsRegisteredLater) {
    AcRxClass* child = newAcRxClass(L"SampleChild", L"Sample");
    // Registration alone does not fail on an unknown parent; the link stays null until
    // acrxBuildClassHierarchy runs.
    EXPECT_EQ(child->myParent(), nullptr);
    AcRxClass* parent = newAcRxClass(L"Sample", L"AcDbEntity");
    acrxBuildClassHierarchy();
    EXPECT_EQ(child->myParent(), parent);
    // The whole chain is joined: SampleChild to Sample to AcDbEntity.
    EXPECT_TRUE(child->isDerivedFrom(classNamed(L"AcDbEntity")));
    EXPECT_TRUE(cadhost::aborts().empty());
}

TEST_F(ClassSystem, AMissingParentAbortsTheBuildButTheHostGoesOn) {
    newAcRxClass(L"Orphan", L"NoSuchParent");
    acrxBuildClassHierarchy();
    ASSERT_EQ(cadhost::aborts().size(), 1u);
    EXPECT_NE(cadhost::aborts()[0].find(L"NoSuchParent"), std::wstring::npos);
    acrx_abort(L"Class mismatch");
    EXPECT_EQ(cadhost::aborts().back(), L"Class mismatch");
}

TEST_F(ClassSystem, DeletedClassesLeaveTheDictionaryAndStayReadable) {
    AcRxClass* cls = newAcRxClass(L"Sample", L"AcDbObject");
    EXPECT_EQ(Sample::desc(), cls);
    deleteAcRxClass(cls);
    // The descriptor is read after its deletion, so the host has to keep its memory; code that
    // still holds the pointer can ask isDeleted().
    EXPECT_TRUE(cls->isDeleted());
    EXPECT_STREQ(cls->name(), L"Sample");
    EXPECT_EQ(classNamed(L"Sample"), nullptr);
    EXPECT_EQ(Sample::desc(), nullptr);
    // Deletion frees the name, so this is not refused as a duplicate.
    AcRxClass* again = newAcRxClass(L"Sample", L"AcDbObject");
    EXPECT_EQ(Sample::desc(), again); // the cached descriptor is looked up anew
}

TEST_F(ClassSystem, AHostClassRemovedFromTheDictionaryCanBePutBack) {
    AcRxObject* table = acrxClassDictionary()->remove(L"AcDbTable");
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(acrxClassDictionary()->has(L"AcDbTable"));
    // atPut returns the entry it replaced. Null shows that remove had really emptied the place.
    EXPECT_EQ(acrxClassDictionary()->atPut(L"AcDbTable", table), nullptr);
    EXPECT_EQ(classNamed(L"AcDbTable"), table);
}

TEST_F(ClassSystem, ProtocolExtensionsAreFoundThroughParents) {
    AcRxClass* protocol = newAcRxClass(L"KrRxObjectExtension", L"AcRxObject");
    AcRxClass* sample = newAcRxClass(L"Sample", L"AcDbCurve");
    // The class keeps the address of an extension, not a copy. Both extensions live on this stack,
    // so they must be off the class before the test ends: addX swaps out the first and delX takes
    // off the second.
    Sample extension;
    Sample other;
    AcRxClass* curve = classNamed(L"AcDbCurve");
    EXPECT_EQ(curve->addX(protocol, &extension), nullptr);
    // queryX climbs from Sample to AcDbCurve and finds the extension there, while getX looks at
    // the class itself and finds none.
    EXPECT_EQ(sample->queryX(protocol), &extension);
    EXPECT_EQ(sample->getX(protocol), nullptr);
    // The search goes upwards, so a parent does not see what was added to its child.
    EXPECT_EQ(classNamed(L"AcDbEntity")->queryX(protocol), nullptr);
    Sample object;
    // An object asks through its own class, so the path is Sample, then AcDbCurve.
    EXPECT_EQ(object.queryX(protocol), &extension);
    EXPECT_EQ(curve->addX(protocol, &other), &extension);
    EXPECT_EQ(curve->delX(protocol), &other);
    EXPECT_EQ(sample->queryX(protocol), nullptr);
    EXPECT_EQ(curve->delX(protocol), nullptr);
}

TEST_F(ClassSystem, TheRegistryNamesTheEditorAndCommandStackOfTheProfile) {
    // Changing the profile replaces the registry keys as well as the stack's name: a lookup under
    // the other profile's key gives null.
    cadhost::setProfile(cadhost::Profile::ZWCAD);
    EXPECT_EQ(acrxSysRegistry()->at(ACRX_EDITOR), nullptr);
    EXPECT_EQ(acrxSysRegistry()->at(ZCRX_EDITOR), acedEditor());
    EXPECT_STREQ(acedRegCmds()->stackName(), ZCRX_COMMAND_DOCK);
    EXPECT_EQ(acrxSysRegistry()->at(ZCRX_COMMAND_DOCK), acedRegCmds());
    cadhost::setProfile(cadhost::Profile::AutoCAD);
    EXPECT_EQ(acrxSysRegistry()->at(ZCRX_EDITOR), nullptr);
    EXPECT_STREQ(acedRegCmds()->stackName(), ACRX_COMMAND_DOCK);
}

} // namespace
