// Selection filters and wildcard matching.
#include "selection/selection_state.h"

#include "krs_win.h"

#include <cmath>
#include <cwctype>

using namespace cadhost::db;

namespace cadhost::detail {

namespace {

// One pattern (no ',' alternatives, no leading '~') against a text from `t` on.
bool matchOne(const std::wstring& text, size_t t, const std::wstring& pattern, size_t p) {
    // Each pass uses up one pattern element and one character of the text; only '*' is handled by
    // recursion.
    while (p < pattern.size()) {
        const wchar_t c = pattern[p];
        if (c == L'*') {
            // The loop includes text.size() so that '*' can stand for nothing: "AB*" against "AB"
            // reaches k = 2, where the rest of both is empty and matches.
            for (size_t k = t; k <= text.size(); ++k)
                if (matchOne(text, k, pattern, p + 1))
                    return true;
            return false;
        }
        if (t >= text.size())
            return false;
        // Both sides are folded before comparison, so matching ignores case, in literals as well
        // as in sets and ranges.
        const wchar_t ch = KrsWinFoldCase(text[t]);
        if (c == L'?') {
        } else if (c == L'#') {
            if (!std::iswdigit(ch))
                return false;
        } else if (c == L'@') {
            if (!std::iswalpha(ch))
                return false;
        } else if (c == L'.') {
            if (std::iswalnum(ch))
                return false;
        } else if (c == L'[') {
            const size_t close = pattern.find(L']', p + 1);
            // A set without its closing bracket matches nothing.
            if (close == std::wstring::npos)
                return false;
            std::wstring set = pattern.substr(p + 1, close - p - 1);
            const bool negate = !set.empty() && set[0] == L'~';
            if (negate)
                set.erase(0, 1);
            bool in = false;
            for (size_t k = 0; k < set.size(); ++k) {
                // A range needs a character on both sides of the hyphen. In "A-CX" the first pass
                // covers A to C and moves on to X; in "A-" the hyphen is an ordinary member.
                if (k + 2 < set.size() && set[k + 1] == L'-') {
                    in = in || (ch >= KrsWinFoldCase(set[k]) && ch <= KrsWinFoldCase(set[k + 2]));
                    k += 2;
                } else {
                    in = in || ch == KrsWinFoldCase(set[k]);
                }
            }
            // Fails when the character is missing from a plain set or present in a negated one.
            if (in == negate)
                return false;
            // Stops on the bracket itself, since the common step below moves past it.
            p = close;
        } else {
            wchar_t literal = c;
            // A backquote makes the next character literal, so "`*" matches a star. As the last
            // character of the pattern it stands for itself.
            if (c == L'`' && p + 1 < pattern.size())
                literal = pattern[++p];
            if (ch != KrsWinFoldCase(literal))
                return false;
        }
        ++t;
        ++p;
    }
    // The text must be used up together with the pattern: "AB" does not match "ABC".
    return t == text.size();
}

} // namespace

// The alternatives are tried from left to right and one success is enough. With "A*,~B*" the text
// "C1" fails the first but passes the second, because it does not match "B*".
bool wildcardMatch(const std::wstring& text, const std::wstring& patterns) {
    size_t start = 0;
    // The comparison includes the size so that an empty alternative is tried too; it matches only
    // an empty text.
    while (start <= patterns.size()) {
        size_t end = start;
        while (end < patterns.size() && patterns[end] != L',') {
            // An escaped comma does not split the list. The backquote stays in the piece, where
            // matchOne() interprets it.
            if (patterns[end] == L'`' && end + 1 < patterns.size())
                ++end;
            ++end;
        }
        std::wstring pattern = patterns.substr(start, end - start);
        const bool negate = !pattern.empty() && pattern[0] == L'~';
        if (negate)
            pattern.erase(0, 1);
        if (matchOne(text, 0, pattern, 0) != negate)
            return true;
        start = end + 1;
    }
    return false;
}

namespace {

// Reads one nesting level and calls itself for groups. The position is passed by reference, so
// after a group the outer level goes on behind its closing mark. On false the output may be partly
// filled and must not be used.
bool parseNodes(const resbuf*& rb, std::vector<FilterNode>& out, const std::wstring& closing) {
    std::wstring pending; // a relational test for the next group
    while (rb) {
        if (rb->restype == -4) {
            const std::wstring op = rb->resval.rstring ? upper(rb->resval.rstring) : L"";
            rb = rb->rbnext;
            if (op.size() > 1 && op.front() == L'<') {
                FilterNode group;
                const std::wstring name = op.substr(1);
                group.kind = name == L"AND"   ? FilterNode::And
                             : name == L"OR"  ? FilterNode::Or
                             : name == L"NOT" ? FilterNode::Not
                             : name == L"XOR" ? FilterNode::Xor
                                              : FilterNode::Test;
                // The group's name also fixes the mark that must end it: "<OR" is read until
                // "OR>". An unknown name refuses the filter.
                if (group.kind == FilterNode::Test || !parseNodes(rb, group.children, name + L">"))
                    return false;
                // matchesFilter() takes the first child of NOT and the first two of XOR without
                // checking, so the counts are enforced here.
                if ((group.kind == FilterNode::Not && group.children.size() != 1) ||
                    (group.kind == FilterNode::Xor && group.children.size() != 2))
                    return false;
                out.push_back(std::move(group));
                continue;
            }
            // The mark must belong to the group being read. At the top level `closing` is empty,
            // so a stray "AND>" is refused.
            if (op.size() > 1 && op.back() == L'>')
                return op == closing;
            if (op == L"=" || op == L"!=" || op == L"/=" || op == L"<>" || op == L"<" || op == L"<=" ||
                op == L">" || op == L">=" || op == L"*") {
                pending = op;
                continue;
            }
            return false;
        }
        FilterNode test;
        // filterGroups() files the entity type under code 0, so the alternative type code is
        // mapped to it.
        test.code = rb->restype == RTDXF0 ? 0 : rb->restype;
        test.relation = pending.empty() ? L"=" : pending;
        // A relation holds for one test; the next one falls back to "=".
        pending.clear();
        // The kind derived from the type code decides which member of the value union is read.
        // Kinds without a case here refuse the filter.
        switch (acutResbufKind(rb->restype)) {
        case ResbufKind::String:
            test.text = rb->resval.rstring ? rb->resval.rstring : L"";
            break;
        case ResbufKind::Short:
            test.number = rb->resval.rint;
            break;
        case ResbufKind::Long:
            test.number = rb->resval.rlong;
            break;
        case ResbufKind::Long64:
            test.number = static_cast<double>(rb->resval.rlong64);
            break;
        case ResbufKind::Real:
            test.number = rb->resval.rreal;
            break;
        case ResbufKind::Point:
            for (int i = 0; i < 3; ++i)
                test.point[i] = rb->resval.rpoint[i];
            break;
        default:
            return false;
        }
        test.kind = FilterNode::Test;
        out.push_back(std::move(test));
        rb = rb->rbnext;
    }
    // Running out of buffers is the normal end at the top level, but inside a group it means the
    // closing mark is absent.
    return closing.empty();
}

bool compare(double value, const FilterNode& test) {
    const std::wstring& r = test.relation;
    // The tolerance is absolute up to 1 and grows with the filter's number beyond that: for 1000
    // it is 1e-7.
    const double tolerance = 1e-10 * std::max(1.0, std::fabs(test.number));
    if (r == L"*")
        return true;
    if (r == L"=")
        return std::fabs(value - test.number) <= tolerance;
    if (r == L"!=" || r == L"/=" || r == L"<>")
        return std::fabs(value - test.number) > tolerance;
    if (r == L"<")
        return value < test.number;
    if (r == L"<=")
        return value <= test.number;
    if (r == L">")
        return value > test.number;
    // What is left here is ">=", as the other relations that parseNodes() lets through are handled
    // above.
    return value >= test.number;
}

// The form is taken from the item's group code, which decides whether the test's text, number or
// point is used. Text is matched as a wildcard list, so "LINE,ARC" accepts either type.
bool testGroup(const AcDbDxfFiler::Item& item, const FilterNode& test) {
    switch (AcDbDxfFiler::formOf(item.code)) {
    case AcDbDxfFiler::ValueForm::Text:
    case AcDbDxfFiler::ValueForm::Handle:
        return test.relation == L"*" || wildcardMatch(item.text, test.text);
    case AcDbDxfFiler::ValueForm::Integer:
        return compare(static_cast<double>(item.integer), test);
    case AcDbDxfFiler::ValueForm::Real:
        return compare(item.reals[0], test);
    case AcDbDxfFiler::ValueForm::Point:
        if (test.relation == L"*")
            return true;
        for (int i = 0; i < 3; ++i)
            if (std::fabs(item.reals[i] - test.point[i]) > 1e-10)
                return false;
        return true;
    default:
        return false;
    }
}

} // namespace

// The top level is an implicit AND. An empty chain therefore gives a root without children, which
// matches every entity.
bool parseFilter(const resbuf* chain, FilterNode& root) {
    root = FilterNode();
    root.kind = FilterNode::And;
    return parseNodes(chain, root.children, L"");
}

// The groups an entity is filtered by: its type, space and layout, and what it files as DXF.
std::vector<AcDbDxfFiler::Item> filterGroups(const AcDbEntity* entity) {
    std::vector<AcDbDxfFiler::Item> groups;
    auto add = [&](int code, const std::wstring& text, int64_t integer) {
        AcDbDxfFiler::Item item;
        item.code = code;
        item.text = text;
        item.integer = integer;
        groups.push_back(item);
    };
    add(0, entity->isA()->dxfName(), 0);
    add(5, entity->objectId().handle().asText(), 0);
    const AcDbDatabase* db = entity->database();
    // An owner other than model space counts as paper space; an entity without a database is
    // reported as model space.
    const bool paper = db && entity->ownerId() != db->modelSpaceId();
    add(67, L"", paper ? 1 : 0);
    // The name stays "Model" unless the owning block is in paper space and its layout can be
    // reached.
    std::wstring layout = L"Model";
    if (auto* block = resident<AcDbBlockTableRecord>(entity->ownerId()); block && paper)
        if (auto* l = resident<AcDbLayout>(block->getLayoutId()))
            l->getLayoutName(layout);
    add(410, layout, 0);
    add(8, entity->layer(), 0);
    add(6, entity->linetype(), 0);
    add(62, L"", entity->colorIndex());
    AcDbDxfFiler filer(AcDb::kFileFiler, const_cast<AcDbDatabase*>(db));
    entity->dxfOutFields(&filer);
    // These codes were added above. Taking them from the filer as well would put two items under
    // one code, and a test passes if either of them fits.
    for (const auto& item : filer.items())
        if (item.code != 0 && item.code != 5 && item.code != 8 && item.code != 6 && item.code != 62 &&
            item.code != 67 && item.code != 410)
            groups.push_back(item);
    return groups;
}

// A test holds if at least one item with its code fits, so for a repeated code one good value is
// enough. NOT around such a test thus means that no item with that code fits.
bool matchesFilter(const std::vector<AcDbDxfFiler::Item>& groups, const FilterNode& node) {
    switch (node.kind) {
    case FilterNode::Test:
        for (const auto& item : groups)
            if (item.code == node.code && testGroup(item, node))
                return true;
        return false;
    // An AND without children is true and an OR without children is false.
    case FilterNode::And:
        for (const FilterNode& c : node.children)
            if (!matchesFilter(groups, c))
                return false;
        return true;
    case FilterNode::Or:
        for (const FilterNode& c : node.children)
            if (matchesFilter(groups, c))
                return true;
        return false;
    case FilterNode::Not:
        return !matchesFilter(groups, node.children.front());
    case FilterNode::Xor:
        return matchesFilter(groups, node.children[0]) != matchesFilter(groups, node.children[1]);
    }
    return false;
}

} // namespace cadhost::detail

// RTERROR covers both a missing argument and a text that does not match, so callers cannot tell
// the two apart.
int acutWcMatch(const ACHAR* text, const ACHAR* pattern) {
    if (!text || !pattern)
        return RTERROR;
    return cadhost::detail::wildcardMatch(text, pattern) ? RTNORM : RTERROR;
}
