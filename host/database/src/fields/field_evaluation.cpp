// Field expressions: system variables (AcVar, and AcDiesel's getvar) and properties of objects of the
// drawing (AcObjProp), with the number and text formats "%prN" (N decimals), "%tc1" (upper case) and
// "%tc2" (lower case).
#include "fields/field_evaluation.h"

#include <charconv>
#include <cmath>
#include <cwctype>
#include <functional>
#include <optional>

namespace cadhost::db::fields {

namespace {

// Takes the place of an expression that could not be evaluated, while the text around it remains.
constexpr const wchar_t* kFailed = L"####";
constexpr const wchar_t* kNotEvaluated = L"----";

// Calls `visit` for each text piece (false) and each expression (true) of a code, in order.
void walk(const std::wstring& code, const std::function<void(const std::wstring&, bool)>& visit) {
    // For "A%<\AcVar X>%B" the visits are "A", "\AcVar X" and "B". The marks themselves are
    // stripped, but an expression nested inside another stays in the outer body with its marks.
    size_t i = 0;
    std::wstring text;
    while (i < code.size()) {
        if (code.compare(i, 2, L"%<") != 0) {
            text += code[i++];
            continue;
        }
        size_t j = i + 2;
        // Counts nested openings, so the inner ">%" of "%<\AcObjProp Object(%<\_ObjId
        // 2F>%).Layer>%" does not end the outer expression. The count drops only when a closing
        // mark is met, because && skips the decrement otherwise.
        int depth = 0;
        for (; j + 1 < code.size(); ++j) {
            if (code.compare(j, 2, L"%<") == 0)
                ++depth, ++j;
            else if (code.compare(j, 2, L">%") == 0 && depth-- == 0)
                break;
        }
        if (j + 1 >= code.size()) { // no end: plain text
            text += code.substr(i);
            break;
        }
        // Pending text goes out before the expression to keep the order, and is cleared so that it
        // is not visited twice.
        if (!text.empty())
            visit(text, false), text.clear();
        visit(code.substr(i + 2, j - i - 2), true);
        i = j + 2;
    }
    if (!text.empty())
        visit(text, false);
}

std::wstring trim(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L" \t");
    // Blank text has to return here, since substr() throws when it starts at npos.
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

// Takes a "\f "format"" option out of an expression's arguments.
std::wstring takeFormat(std::wstring& arguments) {
    // From "CLAYER \f "%tc1"" it returns "%tc1" and leaves "CLAYER " behind. If either quote is
    // missing, the arguments stay unchanged and the format is empty.
    const size_t at = arguments.find(L"\\f");
    if (at == std::wstring::npos)
        return {};
    const size_t open = arguments.find(L'"', at);
    const size_t close = open == std::wstring::npos ? std::wstring::npos : arguments.find(L'"', open + 1);
    if (close == std::wstring::npos)
        return {};
    const std::wstring format = arguments.substr(open + 1, close - open - 1);
    arguments.erase(at, close + 1 - at);
    return format;
}

// With "%pr2", 3.14159 becomes "3.14". Without a precision the value is rounded to six decimals
// and written in its shortest form, so 2.50 gives "2.5". std::to_chars ignores the locale, so the
// decimal mark is always a point.
std::wstring formatNumber(double value, const std::wstring& format) {
    char buffer[64];
    const size_t precision = format.find(L"%pr");
    std::to_chars_result result;
    if (precision != std::wstring::npos && precision + 3 < format.size() &&
        std::iswdigit(format[precision + 3])) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                               format[precision + 3] - L'0');
    } else {
        double rounded = std::round(value * 1e6) / 1e6;
        // Negative zero compares equal to 0; assigning 0 drops its sign, so -0.0000001 prints as
        // "0" and not "-0".
        if (rounded == 0)
            rounded = 0;
        result = std::to_chars(buffer, buffer + sizeof buffer, rounded);
    }
    // std::to_chars writes no terminator, so the end of the text comes from result.ptr.
    return std::wstring(buffer, result.ptr);
}

std::wstring formatText(std::wstring text, const std::wstring& format) {
    // Upper case wins if a format holds both codes; with neither, the text passes unchanged.
    if (format.find(L"%tc1") != std::wstring::npos)
        for (wchar_t& c : text)
            c = static_cast<wchar_t>(std::towupper(c));
    else if (format.find(L"%tc2") != std::wstring::npos)
        for (wchar_t& c : text)
            c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// Reads a system variable as text. An empty or unknown name, or a type not listed below, gives
// nullopt, which expression() turns into an error.
std::optional<std::wstring> variable(const std::wstring& name, const std::wstring& format) {
    // "Filename" is accepted as another name for DWGNAME.
    const std::wstring wanted = cadhost::detail::sameName(name, L"Filename") ? L"DWGNAME" : name;
    resbuf value{};
    if (wanted.empty() || acedGetVar(wanted.c_str(), &value) != RTNORM)
        return std::nullopt;
    std::wstring text;
    switch (value.restype) {
    case RTSTR:
        text = formatText(value.resval.rstring ? value.resval.rstring : L"", format);
        // acedGetVar allocates the string, so it is freed here, after formatText() has taken its
        // copy.
        acutDelString(value.resval.rstring);
        break;
    case RTSHORT:
        text = std::to_wstring(value.resval.rint);
        break;
    case RTLONG:
        text = std::to_wstring(value.resval.rlong);
        break;
    case RTREAL:
        text = formatNumber(value.resval.rreal, format);
        break;
    case RTPOINT:
    case RT3DPOINT:
        // Coordinates are formatted one by one and joined by commas; (1,2.5) gives "1,2.5".
        text = formatNumber(value.resval.rpoint[0], format) + L"," +
               formatNumber(value.resval.rpoint[1], format);
        if (value.restype == RT3DPOINT)
            text += L"," + formatNumber(value.resval.rpoint[2], format);
        break;
    default:
        return std::nullopt;
    }
    return text;
}

std::optional<double> curveMeasure(const AcDbCurve* curve, const std::wstring& property) {
    // The caller passes the result of a cast, so null means that the object is no curve.
    if (!curve)
        return std::nullopt;
    double value = 0, end = 0;
    if (cadhost::detail::sameName(property, L"Area"))
        return curve->getArea(value) == Acad::eOk ? std::optional<double>(value) : std::nullopt;
    if (cadhost::detail::sameName(property, L"Length"))
        return curve->getEndParam(end) == Acad::eOk && curve->getDistAtParam(end, value) == Acad::eOk
                   ? std::optional<double>(value)
                   : std::nullopt;
    // Area and Length work for curves in general; the properties from here on need a circle or an
    // arc.
    double radius = 0;
    if (auto* circle = AcDbCircle::cast(curve))
        radius = circle->radius();
    else if (auto* arc = AcDbArc::cast(curve))
        radius = arc->radius();
    else
        return std::nullopt;
    if (cadhost::detail::sameName(property, L"Radius"))
        return radius;
    if (cadhost::detail::sameName(property, L"Diameter"))
        return 2 * radius;
    if (cadhost::detail::sameName(property, L"Circumference"))
        return 2 * kPi * radius;
    return std::nullopt;
}

std::optional<std::wstring> objectProperty(const AcDbObject* object, const std::wstring& property,
                                           const std::wstring& format) {
    // Measures are tried first because they are numbers and take the number format. Anything else
    // falls through to the text properties, so a circle still answers to Layer. The object must
    // not be null, as Handle uses it directly.
    if (auto measure = curveMeasure(AcDbCurve::cast(object), property))
        return formatNumber(*measure, format);
    const auto is = [&](const wchar_t* name) { return cadhost::detail::sameName(property, name); };
    std::wstring text;
    if (is(L"Handle")) {
        text = object->objectId().handle().asText();
    } else if (auto* entity = AcDbEntity::cast(object); entity && is(L"Layer")) {
        text = entity->layer();
    } else if (auto* singleLine = AcDbText::cast(object);
               singleLine && (is(L"TextString") || is(L"Contents"))) {
        text = singleLine->textStringConst();
    } else if (auto* multiline = AcDbMText::cast(object);
               multiline && (is(L"TextString") || is(L"Contents"))) {
        text = multiline->text();
    } else if (auto* reference = AcDbBlockReference::cast(object); reference && is(L"Name")) {
        // A reference has no name of its own, so this is the name of the block it inserts.
        text = recordName(reference->blockTableRecord());
    } else if (auto* record = AcDbSymbolTableRecord::cast(object); record && is(L"Name")) {
        text = record->getName();
    } else if (auto* group = AcDbGroup::cast(object); group && is(L"Name")) {
        text = group->name();
    } else if (group && is(L"Description")) {
        // The group declared in the preceding condition is still in scope in this branch, and is
        // null when the object is no group.
        text = group->description();
    } else {
        return std::nullopt;
    }
    return formatText(text, format);
}

// The outcome of one expression; evaluate() merges these into the result for the whole code.
struct Value {
    std::wstring text;
    AcDbField::EvalStatus status = AcDbField::kSuccess;
    std::wstring error;
};

Value failed(AcDbField::EvalStatus status, const std::wstring& error) {
    return {kFailed, status, error};
}

// Splits "\AcVar CLAYER \f "%tc1"" into the evaluator "AcVar", the argument "CLAYER" and the
// format "%tc1", then hands over to the matching evaluator. Failures come back as a Value with the
// failure mark as text.
Value expression(const std::wstring& body, const std::wstring& fallbackFormat, AcDbDatabase* database) {
    if (body.empty() || body[0] != L'\\')
        return failed(AcDbField::kSyntaxError, L"an expression starts with an evaluator");
    const size_t end = body.find_first_of(L" \t", 1);
    const std::wstring evaluator = body.substr(1, end == std::wstring::npos ? std::wstring::npos : end - 1);
    std::wstring arguments = end == std::wstring::npos ? L"" : body.substr(end + 1);
    // The format must be taken out before the arguments are read, or it would become part of the
    // variable or property name. One given in the expression takes precedence over the field's
    // own.
    std::wstring format = takeFormat(arguments);
    if (format.empty())
        format = fallbackFormat;
    // Trimmed after the format is cut, since the cut leaves the blank in front of it.
    arguments = trim(arguments);
    if (cadhost::detail::sameName(evaluator, L"AcVar") || cadhost::detail::sameName(evaluator, L"AcDiesel")) {
        std::wstring name = arguments;
        if (cadhost::detail::sameName(evaluator, L"AcDiesel")) {
            // "$(getvar,NAME)"
            const size_t comma = arguments.find(L','), close = arguments.find(L')');
            // The order of comma and bracket is checked too, because the length close - comma - 1
            // would wrap around if the bracket came first.
            if (arguments.find(L"getvar") == std::wstring::npos || comma == std::wstring::npos ||
                close == std::wstring::npos || close < comma)
                return failed(AcDbField::kInvalidCode, L"only $(getvar,NAME) is known");
            name = trim(arguments.substr(comma + 1, close - comma - 1));
        }
        if (auto text = variable(name, format))
            return {*text, AcDbField::kSuccess, {}};
        return failed(AcDbField::kInvalidCode, L"no variable " + name);
    }
    if (cadhost::detail::sameName(evaluator, L"AcObjProp")) {
        // "Object(%<\_ObjId HANDLE>%).Property"
        const size_t id = arguments.find(L"_ObjId"), close = arguments.find(L">%");
        // The search starts at the inner closing mark, so a missing mark also leaves dot at npos
        // and one test covers both.
        const size_t dot = close == std::wstring::npos ? std::wstring::npos : arguments.find(L").", close);
        if (id == std::wstring::npos || dot == std::wstring::npos)
            return failed(AcDbField::kSyntaxError, L"Object(%<\\_ObjId HANDLE>%).Property expected");
        // Skips the six characters of "_ObjId". "Object(%<\_ObjId 2F>%).Layer" gives the handle
        // "2F" and the property "Layer".
        const std::wstring handle = trim(arguments.substr(id + 6, close - id - 6));
        const std::wstring property = trim(arguments.substr(dot + 2));
        AcDbObjectId objectId;
        // The order matters: the database and the digits are checked before the lookup, and
        // objectId is examined once the lookup has succeeded. The last test guarantees
        // objectProperty() a non-null object.
        if (!database || handle.empty() ||
            handle.find_first_not_of(L"0123456789abcdefABCDEF") != std::wstring::npos ||
            database->getAcDbObjectId(objectId, false, AcDbHandle(handle.c_str())) != Acad::eOk ||
            objectId.isErased() || !objectOf<AcDbObject>(objectId))
            return failed(AcDbField::kInvalidContext, L"no object " + handle);
        if (auto text = objectProperty(objectOf<AcDbObject>(objectId), property, format))
            return {*text, AcDbField::kSuccess, {}};
        return failed(AcDbField::kInvalidCode, L"no property " + property);
    }
    return failed(AcDbField::kEvaluatorNotFound, L"no evaluator " + evaluator);
}

} // namespace

// Rebuilds the text piece by piece and goes on after a failure, so every expression gets its turn.
// "A %<\Foo x>% B" gives "A #### B" with kEvaluatorNotFound.
Evaluation evaluate(const std::wstring& code, const std::wstring& format, AcDbDatabase* database) {
    Evaluation result;
    walk(code, [&](const std::wstring& piece, bool isExpression) {
        if (!isExpression) {
            result.text += piece;
            return;
        }
        const Value value = expression(piece, format, database);
        result.text += value.text;
        // The first failure sets the status and error; later ones show up just in the text.
        if (value.status != AcDbField::kSuccess && result.status == AcDbField::kSuccess)
            result.status = value.status, result.error = value.error;
    });
    return result;
}

// Uses the same split as evaluate(), so the placeholders stand where the results will appear:
// "Sheet %<\AcVar CTAB>%" gives "Sheet ----".
std::wstring unevaluatedText(const std::wstring& code) {
    std::wstring text;
    walk(code,
         [&](const std::wstring& piece, bool isExpression) { text += isExpression ? kNotEvaluated : piece; });
    return text;
}

std::wstring firstEvaluator(const std::wstring& code) {
    std::wstring found;
    // walk() cannot be stopped early, so found.empty() makes the first match stick. Expressions
    // without a leading backslash are passed over.
    walk(code, [&](const std::wstring& piece, bool isExpression) {
        if (isExpression && found.empty() && !piece.empty() && piece[0] == L'\\')
            found = piece.substr(1, piece.find_first_of(L" \t") == std::wstring::npos
                                        ? std::wstring::npos
                                        : piece.find_first_of(L" \t") - 1);
    });
    // A code without a usable evaluator is reported as "_text", so the result is never empty.
    return found.empty() ? L"_text" : found;
}

} // namespace cadhost::db::fields
