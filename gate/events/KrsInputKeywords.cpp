// Keywords of the input service: the keyword definition, the prompt and host keyword list built from
// it, and the keyword-only prompt.
#include "events/KrsEntityMonitor.h"
#include "events/KrsInputState.h"

#include "kernel/KrsGateCaptions.h"
#include "RotnCtl.h"

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace {

// The parts of `text` between separators; a last empty part (the text ends with a separator) is not
// one.
std::vector<std::wstring> split(const std::wstring& text, wchar_t separator) {
    // Empty parts in the middle are kept, so later fields hold their positions: "1;;a;" gives "1",
    // "" and "a". An empty text gives no parts.
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        if (end == std::wstring::npos) {
            if (start < text.size())
                parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::wstring upper(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}
std::wstring lower(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}
// Blanks separate the entries of the host's keyword list, so a name such as "Line Type" has to
// become "LineType" to stay one entry.
std::wstring withoutBlanks(std::wstring text) {
    std::erase(text, L' ');
    return text;
}
bool sameNoCase(const std::wstring& a, const std::wstring& b) {
    return upper(a) == upper(b);
}
// Text without a leading number gives 0, and whatever follows the number is ignored: "12a" gives
// 12.
int toInt(const std::wstring& text) {
    return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}
// The first run of capital letters ("eXit" gives "X").
std::wstring capitalRun(const std::wstring& text) {
    // Without a capital the start runs to the end and the result is empty; SetKeywords then falls
    // back to the whole name in capitals.
    size_t start = 0;
    while (start < text.size() && !std::iswupper(text[start]))
        ++start;
    size_t end = start;
    while (end < text.size() && std::iswupper(text[end]))
        ++end;
    return text.substr(start, end - start);
}

} // namespace

// The index also fits m_localNames and m_keywordIds, because the three arrays are filled and
// cleared together. Of equal names the first is found.
int CUniEntityMonitor::FindGlobalName(const wchar_t* name) const {
    for (int i = 0; i < m_acsEngComNames.GetSize(); ++i)
        if (m_acsEngComNames[i].CompareNoCase(name) == 0)
            return i;
    return -1;
}

// Called once a prompt is over. With kKeepKeywords set, the keywords and flags stay in place for
// another prompt.
void CUniEntityMonitor::EndPromptKeywords() {
    if (m_nPromptFlags & krs_prompt::kKeepKeywords)
        return;
    m_localNames.RemoveAll();
    m_acsEngComNames.RemoveAll();
    m_keywordIds.RemoveAll();
    m_nDefaultKeyword = m_nMarkedKeyword = -1;
    m_nPromptFlags = 0;
}

// Old keywords go first, so a refused definition leaves none behind, though the new flags stay.
// Form 1 is "1;default id;entries", each entry holding id, local and global name separated by line
// feeds. Form 2 is "2;default id;marked id;entries" with slashes, as in "2;1;2;1/Yes/Y;2/No/N".
HRESULT CUniEntityMonitor::SetKeywords(int32_t promptFlags, const wchar_t* definition) {
    m_nPromptFlags = promptFlags;
    m_localNames.RemoveAll();
    m_acsEngComNames.RemoveAll();
    m_keywordIds.RemoveAll();
    m_nDefaultKeyword = m_nMarkedKeyword = -1;
    if (!definition || !*definition)
        return S_OK;
    const std::vector<std::wstring> fields = split(definition, L';');
    if (fields.empty())
        return E_INVALIDARG;
    const bool first = fields[0] == L"1", second = fields[0] == L"2";
    if (!first && !second)
        return E_FAIL;
    // The smallest definition has one entry after its head: two head fields in form 1, three in
    // form 2.
    if (fields.size() < (first ? 3u : 4u))
        return E_INVALIDARG;
    const auto add = [this](int id, const std::wstring& local, const std::wstring& global) {
        m_keywordIds.Add(id);
        m_localNames.Add(KrsStringW(local.c_str()));
        m_acsEngComNames.Add(KrsStringW(global.c_str()));
    };
    int defaultId = toInt(fields[1]);
    int markedId = -1;
    if (first) {
        for (size_t i = 2; i < fields.size(); ++i) {
            const std::vector<std::wstring> parts = split(fields[i], L'\n');
            // A malformed entry is skipped without failing the definition; the other entries still
            // count.
            if (parts.size() == 3 && !parts[1].empty() && !parts[2].empty())
                add(toInt(parts[0]), parts[1], parts[2]);
        }
    } else {
        markedId = toInt(fields[2]);
        const bool asGiven = KrGetBoolParam(1054);
        for (size_t i = 3; i < fields.size(); ++i) {
            const std::vector<std::wstring> parts = split(fields[i], L'/');
            if (parts.size() < 2 || parts[1].empty())
                continue;
            std::wstring local = parts[1];
            std::wstring global = parts.size() > 2 ? parts[2] : L"";
            // An entry such as "1/eXit" has no global name and gets "X" from the capitals of its
            // local one.
            if (global.empty()) {
                global = capitalRun(local);
            } else if (!asGiven) {
                // With parameter 1054 off, "1/Exit/x" is stored as local name "exit X" and global
                // name "X", so the global name supplies the capitals.
                local = lower(local) + L" " + upper(global);
                global = upper(global);
            }
            if (global.empty())
                global = upper(local);
            add(toInt(parts[0]), local, global);
        }
    }
    bool defaultKnown = false, markedKnown = false;
    for (int i = 0; i < m_keywordIds.GetSize(); ++i) {
        // -1 stands for "no keyword" in the default, marked and last ids, so an entry that uses it
        // makes the whole definition fail.
        if (m_keywordIds[i] == -1) {
            m_localNames.RemoveAll();
            m_acsEngComNames.RemoveAll();
            m_keywordIds.RemoveAll();
            return E_INVALIDARG;
        }
        defaultKnown = defaultKnown || m_keywordIds[i] == defaultId;
        markedKnown = markedKnown || m_keywordIds[i] == markedId;
    }
    // An id that matches no stored keyword becomes -1, so the prompt cannot show a default that
    // has no entry.
    m_nDefaultKeyword = defaultKnown ? defaultId : -1;
    m_nMarkedKeyword = markedKnown ? markedId : -1;
    return S_OK;
}

// Turns the stored keywords into m_prompt and m_keywordList. For the text "Pick:" with Yes/Y (id
// 1, the default) and No/N (id 2), the prompt is a line feed and "Pick [Yes/No]<Yes>:", and the
// list without directions is "Yes No Cancel _ Y N Cancel".
void CUniEntityMonitor::BuildPromptAndKeywords(const wchar_t* text, bool directions) {
    std::wstring caller = text ? text : L"";
    // Leading line feeds and trailing colons are stripped because one of each is added below;
    // "Pick::" still ends in a single colon.
    while (!caller.empty() && caller[0] == L'\n')
        caller.erase(0, 1);
    while (!caller.empty() && caller.back() == L':')
        caller.pop_back();
    std::wstring prompt = L"\n" + caller;
    std::wstring list;
    bool bracket = false;
    for (int i = 0; i < m_localNames.GetSize(); ++i) {
        const std::wstring local = static_cast<const wchar_t*>(m_localNames[i]);
        if (!list.empty())
            list += L' ';
        list += withoutBlanks(local);
        // Keywords with an id of 0 or less, and the marked one, stay out of the brackets, but the
        // host accepts them since they are already in the list.
        if (m_keywordIds[i] > 0 && m_keywordIds[i] != m_nMarkedKeyword) {
            prompt += bracket ? L"/" : L" [";
            prompt += local;
            bracket = true;
        }
    }
    const std::wstring directionList = static_cast<const wchar_t*>(m_directionList);
    const bool withDirections = directions && !directionList.empty();
    list += list.empty() ? L"Cancel" : L" Cancel";
    if (withDirections)
        list += L" " + directionList;
    // The underscore parts local from global names. The host pairs the two halves by position, so
    // Cancel and the directions must be repeated in the same order.
    list += L" _";
    for (int i = 0; i < m_acsEngComNames.GetSize(); ++i)
        list += L" " + withoutBlanks(static_cast<const wchar_t*>(m_acsEngComNames[i]));
    list += L" Cancel";
    if (withDirections)
        list += L" " + directionList;
    bool appended = bracket;
    if (bracket)
        prompt += L"]";
    // Adds the name of the first keyword with this id. The blank comes only before the first
    // addition, so a prompt without brackets reads "Pick <Yes>:".
    const auto mark = [&](int32_t id, const wchar_t* open, const wchar_t* close) {
        for (int i = 0; i < m_keywordIds.GetSize(); ++i)
            if (id != -1 && m_keywordIds[i] == id) {
                prompt += (appended ? L"" : L" ") + std::wstring(open) +
                          static_cast<const wchar_t*>(m_localNames[i]) + close;
                appended = true;
                return;
            }
    };
    mark(m_nMarkedKeyword, L"(", L")");
    mark(m_nDefaultKeyword, L"<", L">");
    prompt += L":";
    m_prompt = prompt.c_str();
    m_keywordList = list.c_str();
}

// Asks until the answer is a known keyword, free text that the flags allow, an empty Enter or some
// other end. S_OK comes with the global name or free text in m_keywordResult, S_FALSE means an
// empty Enter without a default, and the rest is E_FAIL.
HRESULT CUniEntityMonitor::GetKeyword(const wchar_t* prompt) {
    BuildPromptAndKeywords(prompt ? prompt : L"", false);
    m_keywordResult.Empty();
    m_nLastKeyword = -1;
    KrsInputState& state = krsInputState();
    enum { kNormal, kEmpty, kOther } answer = kOther;
    std::wstring text;
    for (;;) {
        // acedInitGet holds for the next input call only, so each round sets the flags and
        // keywords again.
        acedInitGet(m_nPromptFlags | krs_initget::kAcceptOther, krsToHostText(m_keywordList));
        const int installed = krsInstallInputHooks(true, true, true);
        // Emptied before each round, so that a choice left from an earlier one is not taken for
        // this answer.
        state.menuText.Empty();
        state.dynInputText.Empty();
        wchar_t buffer[256] = {};
        const int rc = acedGetKword(krsToHostText(m_prompt), buffer, 256);
        krsRemoveInputHooks(installed);
        if (rc == RTNORM) {
            text = static_cast<const wchar_t*>(krsFromHostText(buffer));
            const auto fromLocal = [&](const KrsStringW& chosen) {
                for (int i = 0; i < m_localNames.GetSize() && !chosen.IsEmpty(); ++i)
                    if (sameNoCase(withoutBlanks(static_cast<const wchar_t*>(m_localNames[i])),
                                   withoutBlanks(static_cast<const wchar_t*>(chosen)))) {
                        text = static_cast<const wchar_t*>(m_acsEngComNames[i]);
                        m_nLastKeyword = m_keywordIds[i];
                        return;
                    }
            };
            // Dynamic input goes first and replaces the host's text when it names a keyword. The
            // menu text, and then the typed text as a local name, are tried only while the text is
            // not yet a global name.
            fromLocal(state.dynInputText);
            if (FindGlobalName(text.c_str()) < 0)
                fromLocal(state.menuText);
            // The host's keyword list matches local names: a local name answers as its global name.
            if (FindGlobalName(text.c_str()) < 0)
                fromLocal(KrsStringW(text.c_str()));
            if ((m_nPromptFlags & krs_prompt::kAnyText) || FindGlobalName(text.c_str()) >= 0) {
                answer = kNormal;
                break;
            }
            // An unknown word gets a message and another round instead of ending the prompt.
            acutPrintf(L"%ls", static_cast<const wchar_t*>(krsGateString(32975)));
            continue;
        }
        if (rc == RTNONE) {
            answer = kEmpty;
            // An empty Enter takes the default when there is one: with "<Yes>" shown and the
            // global name "Y", the result is "Y" and S_OK.
            for (int i = m_keywordIds.GetSize() - 1; i >= 0; --i)
                if (m_nDefaultKeyword != -1 && m_keywordIds[i] == m_nDefaultKeyword) {
                    text = static_cast<const wchar_t*>(m_acsEngComNames[i]);
                    answer = kNormal;
                    break;
                }
        }
        break;
    }
    m_keywordResult = text.c_str();
    // Looked up from the final text, so typed global names and the default get their id too, and
    // unmatched free text gets -1. This must precede EndPromptKeywords, which may clear the
    // arrays.
    const int index = FindGlobalName(text.c_str());
    m_nLastKeyword = index >= 0 ? m_keywordIds[index] : -1;
    EndPromptKeywords();
    return answer == kNormal ? S_OK : answer == kEmpty ? S_FALSE : E_FAIL;
}
