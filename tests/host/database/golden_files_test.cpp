// The files the host writes for the drawing with every filed class, compared byte for byte with the
// files committed in golden/: any change of a class's filing, in either form, shows here. After a
// deliberate change of the format, write them again with
//   host_dxf_sample_writer --every-class tests/host/database/golden/every_class.dwg   (and .dxf)
// and review the difference.
#include "every_class_drawing.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace krs::test {
namespace {

std::string goldenFile(const std::string& name) {
    std::ifstream in(std::string(KRS_DATABASE_GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Equal bytes; otherwise the first difference, and the written bytes kept for a look.
::testing::AssertionResult sameBytes(const std::string& written, const std::string& golden,
                                     const std::string& name) {
    if (written == golden)
        return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < written.size() && at < golden.size() && written[at] == golden[at])
        ++at;
    const std::string kept = ::testing::TempDir() + "written_" + name;
    std::ofstream(kept, std::ios::binary) << written;
    return ::testing::AssertionFailure()
           << name << ": " << written.size() << " bytes written, " << golden.size()
           << " committed; first difference at byte " << at << "; written bytes kept in " << kept;
}

// DXF texts with the same lines, but for reals that differ within rounding: angles are filed in
// degrees, so a drawing read back from DXF may hold an angle one rounding away.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
::testing::AssertionResult sameDxf(const std::string& written, const std::string& golden) {
    const std::vector<std::string> a = linesOf(written), b = linesOf(golden);
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " lines written, " << b.size() << " committed";
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        char* endA = nullptr;
        char* endB = nullptr;
        const double u = std::strtod(a[i].c_str(), &endA), v = std::strtod(b[i].c_str(), &endB);
        if (*endA || *endB || a[i].empty() || std::fabs(u - v) > 1e-14 * std::fabs(v))
            return ::testing::AssertionFailure()
                   << "line " << i + 1 << ": \"" << a[i] << "\", committed \"" << b[i] << "\"";
    }
    return ::testing::AssertionSuccess();
}

struct Form {
    const char* file;
    Acad::ErrorStatus (AcDbDatabase::*read)(const std::string&);
    Acad::ErrorStatus (*write)(const AcDbDatabase&, std::string&);
};
const Form kForms[] = {
    {"every_class.dwg", &AcDbDatabase::readDwgBytes,
     [](const AcDbDatabase& db, std::string& out) { return db.writeDwgBytes(out); }},
    {"every_class.dxf", &AcDbDatabase::readDxfText,
     [](const AcDbDatabase& db, std::string& out) { return db.writeDxfText(out); }},
};

class GoldenFiles : public DbTest {
protected:
    void TearDown() override {
        DbTest::TearDown();
        TestMarker::unregister();
        TestNote::unregister();
    }
};

TEST_F(GoldenFiles, EveryClassIsWrittenAsCommitted) {
    buildEveryClassDrawing(db.get());
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.file);
        const std::string golden = goldenFile(form.file);
        ASSERT_FALSE(golden.empty());
        std::string written;
        ASSERT_EQ(form.write(*db, written), Acad::eOk);
        EXPECT_TRUE(sameBytes(written, golden, form.file));
    }
}

// Read back, with the applications' classes registered and without them (their objects then kept as
// proxies), the committed files are written again unchanged (DXF angles within rounding).
TEST_F(GoldenFiles, CommittedFilesReadBackAndWriteTheSameBytes) {
    for (bool withClasses : {true, false}) {
        if (withClasses) {
            TestMarker::registerClass();
            TestNote::registerClass();
        } else {
            TestMarker::unregister();
            TestNote::unregister();
        }
        for (const Form& form : kForms) {
            SCOPED_TRACE(std::string(form.file) + (withClasses ? " with" : " without") + " the classes");
            const std::string golden = goldenFile(form.file);
            AcDbDatabase copy(false, true);
            ASSERT_EQ((copy.*form.read)(golden), Acad::eOk);
            std::string written;
            ASSERT_EQ(form.write(copy, written), Acad::eOk);
            if (form.read == &AcDbDatabase::readDxfText) {
                EXPECT_TRUE(sameDxf(written, golden));
            } else {
                EXPECT_TRUE(sameBytes(written, golden, form.file));
            }
        }
    }
}

} // namespace
} // namespace krs::test
