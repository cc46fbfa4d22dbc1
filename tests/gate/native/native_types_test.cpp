// The type mapping of host classes and the kind tests of plain host objects.
#include "native/KrsObjectTypes.h"

#include "IKrObjects/KrsInterfaceIds.h"
#include "documents/CKrDbEntity.h"
#include "documents/KrsWrapperFactories.h"
#include "kernel/KrRxObjectExtension.h"
#include "kernel/KrsPlatformEntityServices.h"
#include "../documents/documents_fixture.h"
#include "db_dimension.h"
#include "db_entities.h"
#include "db_image.h"
#include "db_symtab.h"

#include <cstring>
#include <memory>

namespace krs::test {
namespace {

using NativeTypes = DocumentsTest;

// Copies at most 16 bytes of the name into a zeroed GUID, which is the type expected for a class
// without a table entry. "AcDbFace" fills 8 bytes and leaves the other 8 zero;
// "AcDbTextStyleTable" (18 characters) and "AcDbTextStyleTableRecord" (24) are both cut to
// "AcDbTextStyleTab".
GUID madeFrom(const char* name) {
    GUID id{};
    // The smaller of the two lengths keeps the copy from writing past the GUID for a long name and
    // from reading past the end of a short one.
    std::memcpy(&id, name, std::min<size_t>(16, std::strlen(name)));
    return id;
}

TEST_F(NativeTypes, HostClassesMapToTheirPlatformTypes) {
    // Each row owns its host object. None of them is added to a database, so the pointers free
    // them when the test ends.
    struct Row {
        std::unique_ptr<AcDbObject> object;
        GUID type;
    };
    Row rows[] = {
        {std::make_unique<AcDbLine>(), IID_IKrLine},
        {std::make_unique<AcDbCircle>(), IID_IKrCircle},
        {std::make_unique<AcDbPolyline>(), IID_IKrPolyline},
        {std::make_unique<AcDbEllipse>(), IID_IKrEllipticArc},
        {std::make_unique<AcDbBlockReference>(), KRS_PLATFORM_ID(0x15, 0x0001)},
        {std::make_unique<AcDbRasterImage>(), KRS_PLATFORM_ID(0x25, 0x0001)},
        {std::make_unique<AcDbRotatedDimension>(), IID_IKrLinearDim},
        // The aligned dimension has a kind of its own, which the linear kind test also accepts.
        {std::make_unique<AcDbAlignedDimension>(), IID_IKrAlignedDim},
        // Classes the table does not name: the first 16 bytes of the name.
        {std::make_unique<AcDbFace>(), madeFrom("AcDbFace")},
        {std::make_unique<AcDbTextStyleTableRecord>(), madeFrom("AcDbTextStyleTab")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.object->isA()->name()));
        EXPECT_TRUE(KrGetObjectTypeId(row.object.get()) == row.type);
    }
}

TEST_F(NativeTypes, UnknownClassesSharingSixteenBytesShareOneTypeAndAreEachRegistered) {
    AcDbTextStyleTable table;
    AcDbTextStyleTableRecord record;
    // The count is read first and only the difference is checked, because earlier tests in the
    // same process may already have added rows.
    const int before = KrsTypeRowCount();
    const GUID first = KrGetObjectTypeId(&table);
    const GUID second = KrGetObjectTypeId(&record);
    EXPECT_TRUE(first == second);
    EXPECT_TRUE(first == madeFrom("AcDbTextStyleTab"));
    // Asked again, the rows are found: no new rows.
    const int after = KrsTypeRowCount();
    EXPECT_TRUE(KrGetObjectTypeId(&table) == first);
    EXPECT_EQ(KrsTypeRowCount(), after);
    // At most one new row for each of the two classes. It is not exactly two, since the mapping
    // test above also asks for the record's type and may have run first.
    EXPECT_LE(after - before, 2);
    EXPECT_EQ(std::wstring(KrsTypeRowAt(0).className), L"AcDbBlockReference");
}

TEST_F(NativeTypes, KindTestsAnswerTheClassKindsTheDimensionKindsAndTheTypeItself) {
    AcDbLine line;
    AcDbAlignedDimension aligned;
    AcDbRotatedDimension rotated;
    AcDbPoint point;
    AcDbFace face;
    // One question to the kind test: the object, the kind asked for and the answer expected. The
    // face shows the fallback: it answers the GUID made from its own name but is no geometry.
    struct Case {
        const AcDbObject* object;
        GUID kind;
        bool answer;
    };
    const Case cases[] = {
        {&line, IID_IKrCurve, true},         {&line, IID_IKrGeometry, true},
        {&line, IID_IKrLine, true},          {&line, KRS_PLATFORM_ID(0x04, 0xFEFE), true},
        {&line, IID_IKrDimension, false},    {&aligned, IID_IKrDimension, true},
        {&aligned, IID_IKrLinearDim, true},  {&aligned, IID_IKrAlignedDim, true},
        {&rotated, IID_IKrLinearDim, true},  {&rotated, IID_IKrRadialDim, false},
        {&point, IID_IKrPoint, true},        {&point, IID_IKrCurve, false},
        {&face, madeFrom("AcDbFace"), true}, {&face, IID_IKrGeometry, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The cases carry no names, so a failure reports the index counted from 0; 4, for example,
        // is the line asked for IID_IKrDimension.
        SCOPED_TRACE(i);
        EXPECT_EQ(KrIsKindOfType(cases[i].object, cases[i].kind), cases[i].answer);
    }
}

// An entity host that says every entity carries one platform object.
class CarryingServices : public KrsPlatformEntityServices {
public:
    AcDbEntity* createEntity(REFGUID) override { return nullptr; }
    void link(AcDbEntity*, IKrDbObject*) override {}
    // Hands out the bare pointer without adding a reference, so the test must keep the object
    // alive for as long as this host is installed.
    IKrDbObject* platformObjectOf(const AcDbEntity*) override { return carried; }
    IKrDbObject* carried = nullptr;
};

// A module's extension of a class whose entities are curves of another program.
class AlienCurves : public KrRxObjectExtension {
public:
    // Ignores the object and returns the flag, so the test can turn the answer round while the
    // extension stays attached to the class.
    bool isAlienCurve(const AcDbObject*) override { return answer; }
    bool answer = true;
};

// Uses a face because, left alone, it answers neither kind asked for here. The first half installs
// an entity host that carries an object for it; the second attaches an extension to its class.
// Each half undoes its global change before the test ends.
TEST_F(NativeTypes, PlatformEntitiesAnswerTheirObjectAndExtendedClassesTheirExtension) {
    AcDbFace face;
    const GUID alienCurve = KRS_PLATFORM_ID(0x04, 0xFEFE);
    EXPECT_FALSE(KrIsKindOfType(&face, IID_IKrAlienEntity));

    IKrObject* created = nullptr;
    ASSERT_EQ(krsCreateDbEntityWrapper(&created), S_OK);
    MComQIPtr<CKrDbEntity> carried(created);
    // The smart pointer holds its own reference by now, so this gives up the one that came from
    // the factory.
    created->Release();
    CarryingServices services;
    services.carried = carried;
    KrsPlatformEntityServices* previous = krsSetPlatformEntityServices(&services);
    EXPECT_TRUE(KrGetObjectTypeId(&face) == carried->getIID());
    EXPECT_TRUE(KrIsKindOfType(&face, IID_IKrDbEntity));
    // A kind the object does not answer goes on to the later steps.
    EXPECT_FALSE(KrIsKindOfType(&face, IID_IKrCurve));
    // The installed host is a local of this test, so the previous one has to go back before it is
    // destroyed. This also takes the carried object out of play for the extension checks below.
    krsSetPlatformEntityServices(previous);

    // The extension class has to be registered first, because its descriptor is the key under
    // which addX attaches the extension.
    ASSERT_NE(KrRxObjectExtension::rxInit(), nullptr);
    AlienCurves extension;
    // Attached to the class and not to this one face, so any AcDbFace in the process would meet
    // the extension until delX removes it.
    AcDbFace::desc()->addX(KrRxObjectExtension::desc(), &extension);
    EXPECT_TRUE(KrIsKindOfType(&face, alienCurve));
    EXPECT_TRUE(KrIsKindOfType(&face, IID_IKrAlienEntity));
    extension.answer = false;
    EXPECT_FALSE(KrIsKindOfType(&face, alienCurve));
    // Detached while the descriptor still exists and before the local extension goes out of scope;
    // unregistering first would take away the key that delX needs.
    AcDbFace::desc()->delX(KrRxObjectExtension::desc());
    KrRxObjectExtension::rxUninit();
    EXPECT_FALSE(KrIsKindOfType(&face, IID_IKrAlienEntity));
}

} // namespace
} // namespace krs::test
