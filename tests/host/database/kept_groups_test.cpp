// Drawings of other programs survive unchanged: what the host's classes do not model (groups of a
// subclass, applications' 102 groups, groups after the last subclass, other subclass names, sections
// the host does not read) is kept where it stood and written back, in DXF and through the host's DWG
// form; the handles of BLOCK and ENDBLK records are kept and reserved.
#include "drawing_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

namespace krs::test {
namespace {

using KeptGroups = DbTest;

// The lines of a DXF text, group codes without their padding.
std::vector<std::string> dxfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (lines.size() % 2 == 0)
            line.erase(0, line.find_first_not_of(' '));
        lines.push_back(line);
    }
    return lines;
}

// Where two DXF texts first differ (a few lines of each from there), empty when they do not.
std::string difference(const std::string& written, const std::string& expected) {
    const std::vector<std::string> a = dxfLines(written), b = dxfLines(expected);
    // Angles are filed in degrees and kept in radians: a value read comes back within rounding.
    auto same = [](const std::string& x, const std::string& y) {
        if (x == y)
            return true;
        char* endX = nullptr;
        char* endY = nullptr;
        const double u = std::strtod(x.c_str(), &endX), v = std::strtod(y.c_str(), &endY);
        return !x.empty() && !y.empty() && *endX == 0 && *endY == 0 &&
               std::fabs(u - v) <= 1e-12 * std::max(1.0, std::fabs(u));
    };
    size_t at = 0;
    while (at < a.size() && at < b.size() && same(a[at], b[at]))
        ++at;
    if (at == a.size() && at == b.size())
        return {};
    std::string out = "line " + std::to_string(at) + ": written";
    for (size_t i = at; i < a.size() && i < at + 8; ++i)
        out += " | " + a[i];
    out += "; expected";
    for (size_t i = at; i < b.size() && i < at + 8; ++i)
        out += " | " + b[i];
    return out;
}

// The handles (group 5) of every record named `record`.
std::vector<std::string> handlesOf(const std::string& text, const char* record) {
    const std::vector<std::string> lines = dxfLines(text);
    std::vector<std::string> handles;
    for (size_t i = 0; i + 1 < lines.size(); i += 2)
        if (lines[i] == "0" && lines[i + 1] == record)
            for (size_t k = i + 2; k + 1 < lines.size() && lines[k] != "0"; k += 2)
                if (lines[k] == "5") {
                    handles.push_back(lines[k + 1]);
                    break;
                }
    return handles;
}

// Written as DXF after a read of `text`.
std::string throughDxf(const std::string& text) {
    AcDbDatabase read(false, true);
    EXPECT_EQ(read.readDxfText(text), Acad::eOk) << read.readFailure();
    std::string out;
    EXPECT_EQ(read.writeDxfText(out), Acad::eOk);
    return out;
}

// Written as DXF after a read of `text`, saved in the host's DWG form and read again.
std::string throughDwg(const std::string& text) {
    AcDbDatabase read(false, true);
    EXPECT_EQ(read.readDxfText(text), Acad::eOk);
    std::string dwg;
    EXPECT_EQ(read.writeDwgBytes(dwg), Acad::eOk);
    AcDbDatabase again(false, true);
    EXPECT_EQ(again.readDwgBytes(dwg), Acad::eOk);
    std::string out;
    EXPECT_EQ(again.writeDxfText(out), Acad::eOk);
    return out;
}

std::string handleText(AcDbObjectId id) {
    const std::wstring text = id.handle().asText();
    return std::string(text.begin(), text.end());
}

TEST_F(KeptGroups, BlockEndHandlesAreKeptAndReserved) {
    buildSampleDrawing(db.get());
    std::string first;
    ASSERT_EQ(db->writeDxfText(first), Acad::eOk);
    const auto begins = handlesOf(first, "BLOCK"), ends = handlesOf(first, "ENDBLK");
    ASSERT_FALSE(begins.empty());
    // An object made after (or while) the drawing is saved takes none of their handles.
    const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    const std::string made = handleText(line);
    std::set<std::string> taken(begins.begin(), begins.end());
    taken.insert(ends.begin(), ends.end());
    EXPECT_EQ(taken.size(), begins.size() + ends.size());
    EXPECT_FALSE(taken.count(made)) << made;
    std::string second;
    ASSERT_EQ(db->writeDxfText(second), Acad::eOk);
    EXPECT_EQ(handlesOf(second, "BLOCK"), begins);
    EXPECT_EQ(handlesOf(second, "ENDBLK"), ends);
    // A drawing read keeps the handles it was given, through both forms.
    const std::string read = throughDxf(first);
    EXPECT_EQ(handlesOf(read, "BLOCK"), begins);
    EXPECT_EQ(handlesOf(read, "ENDBLK"), ends);
    const std::string dwg = throughDwg(first);
    EXPECT_EQ(handlesOf(dwg, "BLOCK"), begins);
    EXPECT_EQ(handlesOf(dwg, "ENDBLK"), ends);
    AcDbDatabase again(false, true);
    ASSERT_EQ(again.readDxfText(first), Acad::eOk);
    AcDbObjectId added;
    auto* circle = new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 1);
    AcDbBlockTableRecord* model = nullptr;
    ASSERT_EQ(acdbOpenObject(model, again.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(model->appendAcDbEntity(added, circle), Acad::eOk);
    circle->close();
    model->close();
    EXPECT_FALSE(taken.count(handleText(added)));
}

// Groups another program wrote that the classes do not model come back where they stood.
TEST_F(KeptGroups, UnmodelledGroupsWrittenBackInTheirSubclass) {
    buildSampleDrawing(db.get());
    std::string text;
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    // Each row: groups put into the first record holding `from`, before the first `before` past it.
    const struct {
        const char* what;
        const char* from;
        const char* before;
        const char* groups;
    } rows[] = {
        {"entity transparency and colour name", "\nLINE\n", "100\nAcDbLine\n",
         "440\n33554534\n430\nRED_ONE\n"},
        {"an application's group of the object base", "\nCIRCLE\n", "330\n",
         "102\n{SOME_APP\n  1\nvalue\n102\n}\n"},
        {"a group the line does not model", "\nLINE\n", "  0\n", "  1\nnote of the line\n"},
        {"a subclass after the last", "\nPOINT\n", "  0\n",
         "100\nAcDbOtherProgram\n  1\nits text\n 90\n12\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string changed = text;
        size_t at = changed.find(row.from);
        ASSERT_NE(at, std::string::npos);
        at = changed.find(row.before, at + std::string(row.from).size());
        ASSERT_NE(at, std::string::npos);
        changed.insert(at, row.groups);
        const std::string once = throughDxf(changed);
        EXPECT_EQ(difference(once, changed), "");
        EXPECT_EQ(difference(throughDxf(once), once), "");
        EXPECT_EQ(difference(throughDwg(changed), changed), "");
    }
}

TEST_F(KeptGroups, BlockReferenceWithRowsAndColumnsReadAndKept) {
    buildSampleDrawing(db.get());
    std::string text;
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    std::string changed = text;
    const size_t at = changed.find("100\nAcDbBlockReference\n");
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, std::string("100\nAcDbBlockReference\n").size(), "100\nAcDbMInsertBlock\n");
    const size_t end = changed.find("  0\n", at);
    changed.insert(end, " 70\n3\n 71\n2\n 44\n5.5\n 45\n4.25\n");
    const std::string once = throughDxf(changed);
    EXPECT_EQ(difference(once, changed), "");
    EXPECT_EQ(difference(throughDwg(changed), changed), "");
}

TEST_F(KeptGroups, SectionsTheHostDoesNotReadAreKeptWhole) {
    buildSampleDrawing(db.get());
    std::string text;
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    const std::string section = "  0\nSECTION\n  2\nACDSDATA\n 70\n2\n 71\n6\n  0\nACDSSCHEMA\n 90\n0\n  1\n"
                                "AcDb3DSolid_ASM_Data\n  2\nAcDbDs::ID\n280\n10\n 91\n8\n  0\nACDSRECORD\n"
                                " 90\n0\n  2\nASM_Data\n 94\n4\n310\n41424344\n  0\nENDSEC\n";
    const size_t eof = text.rfind("  0\nEOF\n");
    ASSERT_NE(eof, std::string::npos);
    std::string changed = text;
    changed.insert(eof, section);
    EXPECT_EQ(difference(throughDxf(changed), changed), "");
    EXPECT_EQ(difference(throughDwg(changed), changed), "");
}

} // namespace
} // namespace krs::test
