// The host's records of regions and solids as text lines: a header line, then one line per item,
// numbers in full precision. Readers take only what they check whole: a line they do not know, a
// count that does not fit or a number that is none makes the record unreadable (and the data is kept
// as it came).
#include "solids/solid_model.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace cadhost::db::solids {

namespace {

// Readers compare a record's first line with this text exactly, so changing a single character
// here makes every record already filed unreadable.
constexpr const char* kRegionHeader = "cadhost-region 1";
constexpr const char* kSolidHeader = "cadhost-solid 1";

// Each number brings its own leading space, so the texts can be joined straight after a keyword or
// after each other. Seventeen significant digits are enough for a double to read back to the same
// bits. The longest such number takes 24 characters, which with the space and the closing null
// fits the buffer.
std::string numberText(std::initializer_list<double> values) {
    std::string out;
    char buffer[32];
    for (double v : values) {
        std::snprintf(buffer, sizeof buffer, " %.17g", v);
        out += buffer;
    }
    return out;
}
std::string pointText(const AcGePoint3d& p) {
    return numberText({p.x, p.y, p.z});
}
std::string vectorText(const AcGeVector3d& v) {
    return numberText({v.x, v.y, v.z});
}

// A line's words after its keyword, read as numbers: false when one is no finite number.
bool readNumbers(std::istringstream& in, double* out, size_t count) {
    // Stops at the first bad word, so `out` may be partly overwritten on false. Words after the
    // last number stay in the stream; the caller asks atEnd about them.
    for (size_t i = 0; i < count; ++i)
        if (!(in >> out[i]) || !std::isfinite(out[i]))
            return false;
    return true;
}
// Call this only after successful reads: a stream that has already failed yields no word either
// and would pass as ended. Trailing blanks are accepted.
bool atEnd(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}

} // namespace

std::vector<std::string> regionRecord(const RegionShape& region) {
    std::vector<std::string> lines{kRegionHeader};
    const Frame& f = region.frame;
    lines.push_back("frame" + pointText(f.origin) + vectorText(f.x) + vectorText(f.y));
    for (const Loop2& loop : region.loops) {
        // The count comes before the vertices because the reader has no other sign of where a loop
        // ends. A region of one rectangle takes seven lines: header, frame, "loop 4" and four
        // vertex lines.
        lines.push_back("loop " + std::to_string(loop.size()));
        for (const Vertex2& v : loop)
            lines.push_back("vertex" + numberText({v.x, v.y, v.bulge}));
    }
    return lines;
}

bool readRegionRecord(const std::vector<std::string>& lines, RegionShape& out) {
    if (lines.size() < 2 || lines[0] != kRegionHeader)
        return false;
    RegionShape region;
    // Vertex lines the open loop is still owed. A new loop may start only at zero and a vertex is
    // taken only above zero, so loops can neither overlap nor run long.
    size_t expected = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        std::string word;
        in >> word;
        double v[9];
        if (word == "frame" && i == 1 && readNumbers(in, v, 9) && atEnd(in)) {
            region.frame.origin.set(v[0], v[1], v[2]);
            region.frame.x.set(v[3], v[4], v[5]);
            region.frame.y.set(v[6], v[7], v[8]);
        } else if (word == "loop" && expected == 0 && in >> expected && atEnd(in) && expected >= 2 &&
                   expected <= lines.size() - i) {
            // The count was bounded above by the lines left, which also refuses a negative one,
            // since it wraps to a huge unsigned number. The bound is loose by one: in a record of
            // seven lines, "loop 5" on the third passes it, but then one vertex stays owed and the
            // test after the loop refuses the record.
            region.loops.emplace_back();
        } else if (word == "vertex" && expected > 0 && readNumbers(in, v, 3) && atEnd(in)) {
            region.loops.back().push_back({v[0], v[1], v[2]});
            --expected;
        } else {
            return false;
        }
    }
    if (expected != 0 || region.frame.x.isZeroLength() || region.frame.y.isZeroLength())
        return false;
    // Assigned only once everything has passed, so a refused record leaves the caller's region
    // untouched.
    out = std::move(region);
    return true;
}

// The order matters to the reader: mass is accepted only directly after the header, and faces only
// before the first facet, because facets name their face by its index.
std::vector<std::string> solidRecord(const SolidShape& solid) {
    std::vector<std::string> lines{kSolidHeader};
    if (solid.exact)
        lines.push_back("mass" + numberText({solid.exact->volume}) + pointText(solid.exact->centroid));
    // The surface kind is filed as its enum number, so the order of SurfaceKind is part of the
    // format. Fifteen numbers follow the two flags: nine for the three vectors, six for radii,
    // heights and angles.
    for (const Surface& s : solid.faces)
        lines.push_back("face " + std::to_string(int(s.kind)) + (s.reversed ? " 1" : " 0") +
                        pointText(s.origin) + vectorText(s.axis) + vectorText(s.ref) +
                        numberText({s.r1, s.r2, s.h1, s.h2, s.a1, s.a2}));
    for (const Facet& facet : solid.facets) {
        std::string line = "facet " + std::to_string(facet.face) + " " + std::to_string(facet.points.size());
        for (const AcGePoint3d& p : facet.points)
            line += pointText(p);
        lines.push_back(std::move(line));
    }
    return lines;
}

bool readSolidRecord(const std::vector<std::string>& lines, SolidShape& out) {
    // Unlike a region, a header alone is a valid record here and reads as an empty solid.
    if (lines.empty() || lines[0] != kSolidHeader)
        return false;
    SolidShape solid;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        std::string word;
        in >> word;
        double v[15];
        if (word == "mass" && i == 1 && readNumbers(in, v, 4) && atEnd(in)) {
            solid.exact = MassData{v[0], AcGePoint3d(v[1], v[2], v[3])};
            continue;
        }
        int kind = 0, reversed = 0;
        // A face after a facet is refused, so the face count is final when facet indexes are
        // checked. A face line that fails any test falls through to the facet test, which refuses
        // it by its keyword.
        if (word == "face" && solid.facets.empty() && in >> kind >> reversed && kind >= 0 &&
            kind <= int(SurfaceKind::Torus) && (reversed == 0 || reversed == 1) && readNumbers(in, v, 15) &&
            atEnd(in)) {
            Surface s;
            s.kind = SurfaceKind(kind), s.reversed = reversed == 1;
            s.origin.set(v[0], v[1], v[2]), s.axis.set(v[3], v[4], v[5]), s.ref.set(v[6], v[7], v[8]);
            s.r1 = v[9], s.r2 = v[10], s.h1 = v[11], s.h2 = v[12], s.a1 = v[13], s.a2 = v[14];
            solid.faces.push_back(s);
            continue;
        }
        // Both are unsigned, so a negative number wraps to a huge one and fails the upper bounds.
        // With six faces, index 5 is accepted and 6 is not.
        size_t face = 0, count = 0;
        if (word != "facet" || !(in >> face >> count) || face >= solid.faces.size() || count < 3 ||
            count > 4096)
            return false;
        Facet facet{int(face), {}};
        for (size_t k = 0; k < count; ++k) {
            if (!readNumbers(in, v, 3))
                return false;
            facet.points.emplace_back(v[0], v[1], v[2]);
        }
        if (!atEnd(in))
            return false;
        solid.facets.push_back(std::move(facet));
    }
    out = std::move(solid);
    return true;
}

} // namespace cadhost::db::solids
