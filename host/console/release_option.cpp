/*
 * Matches the text given for a release against a fixed table and sets the host to the row found.
 */
#include "release_option.h"

#include "cadhost.h"

namespace cadhost_console {

namespace {

struct Release {
    const char* number;
    const char* year;
    int major;
    int minor;
};

// The releases of the gate's build profiles (docs/gate.md).
constexpr Release kReleases[] = {
    {"18.0", "2010", 18, 0}, {"18.1", "2011", 18, 1}, {"18.2", "2012", 18, 2},
    {"19.0", "2013", 19, 0}, {"19.1", "2014", 19, 1},
};

} // namespace

// Only a whole number or year matches: "2012" sets 18 and 2, while "19" returns false and leaves
// the host's release alone.
bool chooseRelease(const std::string& value) {
    for (const Release& release : kReleases)
        if (value == release.number || value == release.year) {
            cadhost::setRelease(release.major, release.minor);
            return true;
        }
    return false;
}

const char* releaseChoices() {
    return "18.0, 18.1, 18.2, 19.0 or 19.1 (or the year 2010 ... 2014)";
}

} // namespace cadhost_console
