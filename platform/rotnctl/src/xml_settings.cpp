/*
 * Reads an XML text into a tree of elements and finds elements in it by a small path language.
 * parseXml turns the UTF-8 bytes into wide characters and runs a recursive reader over them, which
 * gives either the whole tree or null, never a part of it. The tree holds names, attributes and
 * child elements; text content is dropped. Searches split the path into steps and walk down the
 * children one level per step. The nodes they give out are plain pointers owned by the tree, so
 * they are valid only as long as it is.
 */
#include "xml_settings.h"

#include "windows.h"

#include <cwchar>
#include <cwctype>

namespace rotnctl::detail {
namespace {

std::wstring wideOf(const std::string& text) {
    if (text.empty())
        return {};
    // The first call measures and the second converts. The length is passed explicitly, so no
    // terminator is counted in the result.
    const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(count > 0 ? count : 0), L'\0');
    if (count > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), count);
    return wide;
}

// Takes every character above 0x7F as part of a name. A colon is an ordinary name character, so a
// prefixed name is compared as it is written.
bool nameChar(wchar_t c) {
    return std::iswalnum(static_cast<wint_t>(c)) || c == L'_' || c == L'-' || c == L'.' || c == L':' ||
           c > 0x7F;
}

// A reader with one cursor, m_pos, used for a single pass. Each reading function starts at the
// cursor and leaves it just past what it has read; null from element() ends the whole reading.
class XmlReader {
public:
    explicit XmlReader(std::wstring text) : m_text(std::move(text)) {}

    std::unique_ptr<XmlElement> document() {
        std::unique_ptr<XmlElement> root;
        while (skipMisc()) {
            // A second element after the root, or plain text outside it, makes the document
            // invalid.
            if (root || !startsWith(L"<"))
                return nullptr;
            root = element();
            if (!root)
                return nullptr;
        }
        // The cursor is exactly at the end only when everything was read; fail() puts it one past
        // the end, which gives null here. A text without elements also gives null, since root was
        // never set.
        return m_pos == m_text.size() ? std::move(root) : nullptr;
    }

private:
    bool startsWith(const wchar_t* prefix) const {
        return m_text.compare(m_pos, std::wcslen(prefix), prefix) == 0;
    }
    void skipBlanks() {
        while (m_pos < m_text.size() && std::iswspace(static_cast<wint_t>(m_text[m_pos])))
            ++m_pos;
    }
    // Skips past `end`; false when the text ends first.
    bool skipPast(const wchar_t* end) {
        const size_t found = m_text.find(end, m_pos);
        if (found == std::wstring::npos)
            return false;
        m_pos = found + std::wcslen(end);
        return true;
    }
    // Blanks, comments, declarations and processing instructions between elements; true when
    // something else follows.
    bool skipMisc() {
        for (;;) {
            skipBlanks();
            // The order of the tests matters: "<!--" must come before "<!", or a comment
            // containing ">" would end too early.
            if (startsWith(L"<?")) {
                if (!skipPast(L"?>"))
                    return fail();
            } else if (startsWith(L"<!--")) {
                if (!skipPast(L"-->"))
                    return fail();
            } else if (startsWith(L"<!")) {
                if (!skipPast(L">"))
                    return fail();
            } else {
                return m_pos < m_text.size();
            }
        }
    }
    bool fail() {
        // One past the end is a mark that document() can tell from a normal end. startsWith must
        // not be called after this, because compare throws for a position beyond the text.
        m_pos = m_text.size() + 1;
        return false;
    }
    // Returns an empty string, with the cursor unmoved, when no name starts here; the callers
    // treat that as an error.
    std::wstring name() {
        const size_t start = m_pos;
        while (m_pos < m_text.size() && nameChar(m_text[m_pos]))
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    // The text of an attribute value with its references replaced; false for an unknown reference.
    static bool unescape(const std::wstring& raw, std::wstring& value) {
        value.clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != L'&') {
                value += raw[i];
                continue;
            }
            const size_t end = raw.find(L';', i);
            if (end == std::wstring::npos)
                return false;
            // The part between "&" and ";": for "&#x41;" it is "#x41", which is read as
            // hexadecimal from its third character and gives "A". "&#65;" gives the same in
            // decimal.
            const std::wstring entity = raw.substr(i + 1, end - i - 1);
            if (entity == L"lt")
                value += L'<';
            else if (entity == L"gt")
                value += L'>';
            else if (entity == L"amp")
                value += L'&';
            else if (entity == L"quot")
                value += L'"';
            else if (entity == L"apos")
                value += L'\'';
            else if (entity.size() > 1 && entity[0] == L'#') {
                const bool hex = entity[1] == L'x';
                wchar_t* stop = nullptr;
                const unsigned long code = std::wcstoul(entity.c_str() + (hex ? 2 : 1), &stop, hex ? 16 : 10);
                // Refuses characters left over after the number, and 0, which is also what "&#x;"
                // without digits gives.
                if (*stop || code == 0 || code > 0x10FFFF)
                    return false;
                value += static_cast<wchar_t>(code);
            } else
                return false;
            // Continues after the semicolon, so a replaced character is not read again: "&amp;lt;"
            // gives "&lt;".
            i = end;
        }
        return true;
    }
    // Must be called with the cursor on "<". Reads the element up to its end tag and calls itself
    // for each child, so the depth of calls follows the nesting in the text.
    std::unique_ptr<XmlElement> element() {
        ++m_pos; // '<'
        auto node = std::make_unique<XmlElement>();
        node->name = name();
        if (node->name.empty())
            return nullptr;
        for (;;) {
            skipBlanks();
            // An element closed in its own tag has no content and no end tag to look for.
            if (startsWith(L"/>")) {
                m_pos += 2;
                return node;
            }
            if (startsWith(L">")) {
                ++m_pos;
                break;
            }
            std::wstring attributeName = name();
            skipBlanks();
            if (attributeName.empty() || !startsWith(L"="))
                return nullptr;
            ++m_pos;
            skipBlanks();
            if (m_pos >= m_text.size() || (m_text[m_pos] != L'"' && m_text[m_pos] != L'\''))
                return nullptr;
            const wchar_t quote = m_text[m_pos++];
            // The value runs to the next quote of the same kind, so it may contain the other
            // quote, ">" or "/".
            const size_t end = m_text.find(quote, m_pos);
            std::wstring value;
            // A missing closing quote is tested first, as the length in the next test needs a
            // valid end. An attribute given twice is an error.
            if (end == std::wstring::npos || !unescape(m_text.substr(m_pos, end - m_pos), value) ||
                node->attribute(attributeName))
                return nullptr;
            m_pos = end + 1;
            node->attributes.emplace_back(std::move(attributeName), std::move(value));
        }
        // Content: child elements; text, comments and the like are passed over.
        for (;;) {
            // Jumping to the next "<" is what drops the text between elements. If there is none,
            // the element was never closed.
            const size_t open = m_text.find(L'<', m_pos);
            if (open == std::wstring::npos)
                return nullptr;
            m_pos = open;
            if (startsWith(L"</")) {
                m_pos += 2;
                // The end tag must carry this element's name, so "<a><b></a></b>" is refused.
                const bool same = name() == node->name;
                skipBlanks();
                if (!same || !startsWith(L">"))
                    return nullptr;
                ++m_pos;
                return node;
            }
            // True when a construct starts here but does not end. CDATA is skipped as a whole, so
            // that a "<" in it is not taken for a child.
            if (startsWith(L"<!--")        ? !skipPast(L"-->")
                : startsWith(L"<![CDATA[") ? !skipPast(L"]]>")
                : startsWith(L"<?")        ? !skipPast(L"?>")
                                           : false)
                return nullptr;
            // If the cursor has not moved, nothing was skipped above and the "<" begins a child
            // element.
            if (m_pos == open) {
                std::unique_ptr<XmlElement> child = element();
                if (!child)
                    return nullptr;
                node->children.push_back(std::move(child));
            }
        }
    }

    std::wstring m_text;
    size_t m_pos = 0;
};

// One step of a path: an element name (or "*") and an optional attribute test.
struct PathStep {
    std::wstring name;
    std::wstring attribute;
    std::wstring value;
    // Needed because an empty value can itself be tested for, as in [@a=''].
    bool tested = false;
};

// Splits a path such as "Layer[@name='A']/Item" into two steps, the first with a test. On failure
// the steps may be partly filled, so callers must not use them.
bool parsePath(const wchar_t* path, std::vector<PathStep>& steps) {
    if (!path)
        return false;
    const std::wstring text(path);
    size_t pos = 0;
    // The loop also runs at the end of the text, so an empty path or one ending in "/" reaches the
    // empty-name check and is refused.
    while (pos <= text.size()) {
        PathStep step;
        const size_t start = pos;
        while (pos < text.size() && (nameChar(text[pos]) || text[pos] == L'*'))
            ++pos;
        step.name = text.substr(start, pos - start);
        // A star must stand alone: "*" is accepted and "La*" is not.
        if (step.name.empty() || (step.name.find(L'*') != std::wstring::npos && step.name != L"*"))
            return false;
        if (pos < text.size() && text[pos] == L'[') {
            if (text.compare(pos, 2, L"[@") != 0)
                return false;
            pos += 2;
            const size_t nameStart = pos;
            while (pos < text.size() && nameChar(text[pos]))
                ++pos;
            step.attribute = text.substr(nameStart, pos - nameStart);
            if (step.attribute.empty() || pos + 1 >= text.size() || text[pos] != L'=' ||
                (text[pos + 1] != L'"' && text[pos + 1] != L'\''))
                return false;
            const wchar_t quote = text[pos + 1];
            // Looks for the matching quote and not for "]", so the value may contain "]" or "/".
            // The bracket must follow the quote directly.
            const size_t end = text.find(quote, pos + 2);
            if (end == std::wstring::npos || end + 1 >= text.size() || text[end + 1] != L']')
                return false;
            step.value = text.substr(pos + 2, end - pos - 2);
            step.tested = true;
            pos = end + 2;
        }
        steps.push_back(std::move(step));
        if (pos == text.size())
            return true;
        if (text[pos] != L'/')
            return false;
        ++pos;
    }
    return false;
}

bool matches(const XmlElement& element, const PathStep& step) {
    if (step.name != L"*" && element.name != step.name)
        return false;
    if (!step.tested)
        return true;
    // An element without the attribute does not match, even when the value looked for is empty.
    const std::wstring* value = element.attribute(step.attribute);
    return value && *value == step.value;
}

// Compares the children of the element with the step, not the element itself, so paths are
// relative to it. The last step adds the matches, earlier steps go one level deeper, and the nodes
// come in document order.
void collect(XmlElement& from, const std::vector<PathStep>& steps, size_t index,
             KrsArray<IKrsXmlNode*>& nodes) {
    for (const auto& child : from.children) {
        if (!matches(*child, steps[index]))
            continue;
        if (index + 1 == steps.size())
            nodes.Add(child.get());
        else
            collect(*child, steps, index + 1, nodes);
    }
}

} // namespace

// The pointer leads into the element's own attribute list, so it is valid only while that list is
// unchanged.
const std::wstring* XmlElement::attribute(const std::wstring& attributeName) const {
    for (const auto& [key, value] : attributes)
        if (key == attributeName)
            return &value;
    return nullptr;
}

// Null stands both for no match and for a path that cannot be read; selectNodes tells the two
// apart.
IKrsXmlNode* XmlElement::selectSingleNode(const wchar_t* path) {
    KrsArray<IKrsXmlNode*> nodes;
    if (FAILED(selectNodes(path, nodes)) || nodes.GetSize() == 0)
        return nullptr;
    return nodes[0];
}

// Matches are added to what the array already holds. Finding none is still S_OK.
HRESULT XmlElement::selectNodes(const wchar_t* path, KrsArray<IKrsXmlNode*>& nodes) {
    std::vector<PathStep> steps;
    if (!parsePath(path, steps))
        return E_INVALIDARG;
    collect(*this, steps, 0, nodes);
    return S_OK;
}

// S_FALSE with an empty value means the attribute is absent; one that is present but empty gives
// S_OK.
HRESULT XmlElement::getAttribute(const wchar_t* attributeName, KrsStringW& value) {
    const std::wstring* found = attributeName ? attribute(attributeName) : nullptr;
    value = found ? found->c_str() : L"";
    return found ? S_OK : S_FALSE;
}

std::unique_ptr<XmlElement> parseXml(const std::string& text) {
    std::string body = text;
    // A byte order mark would otherwise stand before the first "<", where document() accepts only
    // blanks and markup.
    if (body.compare(0, 3, "\xEF\xBB\xBF") == 0)
        body.erase(0, 3);
    return XmlReader(wideOf(body)).document();
}

} // namespace rotnctl::detail
