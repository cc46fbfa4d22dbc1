// Prompts answered from the command line: strings, integers, reals, points and keywords, with the
// conditions and keywords of acedInitGet.
#include "host_state.h"
#include "input/input_state.h"
#include "selection/selection_state.h"

#include <charconv>
#include <cmath>
#include <cwchar>
#include <functional>
#include <numbers>

using namespace cadhost::detail;

namespace {

// Answers command-line prompts with strings, integers, reals, points, keywords, distances, angles
// or a picked entity. A caller may first set flags and keywords through acedInitGet; they wait in
// one process-wide state until the next prompt takes them. The entry points hand a lambda to the
// shared loop in ask, which reads an answer, tries it as a keyword where that applies, and
// otherwise lets the lambda parse and store it. Refused answers repeat the prompt. A matched
// keyword stays in the state for acedGetInput to fetch afterwards.
struct PromptState {
    int flags = 0;
    std::wstring keywords;
    std::wstring lastKeyword;
};

// Declared early because acedGetPoint calls it before its definition; the two are mutually
// recursive, since an object snap answer makes askPoint call acedGetPoint again.
int askPoint(const ads_point basePoint, const ACHAR* prompt, ads_point result);

// A number the prompt's flags allow (RSG_NOZERO, RSG_NONEG); else false, said.
bool signAllowed(double value, int flags) {
    if ((flags & RSG_NOZERO) && value == 0) {
        writeLine(L"Value must not be zero.\n");
        return false;
    }
    // Zero passes this test, so refusing zero as well needs both flags.
    if ((flags & RSG_NONEG) && value < 0) {
        writeLine(L"Value must not be negative.\n");
        return false;
    }
    return true;
}

// The state is built on first use and its destructor does not run, so code that still prompts
// while statics are being destroyed finds it intact. Callers get a reference and change the shared
// object directly.
PromptState& state() {
    static PromptState& s = *new PromptState; // lives as long as the process
    return s;
}

// Splits at spaces and drops the empty words that repeated spaces produce. "Yes No _Yes _No" gives
// Yes and No, because the first word with an underscore ends the list.
std::vector<std::wstring> keywordList(const std::wstring& keywords) {
    std::vector<std::wstring> list;
    size_t i = 0;
    while (i < keywords.size()) {
        size_t j = keywords.find(L' ', i);
        if (j == std::wstring::npos)
            j = keywords.size();
        std::wstring word = keywords.substr(i, j - i);
        if (!word.empty() && word[0] == L'_')
            break; // the global names that follow the local ones
        if (!word.empty())
            list.push_back(word);
        i = j + 1;
    }
    return list;
}

// The keyword an answer stands for: the whole keyword, its capital letters, or a unique beginning. An
// answer may carry the underscore of a global name ("_Yes"); the host's global names are its local ones.
std::wstring matchKeyword(const std::wstring& typed, const std::wstring& keywords) {
    // One leading underscore is removed, so "_" alone becomes empty and matches nothing.
    const std::wstring answer = !typed.empty() && typed[0] == L'_' ? typed.substr(1) : typed;
    if (answer.empty())
        return {};
    const auto list = keywordList(keywords);
    // A whole match must win over the looser passes below, or a keyword that is also the beginning
    // of a longer one could not be chosen.
    for (const auto& k : list)
        if (sameName(k, answer))
            return k;
    // When two keywords share the same capitals, the first in the list wins: with "Left Length",
    // "L" gives Left. Keywords without capitals A to Z are skipped here and can still match whole
    // or by their beginning.
    for (const auto& k : list) {
        std::wstring capitals;
        for (wchar_t c : k)
            if (c >= L'A' && c <= L'Z')
                capitals += c;
        if (!capitals.empty() && sameName(capitals, answer))
            return k;
    }
    // All keywords are tried before one is returned, since a second match makes the answer
    // ambiguous. With "Left Length", "Le" fits both and gives an empty result, while "Len" gives
    // Length.
    std::wstring found;
    for (const auto& k : list)
        if (k.size() > answer.size() && sameName(k.substr(0, answer.size()), answer)) {
            if (!found.empty())
                return {}; // ambiguous
            found = k;
        }
    return found;
}

// The whole text must be a number. The output may be written even when the result is false: "3,4"
// stores 3 and then fails at the comma, so callers must not use the value after a failure.
bool parseReal(const std::wstring& text, double& value) {
    std::string s = narrow(text);
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    // std::from_chars takes a minus sign but no plus, so a leading plus is stepped over first.
    if (begin != end && *begin == '+')
        ++begin;
    auto result = std::from_chars(begin, end, value);
    // The finite test is needed because std::from_chars also accepts texts such as "inf" and
    // "nan".
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// Takes decimal digits with an optional sign. "3.5" fails because parsing stops at the dot, and a
// number too large for int fails through the error code.
bool parseInt(const std::wstring& text, int& value) {
    std::string s = narrow(text);
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    if (begin != end && *begin == '+')
        ++begin;
    auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// Reads two or three coordinates separated by commas, with a leading @ for an offset from the
// base. Values are gathered locally, so the output stays untouched when parsing fails. An @
// without a base counts from the origin.
bool parsePoint(const std::wstring& text, const double* base, double* point) {
    std::wstring body = text;
    const bool relative = !body.empty() && body[0] == L'@';
    if (relative)
        body.erase(0, 1);
    double values[3] = {0, 0, 0};
    int count = 0;
    size_t i = 0;
    while (count < 3) {
        size_t j = body.find(L',', i);
        std::wstring part = body.substr(i, j == std::wstring::npos ? std::wstring::npos : j - i);
        // An empty part is not a number, so "1,,2" and "1,2," are refused here.
        if (!parseReal(part, values[count++]))
            return false;
        if (j == std::wstring::npos)
            break;
        i = j + 1;
        if (count == 3)
            return false; // a fourth coordinate
    }
    if (count < 2)
        return false;
    // A point typed as x,y takes its height from the base: with base (0,0,5), "1,2" becomes
    // (1,2,5). Relative input is left out because the sum below adds the base height already;
    // doing both would give 10.
    if (count == 2 && base && !relative)
        values[2] = base[2];
    for (int k = 0; k < 3; ++k)
        point[k] = values[k] + (relative && base ? base[k] : 0.0);
    return true;
}

// One prompt: shows it, reads answers until one fits. `accept` answers RTNORM, or RTREJ after
// writing why the answer does not fit.
int ask(const ACHAR* prompt, bool blankEnds, bool keywordsApply,
        const std::function<int(const std::wstring&, int)>& accept) {
    // The conditions are copied and cleared before reading, so they serve one prompt only. The
    // copies still hold for each repeat of this prompt, while a prompt nested inside accept starts
    // without flags or keywords.
    PromptState& s = state();
    const int flags = s.flags;
    const std::wstring keywords = s.keywords;
    s.flags = 0;
    s.keywords.clear();
    for (;;) {
        writeEcho(prompt ? prompt : L"");
        InputItem item = readItem(blankEnds);
        if (item.kind == ItemKind::Malformed)
            continue; // said: the prompt asks again
        if (item.kind != ItemKind::Text) {
            writeLine(L"*Cancel*\n");
            markCancelled();
            return RTCAN;
        }
        echoAnswer(item);
        // An empty answer does not reach accept. Callers see RTNONE, unless RSG_NONULL makes the
        // prompt repeat.
        if (item.text.empty()) {
            if (flags & RSG_NONULL) {
                writeLine(L"A value is required.\n");
                cadhost::noteError(L"empty answer refused");
                continue;
            }
            return RTNONE;
        }
        // Keywords are tried before accept, so a keyword wins over a value or an object snap name
        // with the same text.
        if (keywordsApply && !keywords.empty()) {
            const std::wstring keyword = matchKeyword(item.text, keywords);
            if (!keyword.empty()) {
                s.lastKeyword = keyword;
                return RTKWORD;
            }
        }
        // Only RTREJ repeats the prompt. Any other code ends it, including a cancel or an empty
        // answer passed up from a nested prompt.
        int rc = accept(item.text, flags);
        if (rc == RTREJ) {
            cadhost::noteError(L"answer refused: " + item.text);
            continue;
        }
        return rc;
    }
}

bool copyOut(const std::wstring& text, ACHAR* result, size_t resultLength) {
    // The extra one is for the terminating null: a buffer of 5 holds "abcd" but not "abcde".
    // Nothing is written when the text does not fit.
    if (text.size() + 1 > resultLength)
        return false;
    std::wmemcpy(result, text.c_str(), text.size() + 1);
    return true;
}

constexpr size_t kClassicLength = 133;

} // namespace

// Replaces whatever flags and keywords were waiting instead of adding to them. Null keywords mean
// none.
int acedInitGet(int flags, const ACHAR* keywords) {
    state().flags = flags;
    state().keywords = keywords ? keywords : L"";
    return RTNORM;
}

int acedGetString(int allowSpaces, const ACHAR* prompt, ACHAR* result, size_t resultLength) {
    if (!result || resultLength == 0)
        return RTERROR;
    // Pending keywords are dropped so that a string equal to one is still returned as text.
    state().keywords.clear();
    state().flags &= ~RSG_NONULL; // an empty string is a string
    int rc = ask(prompt, !allowSpaces, false, [&](const std::wstring& answer, int) {
        if (!copyOut(answer, result, resultLength)) {
            writeLine(L"The answer is too long.\n");
            return RTREJ;
        }
        return RTNORM;
    });
    // ask reports an empty answer as RTNONE; here it becomes a successful empty string.
    if (rc == RTNONE) {
        result[0] = 0;
        rc = RTNORM;
    }
    return rc;
}

int acedGetString(int allowSpaces, const ACHAR* prompt, ACHAR* result) {
    return acedGetString(allowSpaces, prompt, result, kClassicLength);
}

int acedGetInt(const ACHAR* prompt, int* result) {
    if (!result)
        return RTERROR;
    return ask(prompt, true, true, [&](const std::wstring& answer, int flags) {
        int value = 0;
        // The value is parsed as an int first and then held to 16 bits, so 40000 parses but is
        // refused and asked for again.
        if (!parseInt(answer, value) || value < -32768 || value > 32767) {
            writeLine(L"Requires an integer between -32768 and 32767.\n");
            return RTREJ;
        }
        if (!signAllowed(value, flags))
            return RTREJ;
        *result = value;
        return RTNORM;
    });
}

int acedGetReal(const ACHAR* prompt, ads_real* result) {
    if (!result)
        return RTERROR;
    return ask(prompt, true, true, [&](const std::wstring& answer, int flags) {
        double value = 0;
        if (!parseReal(answer, value)) {
            writeLine(L"Requires a real number.\n");
            return RTREJ;
        }
        if (!signAllowed(value, flags))
            return RTREJ;
        *result = value;
        return RTNORM;
    });
}

int acedGetPoint(const ads_point basePoint, const ACHAR* prompt, ads_point result) {
    if (!result)
        return RTERROR;
    // The input-context reactors hear the prompt start and end; a pick answers it.
    const AcGePoint3d base =
        basePoint ? AcGePoint3d(basePoint[0], basePoint[1], basePoint[2]) : AcGePoint3d();
    // Both conditions are copied for the reactors now, because ask clears them from the shared
    // state.
    const std::wstring keywords = state().keywords;
    const int flags = state().flags;
    tellInputContext([&](AcEdInputContextReactor* r) {
        r->beginGetPoint(basePoint ? &base : nullptr, prompt, flags, keywords.c_str());
    });
    PointPromptScope picks;
    const int rc = askPoint(basePoint, prompt, result);
    const AcGePoint3d answered(result[0], result[1], result[2]);
    const std::wstring keyword = rc == RTKWORD ? state().lastKeyword : std::wstring();
    tellInputContext([&](AcEdInputContextReactor* r) {
        const ACHAR* word = keyword.c_str();
        r->endGetPoint(static_cast<Acad::PromptStatus>(rc), answered, word);
    });
    return rc;
}

namespace {
int askPoint(const ads_point basePoint, const ACHAR* prompt, ads_point result) {
    return ask(prompt, true, true, [&](const std::wstring& answer, int) {
        double point[3];
        // A snap mode: the point is the snap point near the one asked for next.
        if (isObjectSnapName(answer)) {
            double pick[3];
            ObjectSnapScope snapping(answer, basePoint);
            // This nested call has its own begin and end events. If it yields no point, its code
            // ends the outer prompt too. The snap scope stays alive until objectSnapPoint has run.
            if (const int rc = acedGetPoint(basePoint, L"of ", pick); rc != RTNORM)
                return rc;
            return objectSnapPoint(answer, pick, basePoint, result);
        }
        if (!parsePoint(answer, basePoint, point)) {
            writeLine(L"Requires a point (x,y or x,y,z; @ for relative).\n");
            return RTREJ;
        }
        result[0] = point[0];
        result[1] = point[1];
        result[2] = point[2];
        return RTNORM;
    });
}
} // namespace

// Returns the keyword as spelled in the list, so "Y" for "Yes No" stores "Yes". The match happens
// in the lambda, so success is RTNORM, not RTKWORD.
int acedGetKword(const ACHAR* prompt, ACHAR* result, size_t resultLength) {
    if (!result || resultLength == 0)
        return RTERROR;
    const std::wstring keywords = state().keywords;
    // Flag 0x80 of acedInitGet: a text that is no keyword is taken as it stands.
    const bool other = (state().flags & 0x80) != 0;
    state().keywords.clear(); // matched here, not as RTKWORD
    int rc = ask(prompt, true, false, [&](const std::wstring& answer, int) {
        std::wstring keyword = matchKeyword(answer, keywords);
        if (keyword.empty() && other)
            keyword = answer; // any text is taken as it stands
        if (keyword.empty()) {
            writeLine(L"Invalid option keyword.\n");
            return RTREJ;
        }
        // A buffer that is too small ends the prompt with RTERROR, since typing the keyword again
        // could not help. The last keyword is then left as it was.
        if (!copyOut(keyword, result, resultLength))
            return RTERROR;
        state().lastKeyword = keyword;
        return RTNORM;
    });
    if (rc == RTNONE)
        result[0] = 0;
    return rc;
}

int acedGetKword(const ACHAR* prompt, ACHAR* result) {
    return acedGetKword(prompt, result, kClassicLength);
}

// Reading does not clear the keyword, so repeated calls return the same text until another keyword
// is stored or the prompts are reset.
int acedGetInput(ACHAR* result, size_t resultLength) {
    if (!result || resultLength == 0)
        return RTERROR;
    return copyOut(state().lastKeyword, result, resultLength) ? RTNORM : RTERROR;
}

namespace cadhost::detail {
void resetPrompts() {
    state() = PromptState{};
}
} // namespace cadhost::detail

namespace {

// The events of a prompt for the input-context reactors: the flags and keywords of acedInitGet as the
// prompt starts.
struct PromptConditions {
    // These initializers copy the state when the object is created, so it must be built before ask
    // runs. The keyword method reads the live state instead, and belongs after the prompt.
    int flags = state().flags;
    std::wstring keywords = state().keywords;
    std::wstring keyword(int rc) const { return rc == RTKWORD ? state().lastKeyword : std::wstring(); }
};

double distanceOf(const double* a, const double* b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Measures in the XY plane and ignores height. std::atan2 gives negative angles below the X axis,
// and a full turn is added to those: straight down is -pi/2 and becomes 3*pi/2.
double angleOf(const double* from, const double* to) {
    const double angle = std::atan2(to[1] - from[1], to[0] - from[0]);
    return angle < 0 ? angle + 2 * std::numbers::pi : angle;
}

// A distance or an angle: a number typed, or a point (picked or typed) measured from the base point,
// or from a first point to a second one asked for when there is no base point.
int askMeasure(const ads_point basePoint, const ACHAR* prompt, ads_real* result, bool angle) {
    PointPromptScope picks;
    return ask(prompt, true, true, [&](const std::wstring& answer, int flags) {
        double value = 0;
        double point[3];
        // A plain number is tried first; "3,4" fails there and goes on as a point. Typed angles
        // are degrees and become radians, so 90 gives about 1.5708, and they are not reduced to
        // one turn.
        if (parseReal(answer, value)) {
            if (angle)
                value = value * std::numbers::pi / 180;
        } else if (parsePoint(answer, basePoint, point)) {
            double second[3];
            const double* from = basePoint;
            if (!basePoint) {
                // The first point serves as base for the second, so "@3,4" gives a distance of 5.
                // Calling askPoint directly keeps this inner question from raising point events of
                // its own.
                if (const int rc = askPoint(point, L"Specify second point: ", second); rc != RTNORM)
                    return rc;
                from = point;
            }
            const double* to = basePoint ? point : second;
            value = angle ? angleOf(from, to) : distanceOf(from, to);
        } else {
            writeLine(angle ? L"Requires a numeric angle or a second point.\n"
                            : L"Requires a numeric distance or two points.\n");
            return RTREJ;
        }
        // The flags also apply to measured values: under RSG_NOZERO two equal points are refused,
        // and the prompt starts over from the first point.
        if (!signAllowed(value, flags))
            return RTREJ;
        *result = value;
        return RTNORM;
    });
}

AcGePoint3d asPoint(const ads_point point) {
    return point ? AcGePoint3d(point[0], point[1], point[2]) : AcGePoint3d();
}

} // namespace

namespace {

// acedGetDist and acedGetAngle with their input-context events.
int measurePrompt(const ads_point basePoint, const ACHAR* prompt, ads_real* result, bool angle) {
    if (!result)
        return RTERROR;
    const PromptConditions conditions;
    const AcGePoint3d base = asPoint(basePoint);
    const AcGePoint3d* at = basePoint ? &base : nullptr;
    tellInputContext([&](AcEdInputContextReactor* r) {
        if (angle)
            r->beginGetAngle(at, prompt, conditions.flags, conditions.keywords.c_str());
        else
            r->beginGetDistance(at, prompt, conditions.flags, conditions.keywords.c_str());
    });
    const int rc = askMeasure(basePoint, prompt, result, angle);
    // The result is written only on RTNORM, so the reactors get 0 for any other outcome instead of
    // whatever the caller's variable held.
    const double value = rc == RTNORM ? *result : 0.0;
    const std::wstring keyword = conditions.keyword(rc);
    tellInputContext([&](AcEdInputContextReactor* r) {
        const ACHAR* word = keyword.c_str();
        if (angle)
            r->endGetAngle(static_cast<Acad::PromptStatus>(rc), value, word);
        else
            r->endGetDistance(static_cast<Acad::PromptStatus>(rc), value, word);
    });
    return rc;
}

} // namespace

int acedGetDist(const ads_point basePoint, const ACHAR* prompt, ads_real* result) {
    return measurePrompt(basePoint, prompt, result, false);
}

int acedGetAngle(const ads_point basePoint, const ACHAR* prompt, ads_real* result) {
    return measurePrompt(basePoint, prompt, result, true);
}

int acedEntSel(const ACHAR* prompt, ads_name entity, ads_point point) {
    if (!entity || !point)
        return RTERROR;
    const PromptConditions conditions;
    const ACHAR* shown = prompt ? prompt : L"\nSelect object: ";
    tellInputContext([&](AcEdInputContextReactor* r) {
        r->beginEntsel(shown, conditions.flags, conditions.keywords.c_str());
    });
    AcDbObjectId found;
    int rc = RTERROR;
    {
        PointPromptScope picks;
        rc = ask(shown, true, true, [&](const std::wstring& answer, int) {
            double at[3];
            if (!parsePoint(answer, nullptr, at)) {
                writeLine(L"Requires a point (a pick) or a keyword.\n");
                return RTREJ;
            }
            // The point is stored before the test for a hit, so the caller learns where a miss
            // was. A miss ends the prompt with RTERROR and does not ask again.
            found = pickAt(at);
            std::copy(at, at + 3, point);
            if (found.isNull()) {
                writeLine(L"Nothing selected.\n");
                return RTERROR;
            }
            return RTNORM;
        });
    }
    // Starting from zeros clears the caller's entity name after a cancel, a keyword or a miss, so
    // no earlier name remains in it.
    ads_name name = {0, 0};
    if (rc == RTNORM && acdbGetAdsName(name, found) != Acad::eOk)
        rc = RTERROR;
    entity[0] = name[0];
    entity[1] = name[1];
    const AcGePoint3d picked = asPoint(point);
    const std::wstring keyword = conditions.keyword(rc);
    tellInputContext([&](AcEdInputContextReactor* r) {
        r->endEntsel(static_cast<Acad::PromptStatus>(rc), found, picked, keyword.c_str());
    });
    return rc;
}

namespace cadhost::detail {

std::wstring keywordOf(const std::wstring& typed, const std::wstring& keywords) {
    return matchKeyword(typed, keywords);
}

bool parsePointAnswer(const std::wstring& text, const double* base, double* point) {
    return parsePoint(text, base, point);
}

bool parseRealAnswer(const std::wstring& text, double& value) {
    return parseReal(text, value);
}

// Takes the waiting keywords for a prompt handled elsewhere and drops the flags with them, so
// neither affects the next prompt here.
std::wstring takeInitGetKeywords() {
    std::wstring keywords = state().keywords;
    state().keywords.clear();
    state().flags = 0;
    return keywords;
}

void setLastKeyword(const std::wstring& keyword) {
    state().lastKeyword = keyword;
}

} // namespace cadhost::detail
