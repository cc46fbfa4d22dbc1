// Variables the drawing keeps in its header (LTSCALE, TEXTSIZE, ORTHOMODE, ...): read from and set on the
// current drawing, so that they are saved with it, and checked against their range with or without one.
#include "host_state.h"

#include <cmath>

using namespace cadhost::detail;

namespace {

// The range decides four things together: the values inRange accepts, the buffer types valueOf
// accepts, the type registered (RTREAL or RTSHORT) and the wording of variableRange. A new kind
// needs all four.
enum class Range { Positive, Switch };

// One row per variable. Switches travel as 0.0 and 1.0, so that both kinds share the same getter
// and setter signatures.
struct DrawingVariable {
    const wchar_t* name;
    Range range;
    double (*get)(const AcDbDatabase& db);
    Acad::ErrorStatus (*set)(AcDbDatabase& db, double value);
};

// A new row is registered by the loop below. Its value without a drawing comes from the list in
// the store's fill (LTSCALE 1.0, TEXTSIZE 2.5), or is zero if that list lacks the name.
const DrawingVariable kVariables[] = {
    {L"LTSCALE", Range::Positive, [](const AcDbDatabase& db) { return db.ltscale(); },
     [](AcDbDatabase& db, double v) { return db.setLtscale(v); }},
    {L"CELTSCALE", Range::Positive, [](const AcDbDatabase& db) { return db.celtscale(); },
     [](AcDbDatabase& db, double v) { return db.setCeltscale(v); }},
    {L"TEXTSIZE", Range::Positive, [](const AcDbDatabase& db) { return db.textsize(); },
     [](AcDbDatabase& db, double v) { return db.setTextsize(v); }},
    {L"ORTHOMODE", Range::Switch, [](const AcDbDatabase& db) { return db.orthomode() ? 1.0 : 0.0; },
     [](AcDbDatabase& db, double v) { return db.setOrthomode(v != 0); }},
    {L"PSLTSCALE", Range::Switch, [](const AcDbDatabase& db) { return db.psltscale() ? 1.0 : 0.0; },
     [](AcDbDatabase& db, double v) { return db.setPsltscale(v != 0); }},
};

AcDbDatabase* variablesDrawing() {
    AcApDocument* document = acDocManager->curDocument();
    return document ? document->database() : nullptr;
}

// Zero, negative numbers, NaN and infinities fail as Positive; a Switch takes exactly 0 or 1, so 2
// is refused and not read as on.
bool inRange(Range range, double value) {
    return range == Range::Positive ? std::isfinite(value) && value > 0 : value == 0 || value == 1;
}

// The value a result buffer gives for the variable, or nothing when its type does not fit.
std::optional<double> valueOf(Range range, const resbuf& rb) {
    switch (rb.restype) {
    case RTSHORT:
        return rb.resval.rint;
    case RTLONG:
        return rb.resval.rlong;
    case RTREAL:
        // A switch refuses reals altogether, even 1.0, whereas a scale or size also takes
        // integers: LTSCALE may be set with the short 2.
        if (range == Range::Positive)
            return rb.resval.rreal;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

const bool kVariablesProvided = [] {
    for (const DrawingVariable& v : kVariables) {
        // The lambdas copy this pointer. It points into the static table, so it stays good after
        // the loop has ended.
        const DrawingVariable* variable = &v;
        provideVariable(v.name, v.range == Range::Positive ? RTREAL : RTSHORT,
                        {[variable]() -> std::optional<VariableValue> {
                             AcDbDatabase* db = variablesDrawing();
                             if (!db)
                                 return std::nullopt;
                             VariableValue value;
                             value.real = variable->get(*db);
                             // Switches are registered as RTSHORT and read from the integer, so it
                             // must be filled along with the real.
                             value.integer = static_cast<int>(value.real);
                             return value;
                         },
                         [variable](const resbuf& rb) -> std::optional<int> {
                             const std::optional<double> value = valueOf(variable->range, rb);
                             // Tested before the drawing is looked for, because the store checks
                             // only types: without this order LTSCALE 0 would be kept when no
                             // drawing is open.
                             if (!value || !inRange(variable->range, *value))
                                 return RTERROR;
                             AcDbDatabase* db = variablesDrawing();
                             if (!db)
                                 return std::nullopt; // the store keeps it for the drawings to come
                             // The database has the last word: a status other than eOk is reported
                             // as RTERROR and the store is not tried.
                             return variable->set(*db, *value) == Acad::eOk ? RTNORM : RTERROR;
                         }});
    }
    return true;
}();

// LIMMIN and LIMMAX: the corners of the drawing's limits, as 2D points.
void provideLimit(const wchar_t* name, bool lower) {
    // `lower` is captured by value and picks the corner at each call, so one pair of lambdas
    // serves both variables.
    provideVariable(name, RTPOINT,
                    {[lower]() -> std::optional<VariableValue> {
                         AcDbDatabase* db = variablesDrawing();
                         if (!db)
                             return std::nullopt;
                         VariableValue value;
                         value.type = RTPOINT;
                         const AcGePoint2d p = lower ? db->limmin() : db->limmax();
                         value.point[0] = p.x, value.point[1] = p.y;
                         return value;
                     },
                     [lower](const resbuf& rb) -> std::optional<int> {
                         AcDbDatabase* db = variablesDrawing();
                         if (rb.restype != RTPOINT && rb.restype != RT3DPOINT)
                             return RTERROR;
                         // With no drawing the set fails, where the variables of the table above
                         // fall back on the store.
                         if (!db)
                             return RTERROR;
                         // Only x and y are taken: (5,6,9) sets the corner (5,6).
                         const AcGePoint2d p(rb.resval.rpoint[0], rb.resval.rpoint[1]);
                         return (lower ? db->setLimmin(p) : db->setLimmax(p)) == Acad::eOk ? RTNORM : RTERROR;
                     }});
}

// Registers the two corners during static initialization, as the table's variables are.
const bool kLimitsProvided = [] {
    provideLimit(L"LIMMIN", true);
    provideLimit(L"LIMMAX", false);
    return true;
}();

} // namespace

namespace cadhost::detail {

// The result is empty for a name outside the table, LIMMIN and LIMMAX included, so a caller must
// allow for having no wording.
std::wstring variableRange(const std::wstring& name) {
    for (const DrawingVariable& v : kVariables)
        if (sameName(v.name, name))
            return v.range == Range::Positive ? L"it takes a number greater than 0"
                                              : L"it takes 0 (off) or 1 (on)";
    return {};
}

} // namespace cadhost::detail
