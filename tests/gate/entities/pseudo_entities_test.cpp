// The six pseudo entities: their records (current and old versions, versions refused), drawing in and
// out of a database, explode, the circle's grips, the line's extension, the polyline's plain graphics,
// the exact-class test, the hand-over and the DXF record that a drawing keeps as a proxy.
#include "entities/krsPseudoEntities.h"

#include "documents/CIdsManager.h"
#include "documents/CKrDbEntity.h"
#include "documents/KrsWrapperFactories.h"

#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "database/db_fixture.h"
#include "db_filer.h"
#include "krplatform_control.h"
#include "line_platform_object.h"
#include "pseudo_classes.h"
#include "recording_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the six pseudo entity classes through filing, drawing, explode, editing and DXF, mostly by
// looping over the table from pseudoClasses(). carry() attaches a platform object whose line from
// (1, 2) to (7, 10) differs from the host geometry of every row, so a result shows which of the
// two was used. Records are handled as lists of filer items: recordOf() produces them,
// versionIndex() finds the place to edit, oldRecordOf() assembles an old one and readRecord()
// feeds them to an entity. The fixture registers the classes before any factory runs and destroys
// the database before it unregisters them.
constexpr GUID kStrokeType{0x5E1D0A42, 0x33C1, 0x4F07, {0x9B, 0x2A, 0x61, 0x0C, 0x7D, 0x18, 0xE4, 0x05}};
using StrokeObject = krs::test::LinePlatformObject<IKrEntity, kStrokeType>;

// The platform line every carried object draws: (1, 2) to (7, 10).
const AcGePoint3d kPlatformStart(1, 2, 0), kPlatformEnd(7, 10, 0);

// One row of the class table. Both factories return a new entity that the caller owns until it is
// appended to a database. A null hostKind means that the drawing test checks only that the host
// drew something, not what kind it was.
struct PseudoClass {
    const wchar_t* name;
    std::function<AcDbEntity*()> make;     // with its native geometry
    std::function<AcDbEntity*()> makeBare; // by the class's pseudo-constructor
    const char* hostKind;                  // what the host draws of the native geometry
};

AcDbEntity* hatchSquare() {
    auto* hatch = new krsPseudoHatch;
    krs::test::fillSquare(*hatch);
    return hatch;
}

// An open polyline of three vertices, thus two segments, which is the count the host's explode is
// checked against. The first segment has a bulge and two widths, so the record holds more than
// plain points.
AcDbEntity* polylineOfThree() {
    auto* polyline = new krsPseudoPolyline;
    polyline->addVertexAt(0, AcGePoint2d(0, 0), 0.5, 0.1, 0.2);
    polyline->addVertexAt(1, AcGePoint2d(5, 0));
    polyline->addVertexAt(2, AcGePoint2d(5, 5));
    return polyline;
}

// The bare factories go through the class descriptor's create(), so they work only while the
// pseudo classes are registered. The table is built anew on each call and holds no entities, only
// the means to make them.
std::vector<PseudoClass> pseudoClasses() {
    return {
        {L"krsPseudoLine", [] { return new krsPseudoLine(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0)); },
         [] { return AcDbEntity::cast(krsPseudoLine::desc()->create()); }, "polyline"},
        {L"krsPseudoCircle",
         [] { return new krsPseudoCircle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 2); },
         [] { return AcDbEntity::cast(krsPseudoCircle::desc()->create()); }, "circle"},
        {L"krsPseudoArc",
         [] { return new krsPseudoArc(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 3, 0, 1.5); },
         [] { return AcDbEntity::cast(krsPseudoArc::desc()->create()); }, "arc"},
        {L"krsPseudoPolyline", polylineOfThree,
         [] { return AcDbEntity::cast(krsPseudoPolyline::desc()->create()); }, nullptr},
        {L"krsPseudoEllipse",
         [] {
             // The major axis is 4 long and the ratio 0.5, so the minor axis is 2; the parameters
             // run over a full turn, which closes the ellipse.
             return new krsPseudoEllipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0),
                                         0.5, 0, 6.283185307179586);
         },
         [] { return AcDbEntity::cast(krsPseudoEllipse::desc()->create()); }, "polyline"},
        {L"krsPseudoHatch", hatchSquare, [] { return AcDbEntity::cast(krsPseudoHatch::desc()->create()); },
         nullptr},
    };
}

// A cast across the entity's base classes, found at run time; it gives null for an entity that
// lacks the mixin, so callers pass pseudo entities only.
CKRSEntity2* mixinOf(AcDbEntity* entity) {
    return dynamic_cast<CKRSEntity2*>(entity);
}

void carry(AcDbEntity* entity) {
    auto* stroke = new StrokeObject(KrGePoint3d(1, 2, 0), KrGePoint3d(7, 10, 0));
    mixinOf(entity)->attach(stroke);
    // Gives up the reference held since construction, so that the entity's own reference alone
    // keeps the object alive.
    stroke->Release();
}

// The items go through bytes and back before they are returned, so the tests work on what survives
// being stored and not on the values in memory.
std::vector<AcDbDwgFiler::Item> recordOf(AcDbEntity* entity) {
    AcDbDwgFiler filer;
    EXPECT_EQ(entity->dwgOutFields(&filer), Acad::eOk);
    AcDbDwgFiler copy;
    EXPECT_EQ(copy.fromBytes(filer.toBytes()), Acad::eOk);
    return copy.items();
}

// Works on a copy of the items, so a caller can go on editing its list and read it again. The
// rewind makes the entity start at the first item.
Acad::ErrorStatus readRecord(AcDbEntity* entity, const std::vector<AcDbDwgFiler::Item>& items) {
    AcDbDwgFiler filer;
    filer.items() = items;
    filer.rewind();
    return entity->dwgInFields(&filer);
}

// The index of the record version: after the host's own fields (an entity without a platform object
// writes the version, the link block's version and an empty type last).
size_t versionIndex(const PseudoClass& row) {
    std::unique_ptr<AcDbEntity> made(row.make());
    AcDbDwgFiler whole;
    made->dwgOutFields(&whole);
    // Three items follow the host's fields here, so a record of 20 items has its version at index
    // 17. The index also holds for a record with a platform object, as the object's data comes
    // after the version, but only for an entity with the same host fields as the row makes.
    return whole.items().size() - 3;
}

// The values of an old object stream (a header, a line and an arc in its first list).
std::vector<AcDbDwgFiler::Item> oldStream() {
    // Binary mode keeps the bytes as stored; a text mode could change line ends inside the values.
    std::ifstream in(std::string(KRS_OLD_RECORDS_DIR) + "/stream_v2.seq", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AcDbDwgFiler filer;
    EXPECT_EQ(filer.fromBytes(bytes), Acad::eOk);
    return filer.items();
}

// The old record (version 1) of the class: its host fields, then an old object stream.
std::vector<AcDbDwgFiler::Item> oldRecordOf(const PseudoClass& row) {
    std::unique_ptr<AcDbEntity> source(row.make());
    std::vector<AcDbDwgFiler::Item> items = recordOf(source.get());
    // Cuts off the record version, the link block's version and the empty type, which leaves the
    // host's fields alone. The old version and the old stream then take their place.
    items.resize(versionIndex(row));
    // Writing through a filer yields an item of the kind that a version read expects, so the item
    // need not be put together by hand.
    AcDbDwgFiler version;
    version.writeInt32(1);
    items.push_back(version.items()[0]);
    for (const AcDbDwgFiler::Item& item : oldStream())
        items.push_back(item);
    return items;
}

// Compares whole entries, so the expected text must include the arguments as the journal prints
// them.
bool journalHas(const std::string& entry) {
    for (const std::string& line : krplatform::journal())
        if (line == entry)
            return true;
    return false;
}

class PseudoEntitiesTest : public krs::test::DbTest {
protected:
    // The platform is reset before the stroke class is registered, so each test starts with a
    // fresh platform that knows this class. Reading a record back needs the registration, because
    // the object is created from its type.
    void SetUp() override {
        DbTest::SetUp();
        krplatform::reset();
        gpKrObjManager->RegisterClass(kStrokeType, &StrokeObject::create, L"Stroke", -1, 0, 0);
        krs::test::registerPseudoClasses();
    }
    void TearDown() override {
        db.reset(); // the entities let go of their objects while the platform still knows them
        // Comes after the database is gone, because its entities still refer to their class
        // descriptors while they are destroyed.
        krs::test::unregisterPseudoClasses();
        krplatform::reset();
        DbTest::TearDown();
    }
};

using krsPseudoEntity = PseudoEntitiesTest;

TEST_F(krsPseudoEntity, EachClassIsExactlyAPseudoEntityOfItsOwnClassAndDxfName) {
    for (const PseudoClass& row : pseudoClasses()) {
        // Narrows the name character by character, which is enough for class names in plain ASCII.
        SCOPED_TRACE(std::string(row.name, row.name + std::wcslen(row.name)));
        std::unique_ptr<AcDbEntity> entity(row.make());
        ASSERT_NE(entity->isA(), nullptr);
        EXPECT_STREQ(entity->isA()->name(), row.name);
        EXPECT_STREQ(entity->isA()->dxfName(), row.name);
        EXPECT_TRUE(IsPseudoEntity(entity.get()));
        std::unique_ptr<AcDbEntity> bare(row.makeBare());
        ASSERT_NE(bare, nullptr) << "the pseudo-constructor makes an empty entity";
        EXPECT_EQ(bare->isA(), entity->isA());
    }
    // The host class of a pseudo line is itself no pseudo entity, and null is answered with false.
    AcDbLine plain;
    EXPECT_FALSE(IsPseudoEntity(&plain));
    EXPECT_FALSE(IsPseudoEntity(nullptr));
}

// The test makes a runtime class below krsPseudoLine and an object that reports it through isA().
// A check by isKindOf would accept such an object; the exact comparison must refuse it.
TEST_F(krsPseudoEntity, AClassDerivedFromAPseudoClassIsNoPseudoEntity) {
    AcRxClass* derived = newAcRxClass(L"krsDerivedLine", L"krsPseudoLine");
    ASSERT_NE(derived, nullptr);
    struct DerivedLine : krsPseudoLine {
        AcRxClass* cls = nullptr;
        AcRxClass* isA() const override { return cls; }
    } line;
    line.cls = derived;
    EXPECT_FALSE(IsPseudoEntity(&line));
    deleteAcRxClass(derived);
}

TEST_F(krsPseudoEntity, TheCurrentRecordCarriesThePlatformObjectAndReadsBack) {
    for (const PseudoClass& row : pseudoClasses()) {
        SCOPED_TRACE(std::string(row.name, row.name + std::wcslen(row.name)));
        std::unique_ptr<AcDbEntity> source(row.make());
        // Measured on a separate entity without an object; attaching one changes only what follows
        // the version, so the index fits this record too.
        const size_t at = versionIndex(row);
        carry(source.get());
        const std::vector<AcDbDwgFiler::Item> items = recordOf(source.get());
        ASSERT_GT(items.size(), at + 1);
        EXPECT_EQ(items[at].kind, AcDbDwgFiler::Kind::Int32);
        EXPECT_EQ(items[at].integer, 2) << "record version";
        EXPECT_EQ(items[at + 1].integer, 2) << "link block version";

        std::unique_ptr<AcDbEntity> read(row.makeBare());
        ASSERT_EQ(readRecord(read.get(), items), Acad::eOk);
        auto* stroke = dynamic_cast<StrokeObject*>(mixinOf(read.get())->platformObject());
        ASSERT_NE(stroke, nullptr);
        EXPECT_EQ(stroke->item().line()->endPoint(), KrGePoint3d(7, 10, 0));
        AcDbDwgFiler again;
        read->dwgOutFields(&again);
        EXPECT_EQ(again.items().size(), items.size()) << "the host geometry read back as well";
    }
}

TEST_F(krsPseudoEntity, RecordVersionsAboveTwoAreReportedWithTheClassNameAndRefused) {
    for (const PseudoClass& row : pseudoClasses()) {
        const std::string name(row.name, row.name + std::wcslen(row.name));
        SCOPED_TRACE(name);
        krplatform::clearJournal();
        std::unique_ptr<AcDbEntity> source(row.make());
        std::vector<AcDbDwgFiler::Item> items = recordOf(source.get());
        // Only the version is changed, to the first value above the accepted 2. The rest of the
        // record stays well formed, so the refusal can come from nothing else.
        items[versionIndex(row)].integer = 3;
        std::unique_ptr<AcDbEntity> read(row.makeBare());
        EXPECT_EQ(readRecord(read.get(), items), static_cast<Acad::ErrorStatus>(301));
        EXPECT_TRUE(journalHas("ReportUnsupportedVersion(" + name + ", 3)"));
        EXPECT_EQ(mixinOf(read.get())->platformObject(), nullptr);
    }
}

TEST_F(krsPseudoEntity, AnOldRecordOfAnEntityWithAnObjectIsSkippedAndTheObjectKept) {
    for (const PseudoClass& row : pseudoClasses()) {
        SCOPED_TRACE(std::string(row.name, row.name + std::wcslen(row.name)));
        std::vector<AcDbDwgFiler::Item> items = oldRecordOf(row);
        std::unique_ptr<AcDbEntity> read(row.makeBare());
        carry(read.get());
        // The address is kept to show that reading leaves this very object in place and does not
        // swap in an equal one.
        IKrDbObject* kept = mixinOf(read.get())->platformObject();
        AcDbDwgFiler filer;
        filer.items() = items;
        filer.rewind();
        EXPECT_EQ(read->dwgInFields(&filer), Acad::eOk);
        // A filer left short of the end would make whatever is read next start in the middle of
        // the old stream.
        EXPECT_TRUE(filer.atEnd()) << "the old stream is read to its end";
        EXPECT_EQ(mixinOf(read.get())->platformObject(), kept);

        std::unique_ptr<AcDbEntity> cut(row.makeBare());
        items.resize(items.size() - 4);
        EXPECT_EQ(readRecord(cut.get(), items), static_cast<Acad::ErrorStatus>(301)) << "a cut old stream";
    }
}

// Without a platform object the old record makes the plain-entity wrapper, registered and bound to
// the entity; a wrapper without its covering view cannot take the second list, so the read fails and
// the wrapper stays attached.
TEST_F(krsPseudoEntity, AnOldRecordOfAnEntityWithoutAnObjectMakesAPlainEntityWrapper) {
    constexpr GUID kGeometryType{
        0x00000014, 0x0001, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
    // Reading the old record creates the wrapper through the object manager, so its factory must
    // be known under this type first. Only this test registers it, as the other tests attach their
    // objects themselves or need none.
    gpKrObjManager->RegisterClass(kGeometryType, &krsCreateDbEntityWrapper, L"Geometry", -1, 0, 0);
    const PseudoClass row = pseudoClasses()[0];
    const std::vector<AcDbDwgFiler::Item> items = oldRecordOf(row);
    std::unique_ptr<AcDbEntity> read(row.makeBare());
    // Cleared after the record and the bare entity have been made, so an AddObject entry found
    // below stems from the read.
    krplatform::clearJournal();
    EXPECT_EQ(readRecord(read.get(), items), static_cast<Acad::ErrorStatus>(301));
    IKrDbObject* made = mixinOf(read.get())->platformObject();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<CKrDbEntity*>(made), nullptr);
    bool added = false;
    for (const std::string& line : krplatform::journal())
        added = added || line.rfind("AddObject(", 0) == 0;
    EXPECT_TRUE(added) << "handed to the object manager";
}

TEST_F(krsPseudoEntity, OutsideADatabaseTheHostDrawsAndInsideThePlatformGeometryIsDrawn) {
    for (const PseudoClass& row : pseudoClasses()) {
        SCOPED_TRACE(std::string(row.name, row.name + std::wcslen(row.name)));
        // A plain pointer, because append() passes the entity on to the database, which then owns
        // it.
        AcDbEntity* entity = row.make();
        carry(entity);
        // Sets the host entity apart from the mixin, whose scale is 1: a 5 in the recorded line
        // would mean that the host's value was used.
        entity->setLinetypeScale(5);
        {
            krs::test::RecordingDraw outside;
            // The platform object is already attached here, so it is the lack of a database that
            // makes the host draw.
            EXPECT_TRUE(entity->worldDraw(outside.world()));
            if (row.hostKind) {
                EXPECT_FALSE(outside.of(row.hostKind).empty());
            }
            EXPECT_FALSE(outside.drawn.empty());
        }
        const AcDbObjectId id = append(entity);
        krs::test::Opened<AcDbEntity> opened(id, AcDb::kForRead);
        krs::test::RecordingDraw inside;
        EXPECT_TRUE(opened->worldDraw(inside.world()));
        // Exactly one item also shows that the host geometry is not drawn in addition to the
        // platform line.
        ASSERT_EQ(inside.drawn.size(), 1u);
        EXPECT_EQ(inside.drawn[0].kind, "polyline");
        ASSERT_EQ(inside.drawn[0].points.size(), 2u);
        EXPECT_EQ(inside.drawn[0].points[0], kPlatformStart);
        EXPECT_EQ(inside.drawn[0].points[1], kPlatformEnd);
        EXPECT_EQ(inside.drawn[0].linetypeScale, 1.0) << "the mixin's scale, not the host entity's";
    }
}

TEST_F(krsPseudoEntity, InADatabaseItExplodesIntoThePlatformGeometry) {
    for (const PseudoClass& row : pseudoClasses()) {
        SCOPED_TRACE(std::string(row.name, row.name + std::wcslen(row.name)));
        AcDbEntity* entity = row.make();
        carry(entity);
        const AcDbObjectId id = append(entity);
        krs::test::Opened<AcDbEntity> opened(id, AcDb::kForRead);
        AcDbVoidPtrArray pieces;
        ASSERT_EQ(opened->explode(pieces), Acad::eOk);
        ASSERT_EQ(pieces.size(), 1u);
        // Explode hands new entities to the caller, so the piece needs an owner in case a check
        // below ends the test.
        std::unique_ptr<AcDbEntity> piece(static_cast<AcDbEntity*>(pieces[0]));
        auto* line = AcDbLine::cast(piece.get());
        ASSERT_NE(line, nullptr);
        // cast() would also accept a class derived from AcDbLine, such as krsPseudoLine; the piece
        // must be a plain line.
        EXPECT_EQ(line->isA(), AcDbLine::desc());
        EXPECT_EQ(line->startPoint(), kPlatformStart);
        EXPECT_EQ(line->endPoint(), kPlatformEnd);
    }
}

TEST_F(krsPseudoEntity, WithoutAPlatformObjectItExplodesAsItsHostClass) {
    // The entity has neither a platform object nor a database, so the call goes to the host
    // polyline, which gives one piece for each segment.
    std::unique_ptr<AcDbEntity> polyline(polylineOfThree());
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(polyline->explode(pieces), Acad::eOk);
    EXPECT_EQ(pieces.size(), 2u) << "the host's segments";
    for (void* piece : pieces)
        delete static_cast<AcDbEntity*>(piece);
}

// Each row starts with centre (1, 1) and radius 2 and moves by (1, 0, 0). Grip 1 goes from (3, 1)
// to (4, 1), so the radius becomes 3; grip 2 goes from (-1, 1) to (0, 1), so it becomes 1. Grip 3
// lies above or below the centre and ends 1 across and 2 along from it, which gives the root of 5.
// The index 0 given twice moves the centre once, to (2, 1).
TEST_F(krsPseudoEntity, CircleGripsMoveTheCentreOrSetTheRadiusByTheLastNonZeroIndex) {
    const struct Row {
        const char* name;
        std::vector<int> indices;
        AcGePoint3d center;
        double radius;
    } rows[] = {
        {"nothing", {}, {1, 1, 0}, 2},
        {"centre", {0, 0}, {2, 1, 0}, 2},
        {"grip 1 outward", {1}, {1, 1, 0}, 3},
        {"grip 3 counts, not 0", {0, 3}, {1, 1, 0}, std::hypot(1.0, 2.0)},
        {"grip 2 inward", {2}, {1, 1, 0}, 1},
        {"grip 7 changes nothing", {7}, {1, 1, 0}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        krsPseudoCircle circle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 2);
        AcDbIntArray indices;
        for (int index : row.indices)
            indices.push_back(index);
        EXPECT_EQ(circle.moveGripPointsAt(indices, AcGeVector3d(1, 0, 0)), Acad::eOk);
        EXPECT_EQ(circle.center(), row.center);
        EXPECT_NEAR(circle.radius(), row.radius, 1e-12);
    }
}

// The line runs from (0, 0, 0) to (10, 0, 0). Moving the start to (-2, 0, 0) lengthens it from 10
// to 12 and is accepted; moving it to (8, 0, 0) would shorten it to 2 and is refused, as is a
// target on the other end, which would leave no length. The end may go to (12, 1, 0) although that
// point is off the line, because the target is not projected.
TEST_F(krsPseudoEntity, ALineExtendsOnlyAwayFromItsOtherEnd) {
    const struct Row {
        const char* name;
        bool start;
        AcGePoint3d target;
        Acad::ErrorStatus status;
    } rows[] = {
        {"end beyond", false, {12, 1, 0}, Acad::eOk},
        {"start beyond", true, {-2, 0, 0}, Acad::eOk},
        {"start to a point nearer the end", true, {8, 0, 0}, Acad::eInvalidInput},
        {"start onto the end point", true, {10, 0, 0}, Acad::eInvalidInput},
        {"end onto the start point", false, {0, 0, 0}, Acad::eInvalidInput},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        krsPseudoLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
        EXPECT_EQ(line.extend(row.start, row.target), row.status);
        if (row.status == Acad::eOk) {
            EXPECT_EQ(row.start ? line.startPoint() : line.endPoint(), row.target)
                << "taken as it is, off the line's direction too";
        }
    }
}

TEST_F(krsPseudoEntity, APolylineSavedAsPlainGraphicsDrawsItselfExceptForSaveTypeOne) {
    auto* polyline = static_cast<krsPseudoPolyline*>(polylineOfThree());
    carry(polyline);
    const AcDbObjectId id = append(polyline);
    krs::test::Opened<AcDbEntity> opened(id, AcDb::kForRead);
    auto* saved = dynamic_cast<krsPseudoPolyline*>(opened.object);
    ASSERT_NE(saved, nullptr);
    // Each save type has its own recorder, so the empty result of type 1 cannot be hidden by the
    // output of type 2.
    krs::test::RecordingDraw typeOne, typeTwo;
    saved->saveAs(typeOne.world(), 1);
    saved->saveAs(typeTwo.world(), 2);
    EXPECT_TRUE(typeOne.drawn.empty());
    ASSERT_EQ(typeTwo.drawn.size(), 1u);
    // The host polyline's second vertex would be (5, 0), so this point tells the two geometries
    // apart.
    EXPECT_EQ(typeTwo.drawn[0].points[1], kPlatformEnd) << "the platform geometry, as drawn";
}

TEST_F(krsPseudoEntity, ATransformedCopyIsAPseudoEntityWithAPlatformObjectOfItsOwn) {
    krsPseudoLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    carry(&line);
    AcDbEntity* copy = nullptr;
    ASSERT_EQ(line.getTransformedCopy(AcGeMatrix3d::translation(AcGeVector3d(0, 5, 0)), copy), Acad::eOk);
    // The copy belongs to the caller and is in no database, so it is deleted here, together with
    // its own platform object.
    std::unique_ptr<AcDbEntity> owned(copy);
    auto* copied = dynamic_cast<krsPseudoLine*>(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copy->isA(), krsPseudoLine::desc());
    EXPECT_EQ(copied->startPoint(), AcGePoint3d(0, 5, 0));
    ASSERT_NE(copied->platformObject(), nullptr);
    // Two entities with one object between them would change together; the copy therefore needs an
    // object at another address.
    EXPECT_NE(copied->platformObject(), line.platformObject());
}

// The work id binding leaves with the identity, and stays when the host refuses the hand-over.
TEST_F(krsPseudoEntity, TheHandOverRemovesTheBindingOnlyWhenTheHostHandsTheIdentityOver) {
    CIdsManager ids;
    CIdsManager* previous = gpIdsManager;
    // The entities reach the id manager through this global pointer. It is put back at the end,
    // since the local manager ends with the test.
    gpIdsManager = &ids;
    const AcDbObjectId id = append(new krsPseudoLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    // Sets up the binding that the lookups below find or miss; those pass false, so that looking
    // does not create it again.
    const krsWorkID workId = ids.getKrsIdByAcadId(id, true);
    {
        krs::test::Opened<AcDbEntity> opened(id, AcDb::kForRead);
        AcDbLine refused;
        EXPECT_NE(opened->handOverTo(&refused), Acad::eObjectToBeDeleted) << "open for read only";
        krsWorkID found;
        EXPECT_TRUE(ids.LookupByAcadId(id, found, false));
        EXPECT_EQ(found, workId);
    }
    AcDbEntity* pseudo = nullptr;
    ASSERT_EQ(acdbOpenObject(pseudo, id, AcDb::kForWrite), Acad::eOk);
    auto* native = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    // For a hand-over this status means success: the new line has taken over the identity, the old
    // entity is out of the database and the caller must delete it. The new line is left open and
    // has to be closed.
    ASSERT_EQ(pseudo->handOverTo(native), Acad::eObjectToBeDeleted);
    delete pseudo;
    native->close();
    krsWorkID found;
    // The id is still valid but now denotes the native line, so a binding left behind would tie
    // that line to the old work id.
    EXPECT_FALSE(ids.LookupByAcadId(id, found, false));
    gpIdsManager = previous;
}

TEST_F(krsPseudoEntity, ADrawingWithAPseudoEntityGoesThroughDxfAsAProxyWithoutLoss) {
    auto* line = new krsPseudoLine(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0));
    carry(line);
    const AcDbObjectId id = append(line);
    // The first save gives the drawing its platform document's record; the drawing is compared from
    // the save after it.
    std::string first;
    ASSERT_EQ(db->writeDxfText(first), Acad::eOk);
    first.clear();
    ASSERT_EQ(db->writeDxfText(first), Acad::eOk);
    EXPECT_NE(first.find("krsPseudoLine"), std::string::npos);
    // Built without default contents, as a DXF file can only be read into an empty database.
    auto copy = std::make_unique<AcDbDatabase>(false, true);
    ASSERT_EQ(copy->readDxfText(first), Acad::eOk);
    {
        krs::test::Opened<AcDbObject> read(idIn(copy.get(), id), AcDb::kForRead);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->isAProxy()) << "the refused record is kept as it stood";
    }
    std::string second;
    ASSERT_EQ(copy->writeDxfText(second), Acad::eOk);
    // The whole text is compared, so a value lost or rewritten anywhere in the proxy's record or
    // the rest of the drawing would show.
    EXPECT_EQ(second, first);
}

} // namespace
