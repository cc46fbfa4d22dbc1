/*
 * Answers questions about the drafting standard: its dimension style, linetypes, scale names and
 * XML settings. The answers come from one static state, which the rotnctl setters change and other
 * sources reach through styleManagerState(). The two current scales are different: they belong to
 * each manager object. The XML settings are read from a text that was set, or else from a file,
 * and the parsed tree is kept in the shared state, which owns the nodes handed out.
 */
#include "KrStyleManagerPrototype.h"

#include "rotnctl_control.h"
#include "style_manager_state.h"

#include "IKrObjects/IKrContext.h"
#include "KrTypGlobals.h"
#include "krs_win.h"
#include "windows.h"

#include <cmath>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <iterator>

namespace {

rotnctl::detail::StyleManagerState& state() {
    static rotnctl::detail::StyleManagerState value;
    return value;
}

// The standard's list of scales, as "a:b" with a and b the numbers of a scale name.
constexpr struct {
    double a, b;
} kStandardScales[] = {{1, 1},   {1, 2},   {1, 2.5}, {1, 4},    {1, 5},  {1, 10},  {1, 15},
                       {1, 20},  {1, 25},  {1, 40},  {1, 50},   {1, 75}, {1, 100}, {1, 200},
                       {1, 400}, {1, 500}, {1, 800}, {1, 1000}, {2, 1},  {2.5, 1}, {4, 1},
                       {5, 1},   {10, 1},  {20, 1},  {40, 1},   {50, 1}, {100, 1}};

// A number above 0 that takes the whole text (no blanks, no sign); the decimal separator is a point.
bool positiveNumber(const std::wstring& text, double& value) {
    // The character check keeps out what wcstod would accept by itself, such as signs, leading
    // blanks, exponents and "inf".
    if (text.empty() || text.find_first_not_of(L"0123456789.") != std::wstring::npos)
        return false;
    wchar_t* end = nullptr;
    value = std::wcstod(text.c_str(), &end);
    // The whole text must have been used: for "1.2.3" the conversion stops at the second point, so
    // the text is refused.
    return end == text.c_str() + text.size() && std::isfinite(value) && value > 0;
}

// The two numbers of "a:b" or "a/b".
bool scaleNumbers(const wchar_t* name, double& a, double& b) {
    // The name must not be null; GetScaleByName checks that first.
    const std::wstring text(name);
    const size_t separator = text.find_first_of(L":/");
    // Exactly one separator is allowed, so "1:2:3" is refused.
    if (separator == std::wstring::npos || text.find_first_of(L":/", separator + 1) != std::wstring::npos)
        return false;
    return positiveNumber(text.substr(0, separator), a) && positiveNumber(text.substr(separator + 1), b);
}

// Compares the pair and not the ratio: 1:2 is in the list, but 2:4 is not.
bool standardScale(double a, double b) {
    for (const auto& scale : kStandardScales)
        if (scale.a == a && scale.b == b)
            return true;
    return false;
}

// The text of the settings file in the platform data folder (the context's text 7, which ends with
// its separator); nullopt when there is none.
std::optional<std::string> settingsFileText() {
    IKrContext* context = gpKrContext;
    if (!context)
        return std::nullopt;
    const KrsStringW folder = context->GetText(7);
    if (folder.IsEmpty())
        return std::nullopt;
    const std::wstring name = std::wstring(static_cast<const wchar_t*>(folder)) + L"Standards.xml";
    // Opened as binary so that the bytes reach the XML reader unchanged.
    std::ifstream file(KrsWinToPosixPath(name), std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

namespace rotnctl::detail {

StyleManagerState& styleManagerState() {
    return state();
}

} // namespace rotnctl::detail

KrStyleManagerPrototype::KrStyleManagerPrototype() = default;
KrStyleManagerPrototype::~KrStyleManagerPrototype() = default;

KrsStringW KrStyleManagerPrototype::CurrentDimStyle(bool standard) {
    // A name is given just for the standard's style; otherwise the result is empty.
    return standard ? KrsStringW(state().standardDimStyle.c_str()) : KrsStringW();
}

double KrStyleManagerPrototype::GetCurrentScale(bool drawing) {
    return drawing ? m_drawingScale : m_dimensionScale;
}

HRESULT KrStyleManagerPrototype::SetCurrentScale(double scale, bool drawing) {
    // Refusing NaN, infinity, 0 and negative numbers leaves the scale as it was.
    if (!std::isfinite(scale) || scale <= 0)
        return E_INVALIDARG;
    (drawing ? m_drawingScale : m_dimensionScale) = scale;
    return S_OK;
}

int32_t KrStyleManagerPrototype::getStandard() {
    return state().standard;
}

IKrsXmlNode* KrStyleManagerPrototype::getXMLSettings() {
    // A text that was set comes before the file, even when it is empty, which then means no
    // settings. Otherwise the file is read again on every call, so a change in it is noticed.
    const std::optional<std::string> text = state().xmlSettings ? state().xmlSettings : settingsFileText();
    if (!text || text->empty()) {
        state().xmlRoot.reset();
        state().xmlSource.clear();
        return nullptr;
    }
    // While the text stays the same, the same tree is returned and earlier nodes remain valid. A
    // changed text replaces the tree and frees the old nodes. After a failed parse the root is
    // null, so the next call tries again.
    if (!state().xmlRoot || state().xmlSource != *text) {
        state().xmlRoot = rotnctl::detail::parseXml(*text);
        state().xmlSource = *text;
    }
    return state().xmlRoot.get();
}

HRESULT KrStyleManagerPrototype::GetStandardLinetypeName(int32_t code, KrsStringW& name) {
    const auto found = state().linetypes.find(code);
    // For an unknown code the caller's name is left unchanged.
    if (found == state().linetypes.end())
        return E_INVALIDARG;
    name = found->second.c_str();
    return S_OK;
}

int32_t KrStyleManagerPrototype::GetStandardLinetypeIndex(const wchar_t* name) {
    if (!name)
        return 0;
    // The comparison ignores case. The map is ordered by code, so if two codes share a name the
    // lower one is returned. With the default table 0 can only mean not found, as its codes start
    // at 1.
    for (const auto& [code, standard] : state().linetypes)
        if (lstrcmpiW(standard.c_str(), name) == 0)
            return code;
    return 0;
}

bool KrStyleManagerPrototype::GetScaleByName(const wchar_t* name, double& factor, bool listMode) {
    double a = 0, b = 0;
    // With listMode the scale must also be one of the standard's; without it any two positive
    // numbers do. On failure the factor is not touched.
    if (!name || !scaleNumbers(name, a, b) || (listMode && !standardScale(a, b)))
        return false;
    // The second number over the first: "1:2.5" gives 2.5 and "2:1" gives 0.5.
    factor = b / a;
    return true;
}

namespace rotnctl {

void setStandard(int32_t standard) {
    state().standard = standard;
}

void setStandardDimStyle(const std::wstring& name) {
    state().standardDimStyle = name;
}

// Takes effect at the next getXMLSettings; nullopt goes back to the settings file.
void setXmlSettings(const std::optional<std::string>& text) {
    state().xmlSettings = text;
}

void setStandardLinetypes(const std::map<int32_t, std::wstring>& linetypes) {
    state().linetypes = linetypes;
}

} // namespace rotnctl
