// The drafting objects' host classes: the wipeout as an image, the begin and end of blocks, multilines
// and their styles, subdivision, polyface and polygon meshes. Each is filed both ways as its class, written
// as the DXF groups the independent reader expects, read and written back unchanged, and snapped to.
#include "host_classes_drawing.h"
#include "native_entities.h"

#include <functional>
#include <sstream>

namespace krs::test {
namespace {

using HostClasses = DbTest;

// Builds one drawing with the host classes and looks at it in several ways: as objects in a copy
// read back, as groups in the DXF text, as text written again and again, and as snap points. Text
// checks run through a chain: the text is cut into trimmed lines, these into the groups of one
// record, and a group is then looked for by code and value. Objects are found by class, in the
// order of the database's ids, and a null id means that there is none.
template <class T> AcDbObjectId firstOf(AcDbDatabase* database) {
    for (const AcDbObjectId& id : database->allObjectIds())
        if (!id.isErased() && id.objectClass() && id.objectClass()->isDerivedFrom(T::desc()))
            return id;
    return {};
}

// Strips carriage returns at the end and spaces at the front, so that a padded code such as "  5"
// compares equal to "5". Values lose their leading spaces as well. Each byte becomes one wide
// character, so the expected values are plain ASCII.
std::vector<std::wstring> wideLinesOf(const std::string& text) {
    std::vector<std::wstring> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        while (!line.empty() && line.front() == ' ')
            line.erase(0, 1);
        lines.emplace_back(line.begin(), line.end());
    }
    return lines;
}

// The groups (code, value) of the first record of a DXF text named `record` (with the name `name`
// in group 2 when given).
std::vector<std::pair<int, std::wstring>> recordGroups(const std::string& text, const wchar_t* record,
                                                       const wchar_t* name = nullptr) {
    const std::vector<std::wstring> lines = wideLinesOf(text);
    // Codes stand on even lines and values on odd ones. Stepping by two keeps the pairs aligned,
    // so a value of "0" is not taken for the start of a record.
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i] != L"0" || lines[i + 1] != record)
            continue;
        std::vector<std::pair<int, std::wstring>> groups;
        // The record ends at the next code 0, so the groups of the following record do not get in.
        for (size_t k = i + 2; k + 1 < lines.size() && lines[k] != L"0"; k += 2)
            groups.emplace_back(std::stoi(lines[k]), lines[k + 1]);
        // A record with another name is passed over and the search goes on, which is how the BLOCK
        // of DOOR is found among the other blocks. If none fits, the result is empty.
        if (!name ||
            std::find(groups.begin(), groups.end(), std::pair{2, std::wstring(name)}) != groups.end())
            return groups;
    }
    return {};
}

// Compares the text exactly, so "0.5" does not match "0.50". A code may occur several times in a
// record, as 100 and 49 do, and the order of the groups is not checked.
bool hasGroup(const std::vector<std::pair<int, std::wstring>>& groups, int code, const std::wstring& value) {
    return std::find(groups.begin(), groups.end(), std::pair{code, value}) != groups.end();
}

TEST_F(HostClasses, FiledBothWaysAsTheirClasses) {
    buildHostClassesDrawing(db.get());
    // The ids are those of the original drawing. The checks get the object with the translated id
    // in the copy.
    const struct Row {
        const char* name;
        AcDbObjectId id;
        // An ASSERT inside a check leaves that check alone, so the loop still goes on to the next
        // row.
        std::function<void(AcDbObject*)> check;
    } rows[] = {
        {"wipeout", firstOf<AcDbWipeout>(db.get()),
         [](AcDbObject* object) {
             auto* wipeout = AcDbWipeout::cast(object);
             ASSERT_NE(wipeout, nullptr);
             AcGePoint3dArray vertices;
             wipeout->getVertices(vertices);
             // The clip boundary runs from 0 to 1 in both directions and so covers the whole
             // image, 4 by 4 from (30, 0). Its corners are those of the image.
             EXPECT_EQ(pointSet(vertices), pointSet({{30, 0, 0}, {34, 0, 0}, {34, 4, 0}, {30, 4, 0}}));
             EXPECT_EQ(wipeout->clipBoundaryType(), AcDbRasterImage::kPoly);
             EXPECT_TRUE(wipeout->isSetDisplayOpt(AcDbRasterImage::kClip));
         }},
        {"multiline", firstOf<AcDbMline>(db.get()),
         [](AcDbObject* object) {
             auto* mline = AcDbMline::cast(object);
             ASSERT_NE(mline, nullptr);
             EXPECT_EQ(mline->numVertices(), 3);
             EXPECT_EQ(mline->numElements(), 2);
             EXPECT_EQ(mline->justification(), Mline::kZero);
             EXPECT_DOUBLE_EQ(mline->scale(), 2);
             // Offsets 0.5 and -0.5 at scale 2: one unit each side; the corner on the miter.
             EXPECT_TRUE(mline->elementPointAt(0, 0).isEqualTo(AcGePoint3d(0, 21, 0)));
             // Element 1 runs one unit to the right of the path: along y = 19 first, then along x
             // = 11 after the turn at (10, 20). The two lines meet at (11, 19).
             EXPECT_TRUE(mline->elementPointAt(1, 1).isEqualTo(AcGePoint3d(11, 19, 0)));
             // The style id comes from the multiline read back, so this opens the style in the
             // copy.
             Opened<AcDbMlineStyle> style(mline->style(), AcDb::kForRead);
             ASSERT_TRUE(style);
             EXPECT_STREQ(style->name(), L"Standard");
             EXPECT_EQ(style->numElements(), 2);
         }},
        {"mesh", firstOf<AcDbSubDMesh>(db.get()),
         [](AcDbObject* object) {
             auto* mesh = AcDbSubDMesh::cast(object);
             ASSERT_NE(mesh, nullptr);
             int vertices = 0, faces = 0, edges = 0;
             mesh->numOfVertices(vertices);
             mesh->numOfFaces(faces);
             mesh->numOfEdges(edges);
             // A box without subdivision: 8 corners, 6 faces, 12 edges.
             EXPECT_EQ(std::tuple(vertices, faces, edges), std::tuple(8, 6, 12));
             AcDbExtents extents;
             ASSERT_EQ(mesh->getGeomExtents(extents), Acad::eOk);
             // The box starts at (40, 0, 0) and measures 2 by 3 by 4, so its far corner is (42, 3,
             // 4).
             EXPECT_TRUE(extents.maxPoint().isEqualTo(AcGePoint3d(42, 3, 4)));
         }},
        {"polyface mesh", firstOf<AcDbPolyFaceMesh>(db.get()),
         [](AcDbObject* object) {
             auto* polyface = AcDbPolyFaceMesh::cast(object);
             ASSERT_NE(polyface, nullptr);
             EXPECT_EQ(polyface->numVertices(), 5);
             EXPECT_EQ(polyface->numFaces(), 3);
             AcGePoint3dArray ends;
             // The points come in pairs, two ends for each edge. An edge shared by two faces
             // counts once for each face that shows it.
             polyface->getVisibleEdges(ends);
             EXPECT_EQ(ends.size(), 16u); // three, three and two edges
             // The faces were appended after the vertices, so the last item of the sequence is the
             // third face, made from 3, 4 and -5.
             Opened<AcDbFaceRecord> last(polyface->ownedSequence().items.back(), AcDb::kForRead);
             ASSERT_TRUE(last);
             bool shown = true;
             int16_t vertex = 0;
             last->isEdgeVisibleAt(2, shown);
             last->getVertexAt(2, vertex);
             // The minus sign of -5 is not part of the vertex number. It comes back as vertex 5
             // with the edge that starts there hidden.
             EXPECT_EQ(std::pair(shown, vertex), std::pair(false, int16_t(5)));
         }},
        {"polygon mesh", firstOf<AcDbPolygonMesh>(db.get()),
         [](AcDbObject* object) {
             auto* grid = AcDbPolygonMesh::cast(object);
             ASSERT_NE(grid, nullptr);
             EXPECT_EQ(std::tuple(grid->mSize(), grid->nSize(), grid->isMClosed(), grid->isNClosed()),
                       std::tuple(int16_t(2), int16_t(3), false, true));
             // Pairs of ends again: 18 points are 9 edges.
             AcGePoint3dArray ends;
             grid->getGridEdges(ends);
             EXPECT_EQ(ends.size(), 18u); // three round each row, three between the rows
         }},
        {"block begin", firstOf<AcDbBlockBegin>(db.get()),
         [](AcDbObject* object) {
             auto* begin = AcDbBlockBegin::cast(object);
             ASSERT_NE(begin, nullptr);
             EXPECT_EQ(begin->colorIndex(), 3);
             // The list belongs to the caller and is released below. Its first item is the
             // application name, so the string is in the one after it.
             resbuf* data = begin->xData(L"SAMPLE_APP");
             ASSERT_NE(data, nullptr);
             ASSERT_NE(data->rbnext, nullptr);
             EXPECT_STREQ(data->rbnext->resval.rstring, L"the door's begin");
             acutRelRb(data);
             // The begin entity must still belong to its own block after reading.
             EXPECT_EQ(recordNameOf(begin->ownerId()), L"DOOR");
         }},
    };
    // Each form is written and read once, and all rows are then checked in that copy.
    for (bool dxf : {true, false}) {
        auto copy = readBack(dxf);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (dxf ? " DXF" : " DWG"));
            ASSERT_FALSE(row.id.isNull());
            Opened<AcDbObject> read(idIn(copy.get(), row.id), AcDb::kForRead);
            ASSERT_TRUE(read);
            // firstOf also accepts derived classes, while this compares the exact class, so a
            // wipeout that came back as a plain raster image would fail.
            EXPECT_EQ(read->isA(), row.id.objectClass());
            row.check(read.object);
        }
    }
}

TEST_F(HostClasses, DxfGroupsAreThoseOfTheirRecords) {
    buildHostClassesDrawing(db.get());
    std::string text;
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    // Rows list some of a record's groups, and further groups are allowed. A few values follow
    // from the drawing: the wipeout's 91 is 5 because its four corners are closed by repeating the
    // first, the mesh's 93 is 30 because each of the 6 faces takes a count and 4 indices (6 x 5),
    // and the vertex's 70 is 192, which is 64 + 128.
    const struct {
        const wchar_t* record;
        std::vector<std::pair<int, std::wstring>> groups;
        // Needed for BLOCK alone, since the first block of the text need not be DOOR.
        const wchar_t* name = nullptr;
    } rows[] = {
        {L"WIPEOUT", {{100, L"AcDbWipeout"}, {71, L"2"}, {91, L"5"}, {14, L"-0.5"}}},
        {L"MLINE", {{100, L"AcDbMline"}, {2, L"Standard"}, {70, L"1"}, {72, L"3"}, {73, L"2"}, {74, L"2"}}},
        {L"MLINESTYLE",
         {{100, L"AcDbMlineStyle"}, {2, L"Standard"}, {71, L"2"}, {49, L"0.5"}, {49, L"-0.5"}}},
        {L"MESH", {{100, L"AcDbSubDMesh"}, {71, L"2"}, {92, L"8"}, {93, L"30"}, {94, L"12"}, {95, L"12"}}},
        {L"POLYLINE", {{100, L"AcDbPolyFaceMesh"}, {66, L"1"}, {70, L"64"}, {71, L"5"}, {72, L"3"}}},
        {L"VERTEX", {{100, L"AcDbVertex"}, {100, L"AcDbPolyFaceMeshVertex"}, {70, L"192"}}},
        {L"BLOCK", {{100, L"AcDbBlockBegin"}, {3, L"DOOR"}, {62, L"3"}, {1001, L"SAMPLE_APP"}}, L"DOOR"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.record, row.record + wcslen(row.record)));
        // Takes the first record of that type. The builder appends the polyface mesh before the
        // polygon mesh, and both are filed as POLYLINE with VERTEX records, so a change of that
        // order would change what these rows see.
        const auto groups = recordGroups(text, row.record, row.name);
        for (const auto& [code, value] : row.groups)
            EXPECT_TRUE(hasGroup(groups, code, value))
                << code << " " << std::string(value.begin(), value.end());
    }
    // The class derives from the raster image, but its record must carry its own subclass marker
    // and not that of the base.
    EXPECT_FALSE(hasGroup(recordGroups(text, L"WIPEOUT"), 100, L"AcDbRasterImage"));
}

// A drawing read from DXF and written again is the same text, whatever the new classes do not model.
TEST_F(HostClasses, ReadAndWrittenBackUnchanged) {
    buildHostClassesDrawing(db.get());
    std::string first;
    ASSERT_EQ(db->writeDxfText(first), Acad::eOk);
    // An end of block with a colour and extended data, as another program writes it.
    const std::string endblk = "ENDBLK\n  5\n";
    // The search relies on the exact layout of the written text, with the handle group padded to
    // three characters right behind ENDBLK.
    size_t at = first.find(endblk);
    ASSERT_NE(at, std::string::npos);
    at = first.find("100\nAcDbBlockEnd\n", at);
    ASSERT_NE(at, std::string::npos);
    // The colour is one of the groups common to all entities, so it goes in before the marker of
    // AcDbBlockEnd.
    first.insert(at, " 62\n     4\n");
    // The insertion has moved the marker, so it is looked up again. Extended data belongs at the
    // end of the record, hence the step past the marker's whole text.
    at = first.find("100\nAcDbBlockEnd\n", at) + std::string("100\nAcDbBlockEnd\n").size();
    first.insert(at, "1001\nSAMPLE_APP\n1000\nend\n");
    // Made without the default drawing, because reading fills the database.
    AcDbDatabase read(false, true);
    ASSERT_EQ(read.readDxfText(first), Acad::eOk);
    std::string second;
    ASSERT_EQ(read.writeDxfText(second), Acad::eOk);
    // The edited record was the first ENDBLK of the text, and recordGroups finds the first one
    // here too.
    const auto end = recordGroups(second, L"ENDBLK");
    EXPECT_TRUE(hasGroup(end, 62, L"4"));
    EXPECT_TRUE(hasGroup(end, 1000, L"end"));
    AcDbDatabase again(false, true);
    ASSERT_EQ(again.readDxfText(second), Acad::eOk);
    std::string third;
    ASSERT_EQ(again.writeDxfText(third), Acad::eOk);
    // The reference is the second text, which this writer made itself from the edited input.
    // Comparing trimmed lines leaves padding and line ends out of it.
    EXPECT_EQ(wideLinesOf(third), wideLinesOf(second));
    // Through the host's own form too.
    std::string dwg;
    // Written from the database that was read twice, so the DWG form has to carry everything that
    // the DXF text showed, the end of block's colour and data included.
    ASSERT_EQ(again.writeDwgBytes(dwg), Acad::eOk);
    AcDbDatabase fromDwg(false, true);
    ASSERT_EQ(fromDwg.readDwgBytes(dwg), Acad::eOk);
    std::string fourth;
    ASSERT_EQ(fromDwg.writeDxfText(fourth), Acad::eOk);
    EXPECT_EQ(wideLinesOf(fourth), wideLinesOf(second));
}

// Blocks whose BLOCK and ENDBLK carry nothing of their own get no entities for them when read.
TEST_F(HostClasses, PlainBlocksReadWithoutBeginEntities) {
    buildSampleDrawing(db.get());
    auto copy = readBack(true);
    // Looks through the whole database, so no block at all may have received such an entity, not
    // just DOOR.
    EXPECT_TRUE(firstOf<AcDbBlockBegin>(copy.get()).isNull());
    EXPECT_TRUE(firstOf<AcDbBlockEnd>(copy.get()).isNull());
    Opened<AcDbBlockTableRecord> door(blockNamed(copy.get(), L"DOOR"), AcDb::kForRead);
    ASSERT_TRUE(door);
    AcDbBlockBegin* begin = nullptr;
    // The block has no begin entity and its record is open for read. This status is what the call
    // is expected to return then.
    EXPECT_EQ(door->openBlockBegin(begin, AcDb::kForRead), Acad::eWasOpenForRead);
}

TEST_F(HostClasses, SnapPointsOfTheNewClasses) {
    buildHostClassesDrawing(db.get());
    using P = std::vector<std::array<double, 3>>;
    // The multiline's two elements turn at (9, 21) and (11, 19), which gives midpoints such as x =
    // 9 / 2 = 4.5 and y = (21 + 30) / 2 = 25.5. The polyface mesh has seven different edges. The
    // one from vertex 5 to 3 is hidden in the third face, but the second face shows it, so its
    // midpoint (51.5, 1.5, 0.5) is expected.
    const struct {
        const char* name;
        AcDbObjectId id;
        AcDb::OsnapMode mode;
        P expected;
    } rows[] = {
        {"multiline ends", firstOf<AcDbMline>(db.get()), AcDb::kOsModeEnd,
         pointSet({{0, 21, 0}, {0, 19, 0}, {9, 21, 0}, {11, 19, 0}, {9, 30, 0}, {11, 30, 0}})},
        {"multiline midpoints", firstOf<AcDbMline>(db.get()), AcDb::kOsModeMid,
         pointSet({{4.5, 21, 0}, {5.5, 19, 0}, {9, 25.5, 0}, {11, 24.5, 0}})},
        {"mesh nodes", firstOf<AcDbSubDMesh>(db.get()), AcDb::kOsModeNode,
         pointSet({{40, 0, 0},
                   {42, 0, 0},
                   {42, 3, 0},
                   {40, 3, 0},
                   {40, 0, 4},
                   {42, 0, 4},
                   {42, 3, 4},
                   {40, 3, 4}})},
        {"polyface mesh midpoints", firstOf<AcDbPolyFaceMesh>(db.get()), AcDb::kOsModeMid,
         pointSet({{51, 0, 0},
                   {52, 1, 0},
                   {51, 2, 0},
                   {51.5, 0.5, 0.5},
                   {50.5, 0.5, 0.5},
                   {51.5, 1.5, 0.5},
                   {50.5, 1.5, 0.5}})},
        {"polygon mesh nodes", firstOf<AcDbPolygonMesh>(db.get()), AcDb::kOsModeNode,
         pointSet({{60, 0, 0}, {62, 0, 0}, {61, 2, 0}, {60, 0, 1}, {62, 0, 1}, {61, 2, 1}})},
        {"wipeout ends", firstOf<AcDbWipeout>(db.get()), AcDb::kOsModeEnd,
         pointSet({{30, 0, 0}, {34, 0, 0}, {34, 4, 0}, {30, 4, 0}})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Opened<AcDbEntity> entity(row.id, AcDb::kForRead);
        ASSERT_TRUE(entity);
        AcGePoint3dArray points;
        AcDbIntArray ids;
        // The pick point is just the origin, yet the points of the whole entity are expected, not
        // the nearest one.
        ASSERT_EQ(
            entity->getOsnapPoints(row.mode, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), points, ids),
            Acad::eOk);
        EXPECT_EQ(pointSet(points), row.expected);
    }
}

TEST_F(HostClasses, BadValuesAreRefused) {
    AcDbMline mline;
    AcDbMlineStyle style;
    AcDbSubDMesh mesh;
    int index = 0;
    // This first vertex must be accepted, as the second case below repeats it.
    ASSERT_EQ(mline.appendSeg(AcGePoint3d(1, 1, 0)), Acad::eOk);
    // The calls run while the table is being filled, from top to bottom, and the loop afterwards
    // compares the statuses. The style has no elements yet, so even index 0 is out of range. A
    // face list holds a count and then that many indices: {2, 0, 1} is a face of two corners, and
    // {3, 0, 1, 3} names vertex 3 where the last one is 2.
    const struct {
        const char* name;
        Acad::ErrorStatus status, expected;
    } cases[] = {
        {"multiline scale 0", mline.setScale(0), Acad::eInvalidInput},
        {"multiline vertex on the last", mline.appendSeg(AcGePoint3d(1, 1, 0)), Acad::eInvalidInput},
        {"multiline style that is none", mline.setStyle(AcDbObjectId()), Acad::eInvalidInput},
        {"multiline vertex out of range", mline.moveVertexAt(3, AcGePoint3d()), Acad::eOutOfRange},
        {"style cap angle 5 degrees", style.setStartAngle(5 * 3.14159265358979 / 180), Acad::eInvalidInput},
        {"style element out of range", style.removeElementAt(0), Acad::eOutOfRange},
        {"style empty name", style.setName(L""), Acad::eInvalidInput},
        {"style offset not finite", style.addElement(index, std::nan(""), AcCmColor(), AcDbObjectId()),
         Acad::eInvalidInput},
        {"mesh face of two", mesh.setSubDMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {2, 0, 1}, 0),
         Acad::eInvalidInput},
        {"mesh index beyond", mesh.setSubDMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {3, 0, 1, 3}, 0),
         Acad::eInvalidInput},
        {"mesh level 17", mesh.setSubdLevel(17), Acad::eInvalidInput},
        {"mesh box of no height", mesh.setBox(AcGePoint3d(), 1, 1, 0), Acad::eInvalidInput},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.status, c.expected);
    }
}

TEST_F(HostClasses, StyleElementsStayInOrderOfOffset) {
    AcDbMlineStyle style;
    // Gives the style its two standard elements, one on each side of offset 0.
    style.initMlineStyle();
    int index = -1;
    AcCmColor red;
    red.setColorIndex(1);
    ASSERT_EQ(style.addElement(index, 0, red, AcDbObjectId()), Acad::eOk);
    // Offset 0 falls between the two, and the index of its place comes back through the argument,
    // which started at -1.
    EXPECT_EQ(index, 1);
    double offset = 0;
    AcCmColor color;
    AcDbObjectId linetype;
    ASSERT_EQ(style.getElementAt(1, offset, color, linetype), Acad::eOk);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(color.colorIndex(), 1);
    // With the first element gone the new one moves up to index 0, and 2 + 1 - 1 leaves two
    // elements.
    ASSERT_EQ(style.removeElementAt(0), Acad::eOk);
    ASSERT_EQ(style.getElementAt(0, offset, color, linetype), Acad::eOk);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(style.numElements(), 2);
}

TEST_F(HostClasses, WipeoutIsAnImageWithoutDefinition) {
    auto* wipeout = new AcDbWipeout;
    wipeout->setOrientation(AcGePoint3d(), AcGeVector3d(2, 0, 0), AcGeVector3d(0, 2, 0));
    // A triangle in the unit image from its top left corner.
    ASSERT_EQ(wipeout->setClipBoundary({AcGePoint2d(0, 0), AcGePoint2d(1, 0), AcGePoint2d(0, 1)}), Acad::eOk);
    EXPECT_NE(AcDbRasterImage::cast(wipeout), nullptr);
    EXPECT_TRUE(wipeout->imageDefId().isNull());
    AcGePoint3dArray vertices;
    wipeout->getVertices(vertices);
    // The unit image counts y downwards from the top left, so (x, y) becomes (2x, 2 - 2y) here:
    // (0, 0) goes to (0, 2), (1, 0) to (2, 2) and (0, 1) to (0, 0).
    EXPECT_EQ(pointSet(vertices), pointSet({{0, 2, 0}, {2, 2, 0}, {0, 0, 0}}));
    // Two points enclose no area, so they are refused as a polygon.
    EXPECT_EQ(wipeout->setClipBoundary({AcGePoint2d(0, 0), AcGePoint2d(1, 0)}), Acad::eInvalidInput);
    // Handed to the drawing last, after the checks that still use the pointer.
    append(wipeout);
}

} // namespace
} // namespace krs::test
