// Host objects of the platform, told apart by class name and derivation.
#include "geometry/KrsEntityClasses.h"
#include "geometry_fixture.h"

namespace {

// An entity whose run-time class is the one it is given.
class ClassedEntity : public AcDbEntity {
public:
    // The class pointer is borrowed, so it must outlive the entity. It does here, because the
    // entities are locals of a test body and are gone before TearDown deletes the classes.
    explicit ClassedEntity(AcRxClass* cls) : cls_(cls) {}
    AcRxClass* isA() const override { return cls_; }

private:
    AcRxClass* cls_;
};

class EntityClasses : public krs::test::HostTest {
protected:
    // Registers a class under a parent given by name and records it for TearDown. The caller
    // rebuilds the class hierarchy where a check depends on derivation.
    AcRxClass* registerClass(const wchar_t* name, const wchar_t* parent) {
        AcRxClass* cls = newAcRxClass(name, parent);
        EXPECT_NE(cls, nullptr) << KrsWinToUtf8(name);
        registered.push_back(cls);
        return cls;
    }
    void TearDown() override {
        // Goes backwards because later classes can derive from earlier ones: krsPseudoLineMarked
        // has to go before its parent krsPseudoLine.
        for (auto it = registered.rbegin(); it != registered.rend(); ++it)
            deleteAcRxClass(*it);
        HostTest::TearDown();
    }
    std::vector<AcRxClass*> registered;
};

TEST_F(EntityClasses, FamilyAndManagedEntities) {
    // Registered ahead of the table because the first row looks this class up by name and the
    // second one derives from it.
    registerClass(L"krsDbObject", L"AcDbCurve");
    acrxBuildClassHierarchy();
    const struct {
        const wchar_t* name;
        const wchar_t* parent;
        bool family;
        bool managed;
    } rows[] = {
        {L"krsDbObject", nullptr, true, true},
        {L"KrsWallObject", L"krsDbObject", true, true},  // derived, whatever its name
        {L"krsDbObject_17", L"AcDbEntity", true, false}, // a run-time class by its name only
        {L"krsPseudoLine", L"AcDbLine", true, true},
        {L"krsPseudoHatch", L"AcDbHatch", true, true},
        {L"krsPseudoLineMarked", L"krsPseudoLine", true, false}, // derived from a pseudo class
        {L"MyPseudoLine", L"krsPseudoLine", false, false},
        {L"KrArcDimension", L"AcDbEntity", true, false},
        {L"KrHugeRadius", L"AcDbEntity", true, false},
        {L"KrDbMarker", L"AcDbEntity", true, false},
        {L"KRSHLPrimitive", L"AcDbEntity", true, false},
        {L"KrDbGraphicsContainer", L"AcDbEntity", true, false},
        {L"KrDbGraphicsContainer3", L"AcDbEntity", false, false},
        {L"KrDbContainer2", L"AcDbEntity", false, false},
        {L"krsdbobject", L"AcDbEntity", false, false}, // names compare with case
        {L"AcDbLine", nullptr, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.name));
        // A row without a parent names a class that is already in the dictionary, either
        // krsDbObject from above or the host's own AcDbLine. Registering it again would put a
        // second class under the same name.
        AcRxClass* cls = row.parent ? registerClass(row.name, row.parent)
                                    : static_cast<AcRxClass*>(acrxClassDictionary()->at(row.name));
        ASSERT_NE(cls, nullptr);
        // Rebuilt for each row, so that the class just registered has its place in the derivation
        // before the predicates are asked about it.
        acrxBuildClassHierarchy();
        ClassedEntity entity(cls);
        EXPECT_EQ(krsIsPlatformFamilyObject(&entity), row.family);
        EXPECT_EQ(krsIsPlatformManagedEntity(&entity), row.managed);
    }
    EXPECT_FALSE(krsIsPlatformFamilyObject(nullptr));
    EXPECT_FALSE(krsIsPlatformManagedEntity(nullptr));
}

// Nothing registers krsDbObject in this test, so derivation from it cannot decide the answer. A
// plain line is still refused, while krsPseudoArc is recognised by its name.
TEST_F(EntityClasses, WithoutThePlatformClassOnlyNamesCount) {
    ClassedEntity line(AcDbLine::desc());
    EXPECT_FALSE(krsIsPlatformManagedEntity(&line));
    ClassedEntity pseudo(registerClass(L"krsPseudoArc", L"AcDbArc"));
    EXPECT_TRUE(krsIsPlatformManagedEntity(&pseudo));
    EXPECT_TRUE(krsIsPlatformFamilyObject(&pseudo));
}

} // namespace
