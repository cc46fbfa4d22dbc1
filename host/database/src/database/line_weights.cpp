// The valid line weights of drawings and the nearest of them to any value.
#include "db_database.h"

#include <cstdlib>
#include <iterator>

namespace {
// Rounds a number to the closest line weight in a fixed table, whose ascending order decides ties.
constexpr AcDb::LineWeight kValidWeights[] = {
    AcDb::kLnWt000, AcDb::kLnWt005, AcDb::kLnWt009, AcDb::kLnWt013, AcDb::kLnWt015, AcDb::kLnWt018,
    AcDb::kLnWt020, AcDb::kLnWt025, AcDb::kLnWt030, AcDb::kLnWt035, AcDb::kLnWt040, AcDb::kLnWt050,
    AcDb::kLnWt053, AcDb::kLnWt060, AcDb::kLnWt070, AcDb::kLnWt080, AcDb::kLnWt090, AcDb::kLnWt100,
    AcDb::kLnWt106, AcDb::kLnWt120, AcDb::kLnWt140, AcDb::kLnWt158, AcDb::kLnWt200, AcDb::kLnWt211,
};
} // namespace

// The three special weights pass through unchanged before other values up to 0 become 0. Anything
// above the table ends at its last entry, so 500 gives 211.
AcDb::LineWeight AcDbDatabase::getNearestLineWeight(int weight) {
    if (weight == AcDb::kLnWtByLayer || weight == AcDb::kLnWtByBlock || weight == AcDb::kLnWtByLwDefault)
        return static_cast<AcDb::LineWeight>(weight);
    if (weight <= 0)
        return AcDb::kLnWt000;
    AcDb::LineWeight nearest = AcDb::kLnWt000;
    // On a tie the later, heavier entry wins: 19 is 1 away from both 18 and 20 and gives 20.
    for (AcDb::LineWeight valid : kValidWeights)
        if (std::abs(valid - weight) <= std::abs(nearest - weight))
            nearest = valid;
    return nearest;
}
